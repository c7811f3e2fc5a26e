// Guards the recursive walks over assemblies against an assembly that contains itself: each walk keeps,
// per thread, the assemblies it is inside of; meeting one of them again is reported and the walk does
// not go deeper there.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

namespace qnlab {

// Writes the error line for an assembly met again inside itself.
void qn_report_assembly_cycle(std::string_view walk, std::string_view identifier);

template <typename Walk>
class qn_geom_walk_guard {
 public:
  explicit qn_geom_walk_guard(const void* assembly) : assembly_(assembly) {
    std::vector<const void*>& path = inside();
    repeated_ = std::find(path.begin(), path.end(), assembly) != path.end();
    if (!repeated_) path.push_back(assembly);
  }
  ~qn_geom_walk_guard() {
    if (!repeated_) inside().pop_back();
  }
  qn_geom_walk_guard(const qn_geom_walk_guard&) = delete;
  qn_geom_walk_guard& operator=(const qn_geom_walk_guard&) = delete;

  bool repeated() const { return repeated_; }
  static bool is_inside(const void* assembly) {
    const std::vector<const void*>& path = inside();
    return std::find(path.begin(), path.end(), assembly) != path.end();
  }

 private:
  static std::vector<const void*>& inside() {
    thread_local std::vector<const void*> path;
    return path;
  }

  const void* assembly_;
  bool repeated_ = false;
};

// One tag per walk, so that one walk running inside another (is_plain while writing) keeps its own path.
struct qn_walk_numbering {};
struct qn_walk_plain {};
struct qn_walk_writing {};
struct qn_walk_identifier {};
struct qn_walk_copying {};
struct qn_walk_collecting {};

}  // namespace qnlab
