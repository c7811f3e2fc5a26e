// Unique names and folder bookkeeping; the folders themselves are left on disk.
#include "configurator/services/vep_file_util.h"

#include "configurator/services/vep_string_util.h"
#include "platform/guid.h"
#include "platform/text_conversion.h"

bool CVepFileUtil::CreateUniqueName(std::string& name) const {
  name.clear();
  const auto value = platform::make_guid();
  if (!value) return false;
  name = CVepStringUtil::ToLowerA(platform::guid_text(*value));
  return name.size() == 36;
}

void CVepFileUtil::AddFolder(const std::string& path) {
  if (!path.empty()) AddFolderW(ToWide(path));
}

void CVepFileUtil::AddFolderW(const std::wstring& path) {
  if (path.size() < 3) return;
  std::wstring folder = path;
  if (folder.back() != L'/' && folder.back() != L'\\') folder.push_back(L'/');
  m_folders.insert(folder);
}
