// The save dialogs whose chosen name the command completes (the format's extension added to a name typed
// without one) ask before the file that is written is replaced: "keepme" chosen where "keepme.stp" stands asks
// about "keepme.stp", and Cancel keeps it. Answered through the modal hook for every such dialog, and for the CAD
// export once more through GTK's own chooser, with the name typed into it and its OK pressed.
#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "configurator/bom/bom.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/services/vep_settings.h"
#include "support/shown_message_box.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

namespace {

constexpr char kQuestion[] = "qnReplaceWrittenFile";

class ReplaceQuestionTest : public ShellWindowsTest {
 protected:
  void SetUp() override {
    ShellWindowsTest::SetUp();
    // The library's save dialog is answered here like every other.
    unsetenv("QNLAB_API_NO_DIALOGS");
    folder_ = tmp_.path() / "out";
    fs::create_directories(folder_);
  }
  bool StartOnArticle() {
    if (!Start({L"-f=" + ToWide((fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml").string())}))
      return false;
    Config()->SetBomEnabled(false);  // no quantity asked before an export
    Helper()->GetSettings()->SetFormat3D(L"Step");
    // The library's option store lives as long as the process: the export asks for its file here.
    app_->GetQnHelper()->GetApi()->qnApiExports_SetValue(L"Step", L"TARGETFILE_ASK", L"true");
    return true;
  }
  CVepViewer_Doc* Document() { return Frame()->GetActiveDocument(); }

  // The replace question: its text is kept, and it is answered with `replace_`.
  bool Question(wxDialog* shown) {
    auto* box = dynamic_cast<wxMessageDialog*>(shown);
    if (box == nullptr || box->GetName() != kQuestion) return false;
    questions_.push_back((box->GetMessage() + " " + box->GetExtendedMessage()).utf8_string());
    return true;
  }
  // Save dialogs take "keepme" in the folder the first time and are cancelled after; the replace question is
  // answered with `replace_`; other boxes are agreed to.
  void AnswerThroughTheHook() {
    dialogs_.answer = [this](wxDialog* shown) {
      if (auto* save = dynamic_cast<wxFileDialog*>(shown)) {
        if (saveDialogs_++ > 0) return int(wxID_CANCEL);
        save->SetPath(wxString::FromUTF8((folder_ / "keepme").string()));
        return int(wxID_OK);
      }
      if (Question(shown)) return int(replace_ ? wxID_YES : wxID_NO);
      return int(wxID_OK);
    };
  }
  void Run(const std::function<void()>& command) {
    questions_.clear();
    saveDialogs_ = 0;
    command();
    qn_test::pump_a_little(50);
  }

  fs::path folder_;
  std::vector<std::string> questions_;
  int saveDialogs_ = 0;
  bool replace_ = false;
};

TEST_F(ReplaceQuestionTest, EachSaveDialogAsksAboutTheFileWritten) {
  ASSERT_TRUE(StartOnArticle());
  // The order file is made of the bill's entries.
  CBOMEntry entry;
  entry.articleData.SetOrderNumber(L"W-1020");
  entry.quantity = 1;
  Document()->GetBom()->GetEntries().push_back(entry);
  const struct {
    const char* name;
    const char* written;
    std::function<void()> run;
  } dialogs[] = {
      {"CAD 3D export", "keepme.stp", [this] { Frame()->ExportCAD(); }},
      {"data sheet", "keepme.pdf", [this] { Frame()->OnSavePdf3D(); }},
      {"configuration", "keepme.vco", [this] { Document()->SaveConfiguration(); }},
      {"bill, save as", "keepme.xml", [this] { Document()->SaveListAs(); }},
      {"bill, as text file", "keepme.txt", [this] { Document()->OnExportBomAsText(); }},
      {"bill, order file", "keepme.dat", [this] { Document()->OnExportVaroletBom(); }},
  };
  AnswerThroughTheHook();
  for (const auto& dialog : dialogs) {
    SCOPED_TRACE(dialog.name);
    const fs::path written = folder_ / dialog.written;
    std::ofstream(written) << "old";

    // Cancel keeps the file and goes back to the dialog (cancelled there).
    replace_ = false;
    Run(dialog.run);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_NE(questions_[0].find(std::string("“") + dialog.written + "”"), std::string::npos) << questions_[0];
    EXPECT_NE(questions_[0].find("“out”"), std::string::npos) << questions_[0];
    EXPECT_EQ(ReadText(written), "old");
    EXPECT_EQ(saveDialogs_, 2);
    EXPECT_FALSE(fs::exists(folder_ / "keepme"));

    // Replace lets it be written.
    replace_ = true;
    Run(dialog.run);
    EXPECT_EQ(questions_.size(), 1u);
    EXPECT_NE(ReadText(written), "old");

    // Nothing there: nothing asked.
    fs::remove(written);
    Run(dialog.run);
    EXPECT_TRUE(questions_.empty());
    EXPECT_TRUE(fs::exists(written));
    EXPECT_EQ(saveDialogs_, 1);
    EXPECT_FALSE(fs::exists(folder_ / "keepme"));
  }
}

// GTK's own question looks at the name typed; the dialog's names the file written, over the open chooser,
// whose Cancel keeps the chooser open. A file "keepme" standing there is not asked about: it is not written.
TEST_F(ReplaceQuestionTest, TheChooserAsksAboutTheFileTheExportWrites) {
  ASSERT_TRUE(StartOnArticle());
  std::ofstream(folder_ / "keepme") << "typed";
  std::ofstream(folder_ / "keepme.stp") << "old";
  // A question of GTK's own would wait for a user: it is counted and cancelled.
  int gtkQuestions = 0;
  const guint watch = g_timeout_add(
      100,
      [](gpointer count) {
        GList* windows = gtk_window_list_toplevels();
        for (GList* window = windows; window != nullptr; window = window->next) {
          if (GTK_IS_MESSAGE_DIALOG(window->data) && gtk_widget_get_visible(GTK_WIDGET(window->data))) {
            ++*static_cast<int*>(count);
            gtk_dialog_response(GTK_DIALOG(window->data), GTK_RESPONSE_CANCEL);
          }
        }
        g_list_free(windows);
        return gboolean(G_SOURCE_CONTINUE);
      },
      &gtkQuestions);
  wxFileDialog* chooser = nullptr;
  dialogs_.answer = [&](wxDialog* shown) {
    if (auto* save = dynamic_cast<wxFileDialog*>(shown)) {
      // The hook hears a file dialog that runs twice (its own ShowModal and the dialog's): OK is pressed once.
      if (save == chooser) return int(wxID_NONE);
      chooser = save;
      // The file's whole name typed and OK pressed, as a user does; pressed again while the chooser has not
      // answered yet (it may still be loading its folder), never waiting for ever.
      save->CallAfter([this, save] {
        auto* widget = GTK_FILE_CHOOSER(save->GetHandle());
        const std::size_t asked = questions_.size();
        const auto answered = [&] { return !save->IsModal() || questions_.size() > asked; };
        for (int press = 0; press < 20 && !answered(); ++press) {
          gtk_file_chooser_set_current_name(widget, (folder_ / "keepme").c_str());
          gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
          qn_test::pump_until(answered, 1);
        }
        if (!answered()) {
          ADD_FAILURE() << "the chooser did not answer its OK";
          gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
        }
      });
      return int(wxID_NONE);
    }
    if (Question(shown)) {
      // The chooser stays open behind the question; Cancel is pressed on it then.
      if (!replace_ && chooser != nullptr)
        chooser->CallAfter([chooser] { gtk_dialog_response(GTK_DIALOG(chooser->GetHandle()), GTK_RESPONSE_CANCEL); });
      return int(replace_ ? wxID_YES : wxID_NO);
    }
    return int(wxID_OK);
  };

  replace_ = false;
  Run([this] { Frame()->ExportCAD(); });
  chooser = nullptr;
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_NE(questions_[0].find("“keepme.stp”"), std::string::npos) << questions_[0];
  EXPECT_EQ(ReadText(folder_ / "keepme.stp"), "old");
  EXPECT_EQ(ReadText(folder_ / "keepme"), "typed");

  replace_ = true;
  Run([this] { Frame()->ExportCAD(); });
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_NE(ReadText(folder_ / "keepme.stp"), "old");
  EXPECT_EQ(ReadText(folder_ / "keepme"), "typed");
  EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(0).utf8_string(), "Saved as " + (folder_ / "keepme.stp").string());
  g_source_remove(watch);
  EXPECT_EQ(gtkQuestions, 0) << "GTK asked about the name typed";
}

// The question as it shows: titled as the chooser it belongs to, Cancel before Replace as in GTK's own question,
// and Cancel (the box closed too) keeps the file.
TEST_F(ReplaceQuestionTest, TheQuestionIsTitledAsItsChooserWithCancelBeforeReplace) {
  ASSERT_TRUE(StartOnArticle());
  const fs::path written = folder_ / "keepme.vco";
  std::ofstream(written) << "old";
  wxString chooserTitle;
  qn_test::shown_message_box box;
  std::vector<std::string> buttons;  // from left to right
  box.response = GTK_RESPONSE_DELETE_EVENT;
  box.shown = [&](GtkWidget* window) {
    std::vector<std::pair<int, std::string>> placed;
    for (int response : {GTK_RESPONSE_YES, GTK_RESPONSE_NO, GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL}) {
      GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), response);
      if (button == nullptr) continue;
      GtkAllocation place;
      gtk_widget_get_allocation(button, &place);
      placed.emplace_back(place.x, gtk_button_get_label(GTK_BUTTON(button)));
    }
    std::sort(placed.begin(), placed.end());
    for (const auto& [x, label] : placed) buttons.push_back(label);
  };
  dialogs_.answer = [&](wxDialog* shown) {
    if (auto* save = dynamic_cast<wxFileDialog*>(shown)) {
      if (saveDialogs_++ > 0) return int(wxID_CANCEL);
      chooserTitle = save->GetMessage();
      save->SetPath(wxString::FromUTF8((folder_ / "keepme").string()));
      return int(wxID_OK);
    }
    if (!Question(shown)) return int(wxID_OK);
    g_timeout_add(50, qn_test::measure_and_answer_box, &box);
    return int(wxID_NONE);
  };
  Run([this] { Document()->SaveConfiguration(); });
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_FALSE(chooserTitle.empty());
  EXPECT_EQ(box.title, chooserTitle.utf8_string());
  const auto gtk = [](const char* label) { return std::string(g_dgettext("gtk30", label)); };
  EXPECT_EQ(buttons, (std::vector<std::string>{gtk("_Cancel"), gtk("_Replace")}));
  EXPECT_EQ(ReadText(written), "old");
}

}  // namespace
