// The configurator's command line as the windowed start reads it and as a second copy hands it over.
// No window code: the tests run without a display.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// "-l=" with its number, searched in the lower-cased arguments joined by blanks: the characters up to the
// next blank; -1 when none follow, else their leading digits (0 when there are none).
int ParseStartLanguage(const std::vector<std::wstring>& arguments);

// The text a second copy hands to the running one: the arguments joined by blanks, where the "-f=" value
// is made absolute against the given working folder (the running copy works in another one) and put in
// double quotes when it holds a blank.
std::wstring BuildHandOverText(const std::vector<std::wstring>& arguments, const std::filesystem::path& workingFolder);
