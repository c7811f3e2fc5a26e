// GTK sizes a message box to its text, and the window manager cuts a title that is wider than the window: a
// short question ("Delete the list?") under the application's title showed a stump of that title. Every GTK
// message box of the process, the toolkit's and the loaded libraries' too, is made wide enough for its title
// when it is shown.
#pragma once

typedef struct _GtkWidget GtkWidget;

class CMessageBoxWidth {
 public:
  // Installs the hook once per process; call once the toolkit runs.
  static void Install();
  // The least width in pixels of a box with this title: the title as the widget's font draws it in bold, as
  // window managers draw titles, and room for the window manager's icon and buttons beside it.
  static int LeastWidth(GtkWidget* box, const char* title);
};
