// Drives GTK's print dialog once it shows, as a user would: the file printer with a given file, then Print;
// Cancel when that cannot be chosen within a few seconds. Start it with g_timeout_add(50, choose_file_printer,
// &choice) before the dialog opens.
#pragma once

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <filesystem>
#include <string>

namespace qn_test {

struct file_printer_choice {
  explicit file_printer_choice(const std::filesystem::path& file) {
    gchar* text = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    uri = text != nullptr ? text : "";
    g_free(text);
  }
  std::string uri;
  bool chosen = false;    // the dialog was answered Print with the file printer and the file
  bool answered = false;  // the dialog was answered at all
  int ticks = 0;
};

inline GtkTreeView* find_tree_view(GtkWidget* widget) {
  if (GTK_IS_TREE_VIEW(widget)) return GTK_TREE_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkTreeView* found = nullptr;
  for (GList* at = children; at != nullptr && found == nullptr; at = at->next)
    found = find_tree_view(GTK_WIDGET(at->data));
  g_list_free(children);
  return found;
}

inline gboolean choose_file_printer(gpointer data) {
  auto* choice = static_cast<file_printer_choice*>(data);
  GList* windows = gtk_window_list_toplevels();
  bool answered = false;
  for (GList* at = windows; at != nullptr && !answered; at = at->next) {
    if (!GTK_IS_PRINT_UNIX_DIALOG(at->data) || !gtk_widget_get_mapped(GTK_WIDGET(at->data))) continue;
    auto* dialog = GTK_PRINT_UNIX_DIALOG(at->data);
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
    GtkPrintSettings* current = gtk_print_unix_dialog_get_settings(dialog);
    const char* uri = gtk_print_settings_get(current, GTK_PRINT_SETTINGS_OUTPUT_URI);
    const bool ready = printer != nullptr && gtk_printer_is_virtual(printer) && uri != nullptr && choice->uri == uri;
    g_object_unref(current);
    if (ready || ++choice->ticks > 100) {
      choice->chosen = ready;
      gtk_dialog_response(GTK_DIALOG(dialog), ready ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
      answered = true;
    } else {
      // The file printer is chosen once its backend has listed it; a printer chosen already (the last print's)
      // takes new settings only once it is chosen anew.
      if (GtkTreeView* printers = find_tree_view(GTK_WIDGET(dialog)))
        gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(printers));
      GtkPrintSettings* settings = gtk_print_settings_new();
      gtk_print_settings_set_printer(settings, "Print to File");
      gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, choice->uri.c_str());
      gtk_print_unix_dialog_set_settings(dialog, settings);
      g_object_unref(settings);
    }
  }
  g_list_free(windows);
  choice->answered = answered;
  return answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

}  // namespace qn_test
