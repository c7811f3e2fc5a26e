// Binding of the secured-file library, which writes a scene text as a secured exchange file. The library
// is loaded for each call, only from the program folder, and released again.
#pragma once

#include <filesystem>

#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_wstring.h"

namespace qnlab {

class qnTesmorWrapper {
 public:
  // The library beside the program, or in its "Kernel" folder when kernel_folder is set.
  explicit qnTesmorWrapper(bool kernel_folder);
  // The library at an absolute path; a relative path is never searched for.
  explicit qnTesmorWrapper(std::filesystem::path library);
  virtual ~qnTesmorWrapper() = default;

  // Calls the library's Write_qnXc with the target path, the data and the further values; true exactly
  // when it answers 1. A missing library or export gives false.
  bool write_secured_file(const qn_wstring& target, const qn_astring& data, unsigned char flag_a, unsigned char flag_b,
                          double number, const char* creator, const char* date, const char* last) const;

  const std::filesystem::path& library_path() const { return library_; }

 private:
  std::filesystem::path library_;
};

}  // namespace qnlab
