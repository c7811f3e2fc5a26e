#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/message_recorder.h"

namespace {

TEST(MessageBox, WithoutAnInstalledBoxMessagesGoToStandardError) {
  testing::internal::CaptureStderr();
  platform::show_message(L"Caption", L"Gr\u00F6\u00DFe");
  platform::show_message(L"", L"alone");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Caption: Gr\xC3\xB6\xC3\x9F"
            "e\nalone\n");
}

TEST(MessageBox, TheInstalledBoxShowsEveryMessageUntilItIsReplaced) {
  {
    qn_test::message_recorder recorder;
    platform::show_message(L"c", L"t");
    EXPECT_EQ(recorder.captions(), std::vector<std::wstring>{L"c"});
    EXPECT_EQ(recorder.texts(), std::vector<std::wstring>{L"t"});
  }
  // The recorder put the standard-error box back; installing null does the same.
  testing::internal::CaptureStderr();
  platform::show_message(L"", L"back");
  const std::shared_ptr<platform::message_box> previous = platform::install_message_box(nullptr);
  EXPECT_NE(previous, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "back\n");
}

// A fault of the installation reaches both the window and standard error, and is written once where the
// box is standard error itself.
TEST(MessageBox, ErrorsGoToTheBoxAndToStandardError) {
  {
    qn_test::message_recorder recorder;
    testing::internal::CaptureStderr();
    platform::show_error(L"ORU_CAD", L"missing");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ORU_CAD: missing\n");
    EXPECT_EQ(recorder.texts(), std::vector<std::wstring>{L"missing"});
  }
  testing::internal::CaptureStderr();
  platform::show_error(L"", L"once");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "once\n");
}

// A failure said on several lines in the box (what failed, then why) is one line on standard error, for the
// reader of a log who takes each line for a failure of its own.
TEST(MessageBox, AnErrorIsOneLineOnStandardErrorWhateverLinesItsBoxShows) {
  const std::wstring text =
      L"Export failed: the PDF file /x/Bill.pdf could not be written.\r\nThe folder /x cannot be "
      L"written to: No such file or directory\n";
  for (const bool window : {true, false}) {
    SCOPED_TRACE(window);
    std::unique_ptr<qn_test::message_recorder> recorder;
    if (window) recorder = std::make_unique<qn_test::message_recorder>();
    testing::internal::CaptureStderr();
    platform::show_error(L"ORU_CAD", text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ORU_CAD: Export failed: the PDF file /x/Bill.pdf could not be written. The folder /x cannot be "
              "written to: No such file or directory\n");
    if (recorder) {
      EXPECT_EQ(recorder->texts(), std::vector<std::wstring>{text});
    }
  }
}

}  // namespace
