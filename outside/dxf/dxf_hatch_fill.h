// Filling hatch boundaries: the region inside an odd number of loops (islands are holes, islands in them
// filled again) as trapezoids for a solid fill, and the lines of a hatch pattern clipped to it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "outside/dxf/dxf_drawing.h"
#include "outside/dxf/dxf_geometry.h"

namespace qndxf {

using dxf_loop = std::vector<dxf_vec>;  // closed implicitly

// The predefined patterns we know by name (ANSI31 to ANSI38, LINE, NET, ...), at scale 1 and angle 0, in
// drawing units; null for another name.
const std::vector<dxf_pattern_line>* standard_pattern(std::string_view upper_name);

// A pattern turned by `angle` degrees and scaled by `scale` about the origin.
std::vector<dxf_pattern_line> place_pattern(const std::vector<dxf_pattern_line>& pattern, double angle, double scale);

// The work a fill or a pattern may take: edges met per scanline or pattern line, and steps of the dash
// walks, summed. A boundary and pattern that ask for more (a hostile file's pattern scaled to nothing)
// are not filled. Each function below takes in `work` the work it may spend (at most max_fill_work) and
// gives back in it the work it spent, so that a drawing can count its fills against its own budget.
inline constexpr std::size_t max_fill_work = 50000000;

// The region inside an odd number of loops as trapezoids with two sides parallel to the x axis (corners
// counter-clockwise; a corner may repeat where a side has no length). Empty when the work would exceed
// what `work` allows.
std::vector<std::array<dxf_vec, 4>> even_odd_trapezoids(const std::vector<dxf_loop>& loops, std::size_t& work);

// A piece of a pattern line inside the region: a dash from `a` to `b`, or a dot where they coincide.
struct dxf_dash {
  dxf_vec a;
  dxf_vec b;
};

// The dashes of the pattern's lines inside the region; false (and no dashes) when there would be more
// than `max_dashes` of them, the work would exceed what `work` allows, or the pattern cannot be walked
// (its lines or dashes too small against their distance from the pattern's base point to tell apart).
bool pattern_dashes(const std::vector<dxf_loop>& loops, const std::vector<dxf_pattern_line>& pattern,
                    std::size_t max_dashes, std::size_t& work, std::vector<dxf_dash>& dashes);

}  // namespace qndxf
