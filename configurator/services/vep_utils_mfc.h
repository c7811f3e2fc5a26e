// Paths below the program folder, the user's folders, temporary folder, safe names, GUID texts and mail.
#pragma once

#include <string>

#include "configurator/services/vep_utils.h"

class CVepUtilsMFC : public CVepUtils {
 public:
  // The program folder joined with subFolder and relative ("\" or "/" separated); each leading "..\"
  // climbs one folder. Empty when that climbs to the root. A name that does not exist as written is
  // looked up without regard to case, as catalogue files name them.
  std::wstring GetModuleRelativePath(const std::wstring& relative, const std::wstring& subFolder = L"") const;
  std::wstring GetMyDocumentsFolder() const;
  std::wstring GetAppDataFolder() const;
  // The system temporary folder with a trailing "/".
  std::wstring GetTempPath() const;
  std::wstring GetTempFolder() const { return GetTempPath(); }
  bool IsWmfFile(const std::wstring& path) const;
  // Each character becomes the ASCII letter, digit or "=" that its low byte is, else "_" (so "\u0141"
  // gives "A" and every character whose low byte is 128 or more "_"); collapse joins runs of "_".
  std::wstring MakeSafeName(const std::wstring& text, bool collapse) const;
  std::wstring ToStdWString(const std::wstring& text) const { return text.substr(0, text.find(L'\0')); }
  // A new GUID as 36 lower-case hexadecimal digits with hyphens.
  bool CreateGuidString(std::wstring& guid) const;

  // Sends through the desktop's mail program ("xdg-email") when useMapi is set, else opens a "mailto:"
  // link. Attachments are separated by "," or ";".
  void SendMail(const std::wstring& recipients, const std::wstring& subject, const std::wstring& body,
                const std::wstring& attachments, bool useMapi, bool bodyAsHtml) const;
  // A failure the user must learn of: recorded in the application log, shown through the program's message
  // box and written to standard error (platform/message_box.h), as SendMail does with "Missing MAPI" and a
  // failed send.
  static void ShowMessage(const std::wstring& text, const std::wstring& caption = std::wstring());
  // The "mailto:" link SendMail opens: recipients, subject and body percent-encoded.
  static std::wstring MailtoLink(const std::wstring& recipients, const std::wstring& subject, const std::wstring& body);
};
