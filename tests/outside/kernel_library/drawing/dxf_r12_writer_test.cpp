// The DXF R12 writer: what it writes is read back through our DXF reader and passes ezdxf's audit; blocks,
// layer mapping, non-ASCII text and a failed write.
#include "outside/kernel_library/drawing/dxf_r12_writer.h"

#include <gtest/gtest.h>

#include "drawing_fixture.h"
#include "outside/dxf/dxf_reader.h"
#include "support/scoped_tmpdir.h"

namespace qnlab::drawing {
namespace {

// Each file is audited by ezdxf unless audit is false (a second file of the same form).
qndxf::dxf_drawing write_and_read(const qnGeomScene& scene, const export_option_map& options,
                                  const std::filesystem::path& file, bool audit = true) {
  EXPECT_TRUE(write_dxf_r12(scene, options, file));
  qndxf::dxf_drawing drawing;
  const qndxf::dxf_read_result result = qndxf::read_dxf_file(file, drawing);
  EXPECT_TRUE(result.ok) << result.error;
  if (audit) {
    EXPECT_EQ(qn_test::ezdxf_audit(file), 0) << file;
  }
  return drawing;
}

TEST(DxfR12Writer, WritesEveryCurveWithItsLayerAndLineType) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  qn_test::fill_sample_drawing(scene);
  const qndxf::dxf_drawing drawing = write_and_read(scene, {}, tmp.path() / "view.dxf");

  EXPECT_EQ(drawing.version, "AC1009");
  for (const char* name : {"CONTINUOUS", "DASHED", "CENTER"}) EXPECT_NE(drawing.find_line_type(name), nullptr) << name;
  for (const char* name : {"0", "VISIBLE", "HIDDEN", "CENTER", "DIM"}) EXPECT_NE(drawing.find_layer(name), nullptr);
  EXPECT_EQ(drawing.find_layer("HIDDEN")->line_type, "DASHED");

  const qndxf::dxf_entities& e = drawing.entities;
  ASSERT_EQ(e.lines.size(), 8u);
  EXPECT_EQ(e.circles.size(), 1u);
  ASSERT_EQ(e.arcs.size(), 1u);
  EXPECT_DOUBLE_EQ(e.arcs[0].end_angle, 90.0);
  EXPECT_EQ(e.lines[4].layer, "HIDDEN");
  EXPECT_EQ(e.lines[4].line_type, "DASHED");
  EXPECT_EQ(e.lines[6].line_type, "CENTER");
  EXPECT_DOUBLE_EQ(e.lines[6].start.y, -5.0);
  ASSERT_EQ(e.texts.size(), 1u);
  EXPECT_EQ(e.texts[0].layer, "DIM");
  EXPECT_EQ(e.texts[0].text, "\u00D8 50");  // written as "\\U+00D8", read back as the character
  EXPECT_TRUE(e.inserts.empty());
  EXPECT_TRUE(drawing.blocks.empty());
}

TEST(DxfR12Writer, CreateBlockPutsEachPartIntoABlockPlacedOnce) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  qn_test::fill_sample_drawing(scene);
  for (const char* on : {"TRUE", "1", "true"}) {
    const bool first = std::string_view(on) == "TRUE";
    const qndxf::dxf_drawing drawing = write_and_read(scene, {{"create_block", on}}, tmp.path() / "blocks.dxf", first);
    ASSERT_EQ(drawing.blocks.size(), 2u) << on;
    EXPECT_EQ(drawing.blocks[0].entities.lines.size(), 7u);
    EXPECT_EQ(drawing.blocks[1].entities.lines.size(), 1u);
    ASSERT_EQ(drawing.entities.inserts.size(), 2u);
    EXPECT_EQ(drawing.entities.inserts[1].block, drawing.blocks[1].name);
    EXPECT_EQ(drawing.entities.lines.size(), 0u);
  }
  const qndxf::dxf_drawing off = write_and_read(scene, {{"CREATE_BLOCK", "FALSE"}}, tmp.path() / "flat.dxf", false);
  EXPECT_TRUE(off.blocks.empty());
}

TEST(DxfR12Writer, LayerMappingRenamesLayersOnlyWhenEnabled) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  qn_test::fill_sample_drawing(scene);
  const std::string mapping = "visible=Contour; HIDDEN = hid,bogus";
  const qndxf::dxf_drawing mapped =
      write_and_read(scene, {{"ENABLE_MAPPING", "true"}, {"LAYER_MAPPING", mapping}}, tmp.path() / "mapped.dxf");
  EXPECT_NE(mapped.find_layer("CONTOUR"), nullptr);
  EXPECT_NE(mapped.find_layer("HID"), nullptr);
  EXPECT_EQ(mapped.find_layer("VISIBLE"), nullptr);
  EXPECT_EQ(mapped.entities.lines[0].layer, "CONTOUR");
  EXPECT_EQ(mapped.find_layer("HID")->line_type, "DASHED");  // the look stays the source layer's

  const qndxf::dxf_drawing plain =
      write_and_read(scene, {{"ENABLE_MAPPING", "FALSE"}, {"LAYER_MAPPING", mapping}}, tmp.path() / "plain.dxf", false);
  EXPECT_NE(plain.find_layer("VISIBLE"), nullptr);
  EXPECT_EQ(plain.find_layer("CONTOUR"), nullptr);
}

// The diameter sign has its own code in DXF fonts ("%%c"); other characters outside ASCII stay escapes.
TEST(DxfR12Writer, TheDiameterSignIsWrittenAsTheFontsCode) {
  qnGeomScene scene;
  scene.set_3d(false);
  qn_test::add_drawing_part(scene)->texts.push_back({{0, 0}, 3.5, 0, u"\u230020 \u00D8", u"DIM"});
  EXPECT_NE(dxf_r12_text(scene, {}).find("\n1\n%%c20 \\U+00D8\n"), std::string::npos) << dxf_r12_text(scene, {});
}

TEST(DxfR12Writer, EmptySceneIsStillAValidDrawing) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  const qndxf::dxf_drawing drawing = write_and_read(scene, {}, tmp.path() / "empty.dxf");
  EXPECT_EQ(drawing.entities.count(), 0u);
  EXPECT_NE(drawing.find_layer("0"), nullptr);
}

TEST(DxfR12Writer, FailedWriteLeavesNoFile) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  qn_test::fill_sample_drawing(scene);
  const std::filesystem::path target = tmp.path() / "missing-folder" / "view.dxf";
  EXPECT_FALSE(write_dxf_r12(scene, {}, target));
  EXPECT_FALSE(std::filesystem::exists(target.parent_path()));
}

}  // namespace
}  // namespace qnlab::drawing
