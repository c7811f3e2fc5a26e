// The bill of materials printed as PDF through "listlabel": 2,000 rows through the exporter and our report
// engine against a bare cairo table of the same texts drawn with the same cairo fonts; and the extended bill
// dialog's refill of 5,000 rows. Without a display the program starts itself again under xvfb-run.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "configurator/bom/bom_io_util.h"
#include "configurator/bom/ui/ext_bom_dlg.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/views/view_host.h"
#include "platform/program_path.h"
#include "qn_test_paths.h"
#include "tests/configurator/document/document_fixture.h"

namespace {

namespace fs = std::filesystem;

// Both PDF benchmarks build this many rows, and the goal text in main names the number in words of
// its own, so the two have to change together.
constexpr int kPrintRows = 2000;
constexpr int kDialogRows = 5000;

const fs::path& Scratch() {
  static const fs::path folder = [] {
    fs::path path = fs::temp_directory_path() / ("bom-print-bench-" + std::to_string(getpid()));
    fs::create_directories(path / "bin");
    // A silent opener, so that a shown result opens nothing.
    std::ofstream(path / "bin" / "xdg-open") << "#!/bin/sh\nexit 0\n";
    // The command search through PATH needs the execute permission; without it the script would be
    // passed over and a later xdg-open found.
    fs::permissions(path / "bin" / "xdg-open", fs::perms::owner_all);
    return path;
  }();
  return folder;
}

// The row depends on i alone: row 0 is W-1000 with length 100 and quantity 1, and quantities run
// from 1 to 5. The cairo baseline writes the same texts out by hand, so a change here has to be
// repeated there.
CBOMEntry Row(int i) {
  CBOMEntry entry;
  entry.articleData.SetOrderNumber(L"W-" + std::to_wstring(1000 + i));
  entry.articleData.SetDescription(L"Shaft " + std::to_wstring(i) + L" with keyway");
  entry.length = std::to_wstring(100 + i);
  entry.width = L"25";
  entry.quantity = 1 + i % 5;
  return entry;
}

CBOM& PrintBill() {
  static CBOM bom = [] {
    CBOM bill;
    for (int i = 0; i < kPrintRows; ++i) bill.GetEntries().push_back(Row(i));
    return bill;
  }();
  return bom;
}

const std::wstring& Project() {
  static const std::wstring path = (platform::program_folder() / "Templates" / "bom_project.xml").wstring();
  return path;
}

void print_pdf_listlabel(benchmark::State& state) {
  CDataContainer container(true, L"");
  CExtBOMIOUtil io;
  io.SetDataContainer(&container);
  // The bill is a static object, so the pointer stays valid, and this first call builds it before
  // the timing loop.
  io.SetBOM(&PrintBill());
  for (auto _ : state) {
    if (!io.SaveWithOptions("listlabel", Project(), "PDF", 0)) state.SkipWithError("the export failed");
  }
}

// The same texts in the same columns (widths, alignment, a rule below each row), page by page, straight onto
// a cairo PDF surface.
void print_pdf_cairo_baseline(benchmark::State& state) {
  // The texts are made before the timing, so the baseline measures drawing and writing alone.
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < kPrintRows; ++i) {
    const CBOMEntry entry = Row(i);
    rows.push_back({std::to_string(i + 1), "", "W-" + std::to_string(1000 + i),
                    "Shaft " + std::to_string(i) + " with keyway", "", std::to_string(entry.quantity),
                    std::to_string(100 + i) + " x 25", "0"});
  }
  // The project's columns: widths and which are right-aligned.
  const double widths[] = {12, 16, 28, 44, 20, 10, 18, 12};
  // Both arrays are indexed by the cell number and need one value for each of a row's eight texts.
  const bool right[] = {false, false, false, false, false, true, true, true};
  const double points = 72.0 / 25.4;
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_pdf_surface_create((Scratch() / "bare.pdf").c_str(), 210 * points, 297 * points);
    cairo_t* cr = cairo_create(surface);
    // From here on coordinates are millimetres. The font size follows suit: 8 points are 8 * 25.4
    // / 72 = 2.82 mm, which the scale turns back into 8 points.
    cairo_scale(cr, points, points);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 8 * 25.4 / 72);
    double y = 15;
    for (const auto& row : rows) {
      // A row is 6 mm high and must end above 277 mm. Starting at 15 mm, the 43rd row lies at 267
      // and ends at 273, and the next would end at 279, so a page takes 43 rows and 2,000 rows
      // need 47 pages.
      if (y + 6 > 297 - 20) {
        cairo_show_page(cr);
        y = 15;
      }
      double x = 12;
      for (std::size_t c = 0; c < row.size(); ++c) {
        if (!row[c].empty()) {
          // A clip can only shrink the area already set, so it must be undone after each cell.
          // Without the save and restore the next cell would be cut away completely.
          cairo_save(cr);
          cairo_rectangle(cr, x, y, widths[c], 6);
          cairo_clip(cr);
          double left = x + 1;
          if (right[c]) {
            cairo_text_extents_t extents;
            cairo_text_extents(cr, row[c].c_str(), &extents);
            // The advance width places the text so that it ends 1 mm before the cell's right edge.
            // The quantity column starts at 132 mm and is 10 mm wide, so a text 2 mm wide starts
            // at 139.
            left = x + widths[c] - 1 - extents.x_advance;
          }
          cairo_move_to(cr, left, y + 4);
          cairo_show_text(cr, row[c].c_str());
          cairo_restore(cr);
        }
        // Empty cells move x on as well, which keeps the later columns in place.
        x += widths[c];
      }
      y += 6;
      cairo_move_to(cr, 12, y);
      cairo_line_to(cr, 198, y);
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    // The last page and the end of the file are written when the surface is released. This stays
    // inside the loop so that the baseline pays for the complete PDF, too.
    cairo_surface_destroy(surface);
  }
}

// Plays both the view host and the main frame for the dialog, so GetMainFrame can answer with the
// object itself. The app and the document are borrowed and have to outlive its use.
class BenchHost : public CVepViewHost, public CVepViewFrame {
 public:
  explicit BenchHost(qn_test::test_app& app) : App(app) {}
  CGUIHelper* GetGUIHelper() override { return &App.helper; }
  qnHelper* GetQnHelper() override { return &App.qn; }
  CVepViewFrame* GetMainFrame() override { return this; }
  CVepViewer_Doc* GetActiveDocument() override { return document; }
  CVepViewer_Doc* document = nullptr;

 private:
  qn_test::test_app& App;
};

// The refill of the extended dialog's order list over a bill of 5,000 entries; seconds per refill.
double RefillSeconds() {
  qn_test::test_app app(platform::program_folder(), nullptr);
  // A result of -1 means no valid time, both here and when the list is incomplete at the end; main
  // tests for a negative value.
  if (!app.helper.LoadCatalogue()) return -1;
  CVepViewer_Doc document(app);
  for (int i = 0; i < kDialogRows; ++i) document.GetBom()->GetEntries().push_back(Row(i));
  BenchHost host(app);
  host.document = &document;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
  auto* dialog = new CExtBOMDlg(frame, &host);
  dialog->SetGUIHelper(&app.helper);
  // The dialog is filled once before the clock starts, so the three rounds measure refills of a
  // list already in use.
  dialog->TransferDataToWindow();
  const int rounds = 3;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) dialog->Refill();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
  // A refill that dropped rows would look fast, so the time counts only if the list shows all
  // 5,000.
  const bool complete = dialog->GetList()->GetItemCount() == kDialogRows;
  dialog->Destroy();
  frame->Destroy();
  return complete ? seconds : -1;
}

BENCHMARK(print_pdf_listlabel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(print_pdf_cairo_baseline)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The dialog needs a display: without one the program runs itself again under a virtual one.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("QN_BENCH_NO_XVFB") == nullptr) {
    setenv("QN_BENCH_NO_XVFB", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    // If xvfb-run cannot be started, execvp returns and the program goes on without a display. The
    // PDF benchmarks still run, as they come before wxWidgets is started.
    execvp("xvfb-run", args.data());
  }
  benchmark::Initialize(&argc, argv);
  setenv("QNLAB_REPORT_NO_DIALOGS", "ok", 1);
  setenv("QNLAB_REPORT_EXPORT_PATH", Scratch().c_str(), 1);
  // The scratch folder's bin goes in front, so the silent xdg-open is found before the system's.
  // This has to happen before the benchmarks run.
  setenv("PATH", ((Scratch() / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.report_ratio("print_pdf_listlabel", "print_pdf_cairo_baseline", "PDF through listlabel / bare cairo table",
                        "bom_print: PDF of a 2,000-row bill through listlabel / bare cairo table", 4);
  double refill = -1;
  // The application object has to be in place before wxEntryStart, which uses it. No event loop is
  // run, so a plain wxApp is enough.
  wxApp::SetInstance(new wxApp);
  if (wxEntryStart(argc, argv)) {
    refill = RefillSeconds();
    wxEntryCleanup();
  }
  // Without a valid time the goal is still reported, as missed, so it does not silently vanish
  // from the results.
  if (refill >= 0) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.3f s", refill);
    report_goal("bom_print: extended dialog refill of 5,000 rows", figure, "<= 1 s", refill <= 1.0);
  } else {
    report_goal("bom_print: extended dialog refill of 5,000 rows", "not run (no display)", "<= 1 s", false);
  }
  std::error_code ec;
  fs::remove_all(Scratch(), ec);
  benchmark::Shutdown();
  return 0;
}
