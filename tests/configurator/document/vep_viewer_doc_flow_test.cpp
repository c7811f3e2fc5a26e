// One user's way through the configuration document, end to end on the demo catalogue and its models
// run by our kernel library, in German: choose a product group, configure the article, save the
// configuration, add it to the bill with its picture, save the bill; then, in a new document, open both
// again and find the same configuration, the same bill entry and a picture made for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "configurator/bom/bom.h"
#include "configurator/catalogue/records/productgroup.h"
#include "tests/configurator/document/demo_document_fixture.h"

using VepViewerDocFlow = qn_test::demo_document;

TEST_F(VepViewerDocFlow, ConfigurationAndBillSurviveSavingAndReopening) {
  app.helper.SetLanguage(106);
  app.helper.GetDataContainer()->SetBomFromCatalogue(1);
  Open();
  doc->SelectProductgroup(Group(21), true);
  ASSERT_TRUE(doc->SetAnswer(L"80", 0, Question(u"DN")));
  ASSERT_TRUE(doc->SetAnswer(L"FF", 1, Question(u"FACE")));
  const std::wstring answers = doc->GetAnswersText();
  app.ui.paths = {Path("flange.vco"), Path("order.xml")};
  doc->SaveConfiguration();
  doc->AddToBom(3);
  doc->OnListSaveAs();
  ASSERT_EQ(doc->GetBom()->GetEntries().size(), 1u);
  const CBOMEntry added = doc->GetBom()->GetEntries()[0];
  EXPECT_EQ(added.articleData.GetOrderNumber(), L"F-3080");
  ASSERT_EQ(doc->GetTemporaryPictures().size(), 1u);
  const std::wstring firstPicture = doc->GetTemporaryPictures()[0];

  // Closing the document takes its pictures with it.
  Open();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(firstPicture)));
  app.ui.answers = {CVepDocumentUi::IdYes};
  app.ui.paths = {Path("flange.vco"), Path("order.xml")};
  doc->OnOpenConfiguration();
  EXPECT_EQ(doc->GetCurrentProductgroup()->GetPgId(), 21);
  EXPECT_EQ(doc->GetAnswersText(), answers);
  doc->OpenList();
  ASSERT_EQ(doc->GetBom()->GetEntries().size(), 1u);
  CBOMEntry& reopened = doc->GetBom()->GetEntries()[0];
  EXPECT_EQ(reopened.articleData.GetOrderNumber(), L"F-3080");
  EXPECT_EQ(reopened.length, added.length);
  EXPECT_EQ(reopened.quantity, 3);
  EXPECT_EQ(reopened.modparameters, answers);

  // The entry's picture is made from its own article model and answers.
  doc->CreateBomPreviewImages();
  const std::wstring picture = doc->GetBom()->GetEntries()[0].GetPreviewFile();
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(qn_test::read_bytes(std::filesystem::path(picture)).substr(1, 3), "PNG");
}
