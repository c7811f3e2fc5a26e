// The kit services: program folder and file finder, fatal errors, kit start and stop.
#include "printpreview/core/kit_services.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "outside/dwg_kit/dwg_kit.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/text_codec.h"
#include "printpreview/core/buffered_file.h"

namespace vubra {
namespace {

// Connects the kit to the program's buffered files, file lookup and message box, and counts the
// users of the kit and of its view generation separately. Only the first start and the last stop
// of each reach the kit; a failed start leaves its count at 0, so the next call tries again.
// Neither count checks the other, so their order is up to the caller, and both are plain integers
// without locking.
int g_kitUses = 0;
int g_generationUses = 0;

// The buffered file behind the kit's opaque file calls.
dwg_kit::file_functions BufferedFileFunctions() {
  dwg_kit::file_functions f;
  // The pointer returned here is the handle that the other functions cast back to BufferedFile, so
  // the whole set has to be replaced together.
  f.open = [](const char* path) -> void* { return BufferedFileOpen(path); };
  f.close = [](void* file) { return BufferedFileClose(static_cast<BufferedFile*>(file)); };
  f.read = [](void* destination, std::size_t size, std::size_t count, void* file) {
    return BufferedFileRead(destination, size, count, static_cast<BufferedFile*>(file));
  };
  f.seek = [](void* file, std::int64_t position, int origin) {
    return BufferedFileSeek(static_cast<BufferedFile*>(file), position, origin);
  };
  f.tell = [](void* file) { return BufferedFileTell(static_cast<BufferedFile*>(file)); };
  f.eof = [](void* file) { return BufferedFileEof(static_cast<BufferedFile*>(file)); };
  f.length = [](void* file) { return BufferedFileLength(static_cast<BufferedFile*>(file)); };
  f.error = [](void* file) { return BufferedFileError(static_cast<BufferedFile*>(file)); };
  f.error_reason = [](void* file) { return BufferedFileErrorReason(static_cast<BufferedFile*>(file)); };
  return f;
}

}  // namespace

void* KitAlloc(std::size_t size) { return std::malloc(size); }
int KitFree(void* block) {
  std::free(block);
  return 0;
}
int KitFreeChecked(void* block) {
  std::free(block);
  return 1;
}
// The ranges may overlap. The count is 16 bits wide, so one call copies at most 65535 bytes.
int KitCopy(void* destination, const void* source, unsigned short count) {
  std::memmove(destination, source, count);
  return 1;
}
int KitMemoryCheck() { return 1; }

const std::string& GetProgramFolder() {
  static std::string folder;
  // Empty means not worked out yet. When "." is used, the working directory of that first call
  // stays in force.
  if (folder.empty()) {
    const std::filesystem::path program = platform::program_path();
    folder = GetFullPathNoSlash(program.empty() ? std::string(".") : program.parent_path().string());
  }
  return folder;
}

std::string GetFullPathNoSlash(const std::string& path) {
  std::error_code error;
  // "." in /a/b becomes "/a/b/" once normalized, and the loop below cuts it to "/a/b".
  std::string full = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error) full = path;
  while (full.size() > 3 && full.back() == '/') full.pop_back();
  return full;
}

bool FileExistsRegular(const std::string& path) {
  // Links are followed, and only the owner's read bit is looked at, so opening the file can still
  // fail for this process.
  struct stat status {};
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         (status.st_mode & S_IRUSR) != 0;
}

bool KitFindFile(const char* name, std::string& found) {
  // An absolute name is also tried below the program folder first: "/x/f" becomes "<folder>//x/f".
  const std::string beside = GetProgramFolder() + "/" + name;
  if (FileExistsRegular(beside)) {
    found = beside;
    return true;
  }
  return dwg_kit::default_find_file(name, found);
}

bool FindDrawingFile(const char* name, std::string& found) { return KitFindFile(name, found); }

void FatalKitError() {
  const std::string text =
      std::string("Critical error: ") + dwg_kit::error_message(dwg_kit::error_number()) + "\nAborting . . .";
  platform::show_message(L"Vubra Windows Application", platform::utf8_to_wide(text));
  // Ends at once, without destructors or exit handlers, so the message has to be shown before.
  std::_Exit(1);
}

bool StartDwgKit() {
  if (g_kitUses >= 1) {
    ++g_kitUses;
    return true;
  }
  // The kit's file input goes through our buffered file (it has no init file of its own).
  dwg_kit::set_file_functions(BufferedFileFunctions());
  int error = 0;
  if (!dwg_kit::initialize(nullptr, 1, &error)) return false;
  dwg_kit::set_find_file(KitFindFile);
  dwg_kit::setup();
  g_kitUses = 1;
  return true;
}

bool StopDwgKit() {
  if (g_kitUses < 1) return false;
  // The kit stops while the count is still 1; a stop without a matching start answers false and
  // leaves the kit alone.
  if (g_kitUses == 1) dwg_kit::stop();
  --g_kitUses;
  return true;
}

bool StartViewGeneration() {
  if (g_generationUses >= 1) {
    ++g_generationUses;
    return true;
  }
  if (!dwg_kit::start_view_generation()) return false;
  g_generationUses = 1;
  return true;
}

bool StopViewGeneration() {
  if (g_generationUses < 1) return false;
  if (g_generationUses == 1) dwg_kit::stop_view_generation();
  --g_generationUses;
  return true;
}

int DwgKitUseCount() { return g_kitUses; }
int ViewGenerationUseCount() { return g_generationUses; }

}  // namespace vubra
