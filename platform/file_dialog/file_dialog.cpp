#include "platform/file_dialog/file_dialog.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>

#include "platform/written_name.h"

namespace platform {
namespace {

void find_chooser(GtkWidget* widget, gpointer found) {
  auto** chooser = static_cast<GtkWidget**>(found);
  if (*chooser != nullptr) return;
  if (GTK_IS_FILE_CHOOSER_WIDGET(widget)) {
    *chooser = widget;
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), find_chooser, found);
  }
}

// GTK's own texts of its replace question, in the user's language as GTK shows them.
wxString gtk_text(const char* text) { return wxString::FromUTF8(g_dgettext("gtk30", text)); }

// A GTK button label as a wx one: its mnemonic marked by "&".
wxString button_label(const char* text) {
  wxString label = gtk_text(text);
  label.Replace("_", "&", false);
  return label;
}

// GTK asks before it answers OK for a name that exists. A name the program completes is not the file written:
// the dialog's own question follows for that file, so GTK's is left out.
GtkFileChooserConfirmation confirm_overwrite(GtkFileChooser* chooser, gpointer dialog) {
  gchar* name = gtk_file_chooser_get_filename(chooser);
  const wxString chosen = wxString::FromUTF8(name != nullptr ? name : "");
  g_free(name);
  return static_cast<file_dialog*>(dialog)->written_for(chosen) == chosen
             ? GTK_FILE_CHOOSER_CONFIRMATION_CONFIRM
             : GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME;
}

}  // namespace

GtkWidget* file_chooser_of(const wxWindow& window) {
  GtkWidget* chooser = nullptr;
  if (window.GetHandle() != nullptr) find_chooser(window.GetHandle(), &chooser);
  return chooser;
}

bool file_chooser_busy(const wxWindow& window) {
  GtkWidget* chooser = file_chooser_of(window);
  return chooser != nullptr && g_main_context_find_source_by_user_data(nullptr, chooser) != nullptr;
}

void file_dialog::complete_names(std::function<wxString(const wxString& chosen)> written) {
  written_ = std::move(written);
}

void file_dialog::complete_names(const std::wstring& extension) {
  complete_names(
      [extension](const wxString& chosen) { return wxString(with_extension(chosen.ToStdWstring(), extension)); });
}

wxString file_dialog::written_for(const wxString& chosen) const {
  return written_ && !chosen.empty() ? written_(chosen) : chosen;
}

wxString file_dialog::chosen_path() const {
  // GTK's chooser names the file only once it ran; the dialog's own record holds a path set on it.
  wxString path = GetPath();
  if (path.empty()) path = wxFileDialogBase::GetPath();
  return path;
}

wxString file_dialog::written_path() const { return written_for(chosen_path()); }

bool file_dialog::may_replace(const wxString& chosen, wxWindow* parent) {
  const wxString written = written_for(chosen);
  if (written == chosen || written == agreed_) return true;
  const std::filesystem::path file(written.utf8_string());
  std::error_code missing;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, missing))) return true;
  // Titled as the chooser it belongs to (wx keeps a file dialog's title as its message); its buttons stand as
  // GTK's own question has them, Cancel before Replace, which wx gives a Yes/No box: No is Cancel, Yes Replace.
  wxMessageDialog question(parent,
                           wxString::Format(gtk_text("A file named “%s” already exists.  Do you want to replace it?"),
                                            wxString::FromUTF8(file.filename().string())),
                           GetMessage(), wxYES_NO | wxICON_QUESTION);
  question.SetExtendedMessage(
      wxString::Format(gtk_text("The file already exists in “%s”.  Replacing it will overwrite its contents."),
                       wxString::FromUTF8(file.parent_path().filename().string())));
  question.SetYesNoLabels(button_label("_Replace"), button_label("_Cancel"));
  question.SetName("qnReplaceWrittenFile");
  if (question.ShowModal() != wxID_YES) return false;
  agreed_ = written;
  return true;
}

void file_dialog::on_ok(wxCommandEvent& event) {
  // The chooser answered OK and names the file: asked here, No keeps the chooser open.
  if (may_replace(chosen_path(), this)) event.Skip();
}

int file_dialog::ShowModal() {
  const bool completes = written_ && HasFlag(wxFD_SAVE) && HasFlag(wxFD_OVERWRITE_PROMPT);
  if (completes && !hooked_) {
    hooked_ = true;
    Bind(wxEVT_BUTTON, &file_dialog::on_ok, this, wxID_OK);
    if (GetHandle() != nullptr && GTK_IS_FILE_CHOOSER(GetHandle()))
      g_signal_connect(GetHandle(), "confirm-overwrite", G_CALLBACK(confirm_overwrite), this);
  }
  for (;;) {
    agreed_.clear();
    const int answer = wxFileDialog::ShowModal();
    if (file_chooser_busy(*this)) {
      wxWindowDisabler disabled;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (file_chooser_busy(*this) && std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
      }
    }
    // A dialog answered without the chooser's OK (a modal hook) is asked here; No shows it again.
    if (answer != wxID_OK || !completes || may_replace(chosen_path(), GetParent())) return answer;
  }
}

}  // namespace platform
