// Sketches: named 2D outlines of a scene with an outer wire and holes, and the scene's sketch list.
#pragma once

#include <string>

#include "kernel/scene/qn_geom_wire.h"

namespace qnlab {

class qnGeomSketch : public qnGeomSceneEntry {
 public:
  explicit qnGeomSketch(qnGeomScene* scene);
  qnGeomSketch(const qnGeomSketch& other);
  qnGeomSketch(const qnGeomSketch& source, qnGeomScene* scene);
  qnGeomSketch& operator=(const qnGeomSketch& other) {
    assign(other);
    return *this;
  }

  // Nothing without an outer wire; inner wires alone are never written.
  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;
  qnGeomSceneEntry* clone(qnGeomScene* scene) const override;
  // Marks the wire as inner and takes it; -1 for no wire.
  virtual std::int32_t add_inner_wire(qnGeomWire* wire);

  // Copies the holes as well, each as a new wire of this sketch's scene.
  void assign(const qnGeomSketch& other);
  const char16_t* get_name() const { return name_.c_str(); }
  void set_name(std::u16string name) { name_ = std::move(name); }
  std::int32_t get_id() const { return id_; }
  // Numbering always gives the generated name "Sketch_" and the id.
  void set_id(std::int32_t id);
  void make_default_name();
  qnGeomWire& outer_wire() { return outer_wire_; }
  qnGeomSceneEntriesList& inner_wires() { return inner_wires_; }

  std::int32_t kernel_value = 0;

 private:
  std::u16string name_;
  std::int32_t id_ = -1;
  qnGeomWire outer_wire_;
  qnGeomSceneEntriesList inner_wires_;
};

class qnGeomSketchList : public qnGeomSceneEntriesList {
 public:
  explicit qnGeomSketchList(qnGeomScene* scene) : qnGeomSceneEntriesList(scene) {}
  qnGeomSketchList(const qnGeomSketchList& other, qnGeomScene* scene);

  std::int32_t get_kind() const override;
  std::int32_t add(qnGeomBase* item) override;
  // Names an unnamed sketch by its position; with unique, a sketch named like a numbered one already
  // present is deleted and that one's id returned.
  virtual std::int32_t add_sketch(qnGeomBase* item, bool unique);

  qnGeomSketch* get_sketch(std::int32_t index) const;
  void assign(const qnGeomSketchList& other);
};

}  // namespace qnlab
