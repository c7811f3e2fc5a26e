// Free-form curves of DXF drawings in the plane: NURBS (SPLINE entities and hatch boundary edges),
// curves through fit points, and ellipses; each flattened into points within a chord error measured
// on the device.
#pragma once

#include <vector>

#include "outside/dxf/dxf_drawing.h"
#include "outside/dxf/dxf_geometry.h"

namespace qndxf {

// At most this many points per flattened curve, whatever the chord error asks.
inline constexpr std::size_t max_curve_points = 20000;

// The points of a spline (x and y of its world points), first and last included; empty when the
// spline has too few points to be a curve. Knots that do not fit the control points are replaced by a
// uniform clamped vector (uniform periodic for a closed spline); weights that do not fit are taken as 1.
// Without control points the curve runs through the fit points (a cubic by chord length).
std::vector<dxf_vec> flatten_spline(const dxf_spline& spline, const dxf_matrix& to_device, double chord_error);

// The points of an elliptic arc around `center` with major axis `major` and minor axis `minor` (both
// vectors from the centre), from parameter `start` over `sweep` radians.
std::vector<dxf_vec> flatten_ellipse(dxf_vec center, dxf_vec major, dxf_vec minor, double start, double sweep,
                                     const dxf_matrix& to_device, double chord_error);

}  // namespace qndxf
