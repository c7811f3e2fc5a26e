// GTK sizes a message box to its text, and the window manager cuts a title that is wider than the window: a
// short message under a program's long title ("Could not start print job." under "Vubra Windows
// Application") showed a stump of that title. Every GTK message box of the process, the toolkit's and the
// loaded libraries' too, is made wide enough for its title when it is shown.
#pragma once

typedef struct _GtkWidget GtkWidget;

namespace platform {

// Installs the hook once per process; call once the toolkit runs.
void widen_message_boxes_to_their_titles();

// The least width in pixels of a box with this title: the title as the widget's font draws it in bold, as
// window managers draw titles, and room for the window manager's icon and buttons beside it.
int message_box_least_width(GtkWidget* box, const char* title);

}  // namespace platform
