// The drawings of a list as the kit has read them: each list entry is opened once, on its first page
// draw, and kept while its page is drawn and redrawn (preview, print, preview again), since reading a
// large drawing costs far more than drawing it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "outside/dwg_kit/dwg_kit.h"
#include "printpreview/core/drawing_list.h"

namespace vubra {

class CDrawingCache {
 public:
  CDrawingCache() = default;
  ~CDrawingCache();
  CDrawingCache(const CDrawingCache&) = delete;
  CDrawingCache& operator=(const CDrawingCache&) = delete;

  // The drawing of entry `index` of the list, opened through the kit when first asked for; none when
  // the kit cannot open it (asked once: a failed entry stays blank without being read again).
  dwg_kit::drawing* Get(const CDrawingList& list, std::size_t index);
  // Why entry `index` has no drawing when the kit gave a reason of its own (a DWG drawing refused or not
  // read), for its page to say; empty otherwise.
  const std::string& Reason(std::size_t index) const;
  // Closes every kept drawing; the next Get reads again (a new list, or the document closed).
  void Clear();

 private:
  struct Entry {
    std::string path;
    dwg_kit::drawing* drawing = nullptr;
    bool tried = false;
    std::string reason;
  };
  std::vector<Entry> m_entries;
};

}  // namespace vubra
