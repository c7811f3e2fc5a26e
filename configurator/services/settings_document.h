// The settings XML file in memory: root "Settings" with one element per section ("UserSettings",
// "CommandBars", "DockingPane", ...) and one element per key holding its kind and value. A section's
// owner rewrites only its own section; the others are kept as they were read.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

class CSettingsDocument {
 public:
  CSettingsDocument();
  ~CSettingsDocument();
  CSettingsDocument(const CSettingsDocument&) = delete;
  CSettingsDocument& operator=(const CSettingsDocument&) = delete;

  // Replaces the content with the file's; false (content unchanged) for a missing, unreadable or
  // malformed file or one whose root is not "Settings". Only a regular file of at most kMaxFileSize
  // bytes is read, and opening never waits (a FIFO planted at the path is refused). A file that is
  // there but cannot be read is moved aside as "<path>.bad", with a log line, so that the next save
  // does not replace the sections it held with only those the program knows. Below the user's folders
  // (platform/user_file.h) a file reached through a linked folder, or itself a link, is neither read nor
  // moved aside; a linked folder is said once on standard error.
  static constexpr long long kMaxFileSize = 16 * 1024 * 1024;
  bool LoadFromFile(const std::string& path);
  // Writes the content, making missing folders (mode 0700); the file is readable by the user alone. A
  // link in the file's place is replaced, never followed; below the user's folders nothing is written
  // through a linked folder. False, said once on standard error, when nothing was written.
  bool SaveToFile(const std::string& path) const;

  std::optional<std::wstring> GetValue(const std::wstring& section, const std::wstring& key) const;
  // The keys of a section in the file's order; none for a missing section.
  std::vector<std::wstring> GetKeys(const std::wstring& section) const;
  void SetInt(const std::wstring& section, const std::wstring& key, int value);
  void SetString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
  void EmptySection(const std::wstring& section);

 private:
  bool Parse(const std::string& text);
  XERCES_CPP_NAMESPACE::DOMElement* Section(const std::wstring& name, bool create) const;
  void Set(const std::wstring& section, const std::wstring& key, const char16_t* kind, const std::wstring& value);

  XERCES_CPP_NAMESPACE::DOMDocument* m_document = nullptr;
};
