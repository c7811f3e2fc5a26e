// The disclaimer dialog over the demo catalogue's texts: what the box and OK store, and a dialog without
// GUI helper that keeps its template texts and stores nothing.
#include "configurator/services/ui/eula_dlg.h"

#include <gtest/gtest.h>

#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/vep_settings.h"
#include "qn_test_paths.h"

namespace {

class EulaDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(helper_.LoadDataContainer());
    ASSERT_TRUE(helper_.LoadCommonXml());
    helper_.SetLanguage(100);
    settings_ = helper_.GetSettings();
    ASSERT_NE(settings_, nullptr);
  }
  static void Tick(CEULADlg& dialog, bool checked) {
    dialog.GetAgreeBox()->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, CEULADlg::IdAgree);
    event.SetInt(checked ? 1 : 0);
    dialog.GetEventHandler()->ProcessEvent(event);
  }
  static void PressOk(CEULADlg& dialog) {
    wxCommandEvent event(wxEVT_BUTTON, CEULADlg::IdOk);
    dialog.GetEventHandler()->ProcessEvent(event);
  }

  CGUIHelper helper_{std::filesystem::path(QN_BINARY_DIR) / "bin"};
  CVepSettings* settings_ = nullptr;
};

TEST_F(EulaDlgTest, OkWithoutTheBoxClearsFirstStartButDoesNotAgree) {
  CEULADlg dialog;
  dialog.SetGUIHelper(&helper_);
  dialog.SetResourceId(128);
  dialog.InitDialog();
  EXPECT_EQ(dialog.GetTitle(), helper_.GetText(L"Text_Menu_Disclaimer"));
  EXPECT_EQ(dialog.GetTextBox()->GetValue(), helper_.GetText(L"Text_Disclaimer"));
  EXPECT_EQ(dialog.GetAgreeBox()->GetLabel(), helper_.GetText(L"Text_Agree"));
  EXPECT_FALSE(dialog.GetTextBox()->GetValue().empty());
  PressOk(dialog);
  EXPECT_FALSE(settings_->GetFirstStart());
  EXPECT_FALSE(settings_->GetEULAAgreed());
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
}

TEST_F(EulaDlgTest, TheBoxStoresItsLastState) {
  CEULADlg dialog;
  dialog.SetGUIHelper(&helper_);
  dialog.InitDialog();
  Tick(dialog, true);
  EXPECT_TRUE(settings_->GetEULAAgreed());
  Tick(dialog, false);
  EXPECT_FALSE(settings_->GetEULAAgreed());
  Tick(dialog, true);
  PressOk(dialog);
  EXPECT_TRUE(settings_->GetEULAAgreed());

  // Once it cannot be changed, the box shows checked and clicks store nothing.
  settings_->SetEULAAgreed(false);
  CEULADlg fixed;
  fixed.SetGUIHelper(&helper_);
  fixed.SetAgreementChangeable(false);
  fixed.InitDialog();
  EXPECT_TRUE(fixed.GetAgreeBox()->GetValue());
  EXPECT_FALSE(fixed.GetAgreeBox()->IsEnabled());
  Tick(fixed, true);
  EXPECT_FALSE(settings_->GetEULAAgreed());
}

TEST_F(EulaDlgTest, WithoutAGuiHelperTheTemplateTextsStayAndNothingIsStored) {
  CEULADlg dialog;
  dialog.InitDialog();
  EXPECT_EQ(dialog.GetTitle(), "Dialog");
  EXPECT_EQ(dialog.GetAgreeBox()->GetLabel(), "Check1");
  EXPECT_EQ(dialog.GetOkButton()->GetLabel(), "OK");
  EXPECT_TRUE(dialog.GetTextBox()->GetValue().empty());
  Tick(dialog, true);
  PressOk(dialog);
  EXPECT_FALSE(settings_->GetEULAAgreed());
  EXPECT_TRUE(settings_->GetFirstStart());
}

}  // namespace
