// The converter's three outputs written into a folder that others may change, at the moments that matter: a
// co-worker who swaps what the converter makes there for a link to the user's private file, SIGTERM while
// the output is flushed, a full disk. The private file keeps its content and mode, an output said to be
// written is a regular file of its own, an output not written stays as it was with nothing beside it, and
// a failure says the system's reason.
#include <gtest/gtest.h>
#include <signal.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Writer.hxx>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"
#include "support/shared_lump_sat.h"
#include "support/write_hooks.h"

namespace {

namespace fs = std::filesystem;

const fs::path kConverter = fs::path(QN_BINARY_DIR) / "bin" / "qnlab_SatConverterExe";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Output {
  const char* command;
  const char* input;  // "block.sat" or "block.stp" in the input folder
  const char* target;
  const char* kind;  // as the geometry library's writer names its file in a failure, or "" (SAT)
};
const Output kOutputs[] = {{"SAT2STEP", "block.sat", "part.stp", "STEP"},
                           {"SAT2IGES", "block.sat", "part.igs", "IGES"},
                           {"STEP2SAT", "block.stp", "part.sat", ""}};

class ConverterOutputs : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(inputs_);
    std::ofstream(inputs_ / "block.sat") << qn_test::bodies_sharing_one_lump(1);
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    STEPControl_Writer writer;
    writer.Transfer(BRepPrimAPI_MakeBox(40, 30, 20).Shape(), STEPControl_AsIs);
    ASSERT_EQ(writer.Write((inputs_ / "block.stp").c_str()), IFSelect_RetDone);
  }

  qn_test::hooked_run Convert(const Output& output, const std::string& act) {
    return qn_test::run_with_write_hooks(
        kConverter,
        {std::string("/COMMAND:") + output.command, "/INFILE:" + (inputs_ / output.input).string(),
         "/OUTFILE:" + (shared_.share() / output.target).string()},
        shared_.share(), shared_.hooks(QN_WRITE_HOOKS, act));
  }

  // The conversion over an old output, which it leaves as it was with nothing beside it.
  qn_test::hooked_run ConvertOverAnOldOutput(const Output& output, const std::string& act) {
    shared_.reset();
    const fs::path target = shared_.share() / output.target;
    std::ofstream(target) << "OLD";
    const qn_test::hooked_run run = Convert(output, act);
    EXPECT_EQ(ReadText(target), "OLD");
    EXPECT_EQ(shared_.listing(), std::set<std::string>{output.target});
    return run;
  }

  qn_test::scoped_tmpdir tmp_;
  const fs::path inputs_ = tmp_.path() / "in";
  qn_test::shared_folder shared_{tmp_.path()};
};

TEST_F(ConverterOutputs, ASwapInASharedFolderNeverReachesThePrivateFileNorPassesForTheOutput) {
  for (const qn_test::swap_moment& moment : qn_test::swap_moments) {
    for (const Output& output : kOutputs) {
      SCOPED_TRACE(std::string(output.command) + ", " + moment.act);
      shared_.reset();
      const qn_test::hooked_run run = Convert(output, moment.act);
      EXPECT_EQ(shared_.victim_trouble(), "");
      const fs::path target = shared_.share() / output.target;
      EXPECT_EQ(run.exit_code, moment.written ? 1 : 0) << run.err << shared_.swaps();
      if (run.exit_code == 1) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << shared_.swaps();
        EXPECT_GT(fs::file_size(target), 100u);
        EXPECT_EQ(ReadText(target).find(qn_test::shared_folder::secret), std::string::npos);
      } else {
        EXPECT_NE(run.err.find("cannot write " + target.string()), std::string::npos) << run.err;
        EXPECT_NE(shared_.swaps(), "") << "the swap came";
      }
    }
  }
}

TEST_F(ConverterOutputs, SigtermWhileTheOutputIsFlushedLeavesTheOldFileAndNothingBesideIt) {
  for (const Output& output : kOutputs) {
    SCOPED_TRACE(output.command);
    const qn_test::hooked_run run = ConvertOverAnOldOutput(output, "term-at-fsync");
    EXPECT_EQ(run.signal, SIGTERM) << "exit code " << run.exit_code << ": " << run.err;
  }
}

TEST_F(ConverterOutputs, AFullDiskIsSaidWithTheSystemsReason) {
  for (const Output& output : kOutputs) {
    SCOPED_TRACE(output.command);
    const qn_test::hooked_run run = ConvertOverAnOldOutput(output, "full-disk");
    EXPECT_EQ(run.exit_code, 0);
    const std::string target = (shared_.share() / output.target).string();
    const std::string written_by =
        *output.kind == '\0' ? "" : output.kind + (" file cannot be written: " + target + ": ");
    EXPECT_EQ(run.err,
              "qnlab_SatConverterExe: cannot write " + target + ": " + written_by + "No space left on device\n");
  }
}

}  // namespace
