/*
 * Checks the objects that qnGUIHelper creates: a start request with its assembler, and settings
 * whose type follows the constructor's first argument. They are returned as base pointers, so
 * dynamic_cast shows the concrete type.
 */
#include "configurator/gui_helper/qn_gui_helper.h"

#include <gtest/gtest.h>

#include "configurator/kernel_client/qn_assembler.h"
#include "configurator/request/qn_gui_external_start.h"
#include "configurator/services/vep_settings.h"
#include "support/scoped_tmpdir.h"

namespace {

TEST(QnGUIHelper, EditionRequestBringsAFreshAssemblerAtEveryReset) {
  qn_test::scoped_tmpdir tmp;
  qnGUIHelper helper(true, tmp.path());
  CGUIExternalStart* request = helper.GetExternalStart();
  ASSERT_NE(dynamic_cast<qnGUIExternalStart*>(request), nullptr);
  auto* first = dynamic_cast<qnAssembler*>(request->GetAssembler());
  ASSERT_NE(first, nullptr);
  CVepAssemblerModelEntry entry;
  entry.SetModelName(L"a");
  request->AddModelEntry(entry, true);
  request->SetGuiLanguage(106);
  EXPECT_EQ(request->GetAssembler()->GetLanguageCode(), 106);
  // The model entry added above gives Reset something to clear. The assembler is fetched again
  // afterwards, because the earlier pointer may no longer be the current one.
  request->Reset();
  ASSERT_NE(dynamic_cast<qnAssembler*>(request->GetAssembler()), nullptr);
  EXPECT_TRUE(request->GetAssembler()->GetModelEntries().empty());
  EXPECT_EQ(helper.GetExternalStart(), request) << "the helper keeps its one request";
}

TEST(QnGUIHelper, SettingsFollowTheXmlChoice) {
  qn_test::scoped_tmpdir tmp;
  qnGUIHelper xml(true, tmp.path());
  EXPECT_NE(dynamic_cast<CVepSettingsXTP*>(xml.CreateSettings()), nullptr);
  qnGUIHelper plain(false, tmp.path());
  CVepSettings* settings = plain.CreateSettings();
  ASSERT_NE(settings, nullptr);
  // The null check above matters: a null pointer would pass this cast test as well.
  EXPECT_EQ(dynamic_cast<CVepSettingsXTP*>(settings), nullptr);
}

}  // namespace
