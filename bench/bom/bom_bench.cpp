// A 5,000-entry bill: merging equal entries (VECTOR::Consolidate) against a bare hash map that sums the
// quantities of equal keys, and reading the bill's vepxml file against a bare SAX parse of the same file
// that keeps each entry's attributes in a hash map by identifier. Both of ours must stay linear.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "bench/ratio_reporter.h"
#include "configurator/bom/bom.h"
#include "configurator/bom/bom_vector.h"
#include "configurator/bom/bom_xerces_reader.h"
#include "configurator/services/kernel_parsers.h"
#include "formats/xml/xerces_support.h"

namespace {

constexpr int kEntries = 5000;

// Every fifth entry repeats an earlier one, every seventh has two children.
const std::vector<CBOMEntry>& Entries() {
  static const std::vector<CBOMEntry> entries = [] {
    std::vector<CBOMEntry> list;
    for (int i = 0; i < kEntries; ++i) {
      const int article = i % 5 == 4 ? i / 2 : i;
      CBOMEntry entry;
      entry.articleData.SetOrderNumber(L"ART-" + std::to_wstring(article));
      entry.articleData.SetDescription(L"Article number " + std::to_wstring(article));
      entry.length = std::to_wstring(100 + article % 17);
      entry.quantity = 1 + i % 3;
      entry.modparameters = L"1|" + std::to_wstring(article % 11) + L"|";
      if (i % 7 == 0) {
        entry.node = true;
        for (int c = 0; c < 2; ++c) {
          CBOMEntry child;
          child.articleData.SetOrderNumber(L"PART-" + std::to_wstring(c));
          child.quantity = 2;
          entry.AddChild(child, false);
        }
      }
      list.push_back(entry);
    }
    return list;
  }();
  return entries;
}

const std::string& BillFile() {
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("bench-bom-" + std::to_string(getpid()) + ".xml")).string();
    CBOM bom;
    bom.GetEntries() = Entries();
    bom.WriteVepXml(file, false);
    std::atexit([] { std::remove(BillFile().c_str()); });
    return file;
  }();
  return path;
}

void consolidate_vector(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<CBOMEntry> merged = VECTOR().Consolidate(Entries());
    benchmark::DoNotOptimize(merged.data());
  }
}

void consolidate_hash_baseline(benchmark::State& state) {
  for (auto _ : state) {
    std::unordered_map<std::wstring, std::size_t> positions;
    std::vector<CBOMEntry> merged;
    merged.reserve(Entries().size());
    for (const CBOMEntry& entry : Entries()) {
      const std::wstring key = entry.articleData.GetOrderNumber() + L'\1' + entry.length + L'\1' + entry.modparameters +
                               L'\1' + std::to_wstring(entry.children.size());
      const auto [place, added] = positions.emplace(key, merged.size());
      if (added)
        merged.push_back(entry);
      else
        merged[place->second].quantity += entry.quantity;
    }
    benchmark::DoNotOptimize(merged.data());
  }
}

void read_vepxml(benchmark::State& state) {
  const std::string& file = BillFile();
  for (auto _ : state) {
    CBOM bom;
    CBOMXercesReader().Read(file, &bom, false);
    benchmark::DoNotOptimize(bom.GetEntries().data());
  }
}

// Keeps every Entry's attributes in a hash map by identifier and the stored values of the current one.
class BareHandler : public xercesc::DefaultHandler {
 public:
  void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                    const xercesc::Attributes& attributes) override {
    const std::u16string name(localname);
    if (name == u"Entry") {
      current = &entries[xerces_support::FromXml(attributes.getValue(u"id"))];
      (*current)[L"parent"] = xerces_support::FromXml(attributes.getValue(u"parent"));
    } else if (name == u"EntryAttrib" && current != nullptr) {
      (*current)[xerces_support::FromXml(attributes.getValue(u"id"))] =
          xerces_support::FromXml(attributes.getValue(u"value"));
    }
  }
  std::unordered_map<std::wstring, std::unordered_map<std::wstring, std::wstring>> entries;
  std::unordered_map<std::wstring, std::wstring>* current = nullptr;
};

void read_vepxml_hash_baseline(benchmark::State& state) {
  const std::string& file = BillFile();
  for (auto _ : state) {
    BareHandler handler;
    CKernelParsers::ParseWith(file, handler);
    benchmark::DoNotOptimize(handler.entries.size());
  }
}

BENCHMARK(consolidate_vector)->Unit(benchmark::kMillisecond);
BENCHMARK(consolidate_hash_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(read_vepxml)->Unit(benchmark::kMillisecond);
BENCHMARK(read_vepxml_hash_baseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The bill and its file are made before the timing starts.
  Entries();
  BillFile();
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios(
      {{"consolidate_vector", "consolidate_hash_baseline"}, {"read_vepxml", "read_vepxml_hash_baseline"}});
  benchmark::Shutdown();
  return 0;
}
