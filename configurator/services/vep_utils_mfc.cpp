// Program-relative paths, shell folders, temporary folder, names and GUIDs.
#include "configurator/services/vep_utils_mfc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "configurator/services/mapi_session.h"
#include "configurator/services/shell_pidl.h"
#include "configurator/services/vep_log_util.h"
#include "configurator/services/vep_string_util.h"
#include "platform/guid.h"
#include "platform/message_box.h"
#include "platform/path_lookup.h"
#include "platform/program_path.h"
#include "platform/run_program.h"
#include "platform/temp_folder.h"
#include "platform/text_conversion.h"

namespace fs = std::filesystem;

namespace {

// RFC 6068: UTF-8 bytes, everything but the unreserved characters (and the separators `keep`) as %XX.
std::wstring PercentEncoded(const std::wstring& text, const char* keep) {
  static const char digits[] = "0123456789ABCDEF";
  std::wstring result;
  for (const unsigned char byte : ToNarrow(text)) {
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved || (byte != 0 && std::strchr(keep, byte) != nullptr)) {
      result.push_back(static_cast<wchar_t>(byte));
    } else {
      result.push_back(L'%');
      result.push_back(static_cast<wchar_t>(digits[byte >> 4]));
      result.push_back(static_cast<wchar_t>(digits[byte & 0x0F]));
    }
  }
  return result;
}

}  // namespace

std::wstring CVepUtilsMFC::GetModuleRelativePath(const std::wstring& relative, const std::wstring& subFolder) const {
  std::wstring text = subFolder.empty() ? relative : subFolder + relative;
  std::replace(text.begin(), text.end(), L'\\', L'/');
  if (!relative.empty() && !text.empty() && text.front() == L'/') text.erase(0, 1);

  fs::path base = platform::program_folder();
  if (base.empty()) return {};
  while (text.size() > 3 && text.compare(0, 3, L"../") == 0) {
    text.erase(0, 3);
    base = base.parent_path();
    if (base == base.root_path()) return {};  // climbed to the root
  }
  const fs::path built = base / ToNarrow(text);
  std::error_code ec;
  if (!text.empty() && !fs::exists(built, ec)) {
    if (const auto found = platform::find_path_ignoring_case(base, ToNarrow(text))) return ToWide(found->string());
  }
  return ToWide(built.string());
}

std::wstring CVepUtilsMFC::GetMyDocumentsFolder() const { return CShellPidl(CShellPidl::FOLDER_PERSONAL).GetPath(); }

std::wstring CVepUtilsMFC::GetAppDataFolder() const { return CShellPidl(CShellPidl::FOLDER_APPDATA).GetPath(); }

std::wstring CVepUtilsMFC::GetTempPath() const {
  std::wstring folder = ToWide(platform::system_temp_folder().string());
  if (folder.empty()) return {};
  if (folder.back() != L'/') folder.push_back(L'/');
  return folder;
}

bool CVepUtilsMFC::IsWmfFile(const std::wstring& path) const {
  return CVepStringUtil::ToLowerW(CVepStringUtil::GetFileExtension(path)) == L".wmf";
}

std::wstring CVepUtilsMFC::MakeSafeName(const std::wstring& text, bool collapse) const {
  std::wstring result;
  result.reserve(text.size());
  for (const wchar_t ch : text) {
    // The low byte decides, taken as signed: a byte of 128 or more is negative and never an ASCII
    // character. A wide character is a whole code point here, so each gives exactly one character.
    const auto low = static_cast<signed char>(static_cast<std::uint32_t>(ch) & 0xFF);
    const bool keep =
        (low >= '0' && low <= '9') || (low >= 'A' && low <= 'Z') || (low >= 'a' && low <= 'z') || low == '=';
    const wchar_t out = keep ? static_cast<wchar_t>(low) : L'_';
    if (collapse && out == L'_' && !result.empty() && result.back() == L'_') continue;
    result.push_back(out);
  }
  return result;
}

bool CVepUtilsMFC::CreateGuidString(std::wstring& guid) const {
  guid.clear();
  const auto value = platform::make_guid();
  if (!value) return false;
  guid = CVepStringUtil::ToLowerW(ToWide(platform::guid_text(*value)));
  return !guid.empty();
}

void CVepUtilsMFC::ShowMessage(const std::wstring& text, const std::wstring& caption) {
  GetRootLogger()->Error(text);
  platform::show_error(caption, text);
}

std::wstring CVepUtilsMFC::MailtoLink(const std::wstring& recipients, const std::wstring& subject,
                                      const std::wstring& body) {
  std::wstring link = L"mailto:" + PercentEncoded(recipients, "@,");
  wchar_t separator = L'?';
  if (!subject.empty()) {
    link += separator + std::wstring(L"subject=") + PercentEncoded(subject, "");
    separator = L'&';
  }
  if (!body.empty()) link += separator + std::wstring(L"body=") + PercentEncoded(body, "");
  return link;
}

void CVepUtilsMFC::SendMail(const std::wstring& recipients, const std::wstring& subject, const std::wstring& body,
                            const std::wstring& attachments, bool useMapi, bool bodyAsHtml) const {
  if (recipients.empty()) return;
  if (!useMapi) {
    // The desktop reports nothing back that the user would not see anyway.
    platform::run_program("xdg-open", {ToNarrow(MailtoLink(recipients, subject, body))}, std::chrono::seconds(10));
    return;
  }
  CMapiSession session;
  if (!session.MapiInstalled()) {
    ShowMessage(L"Missing MAPI");
    return;
  }
  if (!session.Logon(false)) return;
  CMapiMessage message;
  message.AddRecipients(recipients, CMapiMessage::TO);
  message.m_subject = subject;
  message.m_body = body;
  if (!attachments.empty()) message.AddAttachments(attachments);
  if (!session.Send(message, false, true, nullptr, bodyAsHtml)) {
    ShowMessage(L"Couldn't send message!\nMAPI Error Code:" + std::to_wstring(session.GetLastError()));
  }
  session.Logoff();
}
