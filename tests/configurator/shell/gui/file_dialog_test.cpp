// The file dialogs leave nothing behind that acts on GTK's chooser once it is gone: the bill's save and
// open dialogs and the kernel library's save dialog of an export. The chooser's folder lookup, late on a
// busy machine, keeps a closed chooser alive for a while; the test plays such a lookup, holding the chooser
// until a little after the chooser's own timer is due, so that a timer still pending when the dialog goes
// reaches the destroyed chooser without any load.
#include "platform/file_dialog/file_dialog.h"

#include <gtk/gtk.h>

#include "configurator/services/vep_settings.h"
#include "configurator/shell/shell_ids.h"
#include "tests/configurator/shell/gui/shell_fixture.h"

namespace {

// Counts GTK's criticals while it lives.
class GtkCriticals {
 public:
  GtkCriticals()
      : handler_(g_log_set_handler(
            "Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
            [](const gchar*, GLogLevelFlags, const gchar*, gpointer count) { ++*static_cast<int*>(count); }, &count)) {}
  ~GtkCriticals() { g_log_remove_handler("Gtk", handler_); }
  GtkCriticals(const GtkCriticals&) = delete;
  GtkCriticals& operator=(const GtkCriticals&) = delete;
  int count = 0;

 private:
  guint handler_;
};

class FileDialogTest : public ShellWindowsTest {};

TEST_F(FileDialogTest, AClosedChooserIsLeftAlone) {
  unsetenv("QNLAB_API_NO_DIALOGS");  // the kernel library asks for the export's file itself
  ASSERT_TRUE(Start({L"-f=" + ToWide((fs::path(QN_SOURCE_DIR) / "demo" / "start" / "open_W-1020.xml").string())}));
  Helper()->GetSettings()->SetFormat3D(L"STL");
  Config()->SetBomEnabled(false);  // no quantity asked
  const fs::path chosen = tmp_.path() / "chosen";
  fs::create_directories(chosen);
  const fs::path target = tmp_.path() / "bill.xml";
  std::ofstream(target) << "<bill/>";
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"bill saved",
       [&] {
         std::wstring path = ToWide(target.string());
         EXPECT_TRUE(app_->AskSaveFile(L"Bill (*.xml)|*.xml||", path));
       }},
      {"bill opened",
       [&] {
         std::wstring path = ToWide(target.string());
         EXPECT_TRUE(app_->AskOpenFile(L"Bill (*.xml)|*.xml||", path));
       }},
      {"export",
       [&] {
         wxCommandEvent event(wxEVT_MENU, shell_ids::ID_CAD3D);
         event.SetEventObject(Frame());
         Frame()->ProcessWindowEvent(event);
         EXPECT_TRUE(fs::exists(chosen / "shaft.stl"));
         // The library proposes the folder saved to last while it exists: other tests meet its first proposal.
         fs::remove_all(chosen);
       }},
  };
  for (const Case& c : cases) {
    bool held = false;
    dialogs_.answer = [&](wxDialog* shown) {
      auto* chooser = dynamic_cast<wxFileDialog*>(shown);
      if (chooser == nullptr) return int(wxID_OK);
      if (chooser->HasFlag(wxFD_SAVE) && chooser->GetPath().empty())
        chooser->SetPath(wxString::FromUTF8((chosen / "shaft.stl").string()));
      if (GtkWidget* widget = platform::file_chooser_of(*chooser)) {
        // The lookup's answer comes 300 ms later (the chooser's timer is due after 200 ms) and lets it go.
        g_timeout_add(
            300, [](gpointer lookup) { return g_object_unref(lookup), gboolean(G_SOURCE_REMOVE); },
            g_object_ref(widget));
        held = true;
      }
      return int(wxID_OK);
    };
    GtkCriticals criticals;
    c.run();
    qn_test::pump_a_little(500);
    EXPECT_TRUE(held) << c.name;
    EXPECT_EQ(criticals.count, 0) << c.name;
  }
}

}  // namespace
