// Models through libqnApi.so loaded with dlopen, as the configurator loads it: AddProduct on a kernel
// document, the question list and answers, the scene exported as STL with its facets and volume, Clone,
// SaveAs read back, languages, and qnapi-cli driving the same library.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

#include "kernel/scene/qn_quest_answ_list.h"
#include "outside/kernel_library/qnApi_exports.h"
#include "qn_test_paths.h"
#include "support/child_end.h"
#include "support/font_caches.h"
#include "support/stl_mesh.h"
#include "tests/outside/kernel_library/model/model_builder.h"

// POSIX leaves this declaration to the program. Passing it to the child hands on the
// QNLAB_API_ROOT_PATH that SetUp has set.
extern char** environ;

namespace {

namespace fs = std::filesystem;

std::u16string u16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The library is opened on the first call and stays open, so its option store is shared by the
// tests that run in one process.
void* library_handle() {
  static void* handle = dlopen(QN_BINARY_DIR "/bin/libqnApi.so", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

#define QN_FN(name) reinterpret_cast<name##_fn>(dlsym(library_handle(), #name))

// Area of the regular n-gon inscribed in a circle of diameter d.
double ngon_area(double d, int n) { return n / 2.0 * (d / 2) * (d / 2) * std::sin(2 * std::numbers::pi / n); }

// Each test gets its own folder with a small kernel root and one cylinder model, and starts with
// an empty assembly. The files stay after the test; a later run of the same test removes them
// first.
class LibraryModels : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::path(std::getenv("TMPDIR")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(base_);
    cad_ = base_ / "CAD";
    fs::create_directories(cad_);
    // This comes before the first use of library_handle(), because the library falls back to its
    // own folder as the root. The slash at the end is part of the expected form.
    setenv("QNLAB_API_ROOT_PATH", ((base_ / "root").string() + "/").c_str(), 1);
    qn_model::save_feature_file(base_ / "root");
    using qn_model::asked;
    using qn_model::text;
    using qn_model::value;
    // The table has one row for each diameter, 20 and 25, each with its own order number. L is
    // asked from the user and starts at 500, which is why untouched answers read 20|500|.
    qn_model::save_value_table(
        cad_ / "shaft_plain.qnv", {"D", "L", "ORDERNO"},
        {{value(20), asked(500, 10, 2000), text("W-1020")}, {value(25), asked(500, 10, 2000), text("W-1021")}});
    qn_model::part_builder shaft("shaft_plain.qnv");
    shaft.variable("D", 0).variable("L", 0).text_variable("ORDERNO", "").variable("DimSketch", 1);
    // The cylinder's diameter and height are formulas over D and L, so a changed answer changes
    // the exported volume.
    shaft.feature("body", "cylinder", {qn_model::formula("d", "D"), qn_model::formula("h", "L")});
    shaft.attribute("ORDERNO", "ORDERNO");
    shaft.save(cad_ / "shaft_plain.qn3");
    ASSERT_NE(library_handle(), nullptr) << dlerror();
    assembly_ = QN_FN(qnApiAssembly_Create)();
  }
  void TearDown() override { QN_FN(qnApiAssembly_Destroy)(assembly_); }

  std::string answers(std::int32_t assembly) {
    char16_t buffer[4096];
    // Failure gives "(none)", which cannot be confused with an assembly that has empty answers.
    if (QN_FN(qnApiAssembly_GetAnswers)(assembly, buffer, 4096) != 1) return "(none)";
    return std::string(buffer, buffer + std::char_traits<char16_t>::length(buffer));
  }

  // The assembly's scene written as binary STL.
  std::vector<qn_test::triangle> stl_of(std::int32_t assembly) {
    const std::string target = (base_ / "out.stl").string();
    // The three values go into the store that DoExport2 reads, and they stay there after the test.
    // With TARGETFILE_ASK off, the target set next is used without a question.
    QN_FN(qnApiExports_SetValue)(u"STL", u"TARGETFILE_ASK", u"false");
    QN_FN(qnApiExports_SetValue)(u"STL", u"TARGETFILE", u16(target).c_str());
    QN_FN(qnApiExports_SetValue)(u"STL", u"ASCII_OUTPUT", u"false");
    // EXPECT is used because the fatal ASSERT macros cannot stand in a function that returns a
    // value.
    EXPECT_EQ(QN_FN(qnApiExports_DoExport2)(u"STL", QN_FN(qnApiAssembly_GetScene)(assembly), 0), 1);
    return qn_test::read_stl(target);
  }

  fs::path base_;
  fs::path cad_;
  std::int32_t assembly_ = 0;
};

TEST_F(LibraryModels, AModelLoadsAnswersAndExportsItsCylinder) {
  const std::string model = (cad_ / "shaft_plain").string();
  const std::int32_t product = QN_FN(qnApiAssembly_AddProduct)(assembly_, u16(model).c_str(), u"");
  // Product handles begin at 1000001, far from the assembly handles that count from 1, so a
  // function such as SetAnswers can take either kind.
  ASSERT_GE(product, 1000001);
  const qnQuestAnswList* list = QN_FN(qnApiAssembly_GetQuestAnswList)(assembly_);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->size(), 7);
  // The seven fields match the list size. The last two, at index 5 and 6, are the model's D and L.
  EXPECT_EQ(answers(assembly_), "0|1|0|1||20|500|");
  EXPECT_EQ(QN_FN(qnApiAssembly_SetAnswers)(assembly_, u"D=25|L=640|"), 1);
  // The call reports 0 because "abc" is no length, yet the valid part is kept: D goes from 25 to
  // 20 while L stays at 640, as the next line shows.
  EXPECT_EQ(QN_FN(qnApiAssembly_SetAnswers)(product, u"20|abc|"), 0) << "a product handle answers its own questions";
  EXPECT_EQ(answers(assembly_), "0|1|0|1||20|640|");
  const auto triangles = stl_of(assembly_);
  // Each of the 36 sides is two triangles, and a cap with 36 corners splits into 34, which gives
  // 72 + 68 = 140.
  EXPECT_EQ(triangles.size(), 36u * 2 + 2 * 34) << "36 sides, two caps";
  // The polygon of diameter 20 has an area of about 312.57, so the volume is about 200,043. A true
  // cylinder would have 201,062, and the tolerance of 0.1% is tight enough to tell them apart.
  EXPECT_NEAR(qn_test::volume_of(triangles), ngon_area(20, 36) * 640, 1e-3 * ngon_area(20, 36) * 640);
  EXPECT_EQ(QN_FN(qnApiAssembly_AddProduct)(assembly_, u16((cad_ / "nothing").string()).c_str(), u""), -1);
  EXPECT_EQ(QN_FN(qnApiAssembly_AddProduct)(-7, u16(model).c_str(), u""), -1);
  EXPECT_EQ(QN_FN(qnApiAssembly_GetScene)(-1), 0);
}

TEST_F(LibraryModels, ClonesAndSavedAssembliesKeepTheirAnswers) {
  const std::string model = (cad_ / "shaft_plain").string();
  // A selection without names is read in question order, so 25 goes to D and 700 to L.
  ASSERT_GE(QN_FN(qnApiAssembly_AddProduct)(assembly_, u16(model).c_str(), u"25|700|"), 1);
  EXPECT_EQ(answers(assembly_), "0|1|0|1||25|700|");
  const std::int32_t copy = QN_FN(qnApiAssembly_Clone)(assembly_);
  ASSERT_GE(copy, 1);
  EXPECT_EQ(answers(copy), "0|1|0|1||25|700|");
  // Index 6 is L. The original must still show 700 afterwards, which proves that the clone has
  // answers of its own.
  EXPECT_EQ(QN_FN(qnApiAssembly_SetAnswerAt)(copy, 6, u"300"), 1);
  EXPECT_EQ(answers(assembly_), "0|1|0|1||25|700|");
  const std::string saved = (cad_ / "saved.qna").string();
  EXPECT_EQ(QN_FN(qnApiAssembly_SaveAs)(copy, u16(saved).c_str()), 1);
  const std::int32_t reopened = QN_FN(qnApiAssembly_Create)();
  ASSERT_GE(QN_FN(qnApiAssembly_AddProduct)(reopened, u16(saved).c_str(), u""), 1);
  // About 488.39 times 300 gives 146,516, so both the diameter 25 and the length 300, changed in
  // the copy alone, must have survived saving.
  EXPECT_NEAR(qn_test::volume_of(stl_of(reopened)), ngon_area(25, 36) * 300, 1e-3 * ngon_area(25, 36) * 300);
  // An unordered selection is taken only in the name=value form.
  const std::int32_t unordered = QN_FN(qnApiAssembly_Create)();
  const std::string model_text = (cad_ / "shaft_plain").string();
  // The nameless text is ignored without an error and the product is added with its defaults, 20
  // and 500. The named text on the next line works in any order and gives 25 and 300.
  EXPECT_GE(QN_FN(qnApiAssembly_AddProduct_selection_unordered)(unordered, u16(model_text).c_str(), u"25|700|"), 1);
  EXPECT_GE(QN_FN(qnApiAssembly_AddProduct_selection_unordered)(unordered, u16(model_text).c_str(), u"L=300|D=25|"), 1);
  EXPECT_EQ(answers(unordered), "0|1|0|1|||20|500||25|300|");
  QN_FN(qnApiAssembly_Destroy)(unordered);
  EXPECT_EQ(QN_FN(qnApiAssembly_SetLanguage)(reopened, "deu", "DE"), 1);
  EXPECT_EQ(QN_FN(qnApiAssembly_SetLanguage)(reopened, "German", ""), 1) << "a language name is tolerated";
  QN_FN(qnApiAssembly_Destroy)(copy);
  QN_FN(qnApiAssembly_Destroy)(reopened);
}

TEST_F(LibraryModels, TheCommandLineDriverLoadsAnswersAndExports) {
  const fs::path out = base_ / "cli.stl";
  const fs::path printed = base_ / "printed.txt";
  const std::string program = QN_BINARY_DIR "/bin/qnapi-cli";
  const std::string model = (cad_ / "shaft_plain").string();
  std::vector<std::string> args = {program, "load", model, "answers", "D=25|L=500|", "export", "STL", out.string()};
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not change or go away before the
  // spawn. The list has to end with a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output goes to a file, so there is no pipe that could fill up and block
  // it while the test waits.
  posix_spawn_file_actions_addopen(&actions, 1, printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  // posix_spawn returns the error number itself, so 0 means success and errno is not consulted.
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_TRUE(qn_test::ended_within(pid, std::chrono::minutes(2), status)) << "the driver did not end within 2 minutes";
  // The exit code has a meaning only after a normal exit, so WIFEXITED is tested first; a child
  // killed by a signal fails here too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(printed);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "0|1|0|1||25|500|\n");
  EXPECT_NEAR(qn_test::volume_of(qn_test::read_stl(out.string())), ngon_area(25, 36) * 500,
              1e-3 * ngon_area(25, 36) * 500);
}

// A cylinder whose diameter came out not a number, infinite, negative, absurdly large or vanishingly small
// (as a formula dividing by a zero answer makes it) has no geometry a file can hold: every format refuses
// it and leaves no file, where an empty solid, a blank picture or an empty drawing, or coordinates of 300
// digits, were reported as written. Projected views are refused as well: the batch writes its drawings
// from them.
TEST_F(LibraryModels, EveryFormatRefusesGeometryItCannotWrite) {
  // The last entry is the control: the ordinary diameter 20 must export in each format, so that
  // the refusals of the other five cannot come from a broken setup.
  const std::pair<const char*, double> diameters[] = {{"nan", std::nan("")}, {"inf", HUGE_VAL},  {"1e300", 1e300},
                                                      {"-1e20", -1e20},      {"1e-300", 1e-300}, {"20", 20}};
  const char16_t* formats[] = {u"STL", u"PNG", u"DXF", u"Step", u"OBJ", u"DXF 3D", u"PDF 3D"};
  int models = 0;
  for (const auto& [label, diameter] : diameters) {
    SCOPED_TRACE(label);
    const bool writable = std::string(label) == "20";
    qn_model::part_builder shaft("shaft_plain.qnv");
    shaft.variable("D", 0).variable("L", 0).text_variable("ORDERNO", "").variable("DimSketch", 1);
    // The diameter is written into the model as a fixed number, so the table's D has no influence
    // on it. The height still follows L.
    shaft.feature("body", "cylinder", {qn_model::number("d", diameter), qn_model::formula("h", "L")});
    shaft.attribute("ORDERNO", "ORDERNO");
    const fs::path model = cad_ / ("shaft_" + std::to_string(++models));
    shaft.save(fs::path(model.string() + ".qn3"));
    const std::int32_t assembly = QN_FN(qnApiAssembly_Create)();
    // Loading succeeds even for the impossible diameters and the scene exists; the refusal comes
    // when it is exported or projected.
    ASSERT_GE(QN_FN(qnApiAssembly_AddProduct)(assembly, u16(model.string()).c_str(), u""), 1000001);
    const std::intptr_t scene = QN_FN(qnApiAssembly_GetScene)(assembly);
    ASSERT_NE(scene, 0);
    for (const char16_t* format : formats) {
      const std::string name(format, format + std::char_traits<char16_t>::length(format));
      SCOPED_TRACE(name);
      // Each diameter and format has a folder of its own and the target has no ending, so the
      // emptiness check below catches a file under any name, including side files.
      const fs::path target = base_ / "out" / label / name;
      fs::create_directories(target.parent_path());
      QN_FN(qnApiExports_SetValue)(format, u"TARGETFILE_ASK", u"false");
      QN_FN(qnApiExports_SetValue)(format, u"TARGETFILE", u16(target.string()).c_str());
      EXPECT_EQ(QN_FN(qnApiExports_DoExport2)(format, scene, 0), writable ? 1 : 0);
      EXPECT_EQ(fs::is_empty(target.parent_path()), !writable) << "a refused export leaves no file";
      fs::remove_all(target.parent_path());
    }
    // The comparison turns the scene value into a yes or no, so a view must exist for diameter 20
    // and be 0 for the rest.
    EXPECT_EQ(QN_FN(qnApiAssembly_GetScene_PHL_StandardView2)(assembly, 2, 0, 1) != 0, writable);
    QN_FN(qnApiAssembly_Destroy)(assembly);
  }
}

}  // namespace
