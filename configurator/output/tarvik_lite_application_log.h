// The layout library's reports go to the application log; a reader asked for a log file of its own gets
// the "CTarvikLiteReader" XML appender on that file, with the log threshold at DEBUG.
#pragma once

#include <string>

#include "formats/layout/tarvik_lite_log.h"

class CTarvikLiteApplicationLog : public CTarvikLiteLog {
 public:
  void Info(const std::wstring& text) override;
  void Error(const std::wstring& text) override;
  void OpenReaderLog(const std::string& file) override;

  // Installs the one application log of the process for the layout library; further calls do nothing.
  static void InstallOnce();
};
