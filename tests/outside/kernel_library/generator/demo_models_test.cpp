// Every demo article through libqnApi.so, loaded with dlopen as the configurator loads it: its model
// loads from the catalogue beside the programs with the article's parameters, reads its question list,
// takes answers texts, hands its products' attributes in bill order, and exports STL (facets as the
// scene's meshes, volume as the features' analytic volume), DXF (ezdxf finds no error), PNG, PDF and
// STEP (OpenCASCADE reads back the same volume).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <STEPControl_Reader.hxx>
#include <TopoDS_Shape.hxx>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "configurator/kernel_client/scene_walk.h"
#include "kernel/scene/qn_geom_attribute.h"
#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "outside/kernel_library/qnApi_exports.h"
#include "platform/program_path.h"
#include "platform/run_program.h"
#include "qn_test_paths.h"
#include "support/font_caches.h"
#include "support/scoped_tmpdir.h"
#include "support/stl_mesh.h"
#include "tests/outside/kernel_library/drawing/drawing_fixture.h"
#include "tests/outside/kernel_library/drawing/picture_check.h"

// OpenCASCADE's STEP tools keep their protocol and settings tables in globals for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libTKernel.so\nleak:libTKXSBase.so\nleak:libTKSTEP";
}

namespace {

namespace fs = std::filesystem;
constexpr double pi = std::numbers::pi;

double disc(double d, double h) { return pi / 4 * d * d * h; }
double ring(double d, double di, double h) { return disc(d, h) - disc(di, h); }
double hexagon(double s, double h) { return std::sqrt(3.0) / 2 * s * s * h; }
// The two rings of a demo bearing.
double bearing_rings(double d, double D, double B) {
  const double w = (D - d) / 4;
  return ring(D, D - 2 * w, B) + ring(d + 2 * w, d, B);
}
double flange(double D, double d2, double n, double b, double d1, double h1, double l, double rf) {
  return disc(D, b) - disc(d1, b) - n * disc(d2, b) + ring(h1, d1, l) + ring(rf, d1, 2);
}
double bracket(double A, double B, double T, double hd) { return A * B * T + (A - T) * B * T - 4 * disc(hd, T); }

// Facets of an extrusion whose outline and holes have v corners in all and h holes: each cap is
// triangulated into v + 2h - 2 triangles (any triangulation of a polygon with holes), each side edge
// gives two. Circles have 256 corners at 128 segments per half turn.
constexpr int circle = 256;
constexpr int facets(int v, int h) { return 4 * v + 4 * h - 4; }
constexpr int cylinder_facets = facets(circle, 0);
constexpr int tube_facets = facets(2 * circle, 1);

struct article {
  const char* number;
  const char16_t* model;
  const char16_t* selection;
  double volume;       // mm³ of the article's features with the catalogue's parameters
  int facets;          // of its STL at 128 segments per half turn
  const char* orders;  // order numbers of the scene's products in bill order, ';'-separated
};

const article articles[] = {
    {"W-1020", u"shaft_plain", u"D=20|L=500|", disc(20, 500), cylinder_facets, "W-1020"},
    {"W-1025", u"shaft_plain", u"D=25|L=500|", disc(25, 500), cylinder_facets, "W-1025"},
    {"W-2030", u"shaft_stepped", u"D1=30|D2=25|L=400|", disc(30, 200) + disc(25, 200), 2 * cylinder_facets, "W-2030"},
    {"W-2035", u"shaft_stepped", u"D1=35|D2=30|L=400|", disc(35, 200) + disc(30, 200), 2 * cylinder_facets, "W-2035"},
    {"F-3050", u"flange", u"DN=50|PN=16|", flange(165, 18, 4, 20, 55, 75, 45, 102),
     facets(6 * circle, 5) + 2 * tube_facets, "F-3050"},
    {"F-3080", u"flange", u"DN=80|PN=16|", flange(200, 18, 8, 20, 90, 105, 50, 138),
     facets(10 * circle, 9) + 2 * tube_facets, "F-3080"},
    // The higher pressure rating takes a disc 4 mm thicker.
    {"F-3080", u"flange", u"DN=80|PN=40|", flange(200, 18, 8, 24, 90, 105, 50, 138),
     facets(10 * circle, 9) + 2 * tube_facets, "F-3080"},
    {"B-4040", u"bracket", u"A=40|B=40|T=5|", bracket(40, 40, 5, 11), 2 * facets(4 + 2 * circle, 2), "B-4040"},
    {"B-4060", u"bracket", u"A=60|B=80|T=6|", bracket(60, 80, 6, 13), 2 * facets(4 + 2 * circle, 2), "B-4060"},
    {"S-5008", u"hex_bolt", u"M=8|L=40|", hexagon(13, 5.3) + disc(8, 40), facets(6, 0) + cylinder_facets, "S-5008"},
    {"S-5010", u"hex_bolt", u"M=10|L=50|", hexagon(16, 6.4) + disc(10, 50), facets(6, 0) + cylinder_facets, "S-5010"},
    {"S-5012", u"hex_bolt", u"M=12|L=60|", hexagon(18, 7.5) + disc(12, 60), facets(6, 0) + cylinder_facets, "S-5012"},
    {"L-6204", u"bearing", u"TYPE=6204|", bearing_rings(20, 47, 14), 2 * tube_facets, "L-6204"},
    {"L-6205", u"bearing", u"TYPE=6205|", bearing_rings(25, 52, 15), 2 * tube_facets, "L-6205"},
    {"L-3020", u"bearing", u"TYPE=UCP205|",
     140 * 38 * 15 - 2 * disc(14, 15) + ring(72, 52, 38) + bearing_rings(25, 52, 15),
     facets(4 + 2 * circle, 2) + 3 * tube_facets, "L-6205;L-3020"},
};

// The library, opened once for the whole program as the configurator's loader does.
void* library() {
  static void* handle = dlopen(QN_BINARY_DIR "/bin/libqnApi.so", RTLD_NOW | RTLD_LOCAL);
  return handle;
}
template <class F>
F fn(const char* name) {
  return reinterpret_cast<F>(dlsym(library(), name));
}
#define QN_FN(name) fn<name##_fn>(#name)

std::u16string model_path(const char16_t* model) {
  return (platform::program_folder() / "CAD").u16string() + u"/" + model;
}

std::u16string answers_of(std::int32_t assembly) {
  char16_t buffer[1024] = {};
  return QN_FN(qnApiAssembly_GetAnswers)(assembly, buffer, 1024) == 1 ? std::u16string(buffer) : u"(failed)";
}

// Exports the assembly's scene in the format to the file; 1 when written.
int export_scene(std::int32_t assembly, const char16_t* format, const fs::path& file) {
  QN_FN(qnApiExports_SetValue)(format, u"TARGETFILE", file.u16string().c_str());
  QN_FN(qnApiExports_SetValue)(format, u"TARGETFILE_ASK", u"false");
  return QN_FN(qnApiExports_DoExport2)(format, QN_FN(qnApiAssembly_GetScene)(assembly), 0);
}

double step_volume(const fs::path& file) {
  STEPControl_Reader reader;
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return -1;
  reader.TransferRoots();
  GProp_GProps props;
  BRepGProp::VolumeProperties(reader.OneShape(), props);
  return props.Mass();
}

class DemoModels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library opens models once its model driver is built in; qnapi-cli comes with the driver.
    if (!fs::exists(QN_BINARY_DIR "/bin/qnapi-cli")) GTEST_SKIP() << "the kernel library opens no models yet";
    ASSERT_NE(library(), nullptr) << dlerror();
    setenv("QNLAB_API_NO_DIALOGS", "1", 1);
    assembly = QN_FN(qnApiAssembly_Create)();
    ASSERT_GE(assembly, 1);
  }
  void TearDown() override {
    if (assembly >= 1) QN_FN(qnApiAssembly_Destroy)(assembly);
  }

  qn_test::scoped_tmpdir tmp;
  std::int32_t assembly = -1;
};

TEST_F(DemoModels, EveryArticleLoadsAnswersWalksAndExports) {
  for (const article& item : articles) {
    SCOPED_TRACE(item.number);
    ASSERT_EQ(QN_FN(qnApiAssembly_Clear)(assembly), 1);
    const std::int32_t product =
        QN_FN(qnApiAssembly_AddProduct)(assembly, model_path(item.model).c_str(), item.selection);
    ASSERT_GE(product, 0);
    const qnQuestAnswList* questions = QN_FN(qnApiAssembly_GetQuestAnswList)(assembly);
    ASSERT_NE(questions, nullptr);
    ASSERT_GT(questions->size(), 5) << "the library's block and the model's questions";
    // The selection's values read back in the answers text.
    const std::u16string answers = answers_of(assembly);
    for (std::u16string rest = item.selection; !rest.empty();) {
      const std::size_t bar = rest.find(u'|');
      const std::u16string field = rest.substr(0, bar);
      rest = bar == std::u16string::npos ? u"" : rest.substr(bar + 1);
      const std::u16string value = field.substr(field.find(u'=') + 1);
      EXPECT_NE(answers.find(u"|" + value + u"|"), std::u16string::npos);
    }

    // Products and attributes in bill order: children before their parent, the order number first.
    auto* scene = reinterpret_cast<qnlab::qnGeomScene*>(QN_FN(qnApiAssembly_GetScene)(assembly));
    ASSERT_NE(scene, nullptr);
    qnlab::qnGeomAttributeList attributes;
    qnSceneWalk::WalkSceneProducts(scene, &attributes);
    std::string orders;
    for (int i = 0; i < attributes.size(); ++i) {
      const qnlab::qnGeomAttribute* attribute = attributes.get_attribute(i);
      if (attribute == nullptr || qnSceneWalk::IsInternalParameter(attribute) != 3) continue;
      const std::u16string& value = attribute->value();
      orders += (orders.empty() ? "" : ";") + std::string(value.begin(), value.end());
    }
    EXPECT_EQ(orders, item.orders);

    // STL: facets and volume of the features.
    QN_FN(qnApiExports_SetValue)(u"STL", u"SEGMENTS_PER_PI", u"128");
    const fs::path stl = tmp.path() / (std::string(item.number) + ".stl");
    ASSERT_EQ(export_scene(assembly, u"STL", stl), 1);
    const auto triangles = qn_test::read_stl(stl.string());
    EXPECT_EQ(static_cast<int>(triangles.size()), item.facets);
    EXPECT_NEAR(qn_test::volume_of(triangles), item.volume, item.volume * 1e-3);

    // DXF, PNG, PDF and STEP.
    const fs::path dxf = tmp.path() / (std::string(item.number) + ".dxf");
    ASSERT_EQ(export_scene(assembly, u"DXF", dxf), 1);
    EXPECT_EQ(qn_test::ezdxf_audit(dxf), 0);
    QN_FN(qnApiExports_SetValue)(u"PNG", u"WIDTH", u"160");
    QN_FN(qnApiExports_SetValue)(u"PNG", u"HEIGHT", u"120");
    const fs::path png = tmp.path() / (std::string(item.number) + ".png");
    ASSERT_EQ(export_scene(assembly, u"PNG", png), 1);
    const qn_test::png_pixels picture = qn_test::read_png(png);
    EXPECT_EQ(picture.width, 160);
    EXPECT_EQ(picture.height, 120);
    EXPECT_GT(picture.count_not(picture.at(0, 0)), 100);
    const fs::path pdf = tmp.path() / (std::string(item.number) + ".pdf");
    ASSERT_EQ(export_scene(assembly, u"Pdf", pdf), 1);
    EXPECT_EQ(platform::run_program("pdftoppm", {"-png", "-r", "10", pdf.string(), (tmp.path() / "page").string()},
                                    std::chrono::seconds(60))
                  .exit_code,
              0);
    const fs::path step = tmp.path() / (std::string(item.number) + ".stp");
    ASSERT_EQ(export_scene(assembly, u"Step", step), 1);
    EXPECT_NEAR(step_volume(step), item.volume, item.volume * 1e-3);
    // A CAD program shows the product's name as the part's: the article's number and name, never the
    // translator's.
    std::ifstream in(step);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string named = std::string("PRODUCT('") + item.number + "','" + item.number + " ";
    EXPECT_NE(text.find(named), std::string::npos) << text.substr(text.find("PRODUCT("), 120);
    EXPECT_EQ(text.find("STEP translator"), std::string::npos);
  }
}

// The STEP product's description is the configuration as its user reads it: the questions' captions and
// answer texts in the assembly's language, not the variables behind them; the heading, the marker that
// announces it and the library's switches are left out. German text comes in the file's character codes.
TEST_F(DemoModels, TheStepDescriptionReadsAsTheConfiguration) {
  const struct {
    const char* label;
    const char* language;
    const char16_t* model;
    const char16_t* selection;
    const char* description;
  } cases[] = {
      {"shaft", "eng", u"shaft_plain", u"D=25|L=640|", "'Diameter=25, Length=640'"},
      {"flange", "eng", u"flange", u"DN=80|PN=16|FACE=FF|", "'Nominal size=80, Pressure rating=16, Face=Flat face'"},
      {"flange in German", "deu", u"flange", u"DN=80|PN=16|FACE=FF|",
       "'Nennweite=80, Druckstufe=16, Form=Glatte Dichtfl\\X2\\00E4\\X0\\che'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(QN_FN(qnApiAssembly_Clear)(assembly), 1);
    ASSERT_GE(QN_FN(qnApiAssembly_AddProduct)(assembly, model_path(c.model).c_str(), c.selection), 0);
    ASSERT_EQ(QN_FN(qnApiAssembly_SetLanguage)(assembly, c.language, ""), 1);
    const fs::path step = tmp.path() / "described.stp";
    ASSERT_EQ(export_scene(assembly, u"Step", step), 1);
    std::ifstream in(step);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find(c.description), std::string::npos) << text.substr(text.find("PRODUCT("), 200);
  }
}

// Answers texts in the forms callers send, each on a freshly loaded article: the result and the value
// form read back.
TEST_F(DemoModels, AnswersTextsInTheFormsCallersSend) {
  const struct {
    const char* label;
    const char16_t* model;
    const char16_t* selection;
    const char16_t* answers;
    int result;
    const char16_t* value_form;
  } cases[] = {
      {"as loaded", u"shaft_plain", u"D=20|L=500|", u"", 1, u"0|1|1|1||20|500|"},
      {"value form", u"shaft_plain", u"D=20|L=500|", u"0|1|1|1||25|750|", 1, u"0|1|1|1||25|750|"},
      {"name=value", u"shaft_plain", u"D=20|L=500|", u"L=600|D=25|", 1, u"0|1|1|1||25|600|"},
      {"decimal comma", u"shaft_plain", u"D=20|L=500|", u"L=512,5|", 1, u"0|1|1|1||20|512.5|"},
      {"unknown name", u"shaft_plain", u"D=20|L=500|", u"LENGTH=600|", 0, u"0|1|1|1||20|500|"},
      {"no number", u"shaft_plain", u"D=20|L=500|", u"L=abc|", 0, u"0|1|1|1||20|500|"},
      {"empty fields", u"shaft_plain", u"D=20|L=500|", u"||", 1, u"0|1|1|1||20|500|"},
      {"line end", u"shaft_plain", u"D=20|L=500|", u"L=700|\r\n", 1, u"0|1|1|1||20|700|"},
      {"German display text", u"flange", u"DN=50|PN=16|", u"FACE=Glatte Dichtfl\u00e4che|", 1,
       u"0|1|1|1||50|16|==|Sealing face|FF|"},
      {"no such choice", u"flange", u"DN=50|PN=16|", u"DN=65|", 0, u"0|1|1|1||50|16|==|Sealing face|RF|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(QN_FN(qnApiAssembly_Clear)(assembly), 1);
    ASSERT_GE(QN_FN(qnApiAssembly_AddProduct)(assembly, model_path(c.model).c_str(), c.selection), 0);
    EXPECT_EQ(QN_FN(qnApiAssembly_SetAnswers)(assembly, c.answers), c.result);
    EXPECT_EQ(answers_of(assembly), c.value_form);
  }
}

}  // namespace
