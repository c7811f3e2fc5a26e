// The programs' file dialog: wxWidgets' file dialog that stays whole until the toolkit's own timers on its
// chooser have run.
//
// GTK's file chooser starts a timer of its own when the text of its name field changes (which proposing a
// file name does) and removes that timer only when the chooser is finalized, not when it is destroyed. A
// chooser whose folder lookup is still under way when its dialog goes (on a busy machine the lookup's thread
// runs late) outlives its destruction, and the timer then works on its file list, which is gone: GTK
// criticals on standard error. ShowModal therefore returns only once no main-loop source acts on the
// chooser any more (at most two seconds), with the program's windows disabled meanwhile.
#pragma once

#include <wx/filedlg.h>

typedef struct _GtkWidget GtkWidget;

namespace platform {

class file_dialog : public wxFileDialog {
 public:
  using wxFileDialog::wxFileDialog;
  int ShowModal() override;
};

// GTK's file chooser inside a window (none: null), and whether a main-loop source still acts on it.
GtkWidget* file_chooser_of(const wxWindow& window);
bool file_chooser_busy(const wxWindow& window);

}  // namespace platform
