// The STEP plugin: what it writes OpenCASCADE reads back as solids whose volume is the features' analytic
// volume within 0.1 %; placement by the matrix; the schema option; failures leave no file.
#include "outside/kernel_library/step/step_writer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/scene/qn_geom_attribute.h"
#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

// OpenCASCADE's STEP tools keep their protocol and settings tables in globals for the life of the process;
// the leak check is told to look past allocations made inside its libraries.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libTKernel.so\nleak:libTKXSBase.so\nleak:libTKSTEP";
}

namespace qnlab {
namespace {

constexpr double pi = std::numbers::pi;

qnGeomFeature feature(qnGeomFeatureKind kind, qnGeomFeatureParams params) {
  qnGeomFeature f;
  f.kind = kind;
  f.params = params;
  return f;
}

void add_feature(qnGeomScene& scene, qnGeomFeature f) {
  auto* part = new qnGeomPart(&scene);
  scene.get_product_list()->add(part);
  scene.add_component(part, nullptr);
  auto* entry = new qnGeomEntry3D(&scene);
  entry->set_feature(std::move(f));
  part->add_geometry(entry);
}

struct read_back {
  bool ok = false;
  double volume = 0;
  Bnd_Box box;
};

read_back read_step(const std::filesystem::path& file) {
  read_back result;
  STEPControl_Reader reader;
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return result;
  reader.TransferRoots();
  const TopoDS_Shape shape = reader.OneShape();
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  result.volume = props.Mass();
  BRepBndLib::Add(shape, result.box);
  result.ok = !shape.IsNull();
  return result;
}

TEST(StepWriter, VolumeOfEveryFeatureKindWithinATenthOfAPercent) {
  qn_test::scoped_tmpdir tmp;
  // A flange-like set: a disc with a bore and a bolt circle, a neck tube, a rounded plate with two holes,
  // a hexagon.
  qnGeomFeature disc = feature(qnGeomFeatureKind::cylinder, {.d = 165, .h = 18});
  for (const qnGeomFeatureHole& hole :
       feature(qnGeomFeatureKind::holecircle, {.d = 18, .r = 62.5, .n = 4}).hole_pattern())
    ASSERT_TRUE(disc.add_hole(hole));
  ASSERT_TRUE(disc.add_hole({0, 0, 60}));
  qnGeomFeature neck = feature(qnGeomFeatureKind::tube, {.d = 80, .di = 60, .h = 40});
  neck.matrix.set(11, 18);
  qnGeomFeature plate = feature(qnGeomFeatureKind::box, {.dx = 100, .dy = 60, .h = 10, .r = 8});
  plate.matrix.set(3, 300);
  ASSERT_TRUE(plate.add_hole({-30, 0, 10}));
  ASSERT_TRUE(plate.add_hole({30, 0, 10}));
  qnGeomFeature hexagon = feature(qnGeomFeatureKind::polygon, {.h = 8, .s = 19, .n = 6});
  hexagon.matrix.set(7, 200);

  const double disc_volume = (pi * 82.5 * 82.5 - 4 * pi * 81 - pi * 900) * 18;
  const double neck_volume = pi * (40 * 40 - 30 * 30) * 40;
  const double plate_volume = (100 * 60 - (4 - pi) * 64 - 2 * pi * 25) * 10;
  const double hexagon_volume = 2 * std::sqrt(3.0) * 9.5 * 9.5 * 8;  // 2 sqrt(3) (s/2)^2 h
  struct {
    const char* name;
    qnGeomFeature feature;
    double volume;
  } cases[] = {{"disc", disc, disc_volume},
               {"neck", neck, neck_volume},
               {"plate", plate, plate_volume},
               {"hexagon", hexagon, hexagon_volume}};
  qnGeomScene all;
  double total = 0;
  for (const auto& c : cases) {
    qnGeomScene scene;
    add_feature(scene, c.feature);
    add_feature(all, c.feature);
    total += c.volume;
    const std::filesystem::path file = tmp.path() / (std::string(c.name) + ".stp");
    ASSERT_EQ(qnApi_step_write(&scene, file.c_str(), ""), 1) << c.name;
    const read_back back = read_step(file);
    ASSERT_TRUE(back.ok) << c.name;
    EXPECT_NEAR(back.volume, c.volume, c.volume * 1e-3) << c.name;
  }
  const std::filesystem::path file = tmp.path() / "all.stp";
  ASSERT_EQ(qnApi_step_write(&all, file.c_str(), "AP203"), 1);
  const read_back back = read_step(file);
  EXPECT_NEAR(back.volume, total, total * 1e-3);
  // The plate's matrix moved it to x = 300: the whole set reaches to 350.
  double x0, y0, z0, x1, y1, z1;
  back.box.Get(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(x1, 350, 0.5);
  EXPECT_NEAR(z1, 58, 0.5);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("CONFIG_CONTROL_DESIGN"), std::string::npos);  // AP203
}

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A CAD program importing the file shows the product's name as the part's name: the article's number and
// name, with the configuration's answers as its description; never the translator's own name.
TEST(StepWriter, TheProductCarriesTheArticle) {
  qn_test::scoped_tmpdir tmp;
  struct product_case {
    const char* name;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    std::u16string model_file;
    const char* product;  // PRODUCT(id, name, description, as written
  };
  const product_case cases[] = {
      {"article",
       {{u"ORDERNO", u"W-1020"}, {u"DESCRIPTION", u"Shaft"}},
       u"/models/shaft_plain.qn3",
       "PRODUCT('W-1020','W-1020 Shaft','D=20, L=500, DN=50'"},
      {"number only", {{u"ORDERNO", u"W-1020"}}, u"", "PRODUCT('W-1020','W-1020','D=20, L=500, DN=50'"},
      {"no article",
       {{u"WEIGHT", u"4.35"}},
       u"/models/shaft_plain.qn3",
       "PRODUCT('shaft_plain','shaft_plain','D=20, L=500, DN=50'"},
  };
  for (const product_case& c : cases) {
    SCOPED_TRACE(c.name);
    qnGeomScene scene;
    add_feature(scene, feature(qnGeomFeatureKind::cylinder, {.d = 20, .h = 500}));
    auto* part = geom_cast<qnGeomPart>(scene.get_product_list()->get_product(0));
    // A second feature of the same part: its solids become parts of the product, named below it.
    auto* collar = new qnGeomEntry3D(&scene);
    qnGeomFeature ring = feature(qnGeomFeatureKind::tube, {.d = 30, .di = 20, .h = 10});
    collar->set_feature(std::move(ring));
    part->add_geometry(collar);
    for (const auto& [name, value] : c.attributes) part->add_attribute(new qnGeomAttribute(name, value));
    qnGeomQuestAnswerConfiguration& configuration = scene.get_configuration();
    configuration.set_file(c.model_file);
    // Switches of the model say nothing of its size; a variable of an inserted table keeps its own name.
    configuration.entries().emplace_back(0, u"DimSketch", u"1", "1");
    configuration.entries().emplace_back(1, u"D", u"20", "1");
    configuration.entries().emplace_back(2, u"L", u"500", "1");
    configuration.entries().emplace_back(3, u"table.DN", u"50", "1");
    const std::filesystem::path file = tmp.path() / "part.stp";
    ASSERT_EQ(qnApi_step_write(&scene, file.c_str(), ""), 1);
    const std::string text = read_text(file);
    EXPECT_NE(text.find(c.product), std::string::npos) << text.substr(text.find("PRODUCT("), 200);
    EXPECT_EQ(text.find("STEP translator"), std::string::npos) << "the translator names no product";
  }
}

TEST(StepWriter, PluginExportsItsWriterForDlopen) {
  void* plugin = dlopen(QN_BINARY_DIR "/bin/libqnApi_step.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(plugin, nullptr) << dlerror();
  EXPECT_EQ(reinterpret_cast<qnApi_step_write_fn>(dlsym(plugin, "qnApi_step_write")), &qnApi_step_write);
  dlclose(plugin);
}

TEST(StepWriter, FailsCleanlyWithoutSolidsOrTarget) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene empty;
  EXPECT_EQ(qnApi_step_write(&empty, (tmp.path() / "empty.stp").c_str(), ""), 0);
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "empty.stp"));
  qnGeomScene scene;
  add_feature(scene, feature(qnGeomFeatureKind::cylinder, {.d = 10, .h = 10}));
  EXPECT_EQ(qnApi_step_write(nullptr, (tmp.path() / "a.stp").c_str(), ""), 0);
  EXPECT_EQ(qnApi_step_write(&scene, nullptr, ""), 0);
  EXPECT_EQ(qnApi_step_write(&scene, (tmp.path() / "no" / "a.stp").c_str(), ""), 0);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

}  // namespace
}  // namespace qnlab
