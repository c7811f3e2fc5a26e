// Where the layout files' reader and the drawing generator run report what they do. Programs differ in
// how they log, so the layout library reports to one sink that the program installs; without one it
// reports nothing.
#pragma once

#include <string>

class CTarvikLiteLog {
 public:
  virtual ~CTarvikLiteLog() = default;
  virtual void Info(const std::wstring& text) = 0;
  virtual void Error(const std::wstring& text) = 0;
  // A caller of the reader asked for the reader's records in a file of their own.
  virtual void OpenReaderLog(const std::string& file) = 0;

  // The sink stays the caller's and must outlive its use; null reports nothing again.
  static void Install(CTarvikLiteLog* log);
  static void ReportInfo(const std::wstring& text);
  static void ReportError(const std::wstring& text);
  static void ReportReaderLog(const std::string& file);
};
