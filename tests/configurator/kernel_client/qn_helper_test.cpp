// The kernel client helper against the recording stand-in: answers texts and question searches on the
// library's list, the language codes handed over, export target files, and what the helper reads from a
// scene without the library.
#include "configurator/kernel_client/qn_helper.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "configurator/kernel_client/qn_api.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "support/german_numbers.h"
#include "support/scoped_env.h"
#include "tests/configurator/kernel_client/stub_library.h"

namespace {

// Drives qnHelper over a binding it borrows from the fixture, and calls its static members
// directly on question lists and scenes that need no library. The binding is declared before the
// helper that takes its address, so it is built first and destroyed last. Recorder assembly 1 has
// a question list and assembly 3 has none, which gives the lookups a case that succeeds and one
// that fails. The remaining tests build their own objects to show who owns the binding and how
// attributes are read from a scene in memory.
class QnHelperStub : public ::testing::Test {
 protected:
  qnlab::qnApi api{qn_test::kRecorderWide.c_str()};
  qnHelper helper{&api};
};

qnQuestAnswItem ValueItem(const char16_t* question, const char16_t* value) {
  qnQuestAnswItem item;
  item.init_value(question, qn_wstring(value), {}, {}, {}, false);
  return item;
}

}  // namespace

TEST_F(QnHelperStub, BuildsValueAndIndexFormsWithTheDecimalPointUnderAGermanLocale) {
  const qn_test::german_numbers german;
  // Taken after the German locale is set, and copied because a later setlocale call may overwrite
  // the text behind the returned pointer. The comparison further down shows that building the
  // texts left the locale as it was.
  const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
  // Value form: each current answer's value, headings included; a list the library does not give is "".
  EXPECT_EQ(helper.GetAnswersText(1), L"12.5|brass||");
  EXPECT_EQ(helper.GetAnswersText(3), L"");
  // Index form: the selected index of a choice, "0" for every other kind.
  EXPECT_EQ(qnHelper::MakeAnswersText(api.qnApiAssembly_GetQuestAnswList(1)), L"0|1|0|");
  EXPECT_EQ(qnHelper::MakeAnswersText(nullptr), L"");
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numeric);

  // The language has to be set before the list is read, since the answers are wanted in that
  // language. Code 107 goes out as "ger" with the country "CH", first to the library and then to
  // the assembly.
  EXPECT_EQ(helper.GetAnswersTextForLanguage(107, 1), L"12.5|brass||");
  EXPECT_EQ(qn_test::StubCalls(), "SetApiLanguage(ger,CH);SetLanguage(1,ger,CH);");
}

TEST_F(QnHelperStub, FindsQuestionsByExactPlainTextOrAnswerValue) {
  // Name and label searches count from 0 and give -1 for no match, so the 0 for "12.5" below is a
  // hit on the first question. Letter case matters in both.
  EXPECT_EQ(helper.FindQuestionByName(L"Material", 1), 1);
  EXPECT_EQ(helper.FindQuestionByName(L"material", 1), -1);
  EXPECT_EQ(helper.FindQuestionByName(L"Material", 3), -1);  // no list
  EXPECT_EQ(helper.FindQuestionByLabel(L"12.5", 1), 0);
  EXPECT_EQ(helper.FindQuestionByLabel(L"brass", 1), 1);
  EXPECT_EQ(helper.FindQuestionByLabel(L"Brass", 1), -1);
  // This search counts from 1 and gives 0 for none, unlike the two above: 3 is the last of the
  // three questions. Treating its result as an index from 0 would pick the wrong question.
  EXPECT_EQ(qnHelper::FindInternalParametersQuestion(api.qnApiAssembly_GetQuestAnswList(1)), 3);

  qnQuestAnswList list;
  // Letter case is ignored here, but the spelling must match otherwise: the space in "internal
  // parameters" further down is enough to miss.
  list.add(ValueItem(u"INTERNALparameters", u""));
  EXPECT_EQ(qnHelper::FindInternalParametersQuestion(&list), 1);
  list.clear();
  list.add(ValueItem(u"internal parameters", u""));
  EXPECT_EQ(qnHelper::FindInternalParametersQuestion(&list), 0);
  EXPECT_EQ(qnHelper::FindInternalParametersQuestion(nullptr), 0);
}

TEST_F(QnHelperStub, HandsTheLanguageCodesOfAProgramLanguage) {
  struct Case {
    bool assemblyOnly;
    int code;
    int assembly;
    const char* calls;
  } cases[] = {
      {false, 106, 1, "SetApiLanguage(ger,);SetLanguage(1,ger,);"},
      {false, 107, -1, "SetApiLanguage(ger,CH);"},
      // A negative code resets the library's own language and leaves every assembly alone.
      {false, -1, 1, "SetApiLanguage(,);"},
      {true, 109, 1, "SetLanguage(1,fre,);"},
      {true, 109, -1, ""},
      {true, -1, 1, ""},
  };
  for (const Case& c : cases) {
    // True is expected in every row, even where the log stays empty. Having nothing to set,
    // because of a negative code or no assembly, is not a failure.
    EXPECT_TRUE(c.assemblyOnly ? helper.SetAssemblyLanguage(c.code, c.assembly)
                               : helper.SetLanguage(c.code, c.assembly));
    EXPECT_EQ(qn_test::StubCalls(), c.calls) << c.code << " " << c.assembly;
  }
  EXPECT_EQ(qnHelper::GetKernelVersion(), L"2.8.19.9");
}

TEST_F(QnHelperStub, SetsTheTargetFileInTheEnvironmentAndTheFormat) {
  qn_test::scoped_env env({"VRD_INIT_FILENAME"});
  // Without this a value inherited from the caller's environment would make the null check below
  // fail.
  unsetenv("VRD_INIT_FILENAME");
  // An empty file name stops everything: the variable stays unset and the format gets no
  // TARGETFILE, even though a format is named.
  helper.SetExportTargetFile(L"", L"DXF");
  EXPECT_EQ(std::getenv("VRD_INIT_FILENAME"), nullptr);
  helper.SetExportTargetFile(L"/out/part \u00fc.dxf", L"");
  EXPECT_STREQ(std::getenv("VRD_INIT_FILENAME"), "/out/part \xC3\xBC.dxf");
  EXPECT_EQ(qn_test::StubCalls(), "");
  helper.SetExportTargetFile(L"/out/b.dxf", L"DXF");
  EXPECT_STREQ(std::getenv("VRD_INIT_FILENAME"), "/out/b.dxf");
  EXPECT_EQ(qn_test::StubCalls(), "SetValue(DXF,TARGETFILE,/out/b.dxf);");
}

TEST_F(QnHelperStub, AsksForEveryFormatAndReadsTheFormatKinds) {
  helper.EnumerateExportFormats();
  // The formats are asked for by rising index until one is refused. The recorder names 0 to 2, so
  // index 3 is the refusal that ends the loop.
  EXPECT_EQ(qn_test::StubCalls(), "GetNaming(0,5000);GetNaming(1,5000);GetNaming(2,5000);GetNaming(3,5000);");
  EXPECT_TRUE(helper.IsExport3D(L"STL"));
  EXPECT_FALSE(helper.IsExport2D(L"DXF"));
}

TEST_F(QnHelperStub, WritersDoNothingWithoutSceneFileOrSize) {
  // Each call breaks a single condition: no scene, no file name, zero width or negative height.
  // The empty log at the end shows that they are refused before any export option is touched.
  EXPECT_FALSE(helper.WritePng(0, L"/tmp/a.png", 10, 10));
  EXPECT_FALSE(helper.WritePng(1, L"", 10, 10));
  EXPECT_FALSE(helper.WritePng(1, L"/tmp/a.png", 0, 10));
  EXPECT_FALSE(helper.WritePng(1, L"/tmp/a.png", 10, -1));
  EXPECT_FALSE(helper.WriteDxfR12(0, L"/tmp/a.dxf"));
  EXPECT_FALSE(helper.WritePdf3D(1, L""));
  EXPECT_EQ(qn_test::StubCalls(), "");
}

TEST(QnHelper, OwnsOnlyTheBindingItMade) {
  qnHelper own;
  ASSERT_NE(own.GetApi(), nullptr);
  EXPECT_NE(dynamic_cast<qnlab::qnApi_internal*>(own.GetApi()), nullptr);
  qnlab::qnApi api(qn_test::kRecorderWide.c_str());
  {
    qnHelper borrowing(&api);
    EXPECT_EQ(borrowing.GetApi(), &api);
    // The helper lets go of the binding it made and now points at a borrowed one. It was declared
    // before that binding and so is destroyed after it, which means its destructor must leave the
    // pointer alone.
    own.BorrowApi(&api);
    EXPECT_EQ(own.GetApi(), &api);
  }
  EXPECT_EQ(api.qnApiAssembly_Create(), 1);
}

TEST(QnHelper, ReadsModelAttributesWithoutTheLibrary) {
  using namespace qnlab;
  qnGeomScene scene;
  auto* part = new qnGeomPart(&scene);
  // The three descriptions test the search order: the first matches but is empty and is passed
  // over, the second supplies "Flange DN50", and the third comes too late.
  part->add_attribute(new qnGeomAttribute(u"Description", u""));
  part->add_attribute(new qnGeomAttribute(u"DESCRIPTION", u"Flange DN50"));
  part->add_attribute(new qnGeomAttribute(u"description", u"later"));
  part->add_attribute(new qnGeomAttribute(u"Weight", u"2.5", 0, 0, u"U9240F2DA-1125-4447-82D3-01140A7D8E2A"));
  scene.get_product_list()->add(part);
  scene.add_component(part, nullptr);
  // A scene handle is simply the scene's address as an integer, so a scene built here can stand
  // where one from the library would. A handle of 0 means no scene and gives an empty text below.
  const auto handle = reinterpret_cast<std::intptr_t>(&scene);

  // The first match with a value, names in any ASCII letter case.
  EXPECT_EQ(qnHelper::GetModelAttributeText(handle, L"Description"), L"Flange DN50");
  EXPECT_EQ(qnHelper::GetModelAttributeText(handle, L"weight"), L"2.5");
  EXPECT_EQ(qnHelper::GetModelAttributeText(handle, L"Colour"), L"");
  EXPECT_EQ(qnHelper::GetModelAttributeText(0, L"Weight"), L"");
  EXPECT_EQ(qnHelper::GetModelAttributeText(handle, L""), L"");

  qnGeomAttributeList attributes;
  qnHelper::WalkSceneProducts(&scene, &attributes);
  // The walk collects all four attributes, the empty one included, in the order they were added.
  // The index 3 used next is therefore the weight and 0 the empty description.
  ASSERT_EQ(attributes.size(), 4);
  EXPECT_EQ(qnHelper::IsInternalParameter(attributes.get_attribute(3)), 16);
  // This attribute was made without an identifier and has no value, yet it is recognised, so
  // neither is required. Null is accepted and gives 0.
  EXPECT_EQ(qnHelper::IsInternalParameter(attributes.get_attribute(0)), 4);
  EXPECT_EQ(qnHelper::IsInternalParameter(nullptr), 0);
}
