// What the print program gives the DWG kit: its memory functions, the program folder and the find-file
// callback (a support file beside the program wins over the kit's own search), the fatal-error box, and
// the reference-counted start and stop of the kit and its view generation.
#pragma once

#include <cstddef>
#include <string>

namespace vubra {

// Memory functions as the kit calls them.
void* KitAlloc(std::size_t size);
int KitFree(void* block);
int KitFreeChecked(void* block);  // the second form, answering 1
int KitCopy(void* destination, const void* source, unsigned short count);
int KitMemoryCheck();

// The folder of the program file, cached; "." when the program path cannot be told.
const std::string& GetProgramFolder();
// A path made absolute, without a trailing "/" unless it is 3 characters or shorter.
std::string GetFullPathNoSlash(const std::string& path);
// True when the path is not empty and names an existing regular file its owner may read.
bool FileExistsRegular(const std::string& path);
// The kit's find-file callback; the renderer registers FindDrawingFile, which does the same.
bool KitFindFile(const char* name, std::string& found);
bool FindDrawingFile(const char* name, std::string& found);

// Shows "Critical error: <kit message>\nAborting . . ." and ends the process with exit code 1.
[[noreturn]] void FatalKitError();

bool StartDwgKit();
bool StopDwgKit();
bool StartViewGeneration();
bool StopViewGeneration();
// The use counts, for the tests.
int DwgKitUseCount();
int ViewGenerationUseCount();

}  // namespace vubra
