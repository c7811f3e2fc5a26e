#include "kernel/base/qn_kernel_version.h"

#include <cstdlib>
#include <string>

int qn_get_kernel_version(int& major, int& minor, int& build, int& revision) {
  int* numbers[] = {&major, &minor, &build, &revision};
  int count = 0;
  const std::string text = qn_kernel_version_text;
  std::size_t start = 0;
  while (start <= text.size() && count < 4) {
    std::size_t end = text.find('.', start);
    if (end == std::string::npos) end = text.size();
    *numbers[count++] = std::atoi(text.substr(start, end - start).c_str());
    start = end + 1;
  }
  return count;
}

int qn_get_kernel_version3(int& major, int& minor, int& build) {
  int revision = 0;
  return qn_get_kernel_version(major, minor, build, revision);
}
