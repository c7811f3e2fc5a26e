// The buffered file the kit reads through: block positions after a seek, the slot cache, lines with
// their ends, short reads, push-back at a block start, the files it refuses and read errors, and the
// kit services around it (find-file, start and stop counts).
#include "printpreview/core/buffered_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "printpreview/core/kit_services.h"
#include "support/scoped_tmpdir.h"

namespace vubra {
namespace {

std::filesystem::path write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 8192) % 26);
  return bytes;
}

struct file_closer {
  void operator()(BufferedFile* f) const { BufferedFileClose(f); }
};
using file_ptr = std::unique_ptr<BufferedFile, file_closer>;

TEST(BufferedFile, SeeksIntoAlignedBlocks) {
  qn_test::scoped_tmpdir tmp;
  const std::string bytes = pattern(100000);
  file_ptr file(BufferedFileOpen(write(tmp.path() / "big", bytes).c_str()));
  ASSERT_TRUE(file);
  BufferedFileSeek(file.get(), 20000, 0);
  EXPECT_EQ(file->blockStart, 16384);
  EXPECT_EQ(file->readPosition - file->blockData, 3616);
  EXPECT_EQ(file->remaining, 4576);
  EXPECT_EQ(BufferedFileGetc(file.get()), static_cast<unsigned char>(bytes[20000]));
  BufferedFileSeek(file.get(), -1, 1);
  EXPECT_EQ(BufferedFileTell(file.get()), 20000);
  EXPECT_EQ(BufferedFileLength(file.get()), 100000);
  // Positions behind the end stay at the end.
  BufferedFileSeek(file.get(), 5000000, 0);
  EXPECT_EQ(file->remaining, 0);
  BufferedFileGetc(file.get());
  EXPECT_TRUE(BufferedFileEof(file.get()));
}

TEST(BufferedFile, ReplacesTheLeastRecentlyUsedSlot) {
  qn_test::scoped_tmpdir tmp;
  const std::string bytes = pattern(10 * 8192);
  file_ptr file(BufferedFileOpen(write(tmp.path() / "big", bytes).c_str()));
  ASSERT_TRUE(file);
  for (int block = 0; block < 8; ++block) BufferedFileSeek(file.get(), block * 8192, 0);
  BufferedFileSeek(file.get(), 0, 0);  // block 0 used again: block 1 is now the oldest
  BufferedFileSeek(file.get(), 8 * 8192, 0);
  int slot_of_block_1 = -1;
  for (int i = 0; i < kCacheSlots; ++i)
    if (file->slots[i].offset == 8192) slot_of_block_1 = i;
  EXPECT_EQ(slot_of_block_1, -1);
  EXPECT_EQ(file->slots[file->currentSlot].offset, 8 * 8192);
  char piece[4];
  BufferedFileSeek(file.get(), 8192 + 10, 0);
  BufferedFileRead(piece, 1, 4, file.get());
  EXPECT_EQ(std::string(piece, 4), bytes.substr(8192 + 10, 4));
}

TEST(BufferedFile, ReadsLinesWithTheirEnds) {
  qn_test::scoped_tmpdir tmp;
  file_ptr file(BufferedFileOpen(write(tmp.path() / "lines", "ab\r\ncd").c_str()));
  ASSERT_TRUE(file);
  char line[16];
  ASSERT_NE(BufferedFileGets(line, sizeof line, file.get()), nullptr);
  EXPECT_STREQ(line, "ab\r");
  ASSERT_NE(BufferedFileGets(line, sizeof line, file.get()), nullptr);
  EXPECT_STREQ(line, "cd");
  EXPECT_TRUE(BufferedFileEof(file.get()));
  EXPECT_EQ(BufferedFileGets(line, sizeof line, file.get()), nullptr);
  EXPECT_EQ(BufferedFileGets(line, 0, file.get()), nullptr);

  // A full buffer ends one short, as fgets does; a lone line end is pushed back when not its pair.
  file_ptr second(BufferedFileOpen(write(tmp.path() / "more", "abcdef\n\nx\r").c_str()));
  ASSERT_NE(BufferedFileGets(line, 4, second.get()), nullptr);
  EXPECT_STREQ(line, "abc");
  ASSERT_NE(BufferedFileGets(line, sizeof line, second.get()), nullptr);
  EXPECT_STREQ(line, "ef\n");  // the fourth byte filled the buffer and gave way to the zero
  ASSERT_NE(BufferedFileGets(line, sizeof line, second.get()), nullptr);
  EXPECT_STREQ(line, "\n");
  // The look-ahead behind the last carriage return meets the end: the line does not count as the end.
  ASSERT_NE(BufferedFileGets(line, sizeof line, second.get()), nullptr);
  EXPECT_STREQ(line, "x\r");
  EXPECT_FALSE(BufferedFileEof(second.get()));
}

TEST(BufferedFile, ShortReadsShowInTheEndFlagAndPushBackStaysInTheBuffer) {
  qn_test::scoped_tmpdir tmp;
  const std::string bytes = pattern(8192 + 5);
  file_ptr file(BufferedFileOpen(write(tmp.path() / "f", bytes).c_str()));
  std::string all(9000, '\0');
  EXPECT_EQ(BufferedFileRead(all.data(), 1, all.size(), file.get()), all.size());
  EXPECT_TRUE(BufferedFileEof(file.get()));
  EXPECT_EQ(all.substr(0, bytes.size()), bytes);

  // Push-back right at a block start lands in the block before, never before the buffer.
  BufferedFileSeek(file.get(), 8192, 0);
  ASSERT_EQ(file->readPosition, file->blockData);
  EXPECT_EQ(BufferedFileUngetc(bytes[8191], file.get()), 1);
  EXPECT_EQ(BufferedFileTell(file.get()), 8191);
  EXPECT_EQ(BufferedFileGetc(file.get()), static_cast<unsigned char>(bytes[8191]));
  BufferedFileSeek(file.get(), 0, 0);
  EXPECT_EQ(BufferedFileUngetc('z', file.get()), 1);
  EXPECT_EQ(BufferedFileTell(file.get()), 0);
}

TEST(BufferedFile, OpensNoMissingOrEmptyFile) {
  qn_test::scoped_tmpdir tmp;
  EXPECT_EQ(BufferedFileOpen((tmp.path() / "missing").c_str()), nullptr);
  EXPECT_EQ(BufferedFileOpen(write(tmp.path() / "empty", "").c_str()), nullptr);
}

// A folder opens for reading but fails to read, a FIFO without a writer would wait for good and a device
// never ends: each is refused at once. /proc/self/mem is a regular file whose first read fails: it opens
// flagged, and the program goes on.
TEST(BufferedFile, OpensOnlyRegularFilesWithoutWaiting) {
  qn_test::scoped_tmpdir tmp;
  const std::filesystem::path fifo = tmp.path() / "fifo.dxf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::filesystem::path& path : {tmp.path(), fifo, std::filesystem::path("/dev/zero")})
    EXPECT_EQ(BufferedFileOpen(path.c_str()), nullptr) << path;
  file_ptr memory(BufferedFileOpen("/proc/self/mem"));
  ASSERT_TRUE(memory);
  EXPECT_EQ(BufferedFileError(memory.get()), 1);
  EXPECT_TRUE(BufferedFileEof(memory.get()));
}

TEST(BufferedFile, AReadErrorEndsTheFileAndStaysFlagged) {
  qn_test::scoped_tmpdir tmp;
  const std::string bytes = pattern(3 * 8192);
  file_ptr file(BufferedFileOpen(write(tmp.path() / "big", bytes).c_str()));
  ASSERT_TRUE(file);
  EXPECT_EQ(BufferedFileError(file.get()), 0);
  // The descriptor now stands for a folder, so the next block's read fails.
  const int folder = open(tmp.path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_GE(dup2(folder, file->descriptor), 0);
  close(folder);
  std::string read(2 * 8192, '\0');
  BufferedFileRead(read.data(), 1, read.size(), file.get());
  EXPECT_TRUE(BufferedFileEof(file.get()));
  EXPECT_EQ(BufferedFileError(file.get()), 1);
  EXPECT_EQ(read.substr(0, 8192), bytes.substr(0, 8192));
}

TEST(KitServices, FindsSupportFilesBesideTheProgramFirst) {
  std::string found;
  // Nothing named so beside the test program: the kit's own search answers.
  ASSERT_TRUE(KitFindFile("futural.jhf", found));
  EXPECT_EQ(found, "/usr/share/hershey-fonts/futural.jhf");
  const std::string beside = GetProgramFolder() + "/vubra_support_probe.jhf";
  write(beside, "x");
  EXPECT_TRUE(FindDrawingFile("vubra_support_probe.jhf", found));
  EXPECT_EQ(found, beside);
  std::filesystem::permissions(beside, std::filesystem::perms::owner_read, std::filesystem::perm_options::remove);
  EXPECT_FALSE(FileExistsRegular(beside));
  std::filesystem::remove(beside);
  EXPECT_FALSE(KitFindFile("vubra_support_probe.jhf", found));
  EXPECT_FALSE(FileExistsRegular(""));
  EXPECT_EQ(GetFullPathNoSlash("/tmp/"), "/tmp");
  EXPECT_EQ(GetFullPathNoSlash("/"), "/");
}

TEST(KitServices, CountsStartsAndStops) {
  EXPECT_FALSE(StopViewGeneration());
  EXPECT_FALSE(StopDwgKit());
  EXPECT_FALSE(StartViewGeneration());  // the kit is not started yet
  EXPECT_TRUE(StartDwgKit());
  EXPECT_TRUE(StartDwgKit());
  EXPECT_EQ(DwgKitUseCount(), 2);
  EXPECT_TRUE(StartViewGeneration());
  EXPECT_TRUE(StopViewGeneration());
  EXPECT_EQ(ViewGenerationUseCount(), 0);
  EXPECT_TRUE(StopDwgKit());
  EXPECT_TRUE(StopDwgKit());
  EXPECT_EQ(DwgKitUseCount(), 0);
  EXPECT_FALSE(StopDwgKit());
}

}  // namespace
}  // namespace vubra
