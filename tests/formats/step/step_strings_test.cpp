// The rewrite of a written STEP file's strings: the same bytes whatever the size of the blocks it is read in, so
// every block boundary of a case is tried (inside a character, between the writer's line breaks and the run they
// belong to, between the two quotes of a doubled one), and a file with nothing to encode stays the same file.
#include "formats/step/step_strings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/scoped_tmpdir.h"

namespace {

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct encoding_case {
  const char* name;
  std::string written;  // by OpenCASCADE
  std::string encoded;
};

// \x escapes end at the literal's end: "\xC3\xA4" "b" is a, umlaut, b.
const encoding_case kCases[] = {
    {"a character of two bytes", "#1=PRODUCT('W\xC3\xA4lle','W');\n", "#1=PRODUCT('W\\X2\\00E4\\X0\\lle','W');\n"},
    {"three and four bytes, one run each", "#2=A('\xE2\x82\xAC\xF0\x9F\x94\xA9\xC3\x9F x');\n",
     "#2=A('\\X2\\20AC\\X0\\\\X4\\0001F529\\X0\\\\X2\\00DF\\X0\\ x');\n"},
    {"the writer's line breaks inside a character and inside a run go",
     "#3=A('\xC3\n\xA4\xC3\xB6\r\n\xC3\xBC\n\xF0\x9F\n\x94\xA9');\n",
     "#3=A('\\X2\\00E400F600FC\\X0\\\\X4\\0001F529\\X0\\');\n"},
    {"a line break after a run stays after its end", "#4=A('\xC3\xA4\r\nb');\n", "#4=A('\\X2\\00E4\\X0\\\r\nb');\n"},
    {"doubled quotes inside strings", "#5=A('it''s \xC3\xA4''','\xC3\xB6'),'''\xC3\xBC';\n",
     "#5=A('it''s \\X2\\00E4\\X0\\''','\\X2\\00F6\\X0\\'),'''\\X2\\00FC\\X0\\';\n"},
    {"bytes outside strings stay as they are", "/* \xC3\xA4 */ #6=A('x') \xC3\xB6;\n",
     "/* \xC3\xA4 */ #6=A('x') \xC3\xB6;\n"},
    {"bytes that start no well-formed character",
     "#7=A('\x80"
     "a\xC3"
     "b\xE0\x80\x80\xED\xA0\x80\xF4\x90\x80\x80');\n",
     "#7=A('\\X2\\FFFD\\X0\\a\\X2\\FFFD\\X0\\b\\X2\\FFFDFFFDFFFDFFFDFFFDFFFDFFFDFFFDFFFDFFFD\\X0\\');\n"},
    {"a character and a run cut by the file's end", "#8=A('\xC3\xA4\xE2\x82", "#8=A('\\X2\\00E4FFFDFFFD\\X0\\"},
    {"line breaks ending the file after a run", "#9=A('\xC3\xA4\r\n", "#9=A('\\X2\\00E4\\X0\\\r\n"},
};

TEST(StepStrings, EncodedFileIsTheSameForEveryBlockSize) {
  const qn_test::scoped_tmpdir folder;
  const std::filesystem::path file = folder.path() / "written.stp";
  for (const encoding_case& c : kCases) {
    // Blocks of one byte up to one beyond the file, and the default: every boundary, and a file of one block.
    for (std::size_t block = 1; block <= c.written.size() + 2; ++block) {
      write_bytes(file, c.written);
      const bool encoded = block <= c.written.size() + 1 ? step_strings::encode_file(file.string(), block)
                                                         : step_strings::encode_file(file.string());
      ASSERT_TRUE(encoded) << c.name << ", blocks of " << block;
      EXPECT_EQ(read_bytes(file), c.encoded) << c.name << ", blocks of " << block;
    }
  }
}

TEST(StepStrings, AFileWithNothingToEncodeStaysTheSameFile) {
  const qn_test::scoped_tmpdir folder;
  const std::filesystem::path file = folder.path() / "ascii.stp";
  const std::string written =
      "ISO-10303-21;\nHEADER;\nFILE_NAME('O''Neil\\\\part.stp');\n#1=A('x');\nEND-ISO-10303-21;\n";
  write_bytes(file, written);
  // A time no write of this test makes.
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(file, long_ago);
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  for (std::size_t block : {std::size_t{1}, std::size_t{7}, written.size(), std::size_t{64 * 1024}}) {
    ASSERT_TRUE(step_strings::encode_file(file.string(), block)) << "blocks of " << block;
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "blocks of " << block;
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << "blocks of " << block;
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "blocks of " << block;
  }
  EXPECT_EQ(read_bytes(file), written);
}

TEST(StepStrings, AFileThatCannotBeReadIsAFailureThatMakesNoFile) {
  const qn_test::scoped_tmpdir folder;
  const std::filesystem::path missing = folder.path() / "missing.stp";
  errno = 0;
  EXPECT_FALSE(step_strings::encode_file(missing.string()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
