#include "kernel/base/qn_os_path.h"

#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_wstring.h"

std::string qn_utf8(const qn_wstring& text) {
  qn_astring narrow;
  return std::string(text.to_narrow(narrow));
}

std::string qn_os_path(const qn_wstring& path) {
  std::string os = qn_utf8(path);
  for (char& c : os)
    if (c == '\\') c = '/';
  return os;
}
