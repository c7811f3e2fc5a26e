// Writing the scene document of 10,000 parts against the same bytes written by a bare to_chars loop, and
// copying a scene whose 10,000 components each merge a material into the copy's material list.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

#include "bench/ratio_reporter.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"

namespace {

using namespace qnlab;

constexpr int k_parts = 10000;

void fill(qnGeomScene& scene, int parts, bool with_materials) {
  for (int i = 0; i < parts; ++i) {
    auto* part = new qnGeomPart(&scene);
    part->set_part_kind(qn_part_extern);
    part->set_data_text("parts/part_" + std::to_string(i) + ".step", false);
    scene.get_product_list()->add(part);
    qnGeomMaterial* material = nullptr;
    if (with_materials) {
      material = new qnGeomMaterial(&scene);
      material->get_diffuse().set(i % 256, (i / 256) % 256, i / 65536);
      material->set_shininess(static_cast<float>(i));
      scene.add_material(material);
    }
    scene.add_component(part, material);
  }
}

// A stream target that appends to a string kept between runs, so that both sides write into memory that
// is already there and the measure is the writing, not the allocator.
class string_sink : public std::streambuf {
 public:
  explicit string_sink(std::string& text) : text_(text) {}

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) text_.push_back(static_cast<char>(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text_.append(s, static_cast<std::size_t>(n));
    return n;
  }

 private:
  std::string& text_;
};

void write_scene_document(qnGeomScene& scene, std::string& text) {
  text.clear();
  string_sink sink(text);
  std::ostream out(&sink);
  scene.write_document(out);
}

// The same bytes as the scene writer gives for the filled scene, made with to_chars into one string.
void bare_document(const std::string& head, const std::string& tail, int parts, std::string& out) {
  out.clear();
  out += head;
  char number[16];
  const auto append_int = [&](int value) {
    const auto result = std::to_chars(number, number + sizeof number, value);
    out.append(number, result.ptr);
  };
  for (int i = 0; i < parts; ++i) {
    out += "<part id=\"";
    append_int(i);
    out += "\" type=\"extern\" refFile=\"parts/part_";
    append_int(i);
    out += ".step\">\n</part>\n";
  }
  out += "<assembly id=\"";
  append_int(parts);
  out += "\">\n";
  for (int i = 0; i < parts; ++i) {
    out += "<component instance_of=\"";
    append_int(i);
    out += "\" materialref=\"-1\"/>";
  }
  out += tail;
}

void BM_SceneDocument(benchmark::State& state) {
  qnGeomScene scene;
  fill(scene, k_parts, false);
  std::string text;
  for (auto _ : state) {
    write_scene_document(scene, text);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_SceneDocument)->Unit(benchmark::kMillisecond);

void BM_BareToChars(benchmark::State& state) {
  qnGeomScene scene;
  fill(scene, k_parts, false);
  std::string document;
  write_scene_document(scene, document);
  const std::string head = document.substr(0, document.find("<part "));
  const std::string tail = "</assembly>\n</geom>\n";
  std::string text;
  bare_document(head, tail, k_parts, text);
  if (text != document) {
    state.SkipWithError("the bare loop does not write the scene's bytes");
    return;
  }
  for (auto _ : state) {
    bare_document(head, tail, k_parts, text);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_BareToChars)->Unit(benchmark::kMillisecond);

// Every component's material is merged into the copy's material list; time must grow with the count,
// not with its square.
void BM_SceneCopyMergingMaterials(benchmark::State& state) {
  qnGeomScene source;
  fill(source, static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    qnGeomScene copy;
    copy.assign(source);
    benchmark::DoNotOptimize(copy.get_material_list()->size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneCopyMergingMaterials)
    ->Arg(k_parts / 4)
    ->Arg(k_parts)
    ->Arg(k_parts * 4)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.report_ratio("BM_SceneDocument", "BM_BareToChars",
                        "scene document / bare to_chars (" + std::to_string(k_parts) + " parts)",
                        "scene: document of 10,000 parts / bare to_chars", 3);
  const auto copy_time = [&](int materials) {
    return reporter.times["BM_SceneCopyMergingMaterials/" + std::to_string(materials)];
  };
  const double quarter = copy_time(k_parts / 4);
  const double full = copy_time(k_parts);
  const double four = copy_time(k_parts * 4);
  if (quarter > 0 && full > 0 && four > 0) {
    std::printf("scene copy, %d against %d materials (4 for linear, 16 for quadratic): %.2f\n", k_parts, k_parts / 4,
                full / quarter);
    std::printf("scene copy, %d against %d materials: %.2f\n", k_parts * 4, k_parts, four / full);
    report_goal("scene: copy merging 10,000 / 2,500 materials", ratio_text(full / quarter), "<= 5x",
                full / quarter <= 5.0);
    report_goal("scene: copy merging 40,000 / 10,000 materials", ratio_text(four / full), "<= 5x", four / full <= 5.0);
    const auto fit = reporter.complexity.find("BM_SceneCopyMergingMaterials");
    const bool linear =
        fit != reporter.complexity.end() &&
        (fit->second == benchmark::oN || fit->second == benchmark::oNLogN || fit->second == benchmark::o1);
    const char* fitted = fit == reporter.complexity.end()   ? "none"
                         : fit->second == benchmark::o1     ? "O(1)"
                         : fit->second == benchmark::oN     ? "O(N)"
                         : fit->second == benchmark::oNLogN ? "O(N log N)"
                         : fit->second == benchmark::oLogN  ? "O(log N)"
                                                            : "O(N^2) or worse";
    report_goal("scene: copy merging materials, fitted order", fitted, "O(N) or O(N log N)", linear);
  }
  benchmark::Shutdown();
  return 0;
}
