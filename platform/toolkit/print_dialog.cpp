#include "platform/toolkit/print_dialog.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/gtk/print.h>
#include <wx/modalhook.h>

namespace platform {
namespace {

GtkPrintSettings* settings_of(wxPrintData& data) {
  return static_cast<wxGtkPrintNativeData*>(data.GetNativeData())->GetPrintConfig();
}

}  // namespace

print_dialog::print_dialog(wxWindow* parent, const wxString& title, wxPrintData& data, bool preview)
    : wxDialog(parent, wxID_ANY, title), data_(data), preview_(preview) {}

int print_dialog::ShowModal() {
  WX_HOOK_MODAL_DIALOG();
  wxWindow* top = GetParent() != nullptr ? wxGetTopLevelParent(GetParent()) : nullptr;
  GtkWidget* dialog =
      gtk_print_unix_dialog_new(GetTitle().utf8_str(), top != nullptr ? GTK_WINDOW(top->GetHandle()) : nullptr);
  auto* chooser = GTK_PRINT_UNIX_DIALOG(dialog);
  // The programs write their PDF themselves: the file printer offers that format alone.
  int capabilities = GTK_PRINT_CAPABILITY_GENERATE_PDF;
  if (preview_) capabilities |= GTK_PRINT_CAPABILITY_PREVIEW;
  gtk_print_unix_dialog_set_manual_capabilities(chooser, static_cast<GtkPrintCapabilities>(capabilities));
  data_.ConvertToNative();
  GtkPrintSettings* settings = settings_of(data_);
  gtk_print_unix_dialog_set_settings(chooser, settings);
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_orientation(setup, gtk_print_settings_get_orientation(settings));
  if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(settings)) {
    gtk_page_setup_set_paper_size(setup, paper);
    gtk_paper_size_free(paper);
  }
  gtk_print_unix_dialog_set_page_setup(chooser, setup);
  g_object_unref(setup);
  running_ = dialog;
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  running_ = nullptr;
  const bool chosen = response == GTK_RESPONSE_OK || response == GTK_RESPONSE_APPLY;
  if (chosen) take(dialog);
  gtk_widget_destroy(dialog);
  if (!chosen) return wxID_CANCEL;
  return response == GTK_RESPONSE_OK ? wxID_OK : wxID_PREVIEW;
}

void print_dialog::EndModal(int) {
  if (running_ != nullptr) gtk_dialog_response(GTK_DIALOG(running_), GTK_RESPONSE_CANCEL);
}

void print_dialog::take(GtkWidget* dialog) {
  auto* chooser = GTK_PRINT_UNIX_DIALOG(dialog);
  GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(chooser);
  GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(chooser);
  if (printer != nullptr) gtk_print_settings_set_printer(settings, gtk_printer_get_name(printer));
  // The page set-up tab's paper and orientation travel with the settings, as the toolkit's printing takes them.
  GtkPageSetup* setup = gtk_print_unix_dialog_get_page_setup(chooser);
  GtkPaperSize* paper = gtk_page_setup_get_paper_size(setup);
  gtk_print_settings_set_orientation(settings, gtk_page_setup_get_orientation(setup));
  gtk_print_settings_set_paper_size(settings, paper);
  paper_width_mm_ = gtk_paper_size_get_width(paper, GTK_UNIT_MM);
  paper_height_mm_ = gtk_paper_size_get_height(paper, GTK_UNIT_MM);
  file_ = print_to_file();
  const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
  if (printer != nullptr && gtk_printer_is_virtual(printer) && uri != nullptr) {
    file_.chosen = true;
    const char* format = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
    file_.format = format != nullptr ? format : "pdf";
    if (gchar* path = g_filename_from_uri(uri, nullptr, nullptr)) {
      file_.file = path;
      g_free(path);
    } else {
      file_.problem = std::string("the print's location ") + uri + " is no file of this computer";
    }
  }
  static_cast<wxGtkPrintNativeData*>(data_.GetNativeData())->SetPrintConfig(settings);
  data_.ConvertFromNative();
  g_object_unref(settings);
}

std::vector<int> print_dialog::pages(int count) const {
  std::vector<int> chosen;
  GtkPrintSettings* settings = settings_of(data_);
  if (gtk_print_settings_get_print_pages(settings) == GTK_PRINT_PAGES_RANGES) {
    int ranges = 0;
    GtkPageRange* range = gtk_print_settings_get_page_ranges(settings, &ranges);
    for (int i = 0; i < ranges; ++i) {
      // Counted from 0; a range open at its end runs to the last page.
      const int last = range[i].end < range[i].start ? count : range[i].end + 1;
      for (int page = range[i].start + 1; page <= last; ++page)
        if (page >= 1 && page <= count) chosen.push_back(page);
    }
    g_free(range);
  }
  if (chosen.empty())
    for (int page = 1; page <= count; ++page) chosen.push_back(page);
  return chosen;
}

}  // namespace platform
