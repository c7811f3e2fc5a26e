// The decoded content of inserted document files, kept across evaluations for as long as the file on disk
// is the one that was read: same device and inode, same size, same modification and change times. Every
// open looks at the file again (a stat, no read); a file changed in place or replaced by a rename is read
// and decoded again. Reading an inserted file means decompressing and decrypting it, which cost more than
// the rest of opening it. File times tick coarsely: a file modified or changed less than a second before it
// was read may change again within the same tick, so its content is not kept (the next read keeps it). The
// change time counts as well, since copies that put the old modification time back leave only it moved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/base/qn_wstring.h"

namespace qnlab {

class qn_inserted_file_cache {
 public:
  // What tells one file from another, or from itself after a change.
  struct identity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified_ns = 0;
    int64_t changed_ns = 0;
    bool operator==(const identity& other) const = default;
  };

  // Contents kept in all at most this many bytes; the least recently used go first.
  static constexpr size_t default_limit = 64u << 20;

  static qn_inserted_file_cache& instance();

  // The identity of the regular file at path; false when it cannot be had.
  static bool identify(const qn_wstring& path, identity& out);

  // The content decoded from path while the file had this identity, or null.
  std::shared_ptr<const std::vector<unsigned char>> find(const qn_wstring& path, const identity& file);
  // Keeps the content just decoded from path, read while the file had this identity (an empty content or
  // one larger than the limit is not kept).
  std::shared_ptr<const std::vector<unsigned char>> keep(const qn_wstring& path, const identity& file,
                                                         std::vector<unsigned char>&& content);
  void clear();
  void set_limit(size_t bytes);
  size_t kept_bytes() const;

 private:
  struct entry {
    identity file;
    std::shared_ptr<const std::vector<unsigned char>> content;
    std::list<std::u16string>::iterator use;
  };
  void drop_oldest_while_over(size_t limit);

  mutable std::mutex lock;
  std::map<std::u16string, entry> entries;
  // Paths from the least to the most recently used.
  std::list<std::u16string> uses;
  size_t bytes = 0;
  size_t limit = default_limit;
};

}  // namespace qnlab
