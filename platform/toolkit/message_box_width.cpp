#include "platform/toolkit/message_box_width.h"

#include <gtk/gtk.h>

#include <mutex>

namespace platform {
namespace {

// Called at every widget's "show": a message box gets its least width before it is mapped and placed.
gboolean on_show(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count == 0) return TRUE;
  auto* object = static_cast<GObject*>(g_value_get_object(&values[0]));
  if (!GTK_IS_MESSAGE_DIALOG(object)) return TRUE;
  GtkWidget* box = GTK_WIDGET(object);
  const char* title = gtk_window_get_title(GTK_WINDOW(box));
  if (title == nullptr || *title == 0) return TRUE;
  int width = -1, height = -1;
  gtk_widget_get_size_request(box, &width, &height);
  const int least = message_box_least_width(box, title);
  if (width < least) gtk_widget_set_size_request(box, least, height);
  return TRUE;  // the hook stays for the next box
}

}  // namespace

int message_box_least_width(GtkWidget* box, const char* title) {
  PangoLayout* layout = gtk_widget_create_pango_layout(box, title);
  PangoAttrList* bold = pango_attr_list_new();
  pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
  pango_layout_set_attributes(layout, bold);
  pango_attr_list_unref(bold);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  // The window manager's icon and three buttons, each about a line high, and the margins between them.
  return width + 6 * height;
}

void widen_message_boxes_to_their_titles() {
  static std::once_flag once;
  std::call_once(
      once, [] { g_signal_add_emission_hook(g_signal_lookup("show", GTK_TYPE_WIDGET), 0, on_show, nullptr, nullptr); });
}

}  // namespace platform
