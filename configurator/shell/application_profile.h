// The application profile: window placement and the command bars' options, kept in
// <user's configuration folder>/<relative> (Quantrel/ORU_CAD.ini), readable by the user alone. The file is
// read and written as bytes below the user's folder (platform/user_file.h): never through a linked folder,
// never a linked file read, no folder in the shared /tmp.
#pragma once

#include <wx/fileconf.h>

#include <filesystem>
#include <string>

#include "platform/user_file.h"

class CApplicationProfile : public wxFileConfig {
 public:
  explicit CApplicationProfile(const std::filesystem::path& relative);
  // Writes what changed since the last write.
  ~CApplicationProfile() override;

  // Writes the profile when its text differs from what the file holds as far as known; false, said once on
  // standard error, when it cannot be written.
  bool Flush(bool currentOnly = false) override;

 private:
  CApplicationProfile(platform::user_file file, const std::string& text);

  platform::user_file m_file;
  std::string m_written;
};
