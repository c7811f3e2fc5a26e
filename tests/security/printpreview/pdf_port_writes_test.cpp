// The print program's PDF written to a file port in a folder that others may change: a co-worker who swaps
// what the program makes there for a link to the user's private file, and SIGTERM while the document is
// flushed. The private file keeps its content and mode, a job said to be done left a regular file of its
// own, and a job that ends by the signal leaves the old file and nothing beside it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"
#include "support/write_hooks.h"

namespace {

namespace fs = std::filesystem;

const fs::path kVubra = fs::path(QN_BINARY_DIR) / "bin" / "Ext" / "Vubra32";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PdfPort : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(lists_);
    std::ofstream(lists_ / "line.dxf")
        << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n";
    std::ofstream(lists_ / "list.txt") << "line.dxf;one line\n";
  }

  // The job, run in the list's folder without a display; the toolkit's caches are not ours to free.
  qn_test::hooked_run Print(const std::string& act) {
    return qn_test::run_with_write_hooks(kVubra, {"-pt", "list.txt", "printer", "driver", pdf_.string()}, lists_,
                                         shared_.hooks(QN_WRITE_HOOKS, act),
                                         {{"ASAN_OPTIONS", "detect_leaks=0"},
                                          {"XDG_CONFIG_HOME", (tmp_.path() / "config").string()},
                                          {"XDG_DATA_HOME", (tmp_.path() / "data").string()},
                                          {"DISPLAY", ""},
                                          {"WAYLAND_DISPLAY", ""}});
  }

  qn_test::scoped_tmpdir tmp_;
  const fs::path lists_ = tmp_.path() / "lists";
  qn_test::shared_folder shared_{tmp_.path()};
  const fs::path pdf_ = shared_.share() / "drawings.pdf";
};

TEST_F(PdfPort, ASwapInASharedFolderNeverReachesThePrivateFileNorPassesForTheDocument) {
  for (const qn_test::swap_moment& moment : qn_test::swap_moments) {
    SCOPED_TRACE(moment.act);
    shared_.reset();
    const qn_test::hooked_run run = Print(moment.act);
    EXPECT_EQ(shared_.victim_trouble(), "");
    EXPECT_EQ(run.exit_code, moment.written ? 0 : 2) << run.err << shared_.swaps();
    if (run.exit_code == 0) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(pdf_))) << shared_.swaps();
      EXPECT_TRUE(ReadText(pdf_).starts_with("%PDF-"));
    } else {
      EXPECT_NE(run.err.find("The PDF file " + pdf_.string() + " could not be written: "), std::string::npos)
          << run.err;
      EXPECT_NE(shared_.swaps(), "") << "the swap came";
    }
  }
}

TEST_F(PdfPort, SigtermWhileTheDocumentIsFlushedLeavesTheOldFileAndNothingBesideIt) {
  std::ofstream(pdf_) << "OLD";
  const qn_test::hooked_run run = Print("term-at-fsync");
  EXPECT_EQ(run.signal, SIGTERM) << "exit code " << run.exit_code << ": " << run.err;
  EXPECT_EQ(ReadText(pdf_), "OLD");
  EXPECT_EQ(shared_.listing(), std::set<std::string>{"drawings.pdf"});
}

}  // namespace
