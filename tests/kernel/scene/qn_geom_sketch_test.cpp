#include "kernel/scene/qn_geom_sketch.h"

#include <gtest/gtest.h>

#include <sstream>

#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_scene.h"

using namespace qnlab;

namespace {
qnGeomSketch* sketch(qnGeomScene* scene, std::u16string name) {
  auto* s = new qnGeomSketch(scene);
  s->set_name(std::move(name));
  return s;
}

qnGeomWire* square_hole(qnGeomScene* scene) {
  auto* wire = new qnGeomWire(scene);
  wire->add(new qnGeomCircle(scene, {1, 1}, 0.25));
  return wire;
}
}  // namespace

TEST(GeomSketchList, NamesNewSketchesByPosition) {
  qnGeomScene scene;
  qnGeomSketchList list(&scene);
  for (int i = 0; i < 3; ++i) list.add_sketch(sketch(&scene, u"s"), false);
  qnGeomSketch* numbered = sketch(&scene, u"Sketch_-1");
  EXPECT_EQ(list.add_sketch(numbered, false), 3);
  EXPECT_EQ(numbered->get_id(), 3);
  EXPECT_EQ(std::u16string(numbered->get_name()), u"Sketch_3");

  auto* kept_id = new qnGeomSketch(&scene);
  kept_id->set_id(7);
  kept_id->set_name(u"");
  EXPECT_EQ(list.add_sketch(kept_id, false), 4);
  EXPECT_EQ(kept_id->get_id(), 7);
  EXPECT_EQ(std::u16string(kept_id->get_name()), u"Sketch_7");

  qnGeomBase other;
  EXPECT_EQ(list.add_sketch(&other, true), -1);
  EXPECT_EQ(list.add_sketch(&other, false), -1);
}

TEST(GeomSketchList, UniqueAddKeepsTheNumberedSketchOfThatName) {
  qnGeomScene scene;
  qnGeomSketchList list(&scene);
  list.add_sketch(sketch(&scene, u"plate"), false);  // named, but not numbered: does not count
  auto* present = new qnGeomSketch(&scene);
  present->set_id(2);
  present->set_name(u"plate");
  list.add_sketch(present, false);
  EXPECT_EQ(list.add_sketch(sketch(&scene, u"plate"), true), 2);
  EXPECT_EQ(list.size(), 2);
  // Names are compared with case; a sketch that matches none is added.
  EXPECT_EQ(list.add_sketch(sketch(&scene, u"Plate"), true), 2);
}

TEST(GeomSketch, WritesOuterThenInnerWires) {
  qnGeomScene scene;
  qnGeomSketch s(&scene);
  s.set_id(1);
  s.add_inner_wire(square_hole(&scene));
  std::ostringstream holes_only;
  s.write_xml(holes_only);
  EXPECT_EQ(holes_only.str(), "");

  s.outer_wire().add(new qnGeomLine(&scene, {0, 0}, {2, 0}));
  s.add_inner_wire(square_hole(&scene));
  s.set_name(u"A&B");
  std::ostringstream out;
  s.write_xml(out);
  EXPECT_EQ(out.str(),
            "<sketch name=\"A&#38;B\" id=\"1\">\n<outerWire>\n<line x1=\"0\" y1=\"0\" x2=\"2\" y2=\"0\"/>\n</outerWire>"
            "<innerWire>\n<circle cx=\"1\" cy=\"1\" r=\"0.25\"/>\n</innerWire>"
            "<innerWire>\n<circle cx=\"1\" cy=\"1\" r=\"0.25\"/>\n</innerWire></sketch>\n");
  EXPECT_EQ(s.add_inner_wire(nullptr), -1);
}

TEST(GeomSketch, CopyForAnotherSceneKeepsItsHoles) {
  qnGeomScene source_scene;
  qnGeomScene target_scene;
  qnGeomSketch s(&source_scene);
  s.outer_wire().add(new qnGeomLine(&source_scene, {0, 0}, {2, 0}));
  s.add_inner_wire(square_hole(&source_scene));
  s.set_id(4);
  s.kernel_value = 9;
  std::unique_ptr<qnGeomSketch> copy(static_cast<qnGeomSketch*>(s.clone(&target_scene)));
  EXPECT_EQ(copy->get_scene(), &target_scene);
  EXPECT_EQ(copy->get_id(), 4);
  EXPECT_EQ(copy->kernel_value, 9);
  ASSERT_EQ(copy->inner_wires().size(), 1);
  auto* hole = geom_cast<qnGeomWire>(copy->inner_wires().get_item(0));
  ASSERT_NE(hole, nullptr);
  EXPECT_NE(hole, s.inner_wires().get_item(0));
  EXPECT_TRUE(hole->is_inner());
  EXPECT_EQ(hole->get_scene(), &target_scene);
  ASSERT_EQ(hole->size(), 1);
  EXPECT_EQ(hole->get_entry(0)->get_scene(), &target_scene);
  std::ostringstream original, copied;
  s.write_xml(original);
  copy->write_xml(copied);
  EXPECT_EQ(copied.str(), original.str());
}
