// The installed sink of the layout library's reports.
#include "formats/layout/tarvik_lite_log.h"

#include <atomic>

namespace {

// Passes reports to the one installed sink, or drops them when there is none. Each report loads
// the atomic pointer once, so its null test and its call use the same sink.
std::atomic<CTarvikLiteLog*> installed{nullptr};

}  // namespace

void CTarvikLiteLog::Install(CTarvikLiteLog* log) { installed.store(log); }

void CTarvikLiteLog::ReportInfo(const std::wstring& text) {
  if (CTarvikLiteLog* log = installed.load()) log->Info(text);
}

void CTarvikLiteLog::ReportError(const std::wstring& text) {
  if (CTarvikLiteLog* log = installed.load()) log->Error(text);
}

void CTarvikLiteLog::ReportReaderLog(const std::string& file) {
  if (CTarvikLiteLog* log = installed.load()) log->OpenReaderLog(file);
}
