// The configuration question list.
#include "kernel/scene/qn_quest_answ_list.h"

#include <algorithm>
#include <cstddef>

// Keeps question items by value and reaches them by a checked index, reporting a bad one as false
// or null. Copying a list reuses the items already there, and answering is passed on to the item
// itself.
qnQuestAnswList::~qnQuestAnswList() { clear(); }

qnQuestAnswList& qnQuestAnswList::assign(const qnQuestAnswList& other) {
  if (this == &other) return *this;
  // Item by item into the items there are, whose texts keep their buffers: a list is copied whole at every
  // answer change, mostly onto a list of the same questions.
  const std::size_t kept = std::min(m_items.size(), other.m_items.size());
  for (std::size_t i = 0; i < kept; ++i) m_items[i].assign(other.m_items[i]);
  // Copying five items onto three overwrites three and appends two; copying three onto five
  // overwrites three and erases two.
  if (m_items.size() > kept) {
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(kept), m_items.end());
  } else {
    m_items.reserve(other.m_items.size());
    for (std::size_t i = kept; i < other.m_items.size(); ++i) m_items.push_back(other.m_items[i]);
  }
  return *this;
}

bool qnQuestAnswList::get_item(int32_t index, qnQuestAnswItem& out) const {
  // The reset comes before the lookup, so a bad index leaves a blank item; out must not be the
  // stored item itself.
  out.reset();
  const qnQuestAnswItem* item = item_at(index);
  if (item == nullptr) return false;
  out.assign(*item);
  return true;
}

const qnQuestAnswItem* qnQuestAnswList::item_at(int32_t index) const {
  return is_index_valid(index) ? &m_items[static_cast<std::size_t>(index)] : nullptr;
}

bool qnQuestAnswList::set_item(int32_t index, const qnQuestAnswItem& item) {
  if (!is_index_valid(index)) return false;
  m_items[static_cast<std::size_t>(index)].assign(item);
  return true;
}

bool qnQuestAnswList::add(const qnQuestAnswItem& item) {
  m_items.push_back(item);
  return true;
}

bool qnQuestAnswList::set_answer(int32_t index, const char16_t* text, bool display) {
  if (!is_index_valid(index)) return false;
  // False can also come from the item, which may by then have switched to its first choice.
  return m_items[static_cast<std::size_t>(index)].set_answer(text, display);
}

void qnQuestAnswList::truncate(int32_t count) {
  // Also keeps a negative count out of the iterator arithmetic below.
  if (count <= 0) {
    clear();
  } else if (count < size()) {
    m_items.erase(m_items.begin() + count, m_items.end());
  }
}
