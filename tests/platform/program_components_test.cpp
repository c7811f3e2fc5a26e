// The build's target "shipped" makes what the programs load or start, the files platform/program_components.h
// names; and every place of the code that loads a library or starts a program names its component there or is
// one of the places that start what the user or the system has (a mail program, xdg-open).
#include "platform/program_components.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "qn_test_paths.h"
#include "support/message_recorder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPrograms = fs::path(QN_BINARY_DIR) / "bin";

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ProgramComponents, TheShippedTargetMakesEveryComponentTheCodeNames) {
  std::set<std::string> built;
  std::istringstream lines(ReadText(fs::path(QN_BINARY_DIR) / "shipped_components.txt"));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) built.insert(fs::path(line).lexically_relative(kPrograms).string());
  std::set<std::string> named;
  for (const platform::program_component* component : platform::all_program_components) named.insert(component->path);
  EXPECT_EQ(built, named) << "the target's list and platform/program_components.h differ";
  for (const platform::program_component* component : platform::all_program_components) {
    const fs::path file = kPrograms / component->path;
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
    if (component->program) {
      EXPECT_EQ(access(file.c_str(), X_OK), 0) << file;
    }
  }
}

// Where the code opens a library or starts a program: a new place must name its component in the table, or be
// added here as one that starts what is not ours to ship.
TEST(ProgramComponents, EveryPlaceThatLoadsOrStartsNamesItsComponent) {
  const std::set<std::string> starts_outside_programs = {
      "configurator/services/vep_utils.cpp",              // xdg-open
      "configurator/services/vep_utils_mfc.cpp",          // xdg-open for mail links
      "configurator/services/mapi_session.cpp",           // the user's mail program
      "outside/report_engine/ll_api.cpp",                 // xdg-open for a written file
      "configurator/output/print_hand_over.cpp",          // the print program, whose path the caller checked
      "configurator/output/lumo_products_interface.cpp",  // the program the catalogue names
      "platform/run_program.cpp",                         // the starting itself
      "platform/run_program.h",
      "formats/layout/tarvik_lite_interface.cpp",  // the generator, whose path the caller checked
  };
  int places = 0;
  for (const char* folder :
       {"configurator", "kernel", "outside", "platform", "printpreview", "satconverter", "formats"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QN_SOURCE_DIR) / folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      const std::string text = ReadText(entry.path());
      const std::string name = entry.path().lexically_relative(QN_SOURCE_DIR).string();
      const bool loads = text.find("dlopen(") != std::string::npos;
      const bool starts = text.find("run_program(") != std::string::npos ||
                          text.find("run_program_to_end(") != std::string::npos ||
                          text.find("posix_spawn") != std::string::npos || text.find("execv") != std::string::npos;
      if (!loads && !starts) continue;
      ++places;
      if (text.find("platform/program_components.h") != std::string::npos) continue;
      if (starts && !loads && starts_outside_programs.count(name)) continue;
      ADD_FAILURE() << name
                    << " loads or starts something without naming its component in platform/program_components.h";
    }
  }
  EXPECT_GT(places, 5);
}

TEST(ProgramComponents, AMissingComponentIsSaidWithItsFileAndWhatItIsFor) {
  qn_test::message_recorder messages;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(platform::check_component(platform::components::drawing_generator, "/nowhere/TarvikMini"));
  const fs::path plain = fs::path(QN_BINARY_DIR) / "shipped_components.txt";  // there, but not a program
  EXPECT_FALSE(platform::check_component(platform::components::print_program, plain));
  EXPECT_TRUE(platform::check_component(platform::components::report_engine, plain))
      << "a library need not be executable";
  const std::string error = testing::internal::GetCapturedStderr();
  ASSERT_EQ(messages.texts().size(), 2u);
  EXPECT_EQ(messages.texts()[0],
            L"The drawing generator is missing or cannot be used: /nowhere/TarvikMini (No such file or directory). "
            L"Dimension drawings cannot be made.");
  EXPECT_NE(messages.texts()[1].find(L"The print program is missing or cannot be used: " + plain.wstring() +
                                     L" (Permission denied)"),
            std::wstring::npos)
      << messages.texts()[1];
  EXPECT_NE(error.find("The drawing generator is missing or cannot be used: /nowhere/TarvikMini"), std::string::npos);
  EXPECT_NE(error.find("The print program is missing"), std::string::npos);
}

}  // namespace
