// The article list over the demo catalogue scaled to 50,000 articles (bench/catalogue_load's generator),
// without a kernel library: a search for "-" lists every article, then each page of 20 is shown as the
// picture grid shows it (the page's thumbnails built, one grid record per line of four). The baseline, in
// the same run, walks the article list reading each article's layout values. Prints both times, the ratio,
// and the mean and worst page change against one frame (16 ms). Needs a display; without one it runs itself
// again under xvfb-run.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/views/article_list_records.h"
#include "configurator/views/article_page_manager.h"
#include "platform/run_program.h"
#include "qn_test_paths.h"

namespace {

namespace fs = std::filesystem;
// The count goes to the generator script as its third argument, while the goal texts in main spell
// out 50,000 and 20 thumbnails by hand, so a change here needs those labels changed too.
constexpr int kArticles = 50000;
constexpr int kPageSize = 20;
constexpr int kColumns = 4;

// The scaled catalogue with the demo's pictures, written once.
const fs::path& DataFolder() {
  // The lambda runs on the first call and its result is kept, even a failed one. An empty path
  // stands for failure, which callers test with empty().
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "article_pages_XXXXXX").string();
    // mkdtemp replaces the six X characters inside the string's own buffer, so from here on
    // pattern holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) return fs::path();
    const std::string script = std::string(QN_SOURCE_DIR) + "/bench/catalogue_load/generate_catalogue.py";
    const platform::program_run run =
        platform::run_program("python3", {script, pattern, std::to_string(kArticles)}, std::chrono::minutes(5));
    if (!run.finished || run.exit_code != 0) return fs::path();
    fs::copy(fs::path(QN_SOURCE_DIR) / "demo" / "catalogue" / "Previews", fs::path(pattern) / "Previews",
             fs::copy_options::recursive);
    return fs::path(pattern);
  }();
  return folder;
}

// Loads the catalogue once for both benchmarks and returns null when the folder or the load
// failed. Each benchmark calls it before its timing loop, which keeps the load out of the measured
// time.
CGUIHelper* Helper() {
  static std::unique_ptr<CGUIHelper> helper = [] {
    auto loaded = std::make_unique<CGUIHelper>(DataFolder());
    if (DataFolder().empty() || !loaded->LoadCatalogue()) return std::unique_ptr<CGUIHelper>();
    loaded->SetLanguage(100);
    return loaded;
  }();
  return helper.get();
}

// One time per shown page, written by BM_SearchAndShowEveryPage and read by main for the mean and
// the worst. It is cleared at the start of a pass, so it never mixes two passes.
std::vector<double> g_PageMillis;
int g_Rows = 0;

void BM_BareArticleWalk(benchmark::State& state) {
  if (Helper() == nullptr) {
    state.SkipWithError("no catalogue");
    return;
  }
  // This page manager serves just to supply the layout, so that the walk reads the same attributes
  // that a page manager lays out. It is built before the timing starts.
  CArticlePageManager layout;
  layout.SetGUIHelper(Helper());
  layout.BuildLayout();
  CArticleList* list = Helper()->GetDataContainer()->GetArticleList();
  for (auto _ : state) {
    std::size_t characters = 0;
    const CDataListIteratorPtr iterator = list->MakeIterator();
    for (iterator->First(); iterator->IsValid(); iterator->Next()) {
      auto* article = dynamic_cast<CArticle*>(iterator->Current());
      if (article == nullptr) continue;
      for (const CArticleLayoutEntry& entry : layout.GetLayout())
        characters += article->GetAttributeValue(entry.GetTypId(), CArticle::LanguageFirst).size();
    }
    // The summed lengths are handed over here so that the compiler cannot drop the attribute reads
    // as unused.
    benchmark::DoNotOptimize(characters);
  }
}
BENCHMARK(BM_BareArticleWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchAndShowEveryPage(benchmark::State& state) {
  if (Helper() == nullptr) {
    state.SkipWithError("no catalogue");
    return;
  }
  for (auto _ : state) {
    // The manager is made inside the timed loop, so the total includes the layout and the search
    // as well as the pages.
    CArticlePageManager pages;
    pages.SetGUIHelper(Helper());
    pages.SetPageSize(kPageSize);
    pages.SetListMode(CArticlePageManager::PictureGrid);
    pages.BuildLayout();
    pages.Search(L"-");
    g_Rows = pages.GetRowCount();
    g_PageMillis.clear();
    // With an empty result FirstPage ends the loop before it starts, and g_PageMillis stays empty.
    bool more = pages.FirstPage();
    while (more) {
      // The page clock covers the thumbnails and the records. NextPage and the release of the
      // records come after it has been read, so they count in the total but not in the page time.
      const auto start = std::chrono::steady_clock::now();
      pages.BuildPictures(false);
      CArticlePage* page = pages.GetCurrentPage();
      std::vector<std::unique_ptr<CArticleListThumbnailXTPRecord>> records;
      const std::vector<CArticleViewDataEntry>& rows = page->GetRows();
      // A page of 20 rows gives lines starting at 0, 4, 8, 12 and 16. A page of 10 rows would give
      // lines of 4, 4 and 2, where std::min keeps the end inside the vector.
      for (std::size_t first = 0; first < rows.size(); first += kColumns) {
        const std::vector<CArticleViewDataEntry> line(
            rows.begin() + static_cast<std::ptrdiff_t>(first),
            rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), first + kColumns)));
        records.push_back(std::make_unique<CArticleListThumbnailXTPRecord>(
            line, pages.GetLargeWidth(), pages.GetLargeHeight(), kColumns, wxColour(128, 128, 128),
            &page->GetImageList(false), false));
      }
      benchmark::DoNotOptimize(records.data());
      g_PageMillis.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      more = pages.NextPage();
    }
  }
}
BENCHMARK(BM_SearchAndShowEveryPage)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The variable is set before the restart and inherited by the new process. If that one has no
  // display either, it goes on to wxEntryStart instead of restarting without end.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("QN_BENCH_XVFB") == nullptr) {
    // Image lists hold display bitmaps: run again on a virtual display.
    setenv("QN_BENCH_XVFB", "1", 1);
    std::vector<char*> arguments{const_cast<char*>("xvfb-run"), const_cast<char*>("-a")};
    for (int index = 0; index < argc; ++index) arguments.push_back(argv[index]);
    arguments.push_back(nullptr);
    // execvp returns only when it fails, so the message below is reached just when xvfb-run could
    // not be started. The exit code stays 0, because nothing measured is not counted as a failure.
    execvp("xvfb-run", arguments.data());
    std::printf("article_pages: no display and no xvfb-run; nothing measured\n");
    return 0;
  }
  wxApp::SetInstance(new wxApp);
  // wxWidgets gets an argument list of its own with just a program name, so it never sees the
  // benchmark flags.
  int wxArgc = 1;
  char name[] = "bench_article_pages";
  char* wxArgv[] = {name, nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) {
    std::printf("article_pages: the display could not be opened; nothing measured\n");
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double bare = reporter.time("BM_BareArticleWalk");
  const double pages = reporter.time("BM_SearchAndShowEveryPage");
  double mean = 0;
  double worst = 0;
  for (double millis : g_PageMillis) mean += millis, worst = std::max(worst, millis);
  // The sum becomes the mean here; the test avoids dividing by zero when no page was shown.
  if (!g_PageMillis.empty()) mean /= static_cast<double>(g_PageMillis.size());
  std::printf("%d articles listed on %zu pages: search and every page %.1f ms, bare walk %.1f ms, ratio %.2f\n", g_Rows,
              g_PageMillis.size(), pages, bare, bare > 0 ? pages / bare : 0.0);
  std::printf("page change: mean %.2f ms, worst %.2f ms (one frame: 16 ms)\n", mean, worst);
  // The goals are reported only when both benchmarks gave a time, for example not when a filter
  // left one out. The ratio has no limit and passes as reported, whereas the page change needs
  // both figures: a mean of 3 ms with a worst of 17 ms misses it.
  if (bare > 0 && pages > 0) {
    report_goal("article_pages: search and all pages / bare walk (50,000 articles)", ratio_text(pages / bare),
                "(reported)", true);
    char figure[64];
    std::snprintf(figure, sizeof figure, "mean %.2f ms, worst %.2f ms", mean, worst);
    report_goal("article_pages: one page change (20 thumbnails, grid records)", figure, "mean and worst <= 16 ms",
                mean <= 16 && worst <= 16);
  }
  std::error_code error;
  if (!DataFolder().empty()) fs::remove_all(DataFolder(), error);
  benchmark::Shutdown();
  wxEntryCleanup();
  return 0;
}
