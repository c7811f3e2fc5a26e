// The renderer's line events gathered into long polylines, one batch per pen colour, for a page device
// that draws vector paths (the PDF page on cairo, the preview on a wx context): one path per colour
// instead of one per line.
//
// The renderer draws each line one pixel beyond its end (so that a device that leaves out a line's last
// pixel still draws it) and then moves back onto the end. A line that goes on from there continues the
// polyline from the true end; the last line of a polyline keeps its extra pixel, so that what is covered
// stays the same. Single pixels join the batch of their colour.
//
// Before they are drawn, the runs can be thinned: a point that lies within a tolerance (half a pixel of
// the device) of the straight piece between the points kept around it adds nothing the device could
// show, and the flattened arcs, circles, splines and texts of a drawing are full of such points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "printpreview/core/dwg_renderer.h"

class CLineBatches {
 public:
  // The lines of one pen colour: polylines as point runs.
  struct Batch {
    std::uint32_t rgb = 0;
    std::vector<vubra::CDwgPoint> points;  // the runs' points one after the other
    std::vector<std::size_t> runStarts;    // where each run starts in `points`
    std::vector<vubra::CDwgPoint> pixels;
    // Where run `run` ends in `points` (the next run's start, or the end of the points).
    std::size_t RunEnd(std::size_t run) const {
      return run + 1 < runStarts.size() ? runStarts[run + 1] : points.size();
    }
  };

  void MoveTo(int x, int y);
  void LineTo(int x, int y, std::uint32_t rgb);
  void Pixel(int x, int y, std::uint32_t rgb);
  // The pen changed: the next line starts a run of its own.
  void EndRun() { m_runOpen = false; }

  // How many points wait; a device flushes above a bound to keep its memory small.
  std::size_t Points() const { return m_points; }
  bool Empty() const { return m_points == 0; }
  // Whether every line and pixel waiting has colour `rgb` (true when none wait).
  bool AllOf(std::uint32_t rgb) const;
  // The batches in the order their colours came; Clear() after drawing them.
  const std::vector<Batch>& Batches() const { return m_batches; }
  void Clear();
  // Thins every run waiting (see ThinRun); a tolerance of 0 or less leaves them as they are.
  void Thin(double tolerance);

 private:
  Batch& BatchOf(std::uint32_t rgb);

  std::vector<Batch> m_batches;
  std::size_t m_current = 0;  // index of the batch of the last line
  std::size_t m_points = 0;
  vubra::CDwgPoint m_at;
  bool m_runOpen = false;   // the current batch's last run may go on from its end
  bool m_stepBack = false;  // the move after the last line stepped back onto its true end
};

// Leaves out the points of a polyline that lie within `tolerance` of the straight piece from the last
// point kept to the point after them, so that the thinned polyline stays within `tolerance` of every
// point it had. Its ends always stay, a corner further off than the tolerance stays, and a polyline
// that turns back keeps its turning point (the distance counts to the piece, not to its line). The
// points kept move to the front of `run`; answers how many they are.
std::size_t ThinRun(std::span<vubra::CDwgPoint> run, double tolerance);
