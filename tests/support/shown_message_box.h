// A GTK message box as it shows: its title and width, measured once it is mapped and laid out at the size it
// keeps, against the least width its title needs; then it is answered. Start it with g_timeout_add(50,
// measure_and_answer_box, &box) before the box opens.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "platform/toolkit/message_box_width.h"

namespace qn_test {

struct shown_message_box {
  int response = GTK_RESPONSE_NO;         // how the box is answered
  std::function<void(GtkWidget*)> shown;  // called with the box before it is answered
  int ticks = 0;
  std::string title;
  int width = 0;
  int least = 0;
};

inline gboolean measure_and_answer_box(gpointer data) {
  auto* box = static_cast<shown_message_box*>(data);
  GList* windows = gtk_window_list_toplevels();
  bool done = false;
  for (GList* at = windows; at != nullptr && !done; at = at->next) {
    GtkWidget* window = GTK_WIDGET(at->data);
    if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_mapped(window)) continue;
    if (++box->ticks < 5) break;
    box->title = gtk_window_get_title(GTK_WINDOW(window));
    box->width = gtk_widget_get_allocated_width(window);
    box->least = platform::message_box_least_width(window, box->title.c_str());
    if (box->shown) box->shown(window);
    gtk_dialog_response(GTK_DIALOG(window), box->response);
    done = true;
  }
  g_list_free(windows);
  return done ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

}  // namespace qn_test
