// A small 2D scene such as the projector makes: two parts, curves on the projection layers in their
// line styles, a dimension text with a non-ASCII character; and the independent DXF audit.
#pragma once

#include <chrono>
#include <filesystem>

#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "platform/run_program.h"
#include "qn_test_paths.h"

namespace qn_test {

inline qnlab::qnGeomEntry2D* add_drawing_part(qnlab::qnGeomScene& scene) {
  auto* part = new qnlab::qnGeomPart(&scene);
  scene.get_product_list()->add(part);
  scene.add_component(part, nullptr);
  auto* entry = new qnlab::qnGeomEntry2D(&scene);
  part->add_geometry(entry);
  return entry;
}

template <typename Curve>
Curve* add_curve(qnlab::qnGeomEntry2D* entry, Curve* curve, const char16_t* layer, int style) {
  curve->layer = layer;
  curve->line_style = style;
  entry->curves().add(curve);
  return curve;
}

// Part 1: a 100 x 50 outline (4 lines), a hole circle, a hidden bore (2 dashed lines), a centre line, a
// fillet arc and a dimension text "Ø 50"; part 2: one line.
inline void fill_sample_drawing(qnlab::qnGeomScene& scene) {
  using namespace qnlab;
  scene.set_3d(false);
  qnGeomEntry2D* first = add_drawing_part(scene);
  const qnGeomPoint2 corners[] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
  for (int i = 0; i < 4; ++i) add_curve(first, new qnGeomLine(&scene, corners[i], corners[(i + 1) % 4]), u"VISIBLE", 1);
  add_curve(first, new qnGeomCircle(&scene, {25, 25}, 10), u"VISIBLE", 1);
  add_curve(first, new qnGeomLine(&scene, {60, 0}, {60, 50}), u"HIDDEN", 3);
  add_curve(first, new qnGeomLine(&scene, {80, 0}, {80, 50}), u"HIDDEN", 3);
  add_curve(first, new qnGeomLine(&scene, {70, -5}, {70, 55}), u"CENTER", 4);
  add_curve(first, new qnGeomArc(&scene, {90, 40}, 10, 0, 90), u"VISIBLE", 1);
  first->texts.push_back({{40, 60}, 3.5, 0, u"\u00d8 50", u"DIM"});
  qnGeomEntry2D* second = add_drawing_part(scene);
  add_curve(second, new qnGeomLine(&scene, {0, -20}, {100, -20}), u"VISIBLE", 2);
}

// ezdxf's auditor finds no error in the file (exit code 0).
inline int ezdxf_audit(const std::filesystem::path& file) {
  const platform::program_run run = platform::run_program(
      "/usr/bin/python3", {QN_SOURCE_DIR "/tests/outside/kernel_library/drawing/ezdxf_audit.py", file.string()},
      std::chrono::seconds(60));
  return run.finished ? run.exit_code : -1;
}

}  // namespace qn_test
