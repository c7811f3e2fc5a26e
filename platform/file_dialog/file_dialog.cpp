#include "platform/file_dialog/file_dialog.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>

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

int file_dialog::ShowModal() {
  const int answer = wxFileDialog::ShowModal();
  if (file_chooser_busy(*this)) {
    wxWindowDisabler disabled;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (file_chooser_busy(*this) && std::chrono::steady_clock::now() < end) {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
  }
  return answer;
}

}  // namespace platform
