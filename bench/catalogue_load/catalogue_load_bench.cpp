// Loading the demo catalogue scaled to 50,000 articles through the GUI helper, as the configurator starts
// (container, general, product-group and article files, then prices), against a bare Xerces-C SAX2 parse
// of the same four files with a handler that does nothing, in the same run. Prints both times, the ratio
// and the peak memory after each.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>

#include "bench/ratio_reporter.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/gui_helper/gui_helper.h"
#include "formats/xml/xerces_support.h"
#include "platform/run_program.h"
#include "qn_test_paths.h"

namespace {

namespace fs = std::filesystem;
constexpr int kArticles = 50000;
const char* const kFiles[] = {"Vep_XML_allgemein.xml", "Vep_XML_PG.xml", "Vep_XML_Artikel.xml", "Vep_XML_Prices.xml"};

// The scaled catalogue in a folder of its own, written once by the generator script.
const fs::path& DataFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "catalogue_load_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return fs::path();
    const std::string script = std::string(QN_SOURCE_DIR) + "/bench/catalogue_load/generate_catalogue.py";
    const platform::program_run run =
        platform::run_program("python3", {script, pattern, std::to_string(kArticles)}, std::chrono::minutes(5));
    return run.finished && run.exit_code == 0 ? fs::path(pattern) : fs::path();
  }();
  return folder;
}

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// The two sides, as the benchmarks and the paired measure run them.
void BareParse() {
  xercesc::DefaultHandler handler;
  for (const char* file : kFiles) {
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    reader->parse((DataFolder() / "XML" / file).c_str());
  }
}

bool HelperLoad() {
  CGUIHelper helper(DataFolder());
  return helper.LoadCatalogue() && helper.LoadPricesXml() &&
         helper.GetDataContainer()->GetArticleList()->GetCount() == kArticles;
}

long g_BarePeak = 0;
long g_HelperPeak = 0;

void BM_BareXercesSax(benchmark::State& state) {
  if (DataFolder().empty() || !xerces_support::Initialise()) {
    state.SkipWithError("no catalogue");
    return;
  }
  for (auto _ : state) BareParse();
  g_BarePeak = PeakMegabytes();
}
BENCHMARK(BM_BareXercesSax)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GUIHelperLoad(benchmark::State& state) {
  if (DataFolder().empty()) {
    state.SkipWithError("no catalogue");
    return;
  }
  for (auto _ : state) {
    if (!HelperLoad()) state.SkipWithError("the catalogue did not load whole");
  }
  g_HelperPeak = PeakMegabytes();
}
BENCHMARK(BM_GUIHelperLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ratio = reporter.print_ratio(
      "BM_GUIHelperLoad", "BM_BareXercesSax",
      "catalogue of " + std::to_string(kArticles) + " articles: GUI helper load / bare SAX2 parse (real time)");
  std::printf("peak memory: %ld MB after the bare parse, %ld MB after the GUI helper load\n", g_BarePeak, g_HelperPeak);
  if (ratio > 0) {
    // The goal is decided on CPU time in alternating rounds (see measure_paired): runs one after the other on a
    // loaded machine put the two sides under different loads.
    const paired_times paired = measure_paired([] { HelperLoad(); }, [] { BareParse(); }, 5, 1);
    std::printf(
        "CPU time, median of 5 alternating rounds: GUI helper load %.1f ms, bare SAX2 parse %.1f ms, "
        "ratio %.2f\n",
        paired.ours_ns / 1e6, paired.baseline_ns / 1e6, paired.ratio);
    report_goal("catalogue_load: GUI helper / bare SAX2 (50,000 articles, CPU, paired)", ratio_text(paired.ratio),
                "<= 1.5x", paired.ratio <= 1.5);
    const long perArticle = (g_HelperPeak - g_BarePeak) * 1024 * 1024 / kArticles;
    report_goal("catalogue_load: peak memory",
                std::to_string(g_HelperPeak) + " MB (" + std::to_string(perArticle) + " bytes/article over bare)",
                "<= 100 MB", g_HelperPeak <= 100);
  }
  std::error_code error;
  if (!DataFolder().empty()) fs::remove_all(DataFolder(), error);
  benchmark::Shutdown();
  return 0;
}
