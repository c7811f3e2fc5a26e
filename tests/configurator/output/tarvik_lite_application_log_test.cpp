/*
 * Checks that a log file named in a Read call also receives what the same reader reports
 * afterwards, through a ReadBuffer call that names no file.
 */
#include "configurator/output/tarvik_lite_application_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/layout/tarvik_lite_interface.h"
#include "formats/layout/tarvik_lite_reader.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

TEST(TarvikLiteApplicationLog, TheReaderLogFileACallerAsksForIsWrittenWithTheReadersRecords) {
  qn_test::scoped_tmpdir tmp;
  CTarvikLiteApplicationLog::InstallOnce();
  CTarvikLiteInterface layout;
  CTarvikLiteReader reader;
  const fs::path log = tmp.path() / "reader-log.xml";
  ASSERT_TRUE(reader.Read(&layout, QN_TEST_DATA_DIR "/drawings/template_hand_written.xml", log.string()));
  // Later reports of the reader go to the same file: a mistyped element is one.
  ASSERT_TRUE(reader.ReadBuffer(&layout, "<caddata><contrl/></caddata>"));
  // The reader is still alive here, so the record has to be in the file already and not wait for
  // the reader's destructor.
  std::ifstream file(log);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("unknown element: contrl"), std::string::npos) << text.str();
}

}  // namespace
