// Line events into polylines per colour.
#include "printpreview/line_batches.h"

#include <algorithm>
#include <cstdlib>

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Whether `back` is `end` stepped back by at most one pixel on each axis towards `start`, as the renderer
// moves after a line from `start` it drew one pixel beyond its end.
bool StepsBack(vubra::CDwgPoint start, vubra::CDwgPoint end, vubra::CDwgPoint back) {
  const int dx = end.x - back.x;
  const int dy = end.y - back.y;
  if (dx == 0 && dy == 0) return false;
  return (dx == 0 || dx == Sign(end.x - start.x)) && (dy == 0 || dy == Sign(end.y - start.y));
}

// The squared distance of `p` from the straight piece from `a` to `c`.
double SquaredDistanceToPiece(vubra::CDwgPoint p, vubra::CDwgPoint a, vubra::CDwgPoint c) {
  const double dx = static_cast<double>(c.x) - a.x;
  const double dy = static_cast<double>(c.y) - a.y;
  double px = static_cast<double>(p.x) - a.x;
  double py = static_cast<double>(p.y) - a.y;
  const double length2 = dx * dx + dy * dy;
  if (length2 > 0) {
    const double t = std::clamp((px * dx + py * dy) / length2, 0.0, 1.0);
    px -= t * dx;
    py -= t * dy;
  }
  return px * px + py * py;
}

// At most this many points are left out in a row, so that thinning stays linear in the points.
constexpr std::size_t kMaxLeftOutInARow = 32;

// Whether `c` lies on the way from `a` through `b`, beyond `b`.
bool GoesOnStraight(vubra::CDwgPoint a, vubra::CDwgPoint b, vubra::CDwgPoint c) {
  const long long ux = b.x - a.x;
  const long long uy = b.y - a.y;
  const long long vx = c.x - b.x;
  const long long vy = c.y - b.y;
  return ux * vy == uy * vx && ux * vx + uy * vy > 0;
}

}  // namespace

void CLineBatches::MoveTo(int x, int y) {
  m_at = {x, y};
  m_stepBack = false;
  if (!m_runOpen) return;
  const Batch& batch = m_batches[m_current];
  const std::size_t n = batch.points.size();
  m_stepBack = n >= 2 && StepsBack(batch.points[n - 2], batch.points[n - 1], m_at);
}

void CLineBatches::LineTo(int x, int y, std::uint32_t rgb) {
  Batch& batch = BatchOf(rgb);
  const bool sameBatch = &batch == &m_batches[m_current];
  vubra::CDwgPoint* end = batch.points.empty() ? nullptr : &batch.points.back();
  if (m_runOpen && sameBatch && end != nullptr && end->x == m_at.x && end->y == m_at.y) {
    // Goes on from where the last line ended.
  } else if (m_runOpen && sameBatch && m_stepBack) {
    *end = m_at;  // the extra pixel of the line before lies on this one's way
  } else {
    batch.runStarts.push_back(batch.points.size());
    batch.points.push_back(m_at);
    ++m_points;
  }
  // A point that goes on straight the way the run's last line went only moves that line's end.
  const std::size_t n = batch.points.size();
  const std::size_t runStart = batch.runStarts.back();
  if (n - runStart >= 2 && GoesOnStraight(batch.points[n - 2], batch.points[n - 1], {x, y})) {
    batch.points.back() = {x, y};
  } else {
    batch.points.push_back({x, y});
    ++m_points;
  }
  m_current = static_cast<std::size_t>(&batch - m_batches.data());
  m_runOpen = true;
  m_stepBack = false;
  m_at = {x, y};
}

void CLineBatches::Pixel(int x, int y, std::uint32_t rgb) {
  BatchOf(rgb).pixels.push_back({x, y});
  ++m_points;
  m_runOpen = false;
}

bool CLineBatches::AllOf(std::uint32_t rgb) const {
  return std::all_of(m_batches.begin(), m_batches.end(), [rgb](const Batch& batch) {
    return batch.rgb == rgb || (batch.points.empty() && batch.pixels.empty());
  });
}

void CLineBatches::Clear() {
  m_batches.clear();
  m_current = 0;
  m_points = 0;
  m_runOpen = false;
  m_stepBack = false;
}

void CLineBatches::Thin(double tolerance) {
  if (!(tolerance > 0)) return;
  m_points = 0;
  for (Batch& batch : m_batches) {
    std::size_t kept = 0;
    for (std::size_t run = 0; run < batch.runStarts.size(); ++run) {
      const std::size_t first = batch.runStarts[run];
      const std::size_t end = batch.RunEnd(run);
      const std::size_t count =
          ThinRun(std::span<vubra::CDwgPoint>(batch.points.data() + first, end - first), tolerance);
      std::copy(batch.points.begin() + static_cast<std::ptrdiff_t>(first),
                batch.points.begin() + static_cast<std::ptrdiff_t>(first + count),
                batch.points.begin() + static_cast<std::ptrdiff_t>(kept));
      batch.runStarts[run] = kept;
      kept += count;
    }
    batch.points.resize(kept);
    m_points += kept + batch.pixels.size();
  }
  // A run that went on would go on from a point that may have moved.
  m_runOpen = false;
  m_stepBack = false;
}

std::size_t ThinRun(std::span<vubra::CDwgPoint> run, double tolerance) {
  const std::size_t n = run.size();
  if (n <= 2 || !(tolerance > 0)) return n;
  const double limit = tolerance * tolerance;
  std::size_t kept = 1;     // run[0 .. kept) are the points kept so far
  std::size_t pending = 1;  // run[pending .. i) lie between the last point kept and run[i]
  for (std::size_t i = 2; i < n; ++i) {
    const vubra::CDwgPoint from = run[kept - 1];
    const vubra::CDwgPoint to = run[i];
    bool leaveOut = i - pending < kMaxLeftOutInARow;
    // The newest point first: on a curve it is the one that leaves the tolerance first.
    for (std::size_t j = i; leaveOut && j-- > pending;) leaveOut = SquaredDistanceToPiece(run[j], from, to) <= limit;
    if (!leaveOut) {
      run[kept++] = run[i - 1];
      pending = i;
    }
  }
  run[kept++] = run[n - 1];
  return kept;
}

CLineBatches::Batch& CLineBatches::BatchOf(std::uint32_t rgb) {
  if (m_current < m_batches.size() && m_batches[m_current].rgb == rgb) return m_batches[m_current];
  for (Batch& batch : m_batches)
    if (batch.rgb == rgb) return batch;
  m_batches.push_back({rgb, {}, {}, {}});
  if (m_runOpen) m_runOpen = false;  // the batch the run was in may have moved
  return m_batches.back();
}
