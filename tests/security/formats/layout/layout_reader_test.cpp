// Layout files made to break the reader: each is refused whole, by the reader and by the drawing
// generator program, at once and without asking for memory beyond the file's size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/layout/tarvik_lite_interface.h"
#include "formats/layout/tarvik_lite_reader.h"
#include "outside/drawing_generator/sheet_composer.h"
#include "qn_test_paths.h"
#include "support/child_end.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGenerator = fs::path(QN_BINARY_DIR) / "bin" / "kernel" / "TarvikMini" / "TarvikMini";
const fs::path kFixtures = fs::path(QN_TEST_DATA_DIR) / "drawings" / "hostile";
// A broken markup of 12 bytes and two damaged dimension-drawing templates; the last one once made the
// reader ask for 4 GiB for one node.
const char* const kFixtureNames[] = {"layout_12_bytes_broken_markup.xml", "layout_garbled_template.xml",
                                     "layout_broken_text_blocks.xml"};

std::string Bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<group>";
  for (int i = 0; i < depth; ++i) text += "</group>";
  return "<caddata><control>" + text + "</control></caddata>";
}

TEST(HostileLayoutFiles, TheReaderRefusesThemWholeAndKeepsNothing) {
  std::vector<std::string> cases;
  for (const char* name : kFixtureNames) cases.push_back(Bytes(kFixtures / name));
  for (const std::string& bytes : cases) ASSERT_FALSE(bytes.empty());
  cases.push_back(Nested(300));
  cases.push_back("<!DOCTYPE caddata [<!ENTITY a \"aaaaaaaaaaaaaaaa\">]><caddata><model value=\"&a;&a;\"/></caddata>");
  cases.push_back("<!DOCTYPE caddata SYSTEM \"/etc/passwd\"><caddata/>");
  for (const std::string& bytes : cases) {
    CTarvikLiteInterface layout;
    layout.SetModel(L"old");
    CTarvikLiteReader reader;
    EXPECT_FALSE(reader.ReadBuffer(&layout, bytes)) << bytes.substr(0, 80);
    EXPECT_TRUE(layout.GetOperations().empty());
    EXPECT_EQ(layout.GetModel(), L"");
  }
  // Deep nesting as layout files have it is read.
  CTarvikLiteInterface layout;
  CTarvikLiteReader reader;
  EXPECT_TRUE(reader.ReadBuffer(&layout, Nested(200)));
}

struct GeneratorRun {
  int status = -1;
  bool in_time = false;  // ended by itself within kGeneratorTime
  std::string errors;
};

// How long one run may take before it is ended: the three runs of a case stay well within CTest's minute.
constexpr std::chrono::seconds kGeneratorTime{15};

// Runs the drawing generator on the file with its memory held low: under AddressSanitizer through its
// largest allocation, otherwise through the address-space limit, so a reader that asks for gigabytes ends
// the program instead of passing.
GeneratorRun RunGenerator(const fs::path& layout) {
  std::string sanitizer = "ASAN_OPTIONS=";
  if (const char* options = std::getenv("ASAN_OPTIONS")) sanitizer += std::string(options) + ":";
  sanitizer += "max_allocation_size_mb=256:allocator_may_return_null=0";
  std::vector<std::string> environment{sanitizer};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string(*entry).rfind("ASAN_OPTIONS=", 0) != 0) environment.emplace_back(*entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string program = kGenerator.string();
  const std::string argument = layout.string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};

  int pipe_ends[2];
  GeneratorRun run;
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit memory{1u << 30, 1u << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
    dup2(pipe_ends[1], STDERR_FILENO);
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  close(pipe_ends[1]);
  const auto until = qn_test::child_clock::now() + kGeneratorTime;
  run.errors = qn_test::read_until(pipe_ends[0], until);
  close(pipe_ends[0]);
  if (child > 0) run.in_time = qn_test::ended_by(child, until, run.status);
  return run;
}

TEST(HostileLayoutFiles, TheDrawingGeneratorEndsAtOnceWithNotALayoutFile) {
  ASSERT_TRUE(fs::exists(kGenerator)) << kGenerator;
  for (const char* name : kFixtureNames) {
    const GeneratorRun run = RunGenerator(kFixtures / name);
    ASSERT_TRUE(run.in_time) << name << ": still running after " << kGeneratorTime.count() << " s";
    ASSERT_TRUE(WIFEXITED(run.status)) << name << ": " << run.errors;
    EXPECT_EQ(WEXITSTATUS(run.status), tarvik_mini::exit_layout) << name << ": " << run.errors;
    EXPECT_NE(run.errors.find("not a readable layout file"), std::string::npos) << name << ": " << run.errors;
  }
}

}  // namespace
