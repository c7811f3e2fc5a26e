/*
 * Checks the state of an external start request: its defaults, what Reset clears or keeps, how
 * action words become codes, and how model entries reach an assembler. The plain request has no
 * assembler and drops model entries; the derived class below supplies one, so that entries and the
 * language code can be followed into it.
 */
#include "configurator/request/gui_external_start.h"

#include <gtest/gtest.h>

namespace {

// A request with an assembler, as an edition's request has one.
class RequestWithAssembler : public CGUIExternalStart {
 public:
  // The base constructor cannot reach this override, so the assembler has to be created here.
  RequestWithAssembler() { RequestWithAssembler::Reset(); }
  // Replacing the assembler discards its model entries and language code along with the request's
  // own values.
  void Reset() override {
    CGUIExternalStart::Reset();
    SetAssembler(std::make_unique<CVepAssembler>());
  }
};

CVepAssemblerModelEntry Model(const wchar_t* name) {
  CVepAssemblerModelEntry entry;
  entry.SetModelName(name);
  return entry;
}

}  // namespace

TEST(GUIExternalStart, FreshRequestIsEmptyAndClearsTheBillOfMaterials) {
  CGUIExternalStart request;
  EXPECT_EQ(request.GetStartType(), 0);
  EXPECT_EQ(request.GetAction(), 0);
  EXPECT_EQ(request.GetGuiLanguage(), -1);
  EXPECT_EQ(request.GetProductGroupId(), -1);
  EXPECT_TRUE(request.GetBomClear());
  EXPECT_EQ(request.GetAssembler(), nullptr);
  EXPECT_EQ(request.GetTarvikJobs().size(), 0);
}

TEST(GUIExternalStart, ResetKeepsBomFileAndLogSettings) {
  CGUIExternalStart request;
  request.SetBomFile(L"bom.xml");
  request.SetLoggingFile(L"run.log");
  request.SetLoggingLevel(L"INFO");
  request.SetArticleNumber(L"W-1020");
  request.SetStartType(CGUIExternalStart::SM_ARTNR);
  // False is the opposite of the default, so the later check for true shows that Reset restores
  // it.
  request.SetBomClear(false);
  request.SetHasParamErrors(true);
  request.GetTarvikJobs().Append(BatchGenEntry());
  request.Reset();
  EXPECT_EQ(request.GetBomFile(), L"bom.xml");
  EXPECT_EQ(request.GetLoggingFile(), L"run.log");
  EXPECT_EQ(request.GetLoggingLevel(), L"INFO");
  EXPECT_EQ(request.GetArticleNumber(), L"");
  EXPECT_EQ(request.GetStartType(), 0);
  EXPECT_TRUE(request.GetBomClear());
  EXPECT_FALSE(request.HasParamErrors());
  EXPECT_EQ(request.GetTarvikJobs().size(), 0);
}

TEST(GUIExternalStart, ParseAction) {
  struct Case {
    const wchar_t* text;
    int code;
  };
  // The whole word must match, in any letter case: "CREATE" gives 1, while "create " with its
  // trailing space gives 0 like an unknown word.
  for (const Case& c :
       {Case{L"create", 1}, Case{L"CREATE", 1}, Case{L"Clear", 2}, Case{L"write_qna", 3}, Case{L"write_attrib_list", 4},
        Case{L"write_qna_and_attrib_list", 5}, Case{L"write_driver_options", 6}, Case{L"clone", 7},
        Case{L"TarvikLite", 8}, Case{L"create ", 0}, Case{L"", 0}, Case{L"delete", 0}})
    EXPECT_EQ(CGUIExternalStart::ParseAction(c.text), c.code) << c.text;
}

TEST(GUIExternalStart, PlainRequestIgnoresModelEntries) {
  CGUIExternalStart request;
  request.AddModelEntry(Model(L"shaft"), false);
  request.SetGuiLanguage(106);
  EXPECT_EQ(request.GetAssembler(), nullptr);
  EXPECT_EQ(request.GetGuiLanguage(), 106);
}

TEST(GUIExternalStart, NamingArticleOrGroupDiscardsEarlierModelEntries) {
  RequestWithAssembler request;
  request.AddModelEntry(Model(L"first"), true);
  // An entry without a model name is not kept, hence one entry after two calls.
  request.AddModelEntry(Model(L""), true);
  ASSERT_EQ(request.GetAssembler()->GetModelEntries().size(), 1u);
  request.SetArticleNumber(L"W-1020");
  request.AddModelEntry(Model(L"after article"), true);
  // One entry, not two: setting the article number emptied the list, and entries added after it
  // are kept until the product group is set.
  ASSERT_EQ(request.GetAssembler()->GetModelEntries().size(), 1u);
  EXPECT_EQ(request.GetAssembler()->GetModelEntries()[0].GetModelName(), L"after article");
  request.SetProductGroupId(11);
  EXPECT_TRUE(request.GetAssembler()->GetModelEntries().empty());

  request.SetGuiLanguage(106);
  EXPECT_EQ(request.GetAssembler()->GetLanguageCode(), 106);
  request.Reset();
  EXPECT_TRUE(request.GetAssembler()->GetModelEntries().empty());
  EXPECT_EQ(request.GetAssembler()->GetLanguageCode(), -1);
}
