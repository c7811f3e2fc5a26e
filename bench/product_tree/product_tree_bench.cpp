// The product tree filled from a catalogue of 2,000 sibling groups in shuffled order against a bare wxTreeCtrl
// fill of the same items already sorted (same final order). Each item finds its place among its siblings by a
// binary search, so the fill stays within a small factor of the bare one (goal: at most 3x). Runs a window
// system: scripts/bench starts it under Xvfb when there is no display.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup_language.h"
#include "configurator/catalogue/records/stl_productgroup_list.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/shell/products_tree_dlg.h"

namespace {

constexpr int kGroups = 2000;
constexpr int kLanguage = 100;

struct Item {
  int id, position;
  std::wstring name;
};

// Ten sort positions, names unique within each; catalogue order shuffled.
std::vector<Item> Items() {
  std::vector<Item> items;
  for (int i = 0; i < kGroups; ++i) items.push_back({i + 1, i % 10, L"Group " + std::to_wstring(kGroups - i)});
  std::shuffle(items.begin(), items.end(), std::mt19937(7));
  return items;
}

CGUIHelper& Helper() {
  static CGUIHelper* helper = [] {
    auto* made = new CGUIHelper(std::filesystem::temp_directory_path());
    made->LoadDataContainer();
    auto list = std::make_unique<CSTLProductgroupList>();
    for (const Item& item : Items()) {
      CProductgroup group;
      group.SetPgId(item.id);
      group.SetReihenfolge(item.position);
      group.SetAktiv(true);
      group.SetKind(true);
      CProductgroupLanguage language;
      language.SetPgId(item.id);
      language.SetSprache(kLanguage);
      language.SetBezeichnung(item.name);
      group.AddLanguage(language, true);
      group.SetLanguage(kLanguage);
      list->Add(&group);
    }
    made->GetDataContainer()->SetProductgroupList(std::move(list));
    return made;
  }();
  return *helper;
}

wxFrame* Frame() {
  static wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(300, 600));
  return frame;
}

void BM_ProductTree(benchmark::State& state) {
  for (auto _ : state) {
    auto* tree = new CProductsTreeDlg;
    tree->Create(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(300, 600), 0);
    tree->SetGUIHelper(&Helper());
    tree->InitTree();
    benchmark::DoNotOptimize(tree->GetTree()->GetCount());
    delete tree;
  }
}
BENCHMARK(BM_ProductTree)->Unit(benchmark::kMillisecond);

void BM_BareTreeFill(benchmark::State& state) {
  std::vector<Item> sorted = Items();
  std::sort(sorted.begin(), sorted.end(), [](const Item& a, const Item& b) {
    return a.position < b.position || (a.position == b.position && a.name < b.name);
  });
  for (auto _ : state) {
    auto* tree = new wxTreeCtrl(Frame(), wxID_ANY, wxPoint(0, 0), wxSize(300, 600),
                                wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
    const wxTreeItemId root = tree->AddRoot("Catalogue");
    for (const Item& item : sorted) tree->AppendItem(root, item.name, 2, 3);
    tree->Expand(root);
    benchmark::DoNotOptimize(tree->GetCount());
    delete tree;
  }
}
BENCHMARK(BM_BareTreeFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "bench_product_tree_gui: no window system\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.report_ratio("BM_ProductTree", "BM_BareTreeFill",
                        "product tree / bare tree fill (" + std::to_string(kGroups) + " sibling groups)",
                        "product_tree: 2,000 sibling groups against a bare sorted fill", 3);
  benchmark::Shutdown();
  Frame()->Destroy();
  wxEntryCleanup();
  return 0;
}
