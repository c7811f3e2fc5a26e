// The build's model generator: writes the kernel's 3D feature file into "kernel/features/3d" and the
// demo catalogue's models, with the pictures of the flange's face choice, into "CAD", both below the
// folder given (the program folder, which is also the demo catalogue's data folder).
//
//   make_models <program folder>
//
// Every model is a part document with its value table: the table's first column chooses the line (the
// catalogue's article), ranged columns become questions, the others are values of the line. Geometry
// comes from inserts of the feature file, each drawn by an entity; attributes go into "atts" in the order
// the bill of materials reads them.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kernel/document/qn_document_registration.h"
#include "outside/kernel_library/generator/demo_models.h"
#include "outside/kernel_library/generator/document_builder.h"

namespace {

using namespace qnlab::demo;

bool failed = false;

void save(document_builder& builder, const std::filesystem::path& path) {
  if (!builder.save(path)) {
    std::fprintf(stderr, "make_models: cannot write %s\n", path.c_str());
    failed = true;
  }
}

// ---- the feature file ----

void write_features(const std::filesystem::path& folder) {
  const std::u16string parameters[] = {u"d", u"di", u"dx", u"dy", u"h",  u"r", u"s",
                                       u"n", u"x",  u"y",  u"px", u"py", u"a"};
  document_builder table(4);
  table.variable(u"Feature", u"\"none\"", false, u"Feature");
  for (const auto& name : parameters) table.variable(name, u"0", false, name);
  struct feature_line {
    const char16_t* feature;
    std::vector<std::pair<std::u16string, double>> used;  // parameter and its default
  };
  const feature_line lines[] = {
      {u"none", {}},
      {u"box", {{u"dx", 100}, {u"dy", 50}, {u"h", 10}, {u"r", 0}}},
      {u"cylinder", {{u"d", 50}, {u"h", 100}}},
      {u"tube", {{u"d", 50}, {u"di", 40}, {u"h", 100}}},
      {u"polygon", {{u"n", 6}, {u"s", 13}, {u"h", 10}}},
      {u"hole", {{u"d", 10}, {u"x", 0}, {u"y", 0}, {u"n", 1}, {u"px", 0}, {u"py", 0}}},
      {u"holecircle", {{u"d", 10}, {u"r", 50}, {u"n", 4}, {u"a", 0}, {u"x", 0}, {u"y", 0}}},
  };
  for (const feature_line& line : lines) {
    std::vector<cell> cells{text_cell(line.feature)};
    for (const auto& name : parameters) {
      cell value = number_cell(0);
      for (const auto& [used, default_value] : line.used) {
        if (used == name) value = range_cell(0, default_value, 1e9);
      }
      cells.push_back(value);
    }
    table.line(cells);
  }
  save(table, folder / "features.qnv");

  document_builder features(1);
  features.variable(u"Feature", u"\"none\"", true);
  for (const auto& name : parameters) features.variable(name, u"0", true);
  features.use_value_table(features.insert(u"kind", 3, u"features.qnv"));
  save(features, folder / "features.qn3");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_models <program folder>\n");
    return 2;
  }
  qnlab::qn_register_document_classes();
  const std::filesystem::path root(argv[1]);
  const std::filesystem::path features = root / "kernel" / "features" / "3d";
  const std::filesystem::path cad = root / "CAD";
  for (const auto& folder : {features, cad}) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      std::fprintf(stderr, "make_models: cannot make %s\n", folder.c_str());
      return 1;
    }
  }
  write_features(features);
  const bool models = qnlab::demo::write_demo_models(cad);
  return failed || !models ? 1 : 0;
}
