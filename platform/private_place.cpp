#include "platform/private_place.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/replacement_content.h"
#include "platform/temp_folder.h"

namespace platform::replacement {

private_place::~private_place() {
  close_quietly(fd_);
  if (!made_.empty()) rmdir(made_.c_str());
}

int private_place::folder() {
  if (tried_) return fd_;
  tried_ = true;
  const std::filesystem::path own = user_temp_folder();
  if (!own.empty()) fd_ = open(own.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ >= 0) return fd_;
  made_ = make_private_folder("");
  if (!made_.empty()) fd_ = open(made_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  return fd_;
}

}  // namespace platform::replacement
