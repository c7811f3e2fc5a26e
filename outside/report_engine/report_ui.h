// The engine's windows: print options, the export dialog, the progress box, the preview and the printer.
// Without a toolkit application (a program without windows) every dialog is answered "ok", and the
// preview and the printer are not available.
#pragma once

#include <cstdint>
#include <string>

#include "outside/report_engine/core/report_job.h"

namespace report_engine {

// Texts of the engine's windows in the job's language (0 German, 18 French, else English).
std::wstring EngineText(int language, const char* key);

// Each answers false for Cancel.
bool ShowOptionsDialog(ReportJob& job, std::uintptr_t parent, const std::wstring& title);
// The folder of an export; when fileName already lies there the user is asked whether to replace it.
bool ShowExportDialog(ReportJob& job, std::uintptr_t parent, std::wstring& folder, bool& showResult,
                      const std::wstring& fileName);

// The progress box while rows print; Update answers false once the user has pressed Cancel.
void StartProgress(std::uintptr_t parent, const std::wstring& title, int language);
bool UpdateProgress(const std::wstring& text, int percent);
void EndProgress();

// The preview window over the pages, modal; closeAfterPaint closes it once its first page was drawn.
// False when no window can be shown.
bool ShowPreview(const Layout& layout, std::uintptr_t parent, const std::wstring& title, bool closeAfterPaint);
// Hands the pages to the printer chosen in the options dialog.
bool PrintPages(const Layout& layout, std::string& error);

}  // namespace report_engine
