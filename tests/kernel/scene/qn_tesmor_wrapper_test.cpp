#include "kernel/scene/qn_tesmor_wrapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/base/qn_crypt_file.h"
#include "platform/program_path.h"
#include "qn_test_paths.h"
#include "support/message_recorder.h"

using namespace qnlab;

namespace {

// Removing a leftover of an earlier run makes a later exists() check speak for this run only;
// removing a path that is not there is no error.
std::filesystem::path fresh_file(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path path = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / name;
  std::filesystem::remove(path);
  return path;
}

bool write(const qnTesmorWrapper& wrapper, const std::filesystem::path& target, const char* data) {
  return wrapper.write_secured_file(qn_wstring(target.u16string().c_str()), qn_astring(data), 1, 1, 1.0, "qnLab",
                                    "09/18/2006", "");
}

}  // namespace

TEST(TesmorWrapper, LooksOnlyInTheProgramFolder) {
  EXPECT_EQ(qnTesmorWrapper(false).library_path(), platform::program_folder() / "libTesmor.so");
  EXPECT_EQ(qnTesmorWrapper(true).library_path(), platform::program_folder() / "Kernel" / "libTesmor.so");
}

TEST(TesmorWrapper, MissingLibraryOrExportFails) {
  const std::filesystem::path target = fresh_file("missing.qnx");
  const std::filesystem::path libraries = std::filesystem::path(QN_BINARY_DIR) / "lib";
  const std::filesystem::path cases[] = {
      platform::program_folder() / "Kernel" / "libTesmor.so",  // not there
      "libTesmor.so",                                          // never searched for
      libraries / "libkernel_scene.so",                        // there, without the export
  };
  for (const auto& library : cases) {
    // Each failure is said, naming the library and its file.
    qn_test::message_recorder messages;
    // gtest takes one stderr capture at a time, so each pass must end its own with
    // GetCapturedStderr() before the next begins.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write(qnTesmorWrapper(library), target, "<geom/>")) << library;
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_EQ(messages.texts().size(), 1u) << library;
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // message's ending open.
    EXPECT_EQ(
        messages.texts()[0].rfind(L"The secured-file library is missing or cannot be used: " + library.wstring(), 0),
        0u)
        << library;
    EXPECT_NE(error.find("The secured-file library is missing"), std::string::npos) << library;
  }
}

TEST(TesmorWrapper, StandInWritesTheTextAsAnEncryptedKernelFile) {
  const std::filesystem::path target = fresh_file("scene \u00E4.qnx");
  const qnTesmorWrapper wrapper(false);
  ASSERT_TRUE(write(wrapper, target, "<geom>\n</geom>\n"));
  qn_result result;
  std::vector<unsigned char> plain;
  std::size_t length = 0;
  qn_crypt_file::read_file(result, target.u16string().c_str(), plain, length);
  ASSERT_EQ(result.code, 1);
  // The text ends at length, which need not be the size of the vector.
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(length)), "<geom>\n</geom>\n");
  // A folder that does not exist cannot take the file.
  EXPECT_FALSE(write(wrapper, fresh_file("no such folder") / "scene.qnx", "<geom/>"));
}
