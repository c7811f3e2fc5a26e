// A wire: a chain of 2D curves forming the outline of a sketch or one of its holes.
#pragma once

#include "kernel/scene/qn_geom_scene_entry.h"

namespace qnlab {

class qnGeomWire : public qnGeomSceneEntriesList {
 public:
  explicit qnGeomWire(qnGeomScene* scene) : qnGeomSceneEntriesList(scene) {}

  // "<outerWire>" or "<innerWire>" with the curves; nothing for a wire without slots.
  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;
  // Takes lines, circles and arcs only (a go-to is refused) and tells each that it joined a wire.
  std::int32_t add(qnGeomBase* item) override;

  void assign(const qnGeomWire& other);
  void set_inner(bool flag) { inner_ = flag; }
  bool is_inner() const { return inner_; }

  std::int32_t kernel_value1 = 0;
  std::int32_t kernel_value2 = 0;

 private:
  bool inner_ = false;
};

}  // namespace qnlab
