// Encrypted kernel files that ask for more plain data than the size limit allows.
#include "kernel/base/qn_crypt_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/base/file_test_support.h"
#include "qn_test_paths.h"

using qnlab::qn_crypt_file;
using qnlab::qn_result;

namespace {

int32_t decode(const std::string& bytes, std::string* plain = nullptr) {
  qn_result result;
  std::vector<unsigned char> out;
  size_t out_length = 0;
  qn_crypt_file::decode_data(result, bytes.data(), bytes.size(), out, out_length);
  if (plain != nullptr) plain->assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(out_length));
  return result.code;
}

class qn_crypt_file_limit_test : public ::testing::Test {
 protected:
  void TearDown() override { qn_crypt_file::set_max_plain_length(0); }
};

TEST_F(qn_crypt_file_limit_test, RefusesAGenuineFileThatDecompressesToGigabytes) {
  // 5 KB written with the built-in password that state and really hold 4 GiB of zeros: refused
  // before decompressing, so it costs neither the minute nor the gigabytes it asks for.
  const std::string bomb =
      qn_test::file_bytes(std::filesystem::path(QN_SOURCE_DIR) / "fuzz/crypt_file/corpus/bomb_4gib.qn3");
  ASSERT_GT(bomb.size(), 1000u);
  ASSERT_LT(bomb.size(), 10000u);
  EXPECT_EQ(decode(bomb), -87);
}

TEST_F(qn_crypt_file_limit_test, TheSizeLimitIsASetting) {
  const std::string data(100000, 'a');
  const std::filesystem::path path = qn_test::test_folder() / "limit.qn3";
  qn_result written;
  qn_crypt_file::encode_file(written, data.data(), data.size(), qn_test::wide(path).c_str());
  ASSERT_EQ(written.code, 1);
  const std::string file = qn_test::file_bytes(path);

  qn_crypt_file::set_max_plain_length(data.size());
  std::string plain;
  EXPECT_EQ(decode(file, &plain), 1);
  EXPECT_EQ(plain, data);
  qn_crypt_file::set_max_plain_length(data.size() - 1);
  EXPECT_EQ(decode(file), -87);
  qn_crypt_file::set_max_plain_length(0);
  EXPECT_EQ(qn_crypt_file::max_plain_length(), qn_crypt_file::default_max_plain_length);
  EXPECT_EQ(decode(file), 1);
}

}  // namespace
