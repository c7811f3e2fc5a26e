// Mail hand-over to xdg-email with an argument vector: every text reaches it as one argument, and every
// path is absolute, so nothing is read as an option or as shell syntax.
#include "configurator/services/mapi_session.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "configurator/services/vep_log_util.h"
#include "configurator/services/vep_string_util.h"
#include "platform/guid.h"
#include "platform/replace_file.h"
#include "platform/run_program.h"
#include "platform/temp_folder.h"
#include "platform/text_conversion.h"

namespace fs = std::filesystem;

namespace {

// Error codes as the mail interface gives them.
constexpr int kErrorFailure = 2;
constexpr int kErrorAttachmentWrite = 13;
constexpr int kErrorBadRecipient = 15;

constexpr std::chrono::seconds kHandOverWait{30};

std::wstring Trim(const std::wstring& text) {
  const auto first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

std::vector<std::wstring> SplitList(const std::wstring& text) {
  std::vector<std::wstring> pieces;
  std::wstring piece;
  for (const wchar_t ch : text + L";") {
    if (ch == L',' || ch == L';') {
      piece = Trim(piece);
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece.push_back(ch);
    }
  }
  return pieces;
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  const std::string folders = path;
  for (std::size_t start = 0; start <= folders.size();) {
    const auto end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && folder.front() == '/') {
      const std::string candidate = folder + "/" + program;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

// xdg-email builds a "mailto:" link from each recipient, so "?" or "&" in one (which may come from a
// catalogue) would add headers or, in older versions, attachments such as "?attach=~/.ssh/id_rsa";
// a leading "-" would read as an option. Only a plain address passes.
bool IsPlainAddress(const std::wstring& address) {
  if (address.empty() || address.front() == L'-') return false;
  if (address.size() >= 7 && CVepStringUtil::ToLowerW(address.substr(0, 7)) == L"mailto:") return false;
  for (const wchar_t ch : address) {
    if (ch == L'?' || ch == L'&' || ch <= L' ' || ch == 0x7F) return false;
  }
  return true;
}

// Temporary mail folders are removed when the program ends.
std::mutex g_tempMutex;
std::vector<fs::path>& TempFolders() {
  static std::vector<fs::path> folders;
  return folders;
}

void RemoveTempFolders() {
  std::lock_guard<std::mutex> lock(g_tempMutex);
  for (const auto& folder : TempFolders()) {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  TempFolders().clear();
}

void KeepUntilExit(const fs::path& folder) {
  std::lock_guard<std::mutex> lock(g_tempMutex);
  if (TempFolders().empty()) std::atexit(&RemoveTempFolders);
  TempFolders().push_back(folder);
}

// A body that no mail program took is removed at once.
void RemoveNow(const fs::path& folder) {
  std::lock_guard<std::mutex> lock(g_tempMutex);
  std::erase(TempFolders(), folder);
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace

void CMapiMessage::AddRecipients(const std::wstring& text, int kind) {
  std::vector<CMapiRecipient>& target = kind == CC ? m_cc : kind == BCC ? m_bcc : m_to;
  for (const auto& piece : SplitList(text)) {
    CMapiRecipient recipient;
    const auto open = piece.find(L'<');
    if (open != std::wstring::npos) {
      recipient.m_name = piece.substr(0, open);
      const auto close = piece.find(L'>', open + 1);
      recipient.m_address = piece.substr(open + 1, close == std::wstring::npos ? std::wstring::npos : close - open - 1);
    } else {
      recipient.m_address = piece;
    }
    recipient.m_name = Trim(recipient.m_name);
    recipient.m_address = Trim(recipient.m_address);
    if (recipient.m_address.empty()) continue;
    if (recipient.m_name.empty()) recipient.m_name = recipient.m_address;
    target.push_back(recipient);
  }
}

void CMapiMessage::AddAttachments(const std::wstring& text) {
  for (const auto& piece : SplitList(text)) m_attachmentPaths.push_back(piece);
}

CMapiSession::CMapiSession() : m_program(FindOnPath("xdg-email")) {}

CMapiSession::~CMapiSession() { Logoff(); }

bool CMapiSession::Logon(bool /*showLogonDialog*/) {
  Logoff();
  if (!MapiInstalled()) {
    m_lastError = kErrorFailure;
    return false;
  }
  m_loggedOn = true;
  m_lastError = 0;
  return true;
}

void CMapiSession::Logoff() { m_loggedOn = false; }

std::string CMapiSession::CreateTempFile() {
  const fs::path base = platform::user_temp_folder();
  const auto guid = platform::make_guid();
  if (base.empty() || !guid) return {};
  const fs::path folder = base / ("mail-" + platform::guid_text(*guid));
  std::error_code ec;
  if (!fs::create_directory(folder, ec)) return {};
  KeepUntilExit(folder);
  return (folder / "default.htm").string();
}

bool CMapiSession::Send(const CMapiMessage& message, bool /*resolveNames*/, bool /*showDialog*/, void* /*parentWindow*/,
                        bool bodyAsHtml) {
  if (!MapiInstalled()) {
    m_lastError = kErrorFailure;
    return false;
  }
  // Every recipient is checked before anything is written or started.
  for (const auto* list : {&message.m_to, &message.m_cc, &message.m_bcc}) {
    for (const auto& r : *list) {
      if (!IsPlainAddress(r.m_address)) {
        GetRootLogger()->Error(L"Mail not handed over: \"" + r.m_address + L"\" is not a plain mail address.");
        m_lastError = kErrorBadRecipient;
        return false;
      }
    }
  }
  std::vector<std::string> arguments{"--utf8"};
  const auto addText = [&](const char* option, const std::wstring& text) {
    arguments.push_back(option);
    arguments.push_back(ToNarrow(text));
  };
  if (!message.m_subject.empty()) addText("--subject", message.m_subject);
  // The body file: xdg-email returns before the mail program has read its attachments, so after a
  // hand-over the file stays until the program ends.
  fs::path bodyFolder;
  if (bodyAsHtml) {
    const std::string file = CreateTempFile();
    if (file.empty()) {
      m_lastError = kErrorFailure;
      return false;
    }
    bodyFolder = fs::path(file).parent_path();
    if (!platform::replace_file(file, ToNarrow(message.m_body), platform::private_mode{0600})) {
      RemoveNow(bodyFolder);
      m_lastError = kErrorAttachmentWrite;
      return false;
    }
    arguments.push_back("--attach");
    arguments.push_back(file);
  } else if (!message.m_body.empty()) {
    addText("--body", message.m_body);
  }
  for (const auto& path : message.m_attachmentPaths) {
    std::error_code ec;
    arguments.push_back("--attach");
    arguments.push_back(fs::absolute(ToNarrow(path), ec).string());
  }
  for (const auto& r : message.m_cc) addText("--cc", r.m_address);
  for (const auto& r : message.m_bcc) addText("--bcc", r.m_address);
  for (const auto& r : message.m_to) arguments.push_back(ToNarrow(r.m_address));
  const platform::program_run run = platform::run_program(m_program, arguments, kHandOverWait);
  if (!run.started || (run.finished && run.exit_code != 0)) {
    if (!bodyFolder.empty()) RemoveNow(bodyFolder);
    m_lastError = run.started ? run.exit_code : kErrorFailure;
    return false;
  }
  m_lastError = 0;
  return true;
}
