// The toolkit's print dialog as a dialog of the program's own: it chooses the printer, its settings, the pages
// and the paper, and prints nothing itself. The program serves the dialog's file printer ("Print to File")
// itself: GTK's own printing writes that file on its own and, when it cannot, tells the program neither the
// file nor the reason, while a program that writes it through its one writer (platform/replacement_file.h)
// can say both. A wxDialog around GTK's, so that the program's modal hooks see it as they see every dialog and
// an end by a signal cancels it as it cancels every modal dialog.
#pragma once

#include <wx/cmndata.h>
#include <wx/dialog.h>

#include <filesystem>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace platform {

// The dialog's file printer and the file it prints to.
struct print_to_file {
  bool chosen = false;
  std::filesystem::path file;
  std::string format;   // the file printer's output format: "pdf", the one the dialog offers
  std::string problem;  // why no file can be written (a location that is no file of this computer)
};

class print_dialog : public wxDialog {
 public:
  // The dialog starts from `data`: its printer and settings (kept there from the last print dialog), its paper
  // and orientation. With `preview` it has a Preview button.
  print_dialog(wxWindow* parent, const wxString& title, wxPrintData& data, bool preview = false);

  // wxID_OK for Print, wxID_PREVIEW for Preview, else wxID_CANCEL. Print and Preview leave the chosen printer,
  // settings, paper and orientation in the data.
  int ShowModal() override;
  bool IsModal() const override { return running_ != nullptr; }
  // Ends the toolkit's dialog as its Cancel does.
  void EndModal(int code) override;

  // After Print: the file printer's choice (not chosen when another printer was).
  const print_to_file& file() const { return file_; }
  // After Print: the pages of a document of `count` pages that the dialog chose, in its order; all of them
  // when it chose none of these.
  std::vector<int> pages(int count) const;
  // After Print: the paper's width and height in millimetres, as in portrait; 0 when the dialog had none.
  double paper_width_mm() const { return paper_width_mm_; }
  double paper_height_mm() const { return paper_height_mm_; }

 private:
  void take(GtkWidget* dialog);

  wxPrintData& data_;
  bool preview_;
  print_to_file file_;
  double paper_width_mm_ = 0;
  double paper_height_mm_ = 0;
  GtkWidget* running_ = nullptr;
};

}  // namespace platform
