// Folder helpers work on UTF-8 copies of the kernel's wide paths and ask the file system with stat,
// access and mkdir only, so no helper moves the process's current folder under another thread.
#include "kernel/base/qn_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/base/qn_guid_text.h"
#include "kernel/base/qn_kernel_tools.h"
#include "kernel/base/qn_os_path.h"
#include "platform/path_lookup.h"
#include "platform/temp_folder.h"

namespace {

bool is_separator(char16_t c) { return c == u'/' || c == u'\\'; }

bool ends_with_separator(const qn_wstring& path) {
  return !path.empty() && is_separator(path.char_at(path.length() - 1));
}

// Both temporary folders, filled together on first success and kept while the kernel folder exists.
std::mutex tmp_folder_mutex;
qn_wstring* system_tmp_folder = nullptr;
qn_wstring* kernel_tmp_folder = nullptr;

// Local date and time to the millisecond, "%d_%d_%d_%d_%d_%d_%d" without leading zeros; empty when
// either cannot be read.
std::string date_text() {
  std::uint16_t year = 0, millisecond = 0;
  std::uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!qn_kernel_tools::qn_get_local_date(&year, &month, &day, nullptr) ||
      !qn_kernel_tools::qn_get_local_time(&hour, &minute, &second, &millisecond))
    return {};
  const int parts[] = {year, month, day, hour, minute, second, millisecond};
  std::string text;
  for (int part : parts) {
    if (!text.empty()) text += '_';
    text += std::to_string(part);
  }
  return text;
}

// Pieces between "/" and "\"; empty pieces are kept except a final one, so an absolute path starts
// with an empty piece that every other absolute path shares.
std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> pieces;
  if (path.empty()) return pieces;
  std::string piece;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

bool append_env_folder(qn_wstring& out, const char* name) {
  out.clear();
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return false;
  out.assign_narrow(value);
  if (!ends_with_separator(out)) out.append(u"/");
  return !out.empty();
}

}  // namespace

bool qn_file_exists(const qn_wstring& path) {
  if (path.empty()) return false;
  const std::string os = qn_os_path(path);
  struct stat status;
  return access(os.c_str(), F_OK) == 0 && stat(os.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool qn_dir_exists(const qn_wstring& path) {
  if (path.empty()) return false;
  const std::string os = qn_os_path(path);
  struct stat status;
  return stat(os.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && access(os.c_str(), X_OK) == 0;
}

bool qn_make_dirs(const char16_t* path) {
  if (path == nullptr) return false;
  return qn_make_dirs(qn_wstring(path));
}

bool qn_make_dirs(const qn_wstring& path) {
  if (path.empty()) return false;
  const std::string os = qn_os_path(path);
  if (mkdir(os.c_str(), 0777) == 0) return true;
  if (qn_dir_exists(path)) return true;
  for (std::size_t at = os.find('/', 1); at != std::string::npos; at = os.find('/', at + 1))
    mkdir(os.substr(0, at).c_str(), 0777);
  mkdir(os.c_str(), 0777);
  return qn_dir_exists(path);
}

bool qn_delete_file(const qn_wstring& path) {
  if (path.empty()) return false;
  if (!qn_file_exists(path)) return true;
  return unlink(qn_os_path(path).c_str()) == 0;
}

bool qn_get_tmp_folder(qn_wstring& out, bool kernel_folder) {
  std::lock_guard<std::mutex> guard(tmp_folder_mutex);
  // A temporary-folder cleaner may remove the folders under a long session: they are then made again,
  // with the same checks, rather than every later temporary file failing.
  if (kernel_tmp_folder != nullptr && !qn_dir_exists(*kernel_tmp_folder)) {
    delete system_tmp_folder;
    delete kernel_tmp_folder;
    system_tmp_folder = kernel_tmp_folder = nullptr;
  }
  if (system_tmp_folder == nullptr) {
    const std::filesystem::path folder = platform::user_temp_folder();
    if (folder.empty()) {
      out.clear();
      return false;
    }
    // Extracted files and the shared record go below: a link or another user's folder planted under
    // that name is refused, not written through.
    const std::filesystem::path kernel_folder_path = platform::private_subfolder(folder, "qnlab_tmp_folder");
    if (kernel_folder_path.empty()) {
      out.clear();
      return false;
    }
    // Kept until the process ends; never freed, so no destructor order at exit can touch them.
    system_tmp_folder = new qn_wstring((folder.string() + "/").c_str());
    kernel_tmp_folder = new qn_wstring((kernel_folder_path.string() + "/").c_str());
  }
  out.assign_string(kernel_folder ? *kernel_tmp_folder : *system_tmp_folder);
  return true;
}

void qn_forget_tmp_folder() {
  std::lock_guard<std::mutex> guard(tmp_folder_mutex);
  delete system_tmp_folder;
  delete kernel_tmp_folder;
  system_tmp_folder = kernel_tmp_folder = nullptr;
}

bool qn_make_tmp_file_name(qn_wstring& out, const qn_wstring& extension) {
  out.clear();
  qn_wstring folder;
  if (!qn_get_tmp_folder(folder, true)) return false;
  qn_wstring guid;
  qn_make_guid_text(guid);
  const std::string date = date_text();
  if (guid.empty() && date.empty()) return false;
  out.assign_string(folder);
  out.append(u"qntmp");
  if (!guid.empty()) {
    out.append(u"_");
    out.append_string(guid);
  }
  if (!date.empty()) {
    out.append(u"_");
    out.append_string(qn_wstring(date.c_str()));
  }
  if (!extension.empty()) {
    out.append(u".");
    out.append_string(extension);
  }
  return true;
}

bool qn_get_api_root_path(qn_wstring& out) { return append_env_folder(out, "QNLAB_API_ROOT_PATH"); }

bool qn_get_features_3d_path(qn_wstring& out) {
  if (!qn_get_api_root_path(out)) return false;
  out.append(u"kernel/features/3d/");
  return true;
}

bool qn_get_features_3d_file(qn_wstring& out) {
  if (!qn_get_features_3d_path(out)) return false;
  out.append(u"features.qn3");
  return true;
}

bool qn_get_relative_path(const qn_wstring& from, const qn_wstring& to, qn_wstring& out,
                          bool strip_trailing_separator) {
  out.clear();
  qn_wstring base(from);
  const int cut = qn_last_separator(base);
  if (!qn_dir_exists(base) && cut > 0) {
    qn_wstring parent;
    base.substr(parent, 0, cut);
    if (qn_dir_exists(parent)) base = parent;
  }
  const std::vector<std::string> from_pieces = split_path(qn_utf8(base));
  const std::vector<std::string> to_pieces = split_path(qn_utf8(to));

  // Position of the first piece that differs; -1 when both lists are equal.
  const std::size_t shorter = std::min(from_pieces.size(), to_pieces.size());
  std::size_t common = 0;
  while (common < shorter && platform::equal_ignoring_case(from_pieces[common], to_pieces[common])) ++common;
  if (common == 0 || (common == shorter && from_pieces.size() == to_pieces.size())) return false;

  std::string relative = "./";
  for (std::size_t i = common; i < from_pieces.size(); ++i) relative += "../";
  for (std::size_t i = common; i < to_pieces.size(); ++i) {
    if (i > common) relative += '/';
    relative += to_pieces[i];
  }
  if (strip_trailing_separator && (relative.back() == '/' || relative.back() == '\\')) relative.pop_back();
  out.assign_narrow(relative.c_str());
  return true;
}

int qn_last_separator(const qn_wstring& path) {
  for (int i = path.length() - 1; i >= 0; --i)
    if (is_separator(path.char_at(i))) return i;
  return -1;
}
