// The layout library's reports in the application log.
#include "configurator/output/tarvik_lite_application_log.h"

#include <memory>

#include "configurator/services/vep_log_util.h"
#include "platform/text_conversion.h"

// Both report methods look the root logger up on each call, so no logger pointer is kept here.
void CTarvikLiteApplicationLog::Info(const std::wstring& text) { GetRootLogger()->Info(text); }

void CTarvikLiteApplicationLog::Error(const std::wstring& text) { GetRootLogger()->Error(text); }

void CTarvikLiteApplicationLog::OpenReaderLog(const std::string& file) {
  CVepLogger* root = GetRootLogger();
  const std::wstring name = L"CTarvikLiteReader";
  // A second call finds the appender by its name and moves it to the new file, so the root logger
  // does not collect one appender per call.
  if (auto* existing = dynamic_cast<CVepLogUtilXMLFile*>(root->FindChild(name))) {
    existing->Close(true);
    existing->Open(ToWide(file), false);
  } else {
    std::unique_ptr<CVepLogUtilBase> appender = std::make_unique<CVepLogUtilXMLFile>(name);
    static_cast<CVepLogUtilXMLFile*>(appender.get())->Open(ToWide(file), false);
    root->AddChild(appender);
  }
  CVepLogUtilBase::SetLevelMask(CVepLogUtilBase::LEVEL_DEBUG);
}

void CTarvikLiteApplicationLog::InstallOnce() {
  static CTarvikLiteApplicationLog log;
  // The initializer of a function-local static runs once even with concurrent callers; the
  // installed pointer stays valid because log is static too.
  static const bool installed = [] {
    CTarvikLiteLog::Install(&log);
    return true;
  }();
  (void)installed;
}
