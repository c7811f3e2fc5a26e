// The user's folders from the environment alone, and the checks every read and write below them makes:
// no link among the folders on the way, nothing but a regular file read, folders made for the user alone.
#include "platform/user_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "platform/replacement_file.h"
#include "platform/text_codec.h"
#include "platform/write_failure.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

fs::path absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? fs::path(value) : fs::path();
}

// The path without a trailing separator, so that paths below it compare part by part.
fs::path without_trailing_separator(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  if (!normal.has_filename() && normal != normal.root_path()) normal = normal.parent_path();
  return normal;
}

// `path` below `root`, or empty when it does not lie there.
fs::path relative_below(const fs::path& path, const fs::path& root) {
  if (root.empty()) return {};
  const fs::path relative = path.lexically_normal().lexically_relative(without_trailing_separator(root));
  if (relative.empty() || relative == "." || *relative.begin() == "..") return {};
  return relative;
}

// Makes the missing folders of `folder` with mode 0700, as the XDG rules ask of folders made for the user;
// folders already there keep their mode.
void make_folders(const fs::path& folder) {
  std::vector<fs::path> missing;
  struct stat status {};
  for (fs::path part = folder; !part.empty() && lstat(part.c_str(), &status) != 0 && errno == ENOENT;
       part = part.parent_path()) {
    missing.push_back(part);
    if (part == part.parent_path()) break;
  }
  for (auto part = missing.rbegin(); part != missing.rend(); ++part) mkdir(part->c_str(), 0700);
}

}  // namespace

fs::path user_folder_path(user_folder kind) {
  const fs::path folder = absolute_variable(user_folder_variable(kind));
  if (!folder.empty()) return folder;
  const fs::path home = absolute_variable("HOME");
  if (home.empty()) return {};
  return kind == user_folder::config ? home / ".config" : home / ".local" / "share";
}

const char* user_folder_variable(user_folder kind) {
  return kind == user_folder::config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME";
}

std::string shown_path(const fs::path& path) {
  const std::string& bytes = path.native();
  std::string shown = "\"";
  for (std::size_t position = 0; position < bytes.size();) {
    const utf8_character c = decode_utf8(bytes, position);
    append_utf8(shown, c.value < 0x20 || c.value == 0x7F ? replacement_character : c.value);
    position += c.length;
  }
  return shown + '"';
}

std::string user_file_outcome::reason(user_folder kind, const fs::path& path) const {
  switch (what) {
    case no_folder:
      return std::string("neither ") + user_folder_variable(kind) + " nor HOME names a folder for it";
    case linked_folder:
      return shown_path(link) + " is a symbolic link and is not followed";
    case not_regular:
      return shown_path(path) + " is not a regular file and is left as it is";
    case failed:
      return writer_said.empty() ? write_failure_reason(path, error) : writer_said;
    case done:
      break;
  }
  return {};
}

user_file::user_file(user_folder kind, const fs::path& relative)
    : kind_(kind), root_(user_folder_path(kind)), relative_(relative) {
  if (!root_.empty()) path_ = root_ / relative_;
}

user_file user_file::at(const fs::path& path) {
  for (const user_folder kind : {user_folder::config, user_folder::data}) {
    const fs::path relative = relative_below(path, user_folder_path(kind));
    if (!relative.empty()) return user_file(kind, relative);
  }
  user_file elsewhere;
  elsewhere.path_ = path;
  return elsewhere;
}

fs::path user_file::link_on_the_way(bool file_too) const {
  if (root_.empty()) return {};
  return first_link_below(root_, file_too ? relative_ : relative_.parent_path());
}

file_read user_file::read(std::uint64_t max_bytes, std::string& bytes) const {
  bytes.clear();
  if (path_.empty()) return file_read::missing;
  if (!link_on_the_way(true).empty()) return file_read::not_regular;
  return read_regular_file(path_, max_bytes, bytes);
}

template <class Mode>
user_file_outcome user_file::written(std::string_view bytes, Mode mode) const {
  if (path_.empty()) return {user_file_outcome::no_folder};
  if (fs::path link = link_on_the_way(false); !link.empty()) return {user_file_outcome::linked_folder, link};
  if (!is_replaceable_file(path_)) return {user_file_outcome::not_regular};
  make_folders(path_.parent_path());
  replacement_file file(path_, mode);
  if (file.write(bytes) && file.commit()) return {};
  return {user_file_outcome::failed, {}, file.error(), write_failure_reason(path_, file.error())};
}

user_file_outcome user_file::write(std::string_view bytes, mode_t mode) const { return written(bytes, mode); }

user_file_outcome user_file::write(std::string_view bytes, private_mode mode) const { return written(bytes, mode); }

user_file_outcome user_file::remove() const {
  if (path_.empty()) return {user_file_outcome::no_folder};
  if (fs::path link = link_on_the_way(false); !link.empty()) return {user_file_outcome::linked_folder, link};
  if (!remove_regular_file(path_)) return {user_file_outcome::not_regular};
  return {};
}

namespace {

std::mutex said_mutex;
std::set<std::string> said_lines;

}  // namespace

void say_once(const std::string& line) {
  std::lock_guard<std::mutex> lock(said_mutex);
  if (!said_lines.insert(line).second) return;
  const std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void forget_said_lines() {
  std::lock_guard<std::mutex> lock(said_mutex);
  said_lines.clear();
}

}  // namespace platform
