// A disk that is full: a small tmpfs mounted over a folder of the test, in a mount namespace of the test
// program's own, so that nothing outside the program sees it and it goes when the program ends. A program
// enters its own namespace once, before any thread starts (a static initializer: own_mount_namespace()); that
// and the mount need root, and where either is missing full_disk says why and the test skips.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace qn_test {

// Makes the program's mount namespace its own; false where it cannot (not root, or threads already run).
inline bool own_mount_namespace() {
  static const bool made = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return made;
}

class full_disk {
 public:
  // Mounts an empty tmpfs of `kilobytes` over `folder` (made when missing).
  full_disk(const std::filesystem::path& folder, int kilobytes) : folder_(folder) {
    if (!own_mount_namespace()) {
      why_ = "no mount namespace of the test's own (needs root, made before any thread)";
      return;
    }
    std::filesystem::create_directories(folder);
    const std::string size = "size=" + std::to_string(kilobytes) + "k";
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0) {
      why_ = "no tmpfs can be mounted here";
      return;
    }
    mounted_ = true;
  }
  // Fills the disk to its last byte with one file, "filler", after what the test put there first.
  void fill() const {
    const std::filesystem::path filler = folder_ / "filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
  }
  ~full_disk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  full_disk(const full_disk&) = delete;
  full_disk& operator=(const full_disk&) = delete;

  bool mounted() const { return mounted_; }
  // Why there is no full disk.
  const std::string& why() const { return why_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace qn_test
