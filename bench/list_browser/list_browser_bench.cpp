// One 50-entry page of a 2,000-entry list browser (list emptied, the page's entries inserted with their
// pictures, the selected entry found, caption and buttons updated, the list painted) against a bare
// wxListCtrl fill of the same 50 entries. A page turn must be shown within one frame (16 ms). Runs a window
// system: scripts/bench starts it under Xvfb when there is no display.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "configurator/views/list_browser_helper.h"

namespace {

constexpr int kEntries = 2000;
constexpr int kPageSize = 50;

struct Browser {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
  wxImageList images{48, 48, true, kEntries};
  std::vector<std::wstring> entries;
  wxListCtrl* list = new wxListCtrl(frame, wxID_ANY, wxPoint(0, 40), wxSize(800, 560), wxLC_ICON);
  CListBrowserHelper helper;

  Browser() {
    wxImage picture(48, 48);
    for (int i = 0; i < kEntries; ++i) {
      picture.SetRGB(wxRect(0, 0, 48, 48), static_cast<unsigned char>(i * 7), static_cast<unsigned char>(i * 13), 90);
      images.Add(wxBitmap(picture));
      entries.push_back(L"Entry " + std::to_wstring(i));
    }
    list->SetImageList(&images, wxIMAGE_LIST_NORMAL);
    helper.m_list = list;
    helper.m_previousButton = new wxButton(frame, wxID_ANY, "<", wxPoint(0, 0));
    helper.m_nextButton = new wxButton(frame, wxID_ANY, ">", wxPoint(60, 0));
    helper.m_pageLabel = new wxStaticText(frame, wxID_ANY, "", wxPoint(120, 5));
    helper.m_captionPrefix = L"Page";
    helper.m_entries = &entries;
    helper.m_selectedText = L"Entry 1234";
    helper.SetPageSize(kPageSize);
    frame->Show();
  }
};

Browser& TheBrowser() {
  static Browser* browser = new Browser;
  return *browser;
}

void BM_ListBrowserPage(benchmark::State& state) {
  Browser& browser = TheBrowser();
  int page = 0;
  for (auto _ : state) {
    browser.helper.ShowPage(page);
    browser.list->Update();
    page = (page + 1) % browser.helper.m_pageCount;
  }
}
BENCHMARK(BM_ListBrowserPage)->Unit(benchmark::kMillisecond);

void BM_BareListFill(benchmark::State& state) {
  Browser& browser = TheBrowser();
  int page = 0;
  for (auto _ : state) {
    browser.list->DeleteAllItems();
    for (int i = 0; i < kPageSize; ++i)
      browser.list->InsertItem(i, browser.entries[static_cast<size_t>(page * kPageSize + i)], page * kPageSize + i);
    browser.list->Update();
    page = (page + 1) % (kEntries / kPageSize);
  }
}
BENCHMARK(BM_BareListFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "bench_list_browser_gui: no window system\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double page = reporter.time("BM_ListBrowserPage");
  if (reporter.print_ratio("BM_ListBrowserPage", "BM_BareListFill",
                           "list browser page / bare list fill (" + std::to_string(kPageSize) + " of " +
                               std::to_string(kEntries) + " entries)") > 0) {
    report_goal("list_browser: one 50-entry page of 2,000 shown", std::to_string(page).substr(0, 5) + " ms",
                "under 16 ms", page < 16);
  }
  benchmark::Shutdown();
  TheBrowser().frame->Destroy();
  wxEntryCleanup();
  return 0;
}
