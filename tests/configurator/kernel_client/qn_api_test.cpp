// The kernel library binding against recording stand-ins: where the library file is looked for, which
// loaded variant wins, load references of several objects, failure values with the library or an export
// missing, and the bits of each result that count.
#include "configurator/kernel_client/qn_api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/scene/qn_quest_answ_list.h"
#include "platform/program_path.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/kernel_client/stub_library.h"

using qnlab::qnApi;

namespace {

// Each test builds a qnApi on a library path and checks what its members return, mostly together
// with the call log that qn_test::StubCalls() hands out. Building a binding or asking for its path
// loads nothing; the first call to a library member loads on demand, and the binding then holds a
// load reference until Unload or its destruction. Loaded libraries belong to the whole process, so
// the tests share that state: a reference left behind by one test would change which library
// another one reaches. The probe here lets them check that a library is mapped, or gone again,
// without loading it.
bool IsLoadedInProcess(const std::string& path) {
  // RTLD_NOLOAD maps nothing, but when the library is already there the handle it returns counts
  // as one more reference. The dlclose gives that reference back; without it the probe itself
  // would keep the library mapped and the later checks for its absence would fail.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (module != nullptr) dlclose(module);
  return module != nullptr;
}

}  // namespace

TEST(QnApiLoader, ChoosesTheLibraryPathFromArgumentRootPathOrProgramFolder) {
  // The loop ends with the variable unset, so the guard is needed to put the caller's value back
  // for the tests that follow.
  qn_test::scoped_env env({"QNLAB_API_ROOT_PATH"});
  const std::wstring besideProgram = platform::program_folder().wstring() + L"/libqnApi.so";
  struct Case {
    const wchar_t* argument;
    const char* root;  // null: unset
    std::wstring expected;
  };
  // A non-empty argument wins even over a usable root, and an empty argument counts as none. The
  // root is joined to the file name as plain text, so "/opt/qn/" gives "/opt/qn/libqnApi.so"; an
  // empty root is treated like an unset one.
  const Case cases[] = {
      {L"/opt/kernel/libqnApi.so", "/elsewhere/", L"/opt/kernel/libqnApi.so"},
      {nullptr, "/opt/qn/", L"/opt/qn/libqnApi.so"},
      // Without its final "/" the file name runs on from the last folder name.
      {nullptr, "/opt/qn", L"/opt/qnlibqnApi.so"},
      {L"", "/opt/qn/", L"/opt/qn/libqnApi.so"},
      // A relative root would depend on the current folder: the program's folder is used instead.
      {nullptr, "kernel/", besideProgram},
      {nullptr, "", besideProgram},
      {nullptr, nullptr, besideProgram},
  };
  for (const Case& c : cases) {
    if (c.root != nullptr) {
      setenv("QNLAB_API_ROOT_PATH", c.root, 1);
    } else {
      unsetenv("QNLAB_API_ROOT_PATH");
    }
    const qnApi api(c.argument);
    EXPECT_EQ(api.GetDllPath(), c.expected) << (c.root != nullptr ? c.root : "(unset)");
    // Working out the path must not load anything, which is also why these cases can name folders
    // that need not exist.
    EXPECT_FALSE(api.IsLoaded());
  }
}

TEST(QnApiLoader, RefusesToLoadARelativePath) {
  // A bare name would send dlopen through the system's library search path, so what gets loaded
  // would depend on the machine. The binding refuses it, and a member that would load on demand
  // then gives its usual failure value, here -1.
  qnApi api(L"libqnApiRecorder.so");
  EXPECT_FALSE(api.EnsureLoaded());
  EXPECT_EQ(api.qnApiAssembly_Create(), -1);
}

TEST(QnApiLoader, PrefersAVariantAlreadyInTheProcessOverItsPath) {
  // The test only means something from a clean start: a variant left mapped earlier would be found
  // by the first PreferLoadedVariant call below.
  ASSERT_FALSE(IsLoadedInProcess(qn_test::kVariantDebug));
  std::wstring variant;
  EXPECT_FALSE(qnApi::PreferLoadedVariant(variant));
  EXPECT_TRUE(variant.empty());
  // Declared outside the block so that the binding outlives the loaded_stub. Only then can the
  // checks after the block tell the binding's own reference from that of the stub object.
  std::unique_ptr<qnApi> api;
  {
    qn_test::loaded_stub debug(qn_test::kVariantDebug);
    ASSERT_TRUE(debug.ok());
    api = std::make_unique<qnApi>(qn_test::kRecorderWide.c_str());
    // The path names the recorder, whose Create returns 1. The 4 therefore proves that the call
    // went to the debug variant already in the process.
    EXPECT_EQ(api->qnApiAssembly_Create(), 4);
    {
      // Both loaded: the vc2005 build comes first, whatever the path and the order of loading say.
      qn_test::loaded_stub vc2005(qn_test::kVariantVc2005);
      ASSERT_TRUE(vc2005.ok());
      ASSERT_TRUE(qnApi::PreferLoadedVariant(variant));
      EXPECT_EQ(std::filesystem::path(variant).filename(), "libqnApi_vc2005.so");
      // The choice is made anew for each binding: this one gets 2005, while the binding made
      // before it stays with the debug variant it has loaded.
      qnApi second(qn_test::kRecorderWide.c_str());
      EXPECT_EQ(second.qnApiAssembly_Create(), 2005);
    }
    // Both holders of this variant, the stub object and the second binding, ended with the inner
    // block, so no reference is left.
    EXPECT_FALSE(IsLoadedInProcess(qn_test::kVariantVc2005));
  }
  // The binding took a load reference of its own: the variant stays until the binding goes.
  EXPECT_TRUE(IsLoadedInProcess(qn_test::kVariantDebug));
  api.reset();
  EXPECT_FALSE(IsLoadedInProcess(qn_test::kVariantDebug));
  // Both bindings were given the recorder's path, yet it was never mapped: a preferred variant
  // replaces the path and is not loaded in addition to it.
  EXPECT_FALSE(IsLoadedInProcess(qn_test::kRecorder));
}

TEST(QnApiLoader, EachLoadingObjectHoldsItsOwnReference) {
  auto first = std::make_unique<qnApi>(qn_test::kRecorderWide.c_str());
  qnApi second(qn_test::kRecorderWide.c_str());
  { qnApi neverLoaded(qn_test::kRecorderWide.c_str()); }
  EXPECT_EQ(first->qnApiAssembly_Create(), 1);
  EXPECT_EQ(second.qnApiAssembly_Create(), 1);
  // Destroying the first binding gives back one reference of two. If the bindings shared a single
  // reference, the next call would jump into unmapped code.
  first.reset();
  // Still mapped and callable through the other object.
  EXPECT_TRUE(second.qnApiAssembly_Destroy(1));
  // One log shows the calls of both bindings, because both reach the same mapped library.
  EXPECT_EQ(qn_test::StubCalls(), "Create();Create();Destroy(1);");
  // The first Unload gives back the last reference and says true. The second has nothing to give
  // back and says false, so one binding cannot release a reference twice.
  EXPECT_TRUE(second.Unload());
  EXPECT_FALSE(second.Unload());
  EXPECT_FALSE(IsLoadedInProcess(qn_test::kRecorder));
  // The next call loads again.
  EXPECT_EQ(second.qnApiAssembly_Create(), 1);
  EXPECT_TRUE(second.IsLoaded());
  // Load reports whether this very call loaded the library, so it is false for a binding that is
  // loaded already. That result alone does not mean that the library is unavailable.
  EXPECT_FALSE(second.Load());
}

TEST(QnApiLoader, WithoutTheLibraryEveryMemberGivesItsFailureValueAndTheNextCallLoadsAgain) {
  qn_test::scoped_tmpdir tmp;
  // Nothing exists at this path until the copy near the end of the test, so every call in the
  // table runs without a library.
  const std::filesystem::path later = tmp.path() / "libqnApiLater.so";
  qnApi api(later.wstring().c_str());
  wchar_t buffer[16] = L"x";
  double matrix[16] = {};
  // The odd start value shows whether a failed GetRotation leaves the caller's variable alone:
  // view must still be -5 afterwards. The answers text follows the opposite rule, and its "old"
  // must be gone after the failure.
  int view = -5;
  std::wstring answers = L"old";
  // Each entry is true when its member gave the failure value of its kind: -1 for created or
  // cloned assemblies and transformations, 0 for products, scenes and preview results, null for
  // pointers, false for the yes-or-no members. The lambdas capture by reference, so they all use
  // the one binding and the locals above.
  const std::vector<std::pair<const char*, std::function<bool()>>> failures = {
      {"Create", [&] { return api.qnApiAssembly_Create() == -1; }},
      {"Clone", [&] { return api.qnApiAssembly_Clone(1) == -1; }},
      {"Destroy", [&] { return !api.qnApiAssembly_Destroy(1); }},
      {"Clear", [&] { return !api.qnApiAssembly_Clear(1); }},
      {"SetLanguage", [&] { return !api.qnApiAssembly_SetLanguage(1, "ger", "DE"); }},
      {"AddProduct", [&] { return api.qnApiAssembly_AddProduct(1, L"m", nullptr) == 0; }},
      {"AddProductUnordered", [&] { return api.qnApiAssembly_AddProduct(1, L"m", L"a=1|", true) == 0; }},
      {"AddLibraryProduct", [&] { return api.qnApiAssembly_AddLibraryProduct(1, L"l", L"m", nullptr) == 0; }},
      {"Assign", [&] { return !api.qnApiAssembly_ProductAssignTransformation(1, 2, 0); }},
      {"GetScene", [&] { return api.qnApiAssembly_GetScene(1) == 0; }},
      {"GetScenePHL", [&] { return api.qnApiAssembly_GetScene_PHL_StandardView(1, 2, false) == 0; }},
      {"GetScenePHL2", [&] { return api.qnApiAssembly_GetScene_PHL_StandardView2(1, 2, false, 1) == 0; }},
      {"GetSceneNonStd", [&] { return api.qnApiAssembly_GetScene_PHL_NonStandardView2(1, matrix, true, 0) == 0; }},
      {"GetQuestAnswList", [&] { return api.qnApiAssembly_GetQuestAnswList(1) == nullptr; }},
      {"SetQuestAnswList", [&] { return !api.qnApiAssembly_SetQuestAnswList(1, nullptr); }},
      {"GetAnswersText", [&] { return !api.GetAnswersText(1, answers) && answers.empty(); }},
      {"SetAnswers", [&] { return !api.SetAnswersText(1, L"a|"); }},
      {"SetAnswerAt", [&] { return !api.qnApiAssembly_SetAnswerAt(1, 0, L"1"); }},
      {"SaveAs", [&] { return !api.qnApiAssembly_SaveAs(1, L"/tmp/x.qna"); }},
      {"Transformation", [&] { return api.qnApiAssemblyTransformation_Create(1) == -1; }},
      {"Scaling", [&] { return !api.qnApiAssemblyTransformation_AddScaling(1, 0, 2.0); }},
      {"RotX", [&] { return !api.qnApiAssemblyTransformation_AddRotationAroundXAxis(1, 0, 90.0); }},
      {"Move", [&] { return !api.qnApiAssemblyTransformation_AddTranslation(1, 0, 1, 2, 3); }},
      {"XmlOpts", [&] { return !api.qnApiTools_Create_File_XmlOpts(1, L"o.xml"); }},
      {"ApiLanguage", [&] { return !api.qnApiTools_SetApiLanguage("ger", ""); }},
      {"ExpOpts", [&] { return !api.qnApiTools_Create_File_ExpOpts(1, nullptr, L""); }},
      {"ToolsPHL", [&] { return !api.qnApiTools_GetScene_PHL_StandardView2(1, 2, 1, false, 1); }},
      {"Preview2D", [&] { return api.CreatePreview2D(1, 0, 0, 10, 10) == 0; }},
      {"Preview2DScene", [&] { return !api.SetPreview2DScene(1, 1, true); }},
      {"Preview2DCaption", [&] { return api.SetPreview2DMenuCaption(1, 32769, L"x") == 0; }},
      {"Preview2DStatus", [&] { return api.qnApiPreView2D_Get_Menu_Command_Status(1, 32769) == 0; }},
      {"Preview3D", [&] { return api.qnApiPreView3D_Create(1, 0, 0, 10, 10) == 0; }},
      {"Preview3DIso", [&] { return !api.qnApiPreView3D_View_Iso(1); }},
      {"Rotation", [&] { return !api.qnApiPreView3D_View_GetRotation(1, &view, matrix) && view == -5; }},
      {"Axes", [&] { return api.qnApiPreView3D_Set_Show_Coordinate_Axes(1, true) == 0; }},
      {"Preview3DCommand", [&] { return api.qnApiPreView3D_Call_Menu_Command(1, 32840) == 0; }},
      {"GetNaming", [&] { return !api.qnApiExports_GetNaming(0, buffer, 16); }},
      {"IsExisting", [&] { return !api.qnApiExports_GetIsExisting(L"PNG"); }},
      {"HasOptions", [&] { return !api.qnApiExports_GetHasOptions(L"PNG"); }},
      {"ShowOptions", [&] { return !api.qnApiExports_ShowOptions2(L"PNG", 1, false); }},
      {"DoExport", [&] { return !api.qnApiExports_DoExport2(L"PNG", 1); }},
      {"SetValue", [&] { return !api.qnApiExports_SetValue(L"PNG", L"WIDTH", L"10"); }},
      {"GetValue", [&] { return api.qnApiExports_GetValue(L"PNG", L"WIDTH") == nullptr; }},
      {"WriteOptions", [&] { return !api.qnApiExports_WriteOptions(L"PNG", L"o.xml", false); }},
      {"HideInternal", [&] { return !api.qnApiExports_SetHideInternalFormats(true); }},
      {"WriteDirect", [&] { return !api.qnApiExports_WriteDirect2(1, L"o.xml", L""); }},
  };
  for (const auto& [name, failed] : failures) EXPECT_TRUE(failed()) << name;
  EXPECT_FALSE(api.IsLoaded());
  EXPECT_EQ(api.GetFunction("qnApiAssembly_Create"), nullptr);

  // Installed later, the library is picked up by the next call.
  std::filesystem::copy_file(qn_test::kRecorder, later);
  // After all those failed attempts the same object loads successfully, so a failure must not be
  // remembered. Caching it would force callers to build a new binding once the library has been
  // installed.
  EXPECT_EQ(api.qnApiAssembly_Create(), 1);
  EXPECT_TRUE(api.IsLoaded());
  EXPECT_NE(api.GetFunction("qnApiAssembly_Create"), nullptr);
  // With the library loaded, null can only come from the name itself: an empty or null name yields
  // no function.
  EXPECT_EQ(api.GetFunction(""), nullptr);
  EXPECT_EQ(api.GetFunction(nullptr), nullptr);
}

TEST(QnApiLoader, AMissingExportFailsOnlyItsOwnCall) {
  qnApi api(qn_test::kRecorderWide.c_str());
  // The unordered export is missing: a non-empty selection fails, an empty one takes the plain export.
  EXPECT_EQ(api.qnApiAssembly_AddProduct(1, L"shaft", L"D=20|", true), 0);
  // The library-file variant keeps the same rule: with a selection and the unordered flag set, it
  // gives 0 and does not fall back to the ordered export.
  EXPECT_EQ(api.qnApiAssembly_AddLibraryProduct(1, L"parts.qnl", L"shaft", L"D=20|", true), 0);
  EXPECT_EQ(api.qnApiAssembly_AddProduct(1, L"shaft", L"", true), 1000001);
  EXPECT_EQ(api.qnApiAssembly_AddProduct(1, L"shaft", L"D=20|", false), 1000001);
  // This export is missing from the recorder too. The Create that follows still works, so a lookup
  // that fails must not mark the whole binding as unusable.
  EXPECT_EQ(api.qnApiPreView3D_Create(1, 0, 0, 10, 10), 0);
  EXPECT_EQ(api.qnApiAssembly_Create(), 1);
  // Only three calls arrived. The failed ones left no trace, which proves that the answers were
  // not quietly passed on as an ordered selection.
  EXPECT_EQ(qn_test::StubCalls(), "AddProduct(1,shaft,);AddProduct(1,shaft,D=20|);Create();");
}

TEST(QnApiLoader, ReadsOnlyTheResultBitsEachFunctionDefines) {
  qnApi api(qn_test::kRecorderWide.c_str());
  // The results are made to differ between the low bits and the whole word. 0x18000 has the low
  // half 0x8000, which is -32768 as a signed 16-bit number and counts as no; 0x10001 has the low
  // half 1 and counts as yes. SetValue is narrower: 0x100 would be 256 in 16 bits, but its low
  // byte is 0, so the answer is no.
  EXPECT_TRUE(api.qnApiAssembly_Destroy(1));
  EXPECT_FALSE(api.qnApiAssembly_Destroy(99));                          // 0x10000: low 16 bits zero
  EXPECT_FALSE(api.qnApiExports_GetIs2D(L"DXF"));                       // 0x18000: low 16 bits negative
  EXPECT_TRUE(api.qnApiExports_GetIs3D(L"STL"));                        // 0x10001
  EXPECT_FALSE(api.qnApiExports_WriteOptions(L"DXF", L"o", false));     // 0x20000: non-zero only above
  EXPECT_FALSE(api.qnApiExports_SetValue(L"DXF", L"K", L"\u00fcber"));  // 0x100: low byte zero
  EXPECT_EQ(qn_test::StubCalls(), "Destroy(1);Destroy(99);SetValue(DXF,K,?ber);");
  const wchar_t* value = api.qnApiExports_GetValue(L"DXF", L"K");
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, L"stub \u00e9");
}

TEST(QnApiLoader, HandsTextsAndOutValuesAcrossTheBoundary) {
  qnApi api(qn_test::kRecorderWide.c_str());
  // Eight characters are exactly enough for "Format2" with its terminating null, so the test also
  // covers a buffer without any room to spare.
  wchar_t name[8] = {};
  EXPECT_TRUE(api.qnApiExports_GetNaming(2, name, 8));
  EXPECT_STREQ(name, L"Format2");
  // Index 3 is past the recorder's last format. This false result is how a caller going through
  // the formats learns where they end.
  EXPECT_FALSE(api.qnApiExports_GetNaming(3, name, 8));

  std::wstring answers = L"old";
  EXPECT_TRUE(api.GetAnswersText(1, answers));
  EXPECT_EQ(answers, L"12.5|brass||");
  // Assembly 2 fails after writing part of the buffer: nothing of it is taken.
  EXPECT_FALSE(api.GetAnswersText(2, answers));
  // On failure the text is emptied rather than left at the earlier "12.5|brass||", so a caller
  // cannot mistake the previous assembly's answers for this one's.
  EXPECT_TRUE(answers.empty());

  int view = 0;
  double matrix[16] = {};
  EXPECT_TRUE(api.qnApiPreView3D_View_GetRotation(5, &view, matrix));
  EXPECT_EQ(view, 7);
  EXPECT_EQ(matrix[0], 2.0);
  // The view number is optional: with a null pointer the matrix is still asked for and the call
  // succeeds.
  EXPECT_TRUE(api.qnApiPreView3D_View_GetRotation(5, nullptr, matrix));
  EXPECT_EQ(qn_test::StubCalls(), "GetNaming(2,8);GetNaming(3,8);GetRotation(5);GetRotation(5);");
}
