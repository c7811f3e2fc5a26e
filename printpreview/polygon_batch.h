// Filled polygons of one colour gathered into one path, for a page device that draws vector paths (the
// PDF page on cairo): a page's solid hatches and fills become a few fills instead of one fill and one
// outline each, which a PDF surface would otherwise keep as a command apiece until the page is done.
//
// Drawing polygons of one colour together shows the same as drawing them one after the other only where
// nothing else comes between them and their union is what a winding fill of them together covers. So a
// polygon joins only when it is convex (turned counter-clockwise first, so that overlaps add up and never
// cancel) and filled and outlined in the batch's colour; the device draws the batch before anything of
// another colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "printpreview/core/dwg_renderer.h"

class CPolygonBatch {
 public:
  // Whether the outline is convex: it turns one way only and goes round once (a straight or single
  // point outline counts too).
  static bool IsConvex(std::span<const vubra::CDwgPoint> points);

  // Adds a convex polygon filled and outlined in `rgb`; the batch's colour is the first polygon's.
  void Add(std::span<const vubra::CDwgPoint> points, std::uint32_t rgb);

  bool Empty() const { return m_starts.empty(); }
  std::uint32_t Rgb() const { return m_rgb; }
  std::size_t Count() const { return m_starts.size(); }
  std::size_t PointCount() const { return m_points.size(); }
  // The corners of polygon `i`, all polygons turned the same way round.
  std::span<const vubra::CDwgPoint> Corners(std::size_t i) const;
  void Clear();

 private:
  std::uint32_t m_rgb = 0;
  std::vector<vubra::CDwgPoint> m_points;
  std::vector<std::size_t> m_starts;
};
