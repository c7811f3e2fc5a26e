// Look-ups in a read drawing.
#include "outside/dxf/dxf_drawing.h"

#include <algorithm>

namespace qndxf {
namespace {

// DXF table names compare without regard to case.
bool same_name(const std::string& a, const std::string& b) {
  // The form of std::equal with both ends compares lengths as well, so "WALL" does not match
  // "WALLS". The unsigned char parameters keep std::toupper defined for bytes above 127.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

template <typename T>
const T* find_named(const std::vector<T>& items, const std::string& name) {
  auto it = std::find_if(items.begin(), items.end(), [&](const T& item) { return same_name(item.name, name); });
  return it == items.end() ? nullptr : &*it;
}

std::string upper(const std::string& name) {
  std::string result = name;
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

}  // namespace

dxf_name dxf_name_pool::intern(std::string_view text) {
  auto it = index_.find(text);
  if (it != index_.end()) return dxf_name(it->data(), dxf_name::pooled{});
  // The text is copied into the deque first, and the index then views that copy; a view of the
  // caller's text could outlive it.
  const std::string& name = names_.emplace_back(text);
  index_.insert(name);
  return dxf_name(name.c_str(), dxf_name::pooled{});
}

const dxf_layer* dxf_drawing::find_layer(const std::string& name) const { return find_named(layers, name); }
const dxf_line_type* dxf_drawing::find_line_type(const std::string& name) const { return find_named(line_types, name); }
const dxf_text_style* dxf_drawing::find_style(const std::string& name) const { return find_named(styles, name); }
const dxf_block* dxf_drawing::find_block(const std::string& name) const {
  // Without a usable index the list is searched. An index smaller than the list is accepted, since
  // blocks whose names differ only in case share one entry.
  if (block_index.empty() || block_index.size() > blocks.size()) return find_named(blocks, name);
  auto it = block_index.find(upper(name));
  if (it == block_index.end() || it->second >= blocks.size()) return nullptr;
  const dxf_block& block = blocks[it->second];
  // The entry is checked against the block itself: when the blocks were reordered after indexing,
  // the search decides.
  return same_name(block.name, name) ? &block : find_named(blocks, name);
}

void dxf_drawing::index_blocks() {
  block_index.clear();
  block_index.reserve(blocks.size());
  // emplace keeps the first of several equal names, the one find_named would return too.
  for (std::size_t i = 0; i < blocks.size(); ++i) block_index.emplace(upper(blocks[i].name), i);
}

}  // namespace qndxf
