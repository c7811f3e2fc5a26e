// Objects and lists that belong to one scene: the entry keeps the scene it was made for, copies for
// another scene are made with clone.
#pragma once

#include <cstddef>

#include "kernel/scene/qn_geom_base.h"

namespace qnlab {

class qnGeomScene;

class qnGeomSceneEntry : public qnGeomBase {
 public:
  explicit qnGeomSceneEntry(qnGeomScene* scene) : scene_(scene) {}
  qnGeomSceneEntry(const qnGeomSceneEntry&) = default;
  // An entry keeps the scene it was made for.
  qnGeomSceneEntry& operator=(const qnGeomSceneEntry&) { return *this; }

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;
  // A full copy of this entry, of its own class, belonging to the given scene.
  virtual qnGeomSceneEntry* clone(qnGeomScene* scene) const = 0;

  qnGeomScene* get_scene() const { return scene_; }

  // Entries come and go by the thousand whenever a scene is copied or refilled; their storage is kept for
  // the next entries of the same size instead of going back to the C heap (see qn_geom_scene_entry.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* storage, std::size_t size) noexcept;

 private:
  qnGeomScene* scene_;
};

class qnGeomSceneEntriesList : public qnGeomList {
 public:
  explicit qnGeomSceneEntriesList(qnGeomScene* scene) : scene_(scene) {}

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;

  qnGeomSceneEntry* get_entry(std::int32_t index) const;
  // Clears, then adds a clone for this list's scene of every entry of other through this list's own add,
  // so a typed list keeps only items of its class. Empty slots are not copied.
  void assign(const qnGeomSceneEntriesList& other);

  qnGeomScene* get_scene() const { return scene_; }

 private:
  qnGeomScene* scene_;
};

}  // namespace qnlab
