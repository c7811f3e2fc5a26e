// The print program's file reader that the DWG kit reads every drawing through: stdio-like calls over
// a file read in aligned 8192-byte blocks, eight of them cached per file with least-recently-used
// replacement, so that the kit's many small reads and seeks reach the disk in whole blocks.
// Positions and lengths are 64-bit. Only regular files are opened. A read error ends the file where it
// happened and stays flagged (BufferedFileError), so the kit refuses that one drawing; an allocation
// failure ends the program through FatalKitError.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vubra {

inline constexpr int kCacheSlots = 8;
inline constexpr std::int64_t kBlockSize = 8192;
inline constexpr std::int64_t kBlockMask = ~(kBlockSize - 1);

struct CacheSlot {
  std::unique_ptr<unsigned char[]> buffer;
  std::int64_t offset = -1;  // file offset of the block held, -1 when empty
  std::uint16_t valid = 0;   // bytes of the block that were read
  std::int64_t stamp = -1;   // last use, -1 never
};

struct BufferedFile {
  std::int64_t physicalPosition = 0;  // file offset just behind the last block read
  std::int64_t blockStart = 0;        // file offset of the current block
  int descriptor = -1;
  std::int64_t remaining = 0;  // bytes of the current block not yet consumed
  std::uint16_t blockLength = 0;
  unsigned char* readPosition = nullptr;
  unsigned char* blockData = nullptr;
  bool endOfFile = false;
  bool readError = false;   // a read failed: what follows it is missing
  int readErrorNumber = 0;  // the system's reason for that failure
  int currentSlot = -1;
  std::array<CacheSlot, kCacheSlots> slots;
};

// None when the file cannot be opened, is not a regular file or is empty.
BufferedFile* BufferedFileOpen(const char* path);
int BufferedFileClose(BufferedFile* file);
// The next byte; at the end 0 with the end-of-file flag set (callers test the flag).
int BufferedFileGetc(BufferedFile* file);
int BufferedFileUngetc(int c, BufferedFile* file);
// A line with its line end (a CR LF or LF CR pair ends as its first character), like fgets; null at
// the end of the file or for size 0.
char* BufferedFileGets(char* buffer, int size, BufferedFile* file);
// Returns count even when fewer bytes were there: a short read shows only in the end-of-file flag.
std::size_t BufferedFileRead(void* destination, std::size_t size, std::size_t count, BufferedFile* file);
// Origin 1: from the current position; any other value: from the start.
int BufferedFileSeek(BufferedFile* file, std::int64_t position, int origin);
std::int64_t BufferedFileTell(BufferedFile* file);
int BufferedFileEof(BufferedFile* file);
// 1 once a read of the file has failed.
int BufferedFileError(BufferedFile* file);
// Words for why that read failed (a file whose reading would wait is not waited for); empty before.
std::string BufferedFileErrorReason(BufferedFile* file);
std::int64_t BufferedFileLength(BufferedFile* file);

}  // namespace vubra
