#include "platform/write_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "platform/text_codec.h"
#include "support/message_recorder.h"

namespace {

// The reason is the interface's English whatever locale the process runs in: under a German locale the C
// library's own text would be German.
TEST(WriteFailure, TheReasonIsEnglishUnderAnyLocale) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  const std::string reason = platform::system_reason(ENOTDIR);
  const std::string local = std::strerror(ENOTDIR);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(reason, "Not a directory");
  if (german) {
    EXPECT_NE(local, reason) << "the locale's text differs, so the test sees the difference";
  }
  EXPECT_EQ(platform::system_reason(EACCES), "Permission denied");
}

TEST(WriteFailure, SaysTheFileAndTheReasonInTheBoxAndOnStandardError) {
  const struct {
    int error;
    const wchar_t* said;
  } cases[] = {
      {ENOSPC, L"The bill /home/a/b\u00fcro/bill.xml could not be written: No space left on device"},
      // A failure that was no system call's: its writer said why.
      {0, L"The bill /home/a/b\u00fcro/bill.xml could not be written."},
  };
  for (const auto& c : cases) {
    qn_test::message_recorder box;
    testing::internal::CaptureStderr();
    platform::report_write_failure(L"ORU_CAD", L"The bill", "/home/a/b\xC3\xBCro/bill.xml", c.error);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(box.texts(), std::vector<std::wstring>{c.said});
    EXPECT_EQ(box.captions(), std::vector<std::wstring>{L"ORU_CAD"});
    EXPECT_EQ(errors, "ORU_CAD: " + platform::wide_to_utf8(c.said) + "\n");
  }
}

// What the writer saw beyond the error number follows the reason of that file's failure with that error, however
// the path is spelled; another file, another error and a later failure that saw nothing say the reason alone.
TEST(WriteFailure, WhatTheWriterSawFollowsTheReasonOfThatFailureOnly) {
  platform::note_write_failure("/srv/out/a.stp", EIO, "the file system kept 100 of the 900 bytes written");
  const struct {
    const char* path;
    int error;
    const char* reason;
  } cases[] = {
      {"/srv/out/a.stp", EIO, "Input/output error (the file system kept 100 of the 900 bytes written)"},
      {"/srv/out/../out/./a.stp", EIO, "Input/output error (the file system kept 100 of the 900 bytes written)"},
      {"/srv/out/b.stp", EIO, "Input/output error"},
      {"/srv/out/a.stp", ENOSPC, "No space left on device"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::write_failure_reason(c.path, c.error), c.reason) << c.path;
  EXPECT_EQ(platform::write_failure_text(L"The STEP file", "/srv/out/a.stp", EIO),
            L"The STEP file /srv/out/a.stp could not be written: Input/output error (the file system kept 100 of the "
            L"900 bytes written)");
  platform::note_write_failure("/srv/out/a.stp", EIO, "");
  EXPECT_EQ(platform::write_failure_reason("/srv/out/a.stp", EIO), "Input/output error");
}

}  // namespace
