// The profile's text goes through the toolkit's parser and writer in memory; the file itself only through
// the user-file checks.
#include "configurator/shell/application_profile.h"

#include <wx/sstream.h>

#include <utility>

namespace {

// A profile holds a window's place and a few options: anything near this size is not one.
constexpr std::uint64_t kMaxProfileBytes = 1 << 20;

std::string ReadText(const platform::user_file& file) {
  std::string text;
  file.read(kMaxProfileBytes, text);
  return text;
}

// The toolkit's parser takes a stream it only reads while it is made.
template <typename T>
T& Lvalue(T&& value) {
  return value;
}

}  // namespace

CApplicationProfile::CApplicationProfile(const std::filesystem::path& relative)
    : CApplicationProfile(platform::user_file(platform::user_folder::config, relative),
                          ReadText(platform::user_file(platform::user_folder::config, relative))) {}

CApplicationProfile::CApplicationProfile(platform::user_file file, const std::string& text)
    : wxFileConfig(Lvalue(wxStringInputStream(wxString::FromUTF8(text))), wxConvUTF8),
      m_file(std::move(file)),
      m_written(text) {}

CApplicationProfile::~CApplicationProfile() { Flush(); }

bool CApplicationProfile::Flush(bool) {
  wxStringOutputStream stream(nullptr, wxConvUTF8);
  Save(stream, wxConvUTF8);
  const std::string text = stream.GetString().utf8_string();
  if (text == m_written) return true;
  const platform::user_file_outcome written = m_file.write(text, platform::private_mode{0600});
  if (written) {
    m_written = text;
    return true;
  }
  std::string line = "ORU_CAD: The profile ";
  if (written.what != platform::user_file_outcome::no_folder) line += platform::shown_path(m_file.path()) + " ";
  platform::say_once(line + "is not written: " + written.reason(m_file.kind(), m_file.path()) + ".");
  return false;
}
