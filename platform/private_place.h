// Where the one writer (replacement_file) keeps content that no other user may reach: the new content or the copy of
// the old one, where it cannot be made beside the target.
#pragma once

#include <filesystem>

namespace platform::replacement {

// The user's private temporary folder, opened when first asked for. Where another user took its name first, a folder
// of this write's own beside it ("qnlab-<uid>-XXXXXX", mode 0700), which goes with the write when nothing is left in
// it.
class private_place {
 public:
  private_place() = default;
  ~private_place();
  private_place(const private_place&) = delete;
  private_place& operator=(const private_place&) = delete;

  // The folder, open as a path; -1 when none can be had.
  int folder();

 private:
  int fd_ = -1;
  std::filesystem::path made_;
  bool tried_ = false;
};

}  // namespace platform::replacement
