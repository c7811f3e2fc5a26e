// Meshes and curves of features made before, found again by the feature's exact geometry: a scene rebuilt
// after one answer has changed mostly holds the same features as the scene before it, and tessellating them
// is the larger part of the rebuild.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kernel/scene/qn_geom_feature.h"

namespace qnlab {

// What tessellate_feature and feature_curves give for one feature.
struct qnGeomFeatureShape {
  qnGeomMesh mesh;
  qnGeomFeatureCurves curves;
};

// Keyed by the bits of everything the mesh and curves are made from (kind, parameters, holes, matrix and the
// resolution), so a hit gives exactly what a fresh call would; name and colour play no part. The least
// recently used shapes are dropped beyond the bounds. Shapes are shared and never changed, so one stays valid
// for its holder after it was dropped. Thread-safe.
class qnGeomMeshCache {
 public:
  static constexpr std::size_t kDefaultMaxShapes = 4096;
  static constexpr std::size_t kDefaultMaxBytes = 32 * 1024 * 1024;

  explicit qnGeomMeshCache(std::size_t max_shapes = kDefaultMaxShapes, std::size_t max_bytes = kDefaultMaxBytes);
  qnGeomMeshCache(const qnGeomMeshCache&) = delete;
  qnGeomMeshCache& operator=(const qnGeomMeshCache&) = delete;

  // The shape of the feature at that resolution; made on a miss (a shape larger than the byte bound is
  // handed out but not kept).
  std::shared_ptr<const qnGeomFeatureShape> shape(const qnGeomFeature& feature,
                                                  int segments_per_pi = kDefaultSegmentsPerPi);

  std::size_t size() const;
  std::size_t bytes() const;
  void clear();

  // The cache that the scene's 3D geometry entries share.
  static qnGeomMeshCache& shared();

 private:
  using key = std::vector<std::uint64_t>;
  struct key_hash {
    std::size_t operator()(const key& words) const noexcept;
  };
  struct kept {
    std::shared_ptr<const qnGeomFeatureShape> shape;
    std::size_t bytes = 0;
    std::list<const key*>::iterator use;
  };

  void drop_oldest();

  const std::size_t max_shapes_;
  const std::size_t max_bytes_;
  mutable std::mutex mutex_;
  std::unordered_map<key, kept, key_hash> shapes_;
  // Most recently used first; points at the keys inside shapes_, which stay where they are.
  std::list<const key*> uses_;
  std::size_t bytes_ = 0;
};

}  // namespace qnlab
