// Shared body of the kernel document fuzz targets: the input becomes a file in a private folder and is
// opened as a document of the given extension; a document that opens is saved and must open again.
// The file object reads only from disk, hence the files.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/base/qn_crypter.h"
#include "kernel/base/qn_wstring.h"
#include "kernel/document/qndocument.h"

namespace qn_fuzz {

inline const std::filesystem::path& private_folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_document_XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    return std::filesystem::path(made != nullptr ? made : pattern);
  }();
  return folder;
}

inline int open_document_input(const uint8_t* data, size_t size, const char* extension) {
  const std::filesystem::path input = private_folder() / (std::string("input.") + extension);
  const std::filesystem::path saved = private_folder() / (std::string("saved.") + extension);
  if (std::FILE* out = std::fopen(input.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  } else {
    return 0;
  }
  // Protected documents are read as inserted ones are, so that their content is reached too.
  qnlab::qn_suppress_password_check = true;
  {
    qnlab::qndocument document;
    if (document.open(qn_wstring(input.c_str()).c_str()).code == 1) {
      document.get_file_path()->value = qn_wstring(saved.c_str());
      if (document.save(false).code == 1) {
        qnlab::qndocument again;
        const int32_t code = again.open(qn_wstring(saved.c_str()).c_str()).code;
        if (code != 1) {
          std::fprintf(stderr, "a saved document does not open again: %d\n", code);
          std::abort();
        }
      }
    }
  }
  qnlab::qn_suppress_password_check = false;
  // The header's "scrypt" sets the process-wide text coding; every input starts from the default.
  qnlab::qn_set_string_coding_mode(qnlab::QN_CODING_UTF8);
  std::filesystem::remove(input);
  std::filesystem::remove(saved);
  return 0;
}

}  // namespace qn_fuzz
