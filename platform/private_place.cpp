#include "platform/private_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/replacement_content.h"
#include "platform/temp_folder.h"

namespace platform::replacement {

private_place::~private_place() {
  close_quietly(fd_);
  made_.reset();
}

int private_place::folder() {
  if (tried_) return fd_;
  tried_ = true;
  const std::filesystem::path own = user_temp_folder();
  if (!own.empty()) fd_ = open(own.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ >= 0) return fd_;
  // Listed for an end by a signal from the moment it is made.
  made_ = std::make_unique<owned_folder>("", owned_folder::removal::when_empty);
  if (!made_->path().empty()) fd_ = open(made_->path().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) error_ = errno != 0 ? errno : EACCES;
  return fd_;
}

}  // namespace platform::replacement
