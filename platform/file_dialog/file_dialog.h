// The programs' file dialog: wxWidgets' file dialog that stays whole until the toolkit's own timers on its
// chooser have run, and whose question before a file is replaced names the file that will be written.
//
// GTK's file chooser starts a timer of its own when the text of its name field changes (which proposing a
// file name does) and removes that timer only when the chooser is finalized, not when it is destroyed. A
// chooser whose folder lookup is still under way when its dialog goes (on a busy machine the lookup's thread
// runs late) outlives its destruction, and the timer then works on its file list, which is gone: GTK
// criticals on standard error. ShowModal therefore returns only once no main-loop source acts on the
// chooser any more (at most two seconds), with the program's windows disabled meanwhile.
//
// A save dialog whose chosen name the program completes before writing (the format's extension added to a
// name typed without one) is told how: GTK's own question looks at the name typed, which may not exist while
// the file written does. The dialog then asks about the file written itself, in GTK's words, while the
// chooser is still open (No keeps it open); GTK's own question is kept for a name written as chosen.
#pragma once

#include <wx/filedlg.h>

#include <functional>
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace platform {

class file_dialog : public wxFileDialog {
 public:
  using wxFileDialog::wxFileDialog;
  int ShowModal() override;

  // The name written for a name chosen (see platform/written_name.h for the usual rule).
  void complete_names(std::function<wxString(const wxString& chosen)> written);
  // The usual rule: `extension` added to a name without one, a device's or descriptor's name kept.
  void complete_names(const std::wstring& extension);
  // After OK: the file chosen (as GTK's chooser names it, else as the dialog was given it) and the one that
  // will be written.
  wxString chosen_path() const;
  wxString written_path() const;
  wxString written_for(const wxString& chosen) const;

 private:
  // Whether the user lets `written` be replaced, asked over `parent`: true when nothing stands there, when
  // the name is written as chosen (the chooser asked) or the user said so for this very name before.
  bool may_replace(const wxString& chosen, wxWindow* parent);
  void on_ok(wxCommandEvent& event);

  std::function<wxString(const wxString&)> written_;
  wxString agreed_;  // the file written whose replacement the user agreed to
  bool hooked_ = false;
};

// GTK's file chooser inside a window (none: null), and whether a main-loop source still acts on it.
GtkWidget* file_chooser_of(const wxWindow& window);
bool file_chooser_busy(const wxWindow& window);

}  // namespace platform
