// The shared, bounded store of feature shapes.
#include "kernel/scene/qn_geom_mesh_cache.h"

#include <bit>

namespace qnlab {
namespace {

// Bits rather than values: 0 and -0 or two NaNs may compare as values do, but only equal bits promise the
// same arithmetic.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// The layout is fixed: two header words, twelve parameters, sixteen matrix values, then three
// words per hole. The length therefore tells the hole count, and two features match only when
// every word does. With 2 holes that is 36 words, within the 38 reserved.
std::vector<std::uint64_t> shape_key(const qnGeomFeature& f, int segments_per_pi) {
  const auto& p = f.params;
  std::vector<std::uint64_t> words;
  words.reserve(32 + 3 * f.holes.size());
  // Both halves go through uint32_t so that a negative value cannot spread its sign bits over the
  // other half. Kind 3 with n = 2 gives 0x0000000200000003.
  words.push_back(static_cast<std::uint32_t>(f.kind) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.n))
                                                           << 32);
  words.push_back(static_cast<std::uint32_t>(segments_per_pi));
  for (double value : {p.d, p.di, p.dx, p.dy, p.h, p.r, p.s, p.x, p.y, p.px, p.py, p.a}) words.push_back(bits(value));
  for (int i = 0; i < 16; ++i) words.push_back(bits(f.matrix.get(i)));
  for (const qnGeomFeatureHole& hole : f.holes) {
    words.insert(words.end(), {bits(hole.x), bits(hole.y), bits(hole.d)});
  }
  return words;
}

// Counts elements in use rather than vector capacity, so the result is an estimate of the memory
// held.
std::size_t shape_bytes(const qnGeomFeatureShape& shape, std::size_t key_words) {
  const auto& c = shape.curves;
  return sizeof(qnGeomFeatureShape) + 128 + key_words * sizeof(std::uint64_t) +
         shape.mesh.vertices.size() * sizeof(double) + shape.mesh.triangles.size() * sizeof(std::int32_t) +
         c.segments.size() * sizeof(qnGeomFeatureSegment) + c.circles.size() * sizeof(qnGeomFeatureCircle) +
         c.cylinders.size() * sizeof(qnGeomFeatureCylinder);
}

}  // namespace

// Mixes the words in order, starting from their count. A collision costs only time, since the map
// still compares whole keys.
std::size_t qnGeomMeshCache::key_hash::operator()(const key& words) const noexcept {
  std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ words.size();
  for (std::uint64_t w : words) {
    h ^= w + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
  }
  return static_cast<std::size_t>(h ^ (h >> 33));
}

qnGeomMeshCache::qnGeomMeshCache(std::size_t max_shapes, std::size_t max_bytes)
    : max_shapes_(max_shapes), max_bytes_(max_bytes) {}

std::shared_ptr<const qnGeomFeatureShape> qnGeomMeshCache::shape(const qnGeomFeature& feature, int segments_per_pi) {
  key words = shape_key(feature, segments_per_pi);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = shapes_.find(words);
    if (found != shapes_.end()) {
      // Splicing moves the list node itself, so the iterator stored in the entry stays valid.
      uses_.splice(uses_.begin(), uses_, found->second.use);
      return found->second.shape;
    }
  }
  // Made outside the lock: another thread asking for the same shape meanwhile makes an equal one.
  auto made = std::make_shared<qnGeomFeatureShape>();
  made->mesh = tessellate_feature(feature, segments_per_pi);
  made->curves = feature_curves(feature);
  const std::size_t size = shape_bytes(*made, words.size());
  // Storing such a shape would push out every other entry and then itself.
  if (size > max_bytes_ || max_shapes_ == 0) return made;

  std::lock_guard<std::mutex> lock(mutex_);
  // The lock was released while the shape was made, so another thread may have stored the same
  // key. Its shape is then returned and this one discarded, so callers share one copy.
  const auto [place, added] = shapes_.try_emplace(std::move(words));
  if (!added) {
    uses_.splice(uses_.begin(), uses_, place->second.use);
    return place->second.shape;
  }
  place->second.shape = made;
  place->second.bytes = size;
  uses_.push_front(&place->first);
  place->second.use = uses_.begin();
  // The new entry is at the front and fits the bounds alone, so the loop stops before reaching it.
  // With a bound of 100 bytes, entries of 60 (oldest) and 30 and a new one of 50, dropping the 60
  // leaves 80.
  bytes_ += size;
  while (shapes_.size() > max_shapes_ || bytes_ > max_bytes_) drop_oldest();
  return made;
}

// The caller must hold mutex_, and the cache must not be empty.
void qnGeomMeshCache::drop_oldest() {
  const key* oldest = uses_.back();
  uses_.pop_back();
  // The pointer refers to the key inside this entry, so it must not be used after the erase.
  const auto found = shapes_.find(*oldest);
  bytes_ -= found->second.bytes;
  shapes_.erase(found);
}

std::size_t qnGeomMeshCache::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shapes_.size();
}

std::size_t qnGeomMeshCache::bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}

void qnGeomMeshCache::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  uses_.clear();
  shapes_.clear();
  bytes_ = 0;
}

qnGeomMeshCache& qnGeomMeshCache::shared() {
  // Never destroyed: entries may be set while other static objects are torn down at exit.
  static auto* cache = new qnGeomMeshCache();
  return *cache;
}

}  // namespace qnlab
