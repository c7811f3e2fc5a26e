// The command line's two options for the windowed start and the hand-over.
#include "configurator/shell/start_command_line.h"

#include <cwctype>

#include "configurator/services/vep_string_util.h"
#include "platform/text_conversion.h"

// Reads a language number from the start arguments and builds the text that passes those arguments
// to another copy, with option names matched in either letter case.
int ParseStartLanguage(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (const std::wstring& argument : arguments) line += (line.empty() ? L"" : L" ") + argument;
  line = CVepStringUtil::ToLowerW(line);
  const std::size_t at = line.find(L"-l=");
  if (at == std::wstring::npos) return -1;
  std::wstring value;
  for (std::size_t i = at + 3; i < line.size() && line[i] != L' '; ++i) value += line[i];
  if (value.empty()) return -1;
  long long number = 0;
  for (wchar_t c : value) {
    if (!std::iswdigit(c)) break;
    number = number * 10 + (c - L'0');
    // Tested after each digit, so the sum can't overflow and the result fits an int: 2147483647 is
    // returned, 2147483648 gives -1.
    if (number > 0x7FFFFFFF) return -1;
  }
  return static_cast<int>(number);
}

std::wstring BuildHandOverText(const std::vector<std::wstring>& arguments, const std::filesystem::path& workingFolder) {
  std::wstring text;
  for (std::wstring argument : arguments) {
    if (CVepStringUtil::ToLowerW(argument.substr(0, 3)) == L"-f=") {
      std::wstring value = argument.substr(3);
      // Surrounding quotes go first, or they would become part of the path; they return below only
      // for a blank. With folder /work, -F="sub/a b.xml" becomes -f="/work/sub/a b.xml", while an
      // empty value stays empty.
      if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
      if (!value.empty()) {
        std::filesystem::path path(ToNarrow(value));
        if (path.is_relative()) path = (workingFolder / path).lexically_normal();
        value = ToWide(path.string());
      }
      argument = L"-f=" + (value.find(L' ') != std::wstring::npos ? L'"' + value + L'"' : value);
    }
    text += (text.empty() ? L"" : L" ") + argument;
  }
  return text;
}
