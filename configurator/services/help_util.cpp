// Help documents. The file name comes from the catalogue, so it may only name a plain document inside the
// help folder: no "..", no link out of the folder, nothing executable.
#include "configurator/services/help_util.h"

#include <sys/stat.h>

#include <filesystem>

#include "configurator/services/vep_string_util.h"
#include "configurator/services/vep_utils_mfc.h"
#include "platform/message_box.h"
#include "platform/text_conversion.h"

namespace fs = std::filesystem;

bool CHelpUtil::IsSafeHelpDocument(const std::wstring& path) const {
  const CVepUtilsMFC utils;
  if (path.empty() || !utils.FileExists(path)) return false;
  std::error_code ec;
  const fs::path document = fs::canonical(ToNarrow(path), ec);
  if (ec) return false;
  const fs::path folder = fs::canonical(ToNarrow(utils.GetModuleRelativePath(L"Help")), ec);
  if (ec) return false;
  const fs::path inside = document.lexically_relative(folder);
  if (inside.empty() || *inside.begin() == "..") return false;
  struct stat info {};
  return stat(document.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111) == 0;
}

std::wstring CHelpUtil::GetHelpFilePath() const {
  if (m_helpFile.empty() || m_helpFile.find(L"..") != std::wstring::npos) return {};
  const CVepUtilsMFC utils;
  const std::wstring candidates[] = {
      L"Help/" + std::to_wstring(m_language) + L"/" + m_helpFile,
      L"Help/" + std::to_wstring(m_fallbackLanguage) + L"/" + m_helpFile,
      L"Help/Help_" + std::to_wstring(m_language) + m_helpFile,
      L"Help/Help_" + std::to_wstring(m_fallbackLanguage) + m_helpFile,
  };
  for (const auto& relative : candidates) {
    const std::wstring path = utils.GetModuleRelativePath(relative);
    if (IsSafeHelpDocument(path)) return path;
  }
  return {};
}

int CHelpUtil::GetHelpType() const {
  const auto dot = m_helpFile.rfind(L'.');
  if (m_helpFile.empty() || dot == std::wstring::npos) return HELP_NONE;
  const std::wstring extension = CVepStringUtil::ToLowerW(m_helpFile.substr(dot + 1));
  if (extension.empty()) return HELP_NONE;
  if (extension == L"chm") return HELP_CHM;
  if (extension == L"pdf") return HELP_PDF;
  if (extension == L"htm" || extension == L"html") return HELP_HTML;
  return HELP_OTHER;
}

bool CHelpUtil::ShowHelp() const {
  const std::wstring path = GetHelpFilePath();
  if (path.empty() || GetHelpType() == HELP_NONE) return false;
  // Compiled help has no topic viewer here; like every other kind it goes to its associated program. When
  // none shows it, the user asked for help and must learn why nothing came.
  std::wstring reason;
  if (CVepUtilsMFC().OpenWithAssociatedProgram(path, 1, &reason) <= 32)
    platform::show_error(L"Help", L"The help document " + path + L" cannot be opened: " + reason);
  return true;
}
