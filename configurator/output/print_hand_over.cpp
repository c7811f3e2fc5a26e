/*
 * Prepares a drawing and its one-line list in a private folder and starts the print program on
 * them. Print runs the whole sequence: it gets the folder, builds the list line, lets the caller's
 * function write the drawing, writes the list, and starts the program while the folder is held.
 * The folder object is shared by the whole process, so Folder, RemoveFolder and the last step of
 * Print each take folderLock before touching it.
 */
#include "configurator/output/print_hand_over.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>

#include "configurator/services/vep_log_util.h"
#include "platform/owned_folder.h"
#include "platform/run_program.h"
#include "platform/text_codec.h"

namespace fs = std::filesystem;

std::wstring CPrintHandOver::MakeFileNameSafe(const std::wstring& name) {
  std::wstring safe;
  for (wchar_t c : name) {
    const bool keep = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'=';
    const wchar_t out = keep ? c : L'_';
    // Looks at the output, not the input, so original and replaced underscores merge alike: "A /
    // B_1" gives "A_B_1".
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

namespace {

// Not recursive: code that holds it must call OwnedFolder, since Folder would lock it a second
// time.
std::mutex folderLock;
// The private folder of this process's hand-overs; see CPrintHandOver::Folder.
std::unique_ptr<platform::owned_folder> handOverFolder;

// The folder, made when missing: made anew only when something removed it (a temporary-folder cleaner).
// Called with folderLock held; null when it cannot be made.
platform::owned_folder* OwnedFolder() {
  std::error_code error;
  // The error_code overload does not throw; a folder that cannot be queried counts as missing.
  if (!handOverFolder || !fs::is_directory(handOverFolder->path(), error)) {
    handOverFolder.reset();
    auto made = std::make_unique<platform::owned_folder>("print-");
    if (!made->path().empty()) handOverFolder = std::move(made);
  }
  return handOverFolder.get();
}

}  // namespace

fs::path CPrintHandOver::Folder() {
  std::lock_guard<std::mutex> guard(folderLock);
  const platform::owned_folder* folder = OwnedFolder();
  return folder != nullptr ? folder->path() : fs::path();
}

void CPrintHandOver::RemoveFolder() {
  std::lock_guard<std::mutex> guard(folderLock);
  handOverFolder.reset();
}

bool CPrintHandOver::Print(const DrawingWriter& writeDrawing, const std::string& program, const std::wstring& company) {
  // Folder gives the lock back on return, so the drawing is written without holding it.
  const fs::path folder = Folder();
  if (folder.empty()) return false;
  const fs::path drawing = folder / "MaszBild.dxf";
  const fs::path list = folder / "DXFFiles.txt";
  const std::string line = ListLine(drawing, company, Today());
  if (line.empty()) return false;
  if (!writeDrawing(drawing) || !fs::exists(drawing)) {
    GetRootLogger()->Error(L"CDimensionalDrawingDlg::OnPrint: the drawing --" +
                           platform::utf8_to_wide(drawing.string()) + L"-- could not be written; nothing printed");
    return false;
  }
  {
    // The block closes the list before the program starts, and the explicit flush makes a failed
    // write show up here.
    std::ofstream out(list, std::ios::binary | std::ios::trunc);
    if (!out || !(out << line) || !out.flush()) return false;
  }
  // The print program reads the files after this returns, maybe after this program has ended: it holds the
  // folder while it runs.
  std::lock_guard<std::mutex> guard(folderLock);
  platform::owned_folder* owned = OwnedFolder();
  // A different path means the folder was made anew meanwhile, so the drawing and list just
  // written are not in it.
  if (owned == nullptr || owned->path() != folder) return false;
  return owned->start_holding([&] {
    return platform::run_program(program, {"-p", list.string()}, std::chrono::milliseconds(0)).started;
  });
}
