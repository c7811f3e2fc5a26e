// Decoded inserted files kept while the files on disk stay the same.
#include "kernel/document/qn_inserted_file_cache.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>

#include "kernel/base/qn_astring.h"

namespace qnlab {

namespace {

// A file modified or changed this recently may still change within the tick its times show.
constexpr int64_t settle_ns = 1000000000;

}  // namespace

qn_inserted_file_cache& qn_inserted_file_cache::instance() {
  static qn_inserted_file_cache cache;
  return cache;
}

bool qn_inserted_file_cache::identify(const qn_wstring& path, identity& out) {
  qn_astring narrow;
  struct stat status {};
  if (path.empty() || stat(path.to_narrow(narrow), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  out.device = static_cast<uint64_t>(status.st_dev);
  out.inode = static_cast<uint64_t>(status.st_ino);
  out.size = static_cast<int64_t>(status.st_size);
  out.modified_ns = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  out.changed_ns = static_cast<int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
  return true;
}

std::shared_ptr<const std::vector<unsigned char>> qn_inserted_file_cache::find(const qn_wstring& path,
                                                                               const identity& file) {
  const std::lock_guard<std::mutex> guard(lock);
  const auto found = entries.find(std::u16string(path.c_str()));
  if (found == entries.end()) return nullptr;
  if (!(found->second.file == file)) {
    // The file changed since it was read: what was kept of it is no use any more.
    bytes -= found->second.content->size();
    uses.erase(found->second.use);
    entries.erase(found);
    return nullptr;
  }
  uses.splice(uses.end(), uses, found->second.use);
  return found->second.content;
}

std::shared_ptr<const std::vector<unsigned char>> qn_inserted_file_cache::keep(const qn_wstring& path,
                                                                               const identity& file,
                                                                               std::vector<unsigned char>&& content) {
  auto kept = std::make_shared<const std::vector<unsigned char>>(std::move(content));
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t now_ns = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  // The change time counts too: a tool that puts the old modification time back (cp -p, rsync -t, touch -r)
  // leaves it the only time that moved, and it ticks as coarsely.
  const bool settled = now_ns - std::max(file.modified_ns, file.changed_ns) >= settle_ns;
  const std::lock_guard<std::mutex> guard(lock);
  if (!settled || kept->empty() || kept->size() > limit) return kept;
  const std::u16string key(path.c_str());
  const auto found = entries.find(key);
  if (found != entries.end()) {
    bytes -= found->second.content->size();
    uses.erase(found->second.use);
    entries.erase(found);
  }
  drop_oldest_while_over(limit - kept->size());
  uses.push_back(key);
  entries[key] = entry{file, kept, std::prev(uses.end())};
  bytes += kept->size();
  return kept;
}

void qn_inserted_file_cache::drop_oldest_while_over(size_t allowed) {
  while (bytes > allowed && !uses.empty()) {
    const auto found = entries.find(uses.front());
    if (found != entries.end()) {
      bytes -= found->second.content->size();
      entries.erase(found);
    }
    uses.pop_front();
  }
}

void qn_inserted_file_cache::clear() {
  const std::lock_guard<std::mutex> guard(lock);
  entries.clear();
  uses.clear();
  bytes = 0;
}

void qn_inserted_file_cache::set_limit(size_t new_limit) {
  const std::lock_guard<std::mutex> guard(lock);
  limit = new_limit > 0 ? new_limit : default_limit;
  drop_oldest_while_over(limit);
}

size_t qn_inserted_file_cache::kept_bytes() const {
  const std::lock_guard<std::mutex> guard(lock);
  return bytes;
}

}  // namespace qnlab
