// The kept drawings of a list.
#include "printpreview/core/drawing_cache.h"

namespace vubra {

CDrawingCache::~CDrawingCache() { Clear(); }

dwg_kit::drawing* CDrawingCache::Get(const CDrawingList& list, std::size_t index) {
  if (index >= list.Count()) return nullptr;
  if (m_entries.size() < list.Count()) m_entries.resize(list.Count());
  Entry& entry = m_entries[index];
  // A list read again in place of the old one names other files: what was kept for the old path goes.
  if (entry.tried && entry.path != list.Paths()[index]) {
    if (entry.drawing != nullptr) dwg_kit::close_drawing(entry.drawing);
    entry = {};
  }
  if (!entry.tried) {
    entry.tried = true;
    entry.path = list.Paths()[index];
    entry.drawing = dwg_kit::open_drawing(entry.path.c_str(), 1, 0);
    if (entry.drawing == nullptr && dwg_kit::error_number() == dwg_kit::kDwgNotRead)
      entry.reason = dwg_kit::error_text();
  }
  return entry.drawing;
}

const std::string& CDrawingCache::Reason(std::size_t index) const {
  static const std::string none;
  return index < m_entries.size() ? m_entries[index].reason : none;
}

void CDrawingCache::Clear() {
  for (Entry& entry : m_entries)
    if (entry.drawing != nullptr) dwg_kit::close_drawing(entry.drawing);
  m_entries.clear();
}

}  // namespace vubra
