// A small FUSE file system of the tests' own that serves a folder as the object stores and the desktop's network
// locations do where it matters to a writer: a file open for writing is held in memory and uploaded to the folder
// (the "server") at its flush, or only at its release, after the close returned; what the name shows is what the
// server holds (or, while a file is open with writes not uploaded, what is held for it). Its options, each a way
// such a server fails a writer that writes otherwise than a shell:
//   --drop-cut          a cut of an open file is answered with success and dropped while written bytes are not
//                       uploaded yet (an S3 bucket through s3fs)
//   --cut-only-at-open  an existing file is opened for writing only with the cut at the open, O_TRUNC, or O_APPEND
//                       (GNOME's FUSE path to network locations, rclone without its cache)
//   --no-seek           a file open through the mount is read and written only in turn, from its start (gvfs's
//                       FTP locations)
//   --upload-at-release a file is uploaded only once it is released, a moment after the close; until then the name
//                       shows the size written, and an open of the name for reading uploads it first (gvfs's FUSE
//                       path, where all opens of a name share one stream)
//   --release-refuses   such an upload is refused: the server keeps the file it had, and a new file's name goes (a
//                       WebDAV server that refuses the PUT)
//   --release-loses     such an upload loses the file: the name goes, also an old file's (a server that dies)
//   --release-keeps=N   such an upload keeps only the first N bytes (an FTP server whose volume is full)
//   --release-overtaken the first such upload of each file is overtaken by another client's: the server holds that
//                       client's file
//   --fail-uploads=N    the first N uploads of each file fail with EIO (the server does not answer, then comes back)
//   --show-size=N       every regular file shows N bytes, whatever it holds; its content goes through direct_io (a
//                       server of virtual files)
//   --stale-size        each file shows the size it had when the mount first looked at it or last uploaded it: a
//                       change another client made on the server is not seen (rclone's directory cache). A read
//                       ends at that size, and fails where the server holds fewer bytes; a reader that read to that
//                       end fails its close where the bytes it read are not the file the mount knows (rclone's
//                       checksum of what it read)
//   --endless-read      a file open for reading only reads on past what the server holds without an end, with
//                       --show-size (direct_io) (a server of virtual files whose reads never end)
// Usage: qn_test_upload_fs FOLDER MOUNTPOINT [options] [-- FUSE options]; it mounts with allow_other as the type
// "fuse.qn_upload_fs" and goes to the background once mounted, as every FUSE server does.
#define FUSE_USE_VERSION 26
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct options {
  std::string folder;
  bool drop_cut = false;
  bool cut_only_at_open = false;
  bool no_seek = false;
  bool upload_at_release = false;
  bool release_refuses = false;
  bool release_loses = false;
  bool release_overtaken = false;
  long release_keeps = -1;
  long fail_uploads = 0;
  long show_size = -1;
  bool stale_size = false;
  bool endless_read = false;
};
options g_options;

// A file open through the mount: what it holds for the writer until it is uploaded.
struct open_file {
  std::string path;
  bool writing = false;
  bool pending = false;  // written bytes (or a cut) not uploaded yet
  bool created = false;  // made by this open: the server holds an empty file for it until the upload
  std::string held;
  std::size_t read_to = 0;  // how far it was read
};

std::mutex g_mutex;
std::map<std::uint64_t, std::unique_ptr<open_file>> g_open;
std::map<std::string, long> g_uploads_failed;  // by path
std::set<std::string> g_overtaken;             // paths whose upload another client's overtook
std::uint64_t g_next = 1;
// With --stale-size: each file as the mount knows it, by path.
std::map<std::string, std::string> g_known;

// What another client writes where its upload overtakes the writer's.
const std::string kOtherClients(5000, 'z');

std::string on_server(const char* path) { return g_options.folder + path; }

int failed() { return -errno; }

open_file* file_of(const fuse_file_info* info) {
  const auto found = g_open.find(info->fh);
  return found == g_open.end() ? nullptr : found->second.get();
}

// The open file of `path` holding bytes not uploaded yet, also one closed whose release has not come yet; the
// server's file shows through where there is none.
open_file* pending_for(const std::string& path) {
  for (const auto& [handle, file] : g_open)
    if (file->path == path && file->pending && file->writing) return file.get();
  return nullptr;
}

bool load(const std::string& path, std::string& bytes) {
  const int fd = open(on_server(path.c_str()).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  char piece[65536];
  ssize_t count = 0;
  while ((count = read(fd, piece, sizeof piece)) > 0) bytes.append(piece, static_cast<std::size_t>(count));
  const int cause = errno;
  close(fd);
  errno = cause;
  return count == 0;
}

// Puts `bytes` on the server as the file `path`: 0, or the negative errno.
int store(const std::string& path, const std::string& bytes) {
  const int fd = open(on_server(path.c_str()).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return failed();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count <= 0) {
      close(fd);
      return -EIO;
    }
    done += static_cast<std::size_t>(count);
  }
  if (close(fd) != 0) return failed();
  if (g_options.stale_size) g_known[path] = bytes;
  return 0;
}

// The file `path` as the mount knows it (with --stale-size): as it first saw it, or as it last uploaded it.
const std::string* known(const std::string& path) {
  const auto found = g_known.find(path);
  if (found != g_known.end()) return &found->second;
  std::string bytes;
  if (!load(path, bytes)) return nullptr;
  return &(g_known[path] = bytes);
}

int upload(open_file& file) {
  if (!file.pending) return 0;
  if (g_uploads_failed[file.path] < g_options.fail_uploads) {
    ++g_uploads_failed[file.path];
    return -EIO;
  }
  const int result = store(file.path, file.held);
  if (result == 0) file.pending = false;
  return result;
}

// The upload at the release, with the server's answer the options give.
void upload_at_release(open_file& file) {
  if (!file.pending) return;
  file.pending = false;
  if (g_options.release_loses || (g_options.release_refuses && file.created)) {
    unlink(on_server(file.path.c_str()).c_str());
  } else if (g_options.release_refuses) {
    return;
  } else if (g_options.release_overtaken && g_overtaken.insert(file.path).second) {
    store(file.path, kOtherClients);
  } else if (g_options.release_keeps >= 0 && static_cast<std::size_t>(g_options.release_keeps) < file.held.size()) {
    store(file.path, file.held.substr(0, static_cast<std::size_t>(g_options.release_keeps)));
  } else {
    file.pending = true;
    upload(file);
  }
}

int fs_getattr(const char* path, struct stat* status) {
  if (lstat(on_server(path).c_str(), status) != 0) return failed();
  const std::lock_guard<std::mutex> guard(g_mutex);
  if (const open_file* file = pending_for(path)) status->st_size = static_cast<off_t>(file->held.size());
  if (!S_ISREG(status->st_mode)) return 0;
  if (g_options.show_size >= 0) status->st_size = static_cast<off_t>(g_options.show_size);
  if (const std::string* bytes = g_options.stale_size ? known(path) : nullptr)
    status->st_size = static_cast<off_t>(bytes->size());
  return 0;
}

int fs_fgetattr(const char* path, struct stat* status, fuse_file_info*) { return fs_getattr(path, status); }

int fs_readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*) {
  DIR* folder = opendir(on_server(path).c_str());
  if (folder == nullptr) return failed();
  while (const dirent* entry = readdir(folder)) fill(buffer, entry->d_name, nullptr, 0);
  closedir(folder);
  return 0;
}

int fs_mkdir(const char* path, mode_t mode) { return mkdir(on_server(path).c_str(), mode) == 0 ? 0 : failed(); }
int fs_rmdir(const char* path) { return rmdir(on_server(path).c_str()) == 0 ? 0 : failed(); }
int fs_unlink(const char* path) {
  const std::lock_guard<std::mutex> guard(g_mutex);
  g_known.erase(path);
  return unlink(on_server(path).c_str()) == 0 ? 0 : failed();
}
int fs_chmod(const char* path, mode_t mode) { return chmod(on_server(path).c_str(), mode) == 0 ? 0 : failed(); }
int fs_chown(const char* path, uid_t user, gid_t group) {
  return lchown(on_server(path).c_str(), user, group) == 0 ? 0 : failed();
}
int fs_rename(const char* from, const char* to) {
  const std::lock_guard<std::mutex> guard(g_mutex);
  g_known.erase(from);
  g_known.erase(to);
  return rename(on_server(from).c_str(), on_server(to).c_str()) == 0 ? 0 : failed();
}
int fs_symlink(const char* to, const char* path) { return symlink(to, on_server(path).c_str()) == 0 ? 0 : failed(); }
int fs_readlink(const char* path, char* buffer, size_t size) {
  const ssize_t length = readlink(on_server(path).c_str(), buffer, size - 1);
  if (length < 0) return failed();
  buffer[length] = '\0';
  return 0;
}
int fs_utimens(const char* path, const timespec times[2]) {
  return utimensat(AT_FDCWD, on_server(path).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : failed();
}
int fs_statfs(const char*, struct statvfs* status) {
  return statvfs(g_options.folder.c_str(), status) == 0 ? 0 : failed();
}

int fs_truncate(const char* path, off_t size) {
  const std::lock_guard<std::mutex> guard(g_mutex);
  std::string bytes;
  if (!load(path, bytes)) return failed();
  bytes.resize(static_cast<std::size_t>(size));
  return store(path, bytes);
}

int fs_ftruncate(const char*, off_t size, fuse_file_info* info) {
  const std::lock_guard<std::mutex> guard(g_mutex);
  open_file* file = file_of(info);
  if (file == nullptr || !file->writing) return -EBADF;
  if (g_options.drop_cut && file->pending) return 0;
  file->held.resize(static_cast<std::size_t>(size));
  file->pending = true;
  return 0;
}

int opened(const char* path, bool writing, bool cut, fuse_file_info* info, bool created = false) {
  auto file = std::make_unique<open_file>();
  file->path = path;
  file->writing = writing;
  file->created = created;
  if (writing && !cut && !load(path, file->held)) return failed();
  file->pending = writing && cut;
  info->nonseekable = g_options.no_seek ? 1 : 0;
  info->direct_io = g_options.show_size >= 0 ? 1 : 0;
  info->fh = g_next++;
  g_open[info->fh] = std::move(file);
  return 0;
}

int fs_create(const char* path, mode_t mode, fuse_file_info* info) {
  const int fd = open(on_server(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return failed();
  close(fd);
  const std::lock_guard<std::mutex> guard(g_mutex);
  return opened(path, true, true, info, true);
}

int fs_open(const char* path, fuse_file_info* info) {
  const int access = info->flags & O_ACCMODE;
  const bool writing = access != O_RDONLY;
  const bool cut = (info->flags & O_TRUNC) != 0;
  if (writing && g_options.cut_only_at_open && !cut && (info->flags & O_APPEND) == 0) return -EOPNOTSUPP;
  const std::lock_guard<std::mutex> guard(g_mutex);
  if (!writing && g_options.upload_at_release) {
    if (open_file* pending = pending_for(path)) upload_at_release(*pending);
  }
  if (::access(on_server(path).c_str(), writing ? W_OK : R_OK) != 0) return failed();
  // Where the upload waits for the release, the server keeps the old file until then.
  if (writing && cut && !g_options.upload_at_release && store(path, "") != 0) return -EIO;
  return opened(path, writing, cut, info);
}

int fs_read(const char* path, char* buffer, size_t size, off_t at, fuse_file_info* info) {
  const std::lock_guard<std::mutex> guard(g_mutex);
  open_file* file = file_of(info);
  std::string bytes;
  if (file != nullptr && file->writing) {
    bytes = file->held;
  } else if (!load(path, bytes)) {
    return failed();
  }
  std::size_t end = bytes.size();
  if (file != nullptr && !file->writing && g_options.stale_size) {
    // The read ends where the mount believes the file ends; the server cannot give bytes it no longer has.
    const std::string* believed = known(path);
    end = believed != nullptr ? believed->size() : end;
    if (static_cast<std::size_t>(at) < end && bytes.size() < std::min(end, static_cast<std::size_t>(at) + size))
      return -EIO;
  }
  if (file != nullptr && !file->writing && g_options.endless_read && at >= static_cast<off_t>(end)) {
    std::memset(buffer, 'e', size);
    return static_cast<int>(size);
  }
  if (at >= static_cast<off_t>(end)) return 0;
  const std::size_t count = std::min(size, end - static_cast<std::size_t>(at));
  std::memcpy(buffer, bytes.data() + at, count);
  if (file != nullptr) file->read_to = std::max(file->read_to, static_cast<std::size_t>(at) + count);
  return static_cast<int>(count);
}

int fs_write(const char*, const char* buffer, size_t size, off_t at, fuse_file_info* info) {
  const std::lock_guard<std::mutex> guard(g_mutex);
  open_file* file = file_of(info);
  if (file == nullptr || !file->writing) return -EBADF;
  const std::size_t end = static_cast<std::size_t>(at) + size;
  if (file->held.size() < end) file->held.resize(end);
  std::memcpy(file->held.data() + at, buffer, size);
  file->pending = true;
  return static_cast<int>(size);
}

int fs_flush(const char* path, fuse_file_info* info) {
  const std::lock_guard<std::mutex> guard(g_mutex);
  open_file* file = file_of(info);
  if (file != nullptr && !file->writing && g_options.stale_size) {
    // A reader that read to the end the mount believes in is checked against the file the mount knows.
    const std::string* believed = known(path);
    std::string bytes;
    if (believed != nullptr && file->read_to > 0 && file->read_to >= believed->size() && load(path, bytes) &&
        bytes.compare(0, believed->size(), *believed) != 0)
      return -EIO;
    return 0;
  }
  if (file == nullptr || !file->writing || g_options.upload_at_release) return 0;
  return upload(*file);
}

int fs_fsync(const char* path, int, fuse_file_info* info) { return fs_flush(path, info); }

int fs_release(const char*, fuse_file_info* info) {
  // The release comes a moment after the close (the upload then takes its time): meanwhile the file is still open
  // here, and the name shows what it holds.
  if (g_options.upload_at_release) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::lock_guard<std::mutex> guard(g_mutex);
  const auto found = g_open.find(info->fh);
  if (found == g_open.end()) return 0;
  const std::unique_ptr<open_file> file = std::move(found->second);
  g_open.erase(found);
  if (!file->writing) return 0;
  if (g_options.upload_at_release) {
    upload_at_release(*file);
  } else {
    upload(*file);
  }
  return 0;
}

void* fs_init(fuse_conn_info* connection) {
  // The cut at the open comes as O_TRUNC with the open, as the servers above see it, not as a cut before it.
  connection->want |= FUSE_CAP_ATOMIC_O_TRUNC;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER MOUNTPOINT [options] [-- FUSE options]\n", argv[0]);
    return 2;
  }
  char* folder = realpath(argv[1], nullptr);
  if (folder == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  g_options.folder = folder;
  std::free(folder);
  std::vector<std::string> fuse_arguments = {argv[0], argv[2], "-o",
                                             "allow_other,subtype=qn_upload_fs,default_permissions"};
  for (int at = 3; at < argc; ++at) {
    const std::string option = argv[at];
    if (option == "--drop-cut") {
      g_options.drop_cut = true;
    } else if (option == "--cut-only-at-open") {
      g_options.cut_only_at_open = true;
    } else if (option == "--no-seek") {
      g_options.no_seek = true;
    } else if (option == "--upload-at-release") {
      g_options.upload_at_release = true;
    } else if (option == "--release-refuses") {
      g_options.release_refuses = true;
    } else if (option == "--release-loses") {
      g_options.release_loses = true;
    } else if (option == "--release-overtaken") {
      g_options.release_overtaken = true;
    } else if (option.rfind("--release-keeps=", 0) == 0) {
      g_options.release_keeps = std::atol(option.c_str() + 16);
    } else if (option.rfind("--fail-uploads=", 0) == 0) {
      g_options.fail_uploads = std::atol(option.c_str() + 15);
    } else if (option.rfind("--show-size=", 0) == 0) {
      g_options.show_size = std::atol(option.c_str() + 12);
    } else if (option == "--endless-read") {
      g_options.endless_read = true;
    } else if (option == "--stale-size") {
      g_options.stale_size = true;
    } else if (option == "--") {
      for (++at; at < argc; ++at) fuse_arguments.emplace_back(argv[at]);
    } else {
      std::fprintf(stderr, "%s: unknown option %s\n", argv[0], option.c_str());
      return 2;
    }
  }
  fuse_operations operations{};
  operations.getattr = fs_getattr;
  operations.fgetattr = fs_fgetattr;
  operations.readdir = fs_readdir;
  operations.mkdir = fs_mkdir;
  operations.rmdir = fs_rmdir;
  operations.unlink = fs_unlink;
  operations.chmod = fs_chmod;
  operations.chown = fs_chown;
  operations.rename = fs_rename;
  operations.symlink = fs_symlink;
  operations.readlink = fs_readlink;
  operations.utimens = fs_utimens;
  operations.statfs = fs_statfs;
  operations.truncate = fs_truncate;
  operations.ftruncate = fs_ftruncate;
  operations.create = fs_create;
  operations.open = fs_open;
  operations.read = fs_read;
  operations.write = fs_write;
  operations.flush = fs_flush;
  operations.fsync = fs_fsync;
  operations.release = fs_release;
  operations.init = fs_init;
  std::vector<char*> pointers;
  for (std::string& argument : fuse_arguments) pointers.push_back(argument.data());
  return fuse_main(static_cast<int>(pointers.size()), pointers.data(), &operations, nullptr);
}
