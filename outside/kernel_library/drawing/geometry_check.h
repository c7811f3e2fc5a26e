// Whether a scene's geometry can be written as it is. A feature whose sizes came out zero, negative or not
// a number makes no solid; one that reaches far beyond any article, or is finer than a written number
// resolves, comes out as numbers no reader takes or as a point. Each writer would leave such a feature out
// or draw nothing and still report a file: they refuse the scene instead, with the reason this gives.
#pragma once

#include <string>

namespace qnlab {
class qnGeomScene;
}

namespace qnlab::drawing {

// Farthest a point of a written scene may lie from the origin, in millimetres (10 km).
inline constexpr double kMaxWritableCoordinate = 1e7;
// Smallest size of a feature that is written, in millimetres (a micrometre): below it every writer's
// numbers round the feature to a point.
inline constexpr double kMinWritableSize = 1e-3;

// Empty when every 3D entry (its feature record, else its mesh) and every 2D curve and text of the scene
// can be written; else one line saying what cannot, naming the feature.
std::string unwritable_geometry(const qnGeomScene& scene);

}  // namespace qnlab::drawing
