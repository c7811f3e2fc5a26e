// The kernel document fixtures of tests/data/kernel_documents, copied into a fresh folder below the
// test's TMPDIR (tests add files beside them).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/base/log_test_support.h"
#include "kernel/base/qn_wstring.h"
#include "qn_test_paths.h"

namespace qn_test {

inline std::filesystem::path fixture_copy(const std::string& name) {
  const auto target = std::filesystem::path(std::getenv("TMPDIR")) / name;
  std::filesystem::remove_all(target);
  std::filesystem::copy(std::filesystem::path(QN_TEST_DATA_DIR) / "kernel_documents", target,
                        std::filesystem::copy_options::recursive);
  return target;
}

inline qn_wstring wide_path(const std::filesystem::path& path) { return qn_wstring(path.c_str()); }

}  // namespace qn_test
