// Drawing the pages of a report job with cairo (the same drawing serves the PDF file, the page
// pictures and the windows' preview and printer, whose graphics contexts are cairo contexts), and the
// Excel workbook of the rows.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

#include "outside/report_engine/core/report_job.h"

namespace report_engine {

// Draws page pageNumber (from 1) with the context's unit being one millimetre.
void DrawPage(cairo_t* cr, const Layout& layout, int pageNumber);

// The writers below write through the programs' one writer (platform/replacement_file.h). On failure `error`
// says why in a sentence, and errno is the errno of the step the system refused (0 for a failure that was no
// system call's).

// The whole layout as a PDF file.
bool WritePdf(const Layout& layout, const std::filesystem::path& path, std::string& error);
// page-1.png, page-2.png, ... at the given resolution.
bool WritePagePictures(const Layout& layout, const std::filesystem::path& folder, double dotsPerInch,
                       std::string& error);
// The label row and the rows of every page as one xlsx worksheet: a number column's values that read as
// numbers are number cells shown with the bill's decimals, pictures sit in their cells, every other value
// is a string, never a formula. A name ending in ".xls" (the old binary format) is refused.
bool WriteWorkbook(const Layout& layout, const std::filesystem::path& path, std::string& error);

// The layout as bytes and back, for the preview's file.
std::string SaveLayout(const Layout& layout);
bool LoadLayout(const std::string& bytes, Layout& layout);

// Pictures come from files that a bill names: only regular PNG files whose header announces at most
// this many pixels are drawn.
constexpr long long kMaxPicturePixels = 64LL * 1024 * 1024;

}  // namespace report_engine
