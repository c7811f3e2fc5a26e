// The file system a folder lies on is known by its type (statfs); a FUSE file system by the type its mount gives in
// /proc/self/mountinfo ("fuse.<server>" or the server's own name), found by the device number the mount shows.
#include "platform/replacement_choice.h"

#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/replacement_carry.h"
#include "platform/replacement_target.h"

namespace platform::replacement {

namespace {

// The kernel's numbers for file systems whose files lie on another machine (linux/magic.h and the file systems' own
// sources): NFS, SMB and CIFS (both protocol versions), 9P, AFS (two clients), Ceph, Coda, NCP, and a virtual
// machine's shared folder of its host.
constexpr std::array<unsigned long, 11> kNetworkFileSystems = {
    0x6969UL,      // NFS
    0x517BUL,      // SMB (the old client)
    0xFF534D42UL,  // CIFS
    0xFE534D42UL,  // SMB2/3
    0x01021997UL,  // 9P (also virtio-9p)
    0x5346414FUL,  // AFS (OpenAFS)
    0x6B414653UL,  // AFS (kernel client)
    0x00C36400UL,  // Ceph
    0x73757245UL,  // Coda (davfs2's older kernel interface too)
    0x564CUL,      // NCP
    0x786F4256UL,  // vboxsf, a virtual machine's folder of its host
};
constexpr unsigned long kFuse = 0x65735546UL;

// FUSE servers that show what their file system keeps: an overlay of local folders (fuse-overlayfs) and the servers
// of the formats that keep no more than they show (FAT, exFAT, NTFS). Not bindfs: its options hide links, ACLs,
// attributes and owners, and it is often laid over a network mount, whose view it passes on.
constexpr std::array<std::string_view, 7> kKnownFuseServers = {
    "fusefat", "exfat", "exfat-fuse", "ntfs-3g", "ntfs", "lowntfs-3g", "fuse-overlayfs",
};

// The file system type /proc/self/mountinfo gives the mount whose device is `device`; empty where none is found.
std::string mount_type(dev_t device) {
  std::ifstream mounts("/proc/self/mountinfo");
  const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string id, parent, numbers;
    if (!(fields >> id >> parent >> numbers) || numbers != wanted) continue;
    // The optional fields end with " - ", then the type.
    const std::size_t separator = line.find(" - ");
    if (separator == std::string::npos) continue;
    std::istringstream rest(line.substr(separator + 3));
    std::string type;
    rest >> type;
    return type;
  }
  return {};
}

bool known_fuse_server(const std::string& type) {
  // "fuse.<server>", "fuseblk.<server>" or, for servers that mount with a type of their own, "<server>".
  const std::size_t dot = type.find('.');
  const std::string_view server =
      dot == std::string::npos ? std::string_view(type) : std::string_view(type).substr(dot + 1);
  for (const std::string_view known : kKnownFuseServers)
    if (server == known) return true;
  return false;
}

}  // namespace

bool file_system_shows_all(int fd) {
  struct statfs system {};
  // Where the kernel does not say, nothing is known to be hidden.
  if (fstatfs(fd, &system) != 0) return true;
  const auto type = static_cast<unsigned long>(system.f_type) & 0xFFFFFFFFUL;
  for (const unsigned long network : kNetworkFileSystems)
    if (type == network) return false;
  if (type != kFuse) return true;
  struct stat status {};
  return fstat(fd, &status) == 0 && known_fuse_server(mount_type(status.st_dev));
}

folder_view look_at_folder(int folder) {
  folder_view view;
  view.shows_all = file_system_shows_all(folder);
  view.takes_names = folder_takes_names(folder);
  view.keeps_names = folder_keeps_names(folder);
  return view;
}

bool content_beside(const folder_view& view, bool existing_file) {
  if (!view.shows_all) return false;
  return !existing_file || view.takes_names;
}

bool old_content_beside(const folder_view& view) { return view.shows_all && view.takes_names && !view.keeps_names; }

way way_for_new_file(const folder_view& view) { return view.shows_all ? way::new_file : way::in_place; }

way way_for_existing_file(const folder_view& view, bool beside, int old, const struct stat& shown, int fresh,
                          mode_t private_mode) {
  if (!beside || !view.shows_all || view.keeps_names) return way::in_place;
  // An owner or group the namespace cannot name is nobody the file may be given to: carries_all() would give it to
  // whoever the namespace maps that id to.
  if (unmapped_user(shown.st_uid) || unmapped_group(shown.st_gid)) return way::in_place;
  return carries_all(old, shown, fresh, private_mode) ? way::replace : way::in_place;
}

}  // namespace platform::replacement
