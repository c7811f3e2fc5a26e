#include "kernel/base/qn_guid_text.h"

#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_wstring.h"
#include "platform/guid.h"

bool qn_make_guid_string(std::string& out) {
  out.clear();
  const std::optional<platform::guid> value = platform::make_guid();
  if (!value) return false;
  out = platform::guid_text(*value);
  return true;
}

bool qn_make_guid_string(qn_astring& out) {
  std::string text;
  const bool made = qn_make_guid_string(text);
  out.assign(text.c_str());
  return made;
}

bool qn_make_guid_text(qn_wstring& out) {
  std::string text;
  const bool made = qn_make_guid_string(text);
  out.assign_narrow(text.c_str());
  return made;
}
