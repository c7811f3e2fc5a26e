// libqnApi.so loaded with dlopen and called through the types of qnApi_exports.h, as the configurator
// does: exports and hidden symbols, assemblies and transformations, the format list, the option store,
// options files, every export route with its target rules, injected faults and the call log.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "kernel/scene/qn_export_options.h"
#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/qnApi_exports.h"
#include "qn_test_paths.h"
#include "support/font_caches.h"
#include "support/scoped_tmpdir.h"
#include "support/stl_mesh.h"
#include "tests/outside/kernel_library/core/scene_fixture.h"

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file. A check that some
// text is absent therefore needs its own proof that the file exists.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each byte becomes one UTF-16 unit without decoding, so this holds for ASCII text; a path with
// multi-byte UTF-8 characters would come out wrong.
std::u16string u16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The library, opened once for the whole program as the configurator's loader does.
class library {
 public:
  // The instance is built on the first call and the handle is not closed here, so option values
  // and flags set through the library carry over from one test to the next in the same process.
  static library& get() {
    static library instance;
    return instance;
  }
  void* handle() const { return handle_; }
  // dlsym knows nothing of types: F has to match the exported signature, and an unknown name gives
  // a null pointer that must not be called.
  template <class F>
  F fn(const char* name) const {
    return reinterpret_cast<F>(dlsym(handle_, name));
  }

 private:
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call, and RTLD_LOCAL keeps
  // the library's symbols from serving other lookups. A failed load leaves null, which SetUp
  // reports.
  library() { handle_ = dlopen(QN_BINARY_DIR "/bin/libqnApi.so", RTLD_NOW | RTLD_LOCAL); }
  void* handle_ = nullptr;
};

// One token yields both the function pointer type and the symbol string, so the two cannot drift
// apart.
#define QN_FN(name) library::get().fn<name##_fn>(#name)

class QnApiLibrary : public ::testing::Test {
 protected:
  // These variables change how the library behaves, so values inherited from the shell or left by
  // another test are removed before the body runs. A failed ASSERT here skips the body.
  void SetUp() override {
    ASSERT_NE(library::get().handle(), nullptr) << dlerror();
    unsetenv("QNLAB_API_FAULTS");
    unsetenv("QNLAB_API_LOG");
    unsetenv("VRD_INIT_FILENAME");
  }
  void TearDown() override {
    unsetenv("QNLAB_API_FAULTS");
    unsetenv("QNLAB_API_LOG");
    // The option store lives as long as the library: leave the default a test turned off as it was.
    QN_FN(qnApiExports_SetValue)(u"STL", u"TARGETFILE_ASK", u"true");
  }

  // The library's functions take scenes as integers holding a pointer. The fixture keeps
  // ownership, so the value is good until the test ends, and the library does not count this scene
  // among its own.
  std::intptr_t own_scene() const { return reinterpret_cast<std::intptr_t>(scene.get()); }
  std::string path(const char* name) const { return (tmp.path() / name).string(); }

  qn_test::scoped_tmpdir tmp;
  std::unique_ptr<qnlab::qnGeomScene> scene = qn_test::flange_scene();
};

TEST_F(QnApiLibrary, ExportsItsFunctionsAndHidesEverythingElse) {
  // The header's export list is expanded with a macro that turns each entry into a string and a
  // comma, so a function added to that list is checked here without editing the test.
  const char* exported[] = {
#define QN_NAME(name) #name,
      QN_API_EXPORTS(QN_NAME)
#undef QN_NAME
  };
  int found = 0;
  for (const char* name : exported) {
    EXPECT_NE(dlsym(library::get().handle(), name), nullptr) << name;
    ++found;
  }
  EXPECT_EQ(found, static_cast<int>(std::size(exported)));
  // This is the mangled name of qnlab::qnapi::registry::instance(). It is an internal function, so
  // a lookup from outside has to come back empty.
  EXPECT_EQ(dlsym(library::get().handle(), "_ZN5qnlab5qnapi8registry8instanceEv"), nullptr);
  // The kernel root falls back to the library's folder.
  const char* root = std::getenv("QNLAB_API_ROOT_PATH");
  // The variable is read from this process's own environment after the load. The file name is
  // appended directly, so the value must end in a slash.
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(std::filesystem::exists(std::string(root) + "libqnApi.so")) << root;
}

TEST_F(QnApiLibrary, AssembliesProductsAndTransformations) {
  const auto create = QN_FN(qnApiAssembly_Create);
  const std::int32_t a = create();
  // Assembly handles start at 1, which leaves 0 and -1 free to signal failure.
  ASSERT_GE(a, 1);
  EXPECT_EQ(QN_FN(qnApiAssembly_GetScene)(-1), 0);
  const std::intptr_t empty = QN_FN(qnApiAssembly_GetScene)(a);
  ASSERT_NE(empty, 0);
  EXPECT_EQ(reinterpret_cast<qnlab::qnGeomScene*>(empty)->get_product_list()->size(), 0);
  // Asking again gives the same pointer, so a caller may keep the scene while the assembly lives.
  EXPECT_EQ(QN_FN(qnApiAssembly_GetScene)(a), empty);

  // Without models nothing can be added or answered; unknown handles fail.
  EXPECT_EQ(QN_FN(qnApiAssembly_AddProduct)(a, u"CAD/flange", nullptr), -1);
  EXPECT_EQ(QN_FN(qnApiAssembly_AddLibraryProduct)(a, u"lib.qnl", u"flange", nullptr), -1);
  EXPECT_EQ(QN_FN(qnApiAssembly_AddProduct)(-1, u"CAD/flange", nullptr), -1);
  // Text made of blanks and line ends counts as no answers and succeeds, while D=20 names a
  // question that an assembly without products does not have.
  EXPECT_EQ(QN_FN(qnApiAssembly_SetAnswers)(a, u"  \r\n"), 1);
  EXPECT_EQ(QN_FN(qnApiAssembly_SetAnswers)(a, u"D=20|"), 0);
  EXPECT_EQ(QN_FN(qnApiAssembly_SetAnswers)(999999, u""), 0);
  EXPECT_EQ(QN_FN(qnApiAssembly_SetQuestAnswList)(a, nullptr), 0);
  ASSERT_NE(QN_FN(qnApiAssembly_GetQuestAnswList)(a), nullptr);
  EXPECT_EQ(QN_FN(qnApiAssembly_GetQuestAnswList)(-1), nullptr);
  EXPECT_EQ(QN_FN(qnApiAssembly_SetQuestAnswList)(a, QN_FN(qnApiAssembly_GetQuestAnswList)(a)), 1);
  // The buffer starts as "x" so that an empty answer written by the call can be told from a buffer
  // it left alone.
  char16_t buffer[16] = u"x";
  EXPECT_EQ(QN_FN(qnApiAssembly_GetAnswers)(a, buffer, 16), 1);
  EXPECT_EQ(std::u16string(buffer), u"");
  EXPECT_EQ(QN_FN(qnApiAssembly_GetAnswers)(a, nullptr, 16), 0);
  EXPECT_EQ(QN_FN(qnApiAssembly_SaveAs)(a, u"x.qna"), 0);
  EXPECT_EQ(QN_FN(qnApiAssembly_SetLanguage)(a, "ger", "DEU"), 1);
  EXPECT_EQ(QN_FN(qnApiAssembly_SetLanguage)(-1, "ger", "DEU"), 0);

  EXPECT_EQ(QN_FN(qnApiAssemblyTransformation_Create)(-1), -1);
  // Transformation numbers count from 0 within the assembly, so 0 is a good result here and
  // failure is -1. The next call gives 1.
  const std::int32_t t = QN_FN(qnApiAssemblyTransformation_Create)(a);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(QN_FN(qnApiAssemblyTransformation_Create)(a), 1);
  EXPECT_EQ(QN_FN(qnApiAssemblyTransformation_AddRotationAroundXAxis)(a, t, 90), 1);
  EXPECT_EQ(QN_FN(qnApiAssemblyTransformation_AddRotationAroundYAxis)(a, t, 0), 1);
  // Numbers 0 and 1 exist by now, so 7 is refused even though a turn by 0 degrees would change
  // nothing.
  EXPECT_EQ(QN_FN(qnApiAssemblyTransformation_AddRotationAroundZAxis)(a, 7, 0), 0);
  EXPECT_EQ(QN_FN(qnApiAssemblyTransformation_AddTranslation)(a, t, 1, 2, 3), 1);
  EXPECT_EQ(QN_FN(qnApiAssemblyTransformation_AddScaling)(a, t, 2), 1);
  // A scale factor of 0 would flatten everything to a point and is refused, while a rotation by 0
  // above is accepted.
  EXPECT_EQ(QN_FN(qnApiAssemblyTransformation_AddScaling)(a, t, 0), 0);
  // The transformation is real, but the assembly holds no product under this handle, so the
  // assignment fails.
  EXPECT_EQ(QN_FN(qnApiAssembly_ProductAssignTransformation)(a, 1000001, t), 0);

  const std::int32_t copy = QN_FN(qnApiAssembly_Clone)(a);
  EXPECT_GT(copy, a);
  EXPECT_EQ(QN_FN(qnApiAssembly_Clone)(-1), -1);
  // Clear empties the assembly but keeps its handle, which is why Destroy on the same handle still
  // succeeds below. After Destroy, both calls on the copy's handle return 0.
  EXPECT_EQ(QN_FN(qnApiAssembly_Clear)(a), 1);
  EXPECT_EQ(QN_FN(qnApiAssembly_Destroy)(copy), 1);
  EXPECT_EQ(QN_FN(qnApiAssembly_Destroy)(copy), 0);
  EXPECT_EQ(QN_FN(qnApiAssembly_Clear)(copy), 0);
  EXPECT_EQ(QN_FN(qnApiAssembly_Destroy)(a), 1);
  // The scene handed out went with the assembly: exports refuse it.
  EXPECT_EQ(QN_FN(qnApiExports_DoExport2)(u"STL", empty, 0), 0);
}

TEST_F(QnApiLibrary, FormatListAndQueries) {
  // The list is read from index 0 up to the first index that fails. Hidden formats must therefore
  // close up the numbering, because a gap would end the list early.
  auto names = [] {
    std::vector<std::u16string> out;
    char16_t buffer[64];
    for (std::int32_t i = 0; QN_FN(qnApiExports_GetNaming)(i, buffer, 64) != 0; ++i) out.push_back(buffer);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"DXF", u"DXF 3D", u"PNG", u"Pdf", u"PDF 3D",
                                                  u"Stereolithography (STL)", u"OBJ", u"Step", u"XML"}));
  // Over-long names are cut to the buffer.
  char16_t small[5];
  // Five units hold four characters and the terminator, so "Stereolithography (STL)" comes back as
  // "Ster" and the call still reports success.
  EXPECT_EQ(QN_FN(qnApiExports_GetNaming)(5, small, 5), 1);
  EXPECT_EQ(std::u16string(small), u"Ster");
  EXPECT_EQ(QN_FN(qnApiExports_GetNaming)(-1, small, 5), 0);

  // The spellings differ on purpose from the listed names: "Dxf3D" stands for "DXF 3D" and "obj"
  // for "OBJ". Unknown names and the empty name answer 0 to each of the four queries.
  const struct {
    const char16_t* name;
    int existing, is_2d, is_3d, has_options;
  } cases[] = {{u"STL", 1, 0, 1, 1},       {u"Dxf3D", 1, 0, 1, 1},
               {u"obj", 1, 0, 1, 1},       {u"Xml", 1, 1, 1, 0},
               {u"Dxf", 1, 1, 0, 1},       {u"PNG", 1, 1, 1, 1},
               {u"pdf", 1, 1, 0, 1},       {u"PDF 3D", 1, 0, 1, 1},
               {u"Step", 1, 0, 1, 1},      {u"DWG", 0, 0, 0, 0},
               {u"Iges", 0, 0, 0, 0},      {u"BMP", 0, 0, 0, 0},
               {u"DataSheet", 0, 0, 0, 0}, {u"Dimensional Drawing", 0, 0, 0, 0},
               {u"", 0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    EXPECT_EQ(QN_FN(qnApiExports_GetIsExisting)(c.name), c.existing);
    EXPECT_EQ(QN_FN(qnApiExports_GetIs2D)(c.name), c.is_2d);
    EXPECT_EQ(QN_FN(qnApiExports_GetIs3D)(c.name), c.is_3d);
    EXPECT_EQ(QN_FN(qnApiExports_GetHasOptions)(c.name), c.has_options);
  }
  EXPECT_EQ(QN_FN(qnApiExports_GetIsExisting)(nullptr), 0);

  EXPECT_EQ(QN_FN(qnApiExports_SetHideInternalFormats)(1), 1);
  // Nine formats less XML leave eight.
  EXPECT_EQ(names().size(), 8u);
  // The hide fault removes three more, so five remain, and "png" matches PNG whatever its case.
  // The library is already loaded, so it has to pick the variable up after loading.
  setenv("QNLAB_API_FAULTS", "hide:OBJ,Dxf,png", 1);
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"DXF 3D", u"Pdf", u"PDF 3D", u"Stereolithography (STL)", u"Step"}));
  EXPECT_EQ(QN_FN(qnApiExports_GetIsExisting)(u"OBJ"), 0);
  // The flag lives in the library and TearDown does not reset it, so later tests would see a
  // shorter list without this call.
  EXPECT_EQ(QN_FN(qnApiExports_SetHideInternalFormats)(0), 1);
}

// Step lives in a plugin beside the library: a library without it beside lists no Step and reports it as
// not existing, so nothing tries to write one.
TEST_F(QnApiLibrary, StepExistsOnlyWithItsPluginBesideTheLibrary) {
  // This first shows that the plugin is present beside the normal library; otherwise the 0
  // expected from the copy below would prove nothing.
  EXPECT_EQ(QN_FN(qnApiExports_GetIsExisting)(u"Step"), 1);
  const auto alone = tmp.path() / "alone";
  std::filesystem::create_directories(alone);
  // A real copy is needed, because the loader recognises a file it has already opened and a link
  // to it would return the same handle.
  std::filesystem::copy_file(QN_BINARY_DIR "/bin/libqnApi.so", alone / "libqnApi.so");
  void* other = dlopen((alone / "libqnApi.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(other, nullptr) << dlerror();
  ASSERT_NE(other, library::get().handle()) << "a second copy of the library";
  // QN_FN looks symbols up in the shared instance, so the copy's functions are fetched by hand
  // from its own handle.
  const auto existing = reinterpret_cast<qnApiExports_GetIsExisting_fn>(dlsym(other, "qnApiExports_GetIsExisting"));
  const auto naming = reinterpret_cast<qnApiExports_GetNaming_fn>(dlsym(other, "qnApiExports_GetNaming"));
  EXPECT_EQ(existing(u"Step"), 0);
  EXPECT_EQ(existing(u"STL"), 1);
  char16_t buffer[64];
  for (std::int32_t i = 0; naming(i, buffer, 64) != 0; ++i) EXPECT_NE(std::u16string(buffer), u"Step");
}

TEST_F(QnApiLibrary, OptionStoreValues) {
  const auto get = QN_FN(qnApiExports_GetValue);
  const auto set = QN_FN(qnApiExports_SetValue);
  EXPECT_EQ(std::u16string(get(u"STL", u"TARGETFILE_ASK")), u"true");
  // A key that was not set in a known format gives a lone newline instead of null or an empty
  // string; null is the answer for an unknown format, as the next line shows.
  EXPECT_EQ(std::u16string(get(u"STL", u"NEVER_SET")), u"\n");
  EXPECT_EQ(get(u"DWG", u"TARGETFILE"), nullptr);
  // Aliases share one store; any key is kept.
  EXPECT_EQ(set(u"Stereolithography (STL)", u"MY_KEY", u"wert ä"), 1);
  // Key names ignore case as format names do, and the value keeps its non-ASCII letter.
  EXPECT_EQ(std::u16string(get(u"stl", u"my_key")), u"wert ä");
  EXPECT_EQ(set(u"DWG", u"MY_KEY", u"1"), 0);
  // Any name is accepted as a key except the empty one, which is refused even for a known format.
  EXPECT_EQ(set(u"STL", u"", u"1"), 0);
  // qnApi.defaults.xml beside the library names the data sheet's layout, which enables the data sheet.
  const std::u16string layout = get(u"PDF 3D", u"LAYOUT_FILE");
  // The folder in front depends on where the library lies, so the end of the path is compared.
  EXPECT_TRUE(layout.ends_with(u"/qnApi.datasheet.xml"));
}

TEST_F(QnApiLibrary, ExportRoutesWriteTheSameMesh) {
  // 36 is the number of segments around a full circle, twice the default SEGMENTS_PER_PI of 18
  // seen further down.
  const double expected = qn_test::flange_mesh_volume(36);
  auto check_stl = [&](const std::string& file) {
    const auto triangles = qn_test::read_stl(file);
    // The count is exact and the mesh volume is held to 0.01%. The true round volume gets 1.5%,
    // because flat facets do not follow the curve: a regular polygon with 36 sides covers about
    // 99.5% of its circle.
    EXPECT_EQ(triangles.size(), 880u + 288u) << file;
    EXPECT_NEAR(qn_test::volume_of(triangles), expected, 1e-4 * expected) << file;
    EXPECT_NEAR(qn_test::volume_of(triangles), qn_test::flange_analytic_volume(),
                0.015 * qn_test::flange_analytic_volume());
  };

  // In-memory options: the options object's values, the text argument as the target.
  qnlab::qnExportOptions object;
  ASSERT_TRUE(object.create_format_options(u"STL"));
  // This switches the options object to binary output. The store is not touched by it, which the
  // text file written by route 4 confirms.
  object.set_option(qn_wstring(u"ASCII_OUTPUT"), qn_wstring(u"false"));
  object.set_option(qn_wstring(u"TARGETFILE"), qn_wstring(u16(path("route1.stl")).c_str()));
  const auto expopts = QN_FN(qnApiTools_Create_File_ExpOpts);
  // With empty text the target comes from the object's TARGETFILE.
  EXPECT_EQ(expopts(own_scene(), &object, u""), 1);
  check_stl(path("route1.stl"));
  // Given text wins over the object's TARGETFILE, and a name without an ending gets the format's
  // own, so route1b becomes route1b.stl.
  EXPECT_EQ(expopts(own_scene(), &object, u16(path("route1b")).c_str()), 1);
  check_stl(path("route1b.stl"));
  EXPECT_EQ(expopts(own_scene(), nullptr, u""), 0);
  EXPECT_EQ(expopts(0, &object, u""), 0);
  qnlab::qnExportOptions no_format;
  // An options object on which create_format_options was not called names no format, so the .stl
  // ending of the target is not enough to choose one.
  EXPECT_EQ(expopts(own_scene(), &no_format, u16(path("x.stl")).c_str()), 0);

  // The data sheet of a 3D scene.
  qnlab::qnExportOptions sheet;
  ASSERT_TRUE(sheet.create_format_options(u"PDF 3D"));
  EXPECT_EQ(expopts(own_scene(), &sheet, u16(path("sheet")).c_str()), 1);
  // Searching backwards from position 0 can match at the very start only, so this tests that the
  // file begins with the PDF signature.
  EXPECT_EQ(read_file(path("sheet.pdf")).rfind("%PDF", 0), 0u);

  // An options file from the store: Create_File_XmlOpts and WriteDirect2 read it, the store stays.
  const auto set = QN_FN(qnApiExports_SetValue);
  set(u"STL", u"TARGETFILE", u16(path("route2.stl")).c_str());
  set(u"STL", u"TARGETFILE_ASK", u"false");
  const std::string options_file = path("opts.xml");
  // The last argument decides whether SEGMENTS_PER_PI, which the test has not set, goes into the
  // file: with 0 it is left out, and with 1 it appears below with its default of 18.
  EXPECT_EQ(QN_FN(qnApiExports_WriteOptions)(u"STL", u16(options_file).c_str(), 0), 1);
  EXPECT_EQ(read_file(options_file).find("SEGMENTS_PER_PI"), std::string::npos);
  EXPECT_EQ(QN_FN(qnApiTools_Create_File_XmlOpts)(own_scene(), u16(options_file).c_str()), 1);
  check_stl(path("route2.stl"));
  // The options file still names route2.stl, so a mesh in route3.stl shows that the third argument
  // replaces the stored target.
  EXPECT_EQ(QN_FN(qnApiExports_WriteDirect2)(own_scene(), u16(options_file).c_str(), u16(path("route3")).c_str()), 1);
  check_stl(path("route3.stl"));
  EXPECT_EQ(QN_FN(qnApiExports_WriteOptions)(u"STL", u16(options_file).c_str(), 1), 1);
  EXPECT_NE(read_file(options_file).find("<option key=\"SEGMENTS_PER_PI\" value=\"18\"/>"), std::string::npos);
  EXPECT_EQ(QN_FN(qnApiTools_Create_File_XmlOpts)(own_scene(), u16(path("missing.xml")).c_str()), 0);
  EXPECT_EQ(QN_FN(qnApiExports_WriteOptions)(u"DWG", u16(options_file).c_str(), 0), 0);

  // DoExport2 takes live library scenes only: a caller's scene fails cleanly; an empty assembly's scene
  // writes an empty solid.
  EXPECT_EQ(QN_FN(qnApiExports_DoExport2)(u"STL", own_scene(), 0), 0);
  const std::int32_t a = QN_FN(qnApiAssembly_Create)();
  set(u"STL", u"TARGETFILE", u16(path("route4")).c_str());
  EXPECT_EQ(QN_FN(qnApiExports_DoExport2)(u"STL", QN_FN(qnApiAssembly_GetScene)(a), 0), 1);
  // These two lines are a whole text STL with no facets, so an empty scene counts as a successful
  // export.
  EXPECT_EQ(read_file(path("route4.stl")), "solid scene\nendsolid scene\n");
  EXPECT_EQ(QN_FN(qnApiExports_DoExport2)(u"DWG", QN_FN(qnApiAssembly_GetScene)(a), 0), 0);
  QN_FN(qnApiAssembly_Destroy)(a);
}

// The file's FILE_SCHEMA entry, read back from the written STEP text.
std::string step_file_schema(const std::string& file) {
  const std::string text = read_file(file);
  // The text from the keyword up to, but not including, the next semicolon is returned, for
  // example FILE_SCHEMA(('AUTOMOTIVE_DESIGN')). A file without the keyword gives an empty string,
  // which fails the caller's search.
  const std::size_t at = text.find("FILE_SCHEMA");
  return at == std::string::npos ? std::string() : text.substr(at, text.find(';', at) - at);
}

// The scheme reaches the STEP writer both as the options object's number and as the store's choice text.
TEST_F(QnApiLibrary, StepSchemeChoosesTheFileSchema) {
  // The scheme text is matched exactly: "ap 203" in small letters does not choose the AP 203
  // schema but ends up with the same one as "AP 214", and so does empty text.
  const struct {
    const char16_t* scheme;
    const char* schema;
  } cases[] = {{u"AP 203", "CONFIG_CONTROL_DESIGN"},
               {u"AP 214", "AUTOMOTIVE_DESIGN"},
               {u"ap 203", "AUTOMOTIVE_DESIGN"},
               {u"", "AUTOMOTIVE_DESIGN"}};
  const auto set = QN_FN(qnApiExports_SetValue);
  int index = 0;
  for (const auto& c : cases) {
    // The running number gives each case its own files, scheme0_object.stp and scheme0_store.stp
    // first, so a result left by an earlier case cannot be read by mistake.
    const std::string name = "scheme" + std::to_string(index++);
    qnlab::qnExportOptions object;
    ASSERT_TRUE(object.create_format_options(u"Step"));
    object.set_option(qn_wstring(u"STEP_SCHEME"), qn_wstring(c.scheme));
    ASSERT_EQ(
        QN_FN(qnApiTools_Create_File_ExpOpts)(own_scene(), &object, u16(path((name + "_object.stp").c_str())).c_str()),
        1);
    const std::string object_schema = step_file_schema(path((name + "_object.stp").c_str()));
    EXPECT_NE(object_schema.find(c.schema), std::string::npos) << object_schema;

    // The store accepts each of these texts, including those that match no scheme; the choice
    // falls when the file is written.
    ASSERT_EQ(set(u"Step", u"STEP_SCHEME", c.scheme), 1);
    const std::string options_file = path("step_options.xml");
    ASSERT_EQ(QN_FN(qnApiExports_WriteOptions)(u"Step", u16(options_file).c_str(), 0), 1);
    ASSERT_EQ(QN_FN(qnApiExports_WriteDirect2)(own_scene(), u16(options_file).c_str(),
                                               u16(path((name + "_store.stp").c_str())).c_str()),
              1);
    const std::string store_schema = step_file_schema(path((name + "_store.stp").c_str()));
    EXPECT_NE(store_schema.find(c.schema), std::string::npos) << store_schema;
  }
  set(u"Step", u"STEP_SCHEME", u"1");
}

TEST_F(QnApiLibrary, ProjectionsOfLibraryAndCallerScenes) {
  // Into the caller's own scene: a 2D copy with the products.
  qnlab::qnGeomScene front;
  // The first argument is a scene owned by the caller, which the call fills. View 2 is accepted,
  // while view 9 and a null target return 0.
  EXPECT_EQ(QN_FN(qnApiTools_GetScene_PHL_StandardView2)(reinterpret_cast<std::intptr_t>(&front), own_scene(), 2, 1, 1),
            1);
  EXPECT_FALSE(front.is_3d());
  EXPECT_EQ(front.get_product_list()->size(), 1);
  EXPECT_EQ(QN_FN(qnApiTools_GetScene_PHL_StandardView2)(reinterpret_cast<std::intptr_t>(&front), own_scene(), 9, 1, 1),
            0);
  EXPECT_EQ(QN_FN(qnApiTools_GetScene_PHL_StandardView2)(0, own_scene(), 2, 1, 1), 0);

  // A batch of views: -1 marks empty entries.
  qnlab::qnGeomScene top, iso;
  // The arrays run in parallel: entry i of each describes one view, and the scene for it is
  // targets[i].
  std::int16_t views[16], hidden[16], flags[16];
  std::intptr_t targets[16] = {};
  for (int i = 0; i < 16; ++i) views[i] = -1, hidden[i] = 0, flags[i] = 1;
  views[0] = 1, targets[0] = reinterpret_cast<std::intptr_t>(&top);
  // Entry 5 is used while 1 to 4 stay empty, so the call has to skip the -1 entries and go on
  // instead of stopping at the first.
  views[5] = 7, targets[5] = reinterpret_cast<std::intptr_t>(&iso);
  EXPECT_EQ(QN_FN(qnApiTools_GetScenes_PHL_StandardViews2)(own_scene(), views, hidden, flags, targets), 1);
  EXPECT_FALSE(top.is_3d());
  EXPECT_EQ(iso.get_product_list()->size(), 1);

  // The assembly's projections are library scenes: DoExport2 takes them.
  const std::int32_t a = QN_FN(qnApiAssembly_Create)();
  const std::intptr_t projected = QN_FN(qnApiAssembly_GetScene_PHL_StandardView2)(a, 2, 0, 1);
  // The value is used as a pointer next, so a failure must stop the test here.
  ASSERT_NE(projected, 0);
  EXPECT_FALSE(reinterpret_cast<qnlab::qnGeomScene*>(projected)->is_3d());
  EXPECT_EQ(QN_FN(qnApiAssembly_GetScene_PHL_StandardView2)(a, 0, 0, 1), 0);
  EXPECT_EQ(QN_FN(qnApiAssembly_GetScene_PHL_StandardView2)(-1, 2, 0, 1), 0);
  EXPECT_NE(QN_FN(qnApiAssembly_GetScene_PHL_StandardView)(a, 2, 0), 0);
  // The first three rows are perpendicular unit vectors and the last row and column add no shift,
  // so the matrix is a pure rotation.
  const double iso_matrix[16] = {0.70710678, 0.70710678,  0,          0, -0.40824829, 0.40824829, 0.81649658, 0,
                                 0.57735027, -0.57735027, 0.57735027, 0, 0,           0,          0,          1};
  EXPECT_NE(QN_FN(qnApiAssembly_GetScene_PHL_NonStandardView2)(a, iso_matrix, 1, 0), 0);
  EXPECT_EQ(QN_FN(qnApiAssembly_GetScene_PHL_NonStandardView2)(a, nullptr, 1, 0), 0);
  QN_FN(qnApiExports_SetValue)(u"DXF", u"TARGETFILE", u16(path("view.dxf")).c_str());
  EXPECT_EQ(QN_FN(qnApiExports_DoExport2)(u"Dxf", projected, 0), 1);
  // AC1009 is the version code in the DXF header. It shows that a real drawing was written
  // although the assembly holds no products.
  EXPECT_NE(read_file(path("view.dxf")).find("AC1009"), std::string::npos);
  QN_FN(qnApiAssembly_Destroy)(a);

  // A 2D format given a 3D scene writes its projection: iso by default, else VIEW_DIRECTION.
  qnlab::qnExportOptions dxf;
  ASSERT_TRUE(dxf.create_format_options(u"Dxf"));
  EXPECT_EQ(QN_FN(qnApiTools_Create_File_ExpOpts)(own_scene(), &dxf, u16(path("iso.dxf")).c_str()), 1);
  // The newlines on both sides make the match a whole line, so POLYLINE does not count as LINE.
  EXPECT_NE(read_file(path("iso.dxf")).find("\nLINE\n"), std::string::npos);
  QN_FN(qnApiExports_SetValue)(u"DXF", u"VIEW_DIRECTION", u"1");
  EXPECT_EQ(QN_FN(qnApiExports_WriteOptions)(u"DXF", u16(path("top.xml")).c_str(), 0), 1);
  EXPECT_EQ(QN_FN(qnApiExports_WriteDirect2)(own_scene(), u16(path("top.xml")).c_str(), u16(path("top")).c_str()), 1);
  EXPECT_NE(read_file(path("top.dxf")).find("\nLINE\n"), std::string::npos);
  // Both files contain lines, so their difference is what shows that VIEW_DIRECTION took effect.
  EXPECT_NE(read_file(path("top.dxf")), read_file(path("iso.dxf")));
}

TEST_F(QnApiLibrary, InjectedFaultsAndTheCallLog) {
  const std::string log = path("calls.log");
  setenv("QNLAB_API_LOG", log.c_str(), 1);
  // Three kinds of fault are set: "call" makes the named functions return their failure value,
  // "fail" makes a format write nothing, and "partial" leaves an unfinished file behind.
  setenv("QNLAB_API_FAULTS", "call:qnApiAssembly_Clone,qnApiExports_GetNaming;fail:OBJ;partial:Dxf3D", 1);
  const std::int32_t a = QN_FN(qnApiAssembly_Create)();
  EXPECT_EQ(QN_FN(qnApiAssembly_Clone)(a), -1);
  char16_t buffer[64];
  EXPECT_EQ(QN_FN(qnApiExports_GetNaming)(0, buffer, 64), 0);

  qnlab::qnExportOptions obj;
  ASSERT_TRUE(obj.create_format_options(u"OBJ"));
  EXPECT_EQ(QN_FN(qnApiTools_Create_File_ExpOpts)(own_scene(), &obj, u16(path("f.obj")).c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(path("f.obj")));
  EXPECT_FALSE(std::filesystem::exists(path("f.mtl")));

  qnlab::qnExportOptions dxf;
  ASSERT_TRUE(dxf.create_format_options(u"Dxf3D"));
  EXPECT_EQ(QN_FN(qnApiTools_Create_File_ExpOpts)(own_scene(), &dxf, u16(path("p.dxf")).c_str()), 0);
  // This must come before the read: a missing file reads as empty text and would also lack the EOF
  // mark.
  ASSERT_TRUE(std::filesystem::exists(path("p.dxf")));
  // A complete DXF ends with the pair 0 and EOF, so its absence shows that the file was cut short.
  EXPECT_EQ(read_file(path("p.dxf")).find("0\nEOF\n"), std::string::npos);

  unsetenv("QNLAB_API_FAULTS");
  // The same handle can be cloned once the variable is gone, so the earlier failure was injected
  // and did no harm to the assembly.
  EXPECT_GT(QN_FN(qnApiAssembly_Clone)(a), a);
  // The log is read while the library is still open, so finished calls must already have been
  // written out to the file.
  const std::string lines = read_file(log);
  EXPECT_NE(lines.find("qnApiAssembly_Create() = " + std::to_string(a) + "\n"), std::string::npos) << lines;
  // A line holds the function, its arguments and the result, and an injected call failure is
  // marked at the end: for handle 5 it reads qnApiAssembly_Clone(5) = -1 [fault].
  EXPECT_NE(lines.find("qnApiAssembly_Clone(" + std::to_string(a) + ") = -1 [fault]\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("qnApiExports_GetNaming(0, 64) = 0 [fault]\n"), std::string::npos);
  // A format fault shows up as the plain result 0 of the export call, without the [fault] mark
  // that the "call" kind adds.
  EXPECT_NE(lines.find("\"" + path("f.obj") + "\") = 0\n"), std::string::npos);
  QN_FN(qnApiAssembly_Destroy)(a);
}

// A process without a GUI toolkit gets the failure values and never loads the preview plugin (nor GTK).
TEST_F(QnApiLibrary, PreviewsAndTheOptionsDialogNeedAGuiProgram) {
  // No window exists here, so the address of a local variable serves as a parent handle that is
  // not null.
  int parent = 0;
  EXPECT_EQ(QN_FN(qnApiPreView3D_Create)(reinterpret_cast<std::intptr_t>(&parent), 0, 0, 10, 10), 0);
  EXPECT_EQ(QN_FN(qnApiPreView2D_Create2)(reinterpret_cast<std::intptr_t>(&parent), 0, 0, 10, 10, 0), 0);
  EXPECT_EQ(QN_FN(qnApiPreView3D_Zoom_All)(20001), 0);
  EXPECT_EQ(QN_FN(qnApiExports_ShowOptions2)(u"DXF", 0, 0), 0);
  // RTLD_NOLOAD gives a handle only if the library is already in the process and does not load it,
  // so the check cannot cause what it tests for.
  EXPECT_EQ(dlopen(QN_BINARY_DIR "/bin/libqnApi_preview.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
