// Test helper: whether xmllint takes a text as a well-formed XML document.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace qnlab_test {

// Writes the document to a temporary file of its own and lets xmllint parse it in a child process,
// taking exit status 0 as acceptance. A child that cannot start xmllint exits with 127, so a
// machine without the tool gives false, just as malformed text does.
inline bool xmllint_accepts(const std::string& document) {
  std::string path = (std::getenv("TMPDIR") != nullptr ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                     "/scene_xml_XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return false;
  close(fd);
  std::ofstream(path, std::ios::binary) << document;
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    execlp("xmllint", "xmllint", "--noout", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::remove(path.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qnlab_test
