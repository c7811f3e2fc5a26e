// Where the one writer (replacement_file) keeps content that no other user may reach: the new content or the copy of
// the old one, where it cannot be made beside the target.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/owned_folder.h"

namespace platform::replacement {

// The user's private temporary folder, opened when first asked for. Where another user took its name first, a folder
// of this write's own beside it ("qnlab-<uid>-XXXXXX", mode 0700), which goes with the write, or at an end by a
// signal once the writes in progress are over, when nothing is left in it.
class private_place {
 public:
  private_place() = default;
  ~private_place();
  private_place(const private_place&) = delete;
  private_place& operator=(const private_place&) = delete;

  // The folder, open as a path; -1 when none can be had (see error()).
  int folder();
  // Why no folder can be had; 0 while one can, or before it is asked for.
  int error() const { return error_; }

 private:
  int fd_ = -1;
  std::unique_ptr<owned_folder> made_;
  int error_ = 0;
  bool tried_ = false;
};

}  // namespace platform::replacement
