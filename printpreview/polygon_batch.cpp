// Convex polygons of one colour into one path.
#include "printpreview/polygon_batch.h"

#include <algorithm>

namespace {

long long Cross(vubra::CDwgPoint a, vubra::CDwgPoint b, vubra::CDwgPoint c) {
  return static_cast<long long>(b.x - a.x) * (c.y - b.y) - static_cast<long long>(b.y - a.y) * (c.x - b.x);
}

int Sign(long long v) { return (v > 0) - (v < 0); }

// How often the sign of a coordinate's steps changes going round the outline (steps of 0 left out): a
// convex outline changes each way twice at most.
template <typename Step>
int SignChanges(std::span<const vubra::CDwgPoint> points, Step step) {
  int changes = 0;
  int last = 0;
  int first = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int s = Sign(step(points[i], points[(i + 1) % points.size()]));
    if (s == 0) continue;
    if (first == 0) first = s;
    if (last != 0 && s != last) ++changes;
    last = s;
  }
  if (last != 0 && first != 0 && last != first) ++changes;
  return changes;
}

}  // namespace

bool CPolygonBatch::IsConvex(std::span<const vubra::CDwgPoint> points) {
  const std::size_t n = points.size();
  if (n < 3) return true;
  int turn = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int s = Sign(Cross(points[i], points[(i + 1) % n], points[(i + 2) % n]));
    if (s == 0) continue;
    if (turn != 0 && s != turn) return false;
    turn = s;
  }
  const auto dx = [](vubra::CDwgPoint a, vubra::CDwgPoint b) { return static_cast<long long>(b.x) - a.x; };
  const auto dy = [](vubra::CDwgPoint a, vubra::CDwgPoint b) { return static_cast<long long>(b.y) - a.y; };
  return SignChanges(points, dx) <= 2 && SignChanges(points, dy) <= 2;
}

void CPolygonBatch::Add(std::span<const vubra::CDwgPoint> points, std::uint32_t rgb) {
  if (m_starts.empty()) m_rgb = rgb;
  m_starts.push_back(m_points.size());
  long long area = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const vubra::CDwgPoint a = points[i];
    const vubra::CDwgPoint b = points[(i + 1) % points.size()];
    area += static_cast<long long>(a.x) * b.y - static_cast<long long>(b.x) * a.y;
  }
  // All one way round, so that where two overlap the winding numbers add up.
  if (area >= 0)
    m_points.insert(m_points.end(), points.begin(), points.end());
  else
    m_points.insert(m_points.end(), points.rbegin(), points.rend());
}

std::span<const vubra::CDwgPoint> CPolygonBatch::Corners(std::size_t i) const {
  const std::size_t first = m_starts[i];
  const std::size_t end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_points.size();
  return {m_points.data() + first, end - first};
}

void CPolygonBatch::Clear() {
  m_points.clear();
  m_starts.clear();
}
