// The kept drawings of a list.
#include "printpreview/core/drawing_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace vubra {
namespace {

// Opens the drawing through the kit; none, with the drawing and the reason named on standard error and kept in
// `reason` for its page to say, when it is missing, unreadable, no regular file or refused by the kit. Only the
// kit's own open reads the file (non-blocking, type checked); the look here only finds the words for the message.
dwg_kit::drawing* OpenDrawing(const std::string& path, std::string& reason) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || access(path.c_str(), R_OK) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    reason = "a folder, not a drawing file";
  } else if (!S_ISREG(status.st_mode)) {
    reason = "not a regular file";
  } else if (dwg_kit::drawing* drawing = dwg_kit::open_drawing(path.c_str(), 1, 0)) {
    return drawing;
  } else {
    reason = dwg_kit::error_text();
  }
  std::cerr << "Vubra32: " << path << ": " << reason << "; its page shows why\n";
  return nullptr;
}

}  // namespace

CDrawingCache::CDrawingCache() { dwg_kit::start_job(); }

CDrawingCache::~CDrawingCache() { Clear(); }

dwg_kit::drawing* CDrawingCache::Get(const CDrawingList& list, std::size_t index) {
  if (index >= list.Count()) return nullptr;
  LetGoBefore(list, index);
  const std::string& path = list.Paths()[index];
  for (const Kept& kept : m_kept)
    if (kept.path == path) return kept.drawing;
  Kept& kept = m_kept.emplace_back();
  kept.path = path;
  kept.drawing = OpenDrawing(path, kept.reason);
  return kept.drawing;
}

void CDrawingCache::LetGoBefore(const CDrawingList& list, std::size_t index) {
  if (!m_indexed || m_generation != list.Generation()) {
    m_lastUse.clear();
    for (std::size_t i = 0; i < list.Count(); ++i) m_lastUse[list.Paths()[i]] = i;
    m_generation = list.Generation();
    m_indexed = true;
  }
  std::erase_if(m_kept, [&](const Kept& kept) {
    const auto last = m_lastUse.find(kept.path);
    if (last != m_lastUse.end() && last->second >= index) return false;
    if (kept.drawing != nullptr) dwg_kit::close_drawing(kept.drawing);
    return true;
  });
}

const std::string& CDrawingCache::Reason(const CDrawingList& list, std::size_t index) const {
  static const std::string none;
  if (index >= list.Count()) return none;
  for (const Kept& kept : m_kept)
    if (kept.path == list.Paths()[index]) return kept.reason;
  return none;
}

void CDrawingCache::Clear() {
  for (Kept& kept : m_kept)
    if (kept.drawing != nullptr) dwg_kit::close_drawing(kept.drawing);
  m_kept.clear();
  m_lastUse.clear();
  m_indexed = false;
  dwg_kit::start_job();
}

}  // namespace vubra
