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
#include <Interface_InterfaceModel.hxx>
#include <STEPControl_Reader.hxx>
#include <StepBasic_Product.hxx>
#include <TCollection_HAsciiString.hxx>
#include <XSControl_WorkSession.hxx>
#include <algorithm>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kernel/base/qn_utf.h"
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
    ASSERT_EQ(qnApi_step_write(&scene, file.c_str(), "", nullptr), 1) << c.name;
    const read_back back = read_step(file);
    ASSERT_TRUE(back.ok) << c.name;
    EXPECT_NEAR(back.volume, c.volume, c.volume * 1e-3) << c.name;
  }
  const std::filesystem::path file = tmp.path() / "all.stp";
  ASSERT_EQ(qnApi_step_write(&all, file.c_str(), "AP203", nullptr), 1);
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
    // Switches of the model say nothing of its size; a variable of an inserted table keeps its own name;
    // a heading with the marker announcing it, and an unanswered text, say nothing either.
    configuration.entries().emplace_back(0, u"DimSketch", u"1", "1");
    configuration.entries().emplace_back(1, u"D", u"20", "1");
    configuration.entries().emplace_back(2, u"L", u"500", "1");
    configuration.entries().emplace_back(3, u"MARK", u"==", "3");
    configuration.entries().emplace_back(4, u"FACEHEAD", u"Sealing face", "3");
    configuration.entries().emplace_back(5, u"NOTE", u"", "3");
    configuration.entries().emplace_back(6, u"table.DN", u"50", "1");
    const std::filesystem::path file = tmp.path() / "part.stp";
    ASSERT_EQ(qnApi_step_write(&scene, file.c_str(), "", nullptr), 1);
    const std::string text = read_text(file);
    EXPECT_NE(text.find(c.product), std::string::npos) << text.substr(text.find("PRODUCT("), 200);
    EXPECT_EQ(text.find("STEP translator"), std::string::npos) << "the translator names no product";
  }
}

// A shaft of the article W-1 with that description.
void add_article(qnGeomScene& scene, const std::u16string& description) {
  add_feature(scene, feature(qnGeomFeatureKind::cylinder, {.d = 20, .h = 50}));
  auto* part = geom_cast<qnGeomPart>(scene.get_product_list()->get_product(0));
  part->add_attribute(new qnGeomAttribute(u"ORDERNO", u"W-1"));
  part->add_attribute(new qnGeomAttribute(u"DESCRIPTION", description));
}

// A STEP string holds the characters 0x20 to 0x7E: the article's texts in any other script are written in
// the \X2\ (basic plane) and \X4\ forms, which OpenCASCADE's reader turns back into the same text;
// apostrophes and backslashes are doubled. Long names are broken over lines by the writer, also inside a
// character, and still come out whole.
TEST(StepWriter, TextsBeyondAsciiAreWrittenAsCharacterCodes) {
  qn_test::scoped_tmpdir tmp;
  // Longer than the writer's lines: it breaks the string inside a character.
  std::u16string long_description = u"Welle ";
  std::string long_read = "W-1 Welle ";
  for (int i = 0; i < 30; ++i) {
    long_description += u"x\u00C4\u20AC\u65E5";
    long_read += "x\u00C4\u20AC\u65E5";
  }
  const struct {
    const char* label;
    std::u16string description;  // the article's DESCRIPTION
    const char* written;         // the product's name as written; null: not compared
    std::string read;            // as OpenCASCADE reads it back (UTF-8)
  } cases[] = {
      {"ASCII", u"Shaft", "'W-1 Shaft'", "W-1 Shaft"},
      {"quotes and backslashes", u"it's a\\b", "'W-1 it''s a\\\\b'", "W-1 it's a\\b"},
      {"German, Euro and Japanese", u"Welle \u00C4\u20AC\u65E5\u672C", "'W-1 Welle \\X2\\00C420AC65E5672C\\X0\\'",
       "W-1 Welle \u00C4\u20AC\u65E5\u672C"},
      {"beyond the basic plane", u"Nut \U0001F529 \u00DF", "'W-1 Nut \\X4\\0001F529\\X0\\ \\X2\\00DF\\X0\\'",
       "W-1 Nut \U0001F529 \u00DF"},
      {"line break", u"Flange\nDN 80", "'W-1 Flange DN 80'", "W-1 Flange DN 80"},
      {"long", long_description, nullptr, long_read},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    qnGeomScene scene;
    add_article(scene, c.description);
    const std::filesystem::path file = tmp.path() / "part.stp";
    ASSERT_EQ(qnApi_step_write(&scene, file.c_str(), "", "Diameter=20, Bezeichnung=Gr\u00F6\u00DFe"), 1);
    const std::string text = read_text(file);
    EXPECT_EQ(std::count_if(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }),
              0)
        << "every byte of the file is ASCII";
    if (c.written != nullptr) {
      EXPECT_NE(text.find(c.written), std::string::npos) << text.substr(text.find("PRODUCT("), 200);
    }
    EXPECT_NE(text.find("'Diameter=20, Bezeichnung=Gr\\X2\\00F600DF\\X0\\e'"), std::string::npos);
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(file.c_str()), IFSelect_RetDone);
    std::vector<std::string> names;
    const Handle(Interface_InterfaceModel) model = reader.WS()->Model();
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
      const Handle(StepBasic_Product) product = Handle(StepBasic_Product)::DownCast(model->Value(i));
      if (!product.IsNull() && !product->Name().IsNull()) names.emplace_back(product->Name()->ToCString());
    }
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), c.read);
  }
}

std::string utf8(const std::u16string& text) { return qn_wide_to_utf8(text.c_str()).get(); }

std::u16string repeated(std::u16string_view text, int times) {
  std::u16string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// OpenCASCADE's reader refuses a whole file for one string of more than about 16,000 characters: a long
// article name or description is cut, between characters and with a line on standard error, to a string it
// reads; the text read back is the start of the article's.
TEST(StepWriter, LongTextsAreCutToAStringTheReaderTakes) {
  qn_test::scoped_tmpdir tmp;
  const struct {
    const char* label;
    std::u16string article;   // the article's DESCRIPTION
    std::string description;  // handed to the writer (UTF-8)
    const char* cut;          // the text said to be cut; null: none
  } cases[] = {
      {"20,000 letters", std::u16string(20000, u'a'), "D=20", "name"},
      {"4,100 umlauts", repeated(u"\u00E4", 4100), "D=20", "name"},
      {"8,000 apostrophes", std::u16string(8000, u'\''), "D=20", "name"},
      {"3,000 characters beyond the basic plane", repeated(u"\U0001F529", 3000), "D=20", "name"},
      {"alternating planes", repeated(u"\u00E4\U0001F529", 1500), "D=20", "name"},
      {"long answers", u"Shaft", std::string(20000, 'x'), "description"},
      {"fits", repeated(u"\u00E4", 3000), "D=20", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    qnGeomScene scene;
    add_article(scene, c.article);
    const std::filesystem::path file = tmp.path() / "part.stp";
    testing::internal::CaptureStderr();
    ASSERT_EQ(qnApi_step_write(&scene, file.c_str(), "", c.description.c_str()), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    if (c.cut != nullptr) {
      EXPECT_NE(said.find(std::string("cut the product's ") + c.cut + " to its first "), std::string::npos) << said;
    } else {
      EXPECT_EQ(said, "");
    }
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(file.c_str()), IFSelect_RetDone);
    const Handle(Interface_InterfaceModel) model = reader.WS()->Model();
    Handle(StepBasic_Product) product;
    for (Standard_Integer i = 1; i <= model->NbEntities() && product.IsNull(); ++i)
      product = Handle(StepBasic_Product)::DownCast(model->Value(i));
    ASSERT_FALSE(product.IsNull());
    const std::string name = product->Name()->ToCString(), full_name = "W-1 " + utf8(c.article);
    const std::string description = product->Description()->ToCString();
    for (const auto& [read, full] : {std::pair{name, full_name}, {description, c.description}}) {
      EXPECT_EQ(full.rfind(read, 0), 0u) << "the text read is the start of the article's";
      EXPECT_GE(read.size(), std::min<std::size_t>(full.size(), 3000)) << "cut to a usable length";
    }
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
  EXPECT_EQ(qnApi_step_write(&empty, (tmp.path() / "empty.stp").c_str(), "", nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "empty.stp"));
  qnGeomScene scene;
  add_feature(scene, feature(qnGeomFeatureKind::cylinder, {.d = 10, .h = 10}));
  EXPECT_EQ(qnApi_step_write(nullptr, (tmp.path() / "a.stp").c_str(), "", nullptr), 0);
  EXPECT_EQ(qnApi_step_write(&scene, nullptr, "", nullptr), 0);
  EXPECT_EQ(qnApi_step_write(&scene, (tmp.path() / "no" / "a.stp").c_str(), "", nullptr), 0);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

}  // namespace
}  // namespace qnlab
