// The write itself is the programs' one writer's; this keeps the kernel's calling form.
#include "kernel/base/qn_atomic_file.h"

#include <cerrno>

#include "platform/replacement_file.h"

namespace qnlab {

qn_atomic_file::qn_atomic_file() = default;

qn_atomic_file::~qn_atomic_file() = default;

bool qn_atomic_file::open(const std::filesystem::path& target, bool keep_existing) {
  abort();
  write_failed = false;
  if (target.empty() || !target.has_filename()) {
    errno = EINVAL;
    return false;
  }
  using existing = platform::replacement_file::existing;
  file_ = std::make_unique<platform::replacement_file>(target, platform::new_file_mode(),
                                                       keep_existing ? existing::keep : existing::replace);
  if (file_->ok()) return true;
  const int cause = file_->error();
  file_.reset();
  errno = cause;
  return false;
}

bool qn_atomic_file::write(const void* bytes, size_t n) {
  if (file_ == nullptr || write_failed) return false;
  if (file_->write(std::string_view(static_cast<const char*>(bytes), n))) return true;
  write_failed = true;
  errno = file_->error();
  return false;
}

bool qn_atomic_file::set_times(int64_t seconds) {
  if (file_ == nullptr) return false;
  file_->set_times(seconds);
  return true;
}

bool qn_atomic_file::commit() {
  if (file_ == nullptr) return false;
  const std::unique_ptr<platform::replacement_file> file = std::move(file_);
  if (write_failed || !file->commit()) {
    errno = file->error() != 0 ? file->error() : EIO;
    return false;
  }
  return true;
}

void qn_atomic_file::abort() { file_.reset(); }

}  // namespace qnlab
