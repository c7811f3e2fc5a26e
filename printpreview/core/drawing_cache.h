// The drawings of a list as the kit has read them. Reading a large drawing costs far more than drawing
// it, so a drawing is read once and kept while its page is drawn and redrawn (preview, print, preview
// again), and entries naming the same file share one reading. A drawing no page from the current one
// on needs is let go, so a job holds only the drawings still to come, however long its list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "outside/dwg_kit/dwg_kit.h"
#include "printpreview/core/drawing_list.h"

namespace vubra {

class CDrawingCache {
 public:
  // A new job for the kit: the DWG drawings it refuses get the job's time (dwg_kit::start_job).
  CDrawingCache();
  ~CDrawingCache();
  CDrawingCache(const CDrawingCache&) = delete;
  CDrawingCache& operator=(const CDrawingCache&) = delete;

  // The drawing of entry `index` of the list, opened through the kit when no kept drawing has its path;
  // none when it cannot be read, named on standard error with the reason (its page says why). A refusal is kept
  // like a drawing, so it is told once and the file not read again meanwhile. Kept drawings that no entry from
  // `index` on names are closed first.
  dwg_kit::drawing* Get(const CDrawingList& list, std::size_t index);
  // Why entry `index` has no drawing (missing, unreadable, no regular file, refused or not read by the kit), for
  // its page to say; empty when it has one, and for an entry not yet asked for with Get.
  const std::string& Reason(const CDrawingList& list, std::size_t index) const;
  // Closes every kept drawing; the next Get reads again (a new list, or the document closed), in a new job.
  void Clear();

  // The drawings and refusals kept now, for the tests.
  std::size_t KeptCount() const { return m_kept.size(); }

 private:
  struct Kept {
    std::string path;
    dwg_kit::drawing* drawing = nullptr;  // none: refused
    std::string reason;                   // why it was refused, for its page
  };
  void LetGoBefore(const CDrawingList& list, std::size_t index);

  std::vector<Kept> m_kept;
  // The last entry naming each path, for the list of generation m_generation.
  std::unordered_map<std::string, std::size_t> m_lastUse;
  std::uint64_t m_generation = 0;
  bool m_indexed = false;
};

}  // namespace vubra
