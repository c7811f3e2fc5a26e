// The configuration question list: an ordered vector of question items held by value. The configuration document
// keeps two, the kernel library takes one by pointer and hands out its own, so the single virtual operation (the
// destructor) and the item vector are shared with the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/scene/qn_quest_answ_item.h"

class qnQuestAnswList {
 public:
  qnQuestAnswList() = default;
  qnQuestAnswList(const qnQuestAnswList& other) { assign(other); }
  qnQuestAnswList& operator=(const qnQuestAnswList& other) { return assign(other); }
  virtual ~qnQuestAnswList();

  // Replaces the items by copies of the other list's items, in order.
  qnQuestAnswList& assign(const qnQuestAnswList& other);
  void clear() { m_items.clear(); }
  // Exchanges the items of the two lists without copying any.
  void swap(qnQuestAnswList& other) noexcept { m_items.swap(other.m_items); }

  int32_t size() const { return static_cast<int32_t>(m_items.size()); }
  bool is_index_valid(int32_t index) const { return index >= 0 && index < size(); }
  // Resets out, then copies item index into it; false for an invalid index.
  bool get_item(int32_t index, qnQuestAnswItem& out) const;
  // Borrowed read access without a copy; null for an invalid index.
  const qnQuestAnswItem* item_at(int32_t index) const;
  // Copies the item over item index; false, changing nothing, for an invalid index.
  bool set_item(int32_t index, const qnQuestAnswItem& item);
  bool add(const qnQuestAnswItem& item);
  // The item at index to be written over in place (its texts keep their buffers); null for an invalid
  // index. Valid until the list grows or shrinks.
  qnQuestAnswItem* edit_item(int32_t index) {
    return is_index_valid(index) ? &m_items[static_cast<std::size_t>(index)] : nullptr;
  }
  // The item's set_answer; false for an invalid index.
  bool set_answer(int32_t index, const char16_t* text, bool display);
  // Keeps the first count items: 0 or less clears, at or above the size keeps everything.
  void truncate(int32_t count);

 private:
  std::vector<qnQuestAnswItem> m_items;
};
