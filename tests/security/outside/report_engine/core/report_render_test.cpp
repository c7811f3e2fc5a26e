// The bill's workbook in a shared export folder where names beside the target were planted: a link, a FIFO
// or a file of another's at a name the writer could choose for its scratch file, and a link at the target.
// The file a link points to stays as it was, nothing waits on a FIFO, and the workbook is a file of its own.
#include "outside/report_engine/core/report_render.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "outside/report_engine/core/report_job.h"
#include "platform/temp_folder.h"
#include "support/scoped_tmpdir.h"
#include "support/xlsx_cells.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

report_engine::Layout OneRow() {
  report_engine::Layout layout;
  report_engine::ReportColumn column;
  column.field = L"BOM.BOMArtNr";
  column.label = L"BOM.BOMArtNr";
  column.width = 30;
  layout.project.columns.push_back(column);
  report_engine::Page page;
  page.rows.push_back({{{L"BOM.BOMArtNr", L"W-1020"}}, 6.0});
  layout.pages.push_back(page);
  return layout;
}

enum class planted { link_at_scratch, fifo_at_scratch, link_at_target };

TEST(ReportWorkbook, PlantedNamesBesideTheTargetAreNeitherFollowedNorWaitedOn) {
  const std::string precious = "precious user data\n";
  // A writer that opened a FIFO meets a closed reader with an error, not the end of the test program.
  const auto previousPipe = signal(SIGPIPE, SIG_IGN);
  for (const planted what : {planted::link_at_scratch, planted::fifo_at_scratch, planted::link_at_target}) {
    SCOPED_TRACE(static_cast<int>(what));
    qn_test::scoped_tmpdir tmp;
    const fs::path shared = tmp.path() / "shared";
    const fs::path victim = tmp.path() / "victim" / "notes.txt";
    fs::create_directories(shared);
    fs::create_directories(victim.parent_path());
    std::ofstream(victim) << precious;
    const fs::path target = shared / "BOM.xlsx";
    // The scratch names a writer beside the target might choose.
    const fs::path scratchNames[] = {shared / "BOM.xlsx.part.xlsx", shared / "BOM.xlsx.part", shared / "BOM.xlsx.tmp"};
    for (const fs::path& name : scratchNames) {
      if (what == planted::link_at_scratch) fs::create_symlink(victim, name);
      if (what == planted::fifo_at_scratch) {
        ASSERT_EQ(mkfifo(name.c_str(), 0666), 0);
      }
    }
    if (what == planted::link_at_target) fs::create_symlink(victim, target);

    std::string error;
    auto written =
        std::async(std::launch::async, [&] { return report_engine::WriteWorkbook(OneRow(), target, error); });
    if (written.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the export still waits on a FIFO";
      // Lets the waiting writer go on, so the test ends.
      for (const fs::path& name : scratchNames) close(open(name.c_str(), O_RDONLY | O_NONBLOCK));
    }
    EXPECT_TRUE(written.get()) << error;
    EXPECT_TRUE(Read(victim) == precious) << "the file a link points to was overwritten";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    const auto cells = qn_test::xlsx_cells(target);
    EXPECT_TRUE(cells.count("A2") == 1 && cells.at("A2").text == "W-1020");
    // What was planted stays as it was; the writer leaves nothing of its own behind.
    for (const fs::path& name : scratchNames) {
      if (what == planted::link_at_scratch) {
        EXPECT_TRUE(fs::is_symlink(name)) << name;
      }
      if (what == planted::fifo_at_scratch) {
        EXPECT_TRUE(fs::is_fifo(name)) << name;
      }
    }
    const std::size_t planted_count = what == planted::link_at_target ? 0 : std::size(scratchNames);
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(shared), fs::directory_iterator())),
              planted_count + 1);
    EXPECT_TRUE(fs::is_empty(platform::user_temp_folder()));
  }
  signal(SIGPIPE, previousPipe);
}

}  // namespace
