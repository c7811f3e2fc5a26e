#include "configurator/output/print_hand_over.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>

#include "configurator/services/vep_log_util.h"
#include "platform/run_program.h"
#include "platform/text_codec.h"

namespace fs = std::filesystem;

std::wstring CPrintHandOver::MakeFileNameSafe(const std::wstring& name) {
  std::wstring safe;
  for (wchar_t c : name) {
    const bool keep = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'=';
    const wchar_t out = keep ? c : L'_';
    if (out == L'_' && !safe.empty() && safe.back() == L'_') continue;
    safe += out;
  }
  return safe;
}

std::wstring CPrintHandOver::CaptionText(const std::wstring& company) {
  std::wstring caption = company;
  if (const size_t amp = caption.find(L'&'); amp != std::wstring::npos) caption.erase(amp, 1);
  for (wchar_t& c : caption)
    if (c == L'\r' || c == L'\n') c = L' ';
  return caption;
}

std::string CPrintHandOver::ListLine(const fs::path& drawing, const std::wstring& caption, const std::string& date) {
  const std::string path = drawing.string();
  if (path.find_first_of(";\r\n") != std::string::npos) return {};
  return path + ";" + platform::wide_to_utf8(CaptionText(caption)) + "\\n" + date + "\n";
}

std::string CPrintHandOver::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%d.%m.%Y", &local);
  return text;
}

fs::path CPrintHandOver::Folder() {
  static std::mutex lock;
  static fs::path folder;
  std::lock_guard<std::mutex> guard(lock);
  std::error_code error;
  // Made once; made anew only when something removed it (a temporary-folder cleaner).
  if (folder.empty() || !fs::is_directory(folder, error)) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "qn-print-XXXXXX").string();
    // mkdtemp makes the folder with mode 0700.
    folder = mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
  }
  return folder;
}

bool CPrintHandOver::Print(const DrawingWriter& writeDrawing, const std::string& program, const std::wstring& company) {
  const fs::path folder = Folder();
  if (folder.empty()) return false;
  const fs::path drawing = folder / "MaszBild.dxf";
  const fs::path list = folder / "DXFFiles.txt";
  const std::string line = ListLine(drawing, company, Today());
  if (line.empty()) return false;
  if (!writeDrawing(drawing) || !fs::exists(drawing)) {
    GetRootLogger()->Error(L"CDimensionalDrawingDlg::OnPrint: the drawing --" + drawing.wstring() +
                           L"-- could not be written; nothing printed");
    return false;
  }
  {
    std::ofstream out(list, std::ios::binary | std::ios::trunc);
    if (!out || !(out << line) || !out.flush()) return false;
  }
  return platform::run_program(program, {"-p", list.string()}, std::chrono::milliseconds(0)).started;
}
