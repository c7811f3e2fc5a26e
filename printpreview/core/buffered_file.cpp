// The buffered file: block loading with its slot cache, and the stdio-like calls on top.
#include "printpreview/core/buffered_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/regular_file.h"
#include "printpreview/core/kit_services.h"

namespace vubra {
namespace {

// One counter for all open files stamps every use of a slot.
std::int64_t g_useCounter = 0;

void Stamp(BufferedFile* file) {
  if (file->currentSlot >= 0) file->slots[file->currentSlot].stamp = ++g_useCounter;
}

void MakeCurrent(BufferedFile* file, int slot) {
  CacheSlot& s = file->slots[slot];
  file->currentSlot = slot;
  file->blockData = s.buffer.get();
  file->readPosition = s.buffer.get();
  file->blockLength = s.valid;
  file->remaining = s.valid;
}

// Reads the block at file->blockStart into a slot, or finds it cached.
void LoadBlock(BufferedFile* file) {
  file->currentSlot = -1;
  for (int i = 0; i < kCacheSlots; ++i) {
    if (file->slots[i].offset == file->blockStart) {
      MakeCurrent(file, i);
      Stamp(file);
      return;
    }
  }
  int slot = -1;
  for (int i = 0; i < kCacheSlots && slot < 0; ++i)
    if (file->slots[i].offset == -1) slot = i;
  if (slot < 0) {
    slot = 0;
    auto age = [](const CacheSlot& s) { return std::max<std::int64_t>(s.stamp, 0); };
    for (int i = 1; i < kCacheSlots; ++i)
      if (age(file->slots[i]) < age(file->slots[slot])) slot = i;
  }
  CacheSlot& s = file->slots[slot];
  if (file->physicalPosition != file->blockStart &&
      lseek(file->descriptor, static_cast<off_t>(file->blockStart), SEEK_SET) < 0)
    FatalKitError();
  std::int64_t got = 0;
  while (got < kBlockSize) {
    const ssize_t n = read(file->descriptor, s.buffer.get() + got, static_cast<std::size_t>(kBlockSize - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The drawing cannot be read whole: the file ends here and its reader is told (BufferedFileError),
      // so the one drawing is refused and the program goes on. A file whose data would have to be waited
      // for (the descriptor never blocks) ends the same way.
      file->readError = true;
      file->readErrorNumber = errno;
      break;
    }
    if (n == 0) break;
    got += n;
  }
  file->physicalPosition = file->blockStart + got;
  s.offset = file->blockStart;
  s.valid = static_cast<std::uint16_t>(got);
  MakeCurrent(file, slot);
  Stamp(file);
  file->endOfFile = got == 0;
}

// Moves on to the block behind the current one; false at the end of the file.
bool NextBlock(BufferedFile* file) {
  if (file->blockLength == 0 && file->currentSlot >= 0) {
    file->endOfFile = true;
    return false;
  }
  file->blockStart += file->blockLength;
  LoadBlock(file);
  return file->remaining > 0;
}

}  // namespace

BufferedFile* BufferedFileOpen(const char* path) {
  // Only a regular file is read (a FIFO without a writer would block, a folder or a device fails or
  // never ends), and never waited for.
  platform::file_read outcome = platform::file_read::read;
  std::uint64_t size = 0;
  const int descriptor = platform::open_regular_file(path, outcome, size);
  if (descriptor < 0) return nullptr;
  auto* file = new (std::nothrow) BufferedFile;
  if (file == nullptr) {
    close(descriptor);
    FatalKitError();
  }
  file->descriptor = descriptor;
  for (CacheSlot& slot : file->slots) {
    slot.buffer.reset(new (std::nothrow) unsigned char[kBlockSize]);
    if (!slot.buffer) {
      BufferedFileClose(file);
      FatalKitError();
    }
  }
  BufferedFileSeek(file, 0, 0);
  // An empty file is none; one whose first read failed is handed over flagged, so its reader can say so.
  if (file->endOfFile && !file->readError) {
    BufferedFileClose(file);
    return nullptr;
  }
  return file;
}

int BufferedFileClose(BufferedFile* file) {
  if (file == nullptr) return -1;
  const int result = close(file->descriptor);
  delete file;
  return result;
}

int BufferedFileGetc(BufferedFile* file) {
  Stamp(file);
  if (file->remaining <= 0 && !NextBlock(file)) return 0;
  --file->remaining;
  return *file->readPosition++;
}

int BufferedFileUngetc(int c, BufferedFile* file) {
  file->endOfFile = false;
  if (file->readPosition == file->blockData || file->blockData == nullptr) {
    // At a block start the byte before lies in the previous block, if anywhere.
    const std::int64_t position = BufferedFileTell(file);
    if (position <= 0) return 1;
    BufferedFileSeek(file, position - 1, 0);
    if (file->remaining > 0) *file->readPosition = static_cast<unsigned char>(c);
    return 1;
  }
  --file->readPosition;
  ++file->remaining;
  *file->readPosition = static_cast<unsigned char>(c);
  return 1;
}

char* BufferedFileGets(char* buffer, int size, BufferedFile* file) {
  if (size <= 0 || file->endOfFile) return nullptr;
  Stamp(file);
  int stored = 0;
  char last = 0;
  while (stored < size) {
    last = static_cast<char>(BufferedFileGetc(file));
    buffer[stored++] = last;
    if (file->endOfFile || last == '\r' || last == '\n') break;
  }
  if (file->endOfFile || stored == size)
    buffer[stored - 1] = '\0';
  else
    buffer[stored] = '\0';
  if (!file->endOfFile && (last == '\r' || last == '\n')) {
    const char pair = last == '\r' ? '\n' : '\r';
    const int next = BufferedFileGetc(file);
    if (file->endOfFile) {
      // The look-ahead ran into the end: the line just read does not count as the end.
      file->endOfFile = false;
    } else if (next != pair) {
      BufferedFileUngetc(next, file);
    }
  }
  return buffer;
}

std::size_t BufferedFileRead(void* destination, std::size_t size, std::size_t count, BufferedFile* file) {
  Stamp(file);
  auto* out = static_cast<unsigned char*>(destination);
  std::size_t n = size * count;
  while (n > 0 && !file->endOfFile) {
    if (file->remaining <= 0 && !NextBlock(file)) break;
    const std::size_t piece = std::min<std::size_t>(static_cast<std::size_t>(file->remaining), n);
    std::memcpy(out, file->readPosition, piece);
    out += piece;
    n -= piece;
    file->readPosition += piece;
    file->remaining -= static_cast<std::int64_t>(piece);
  }
  if (n > 0) file->endOfFile = true;
  return count;
}

int BufferedFileSeek(BufferedFile* file, std::int64_t position, int origin) {
  if (origin == 1) position += BufferedFileTell(file);
  if (position < 0) position = 0;
  file->endOfFile = false;
  if (file->currentSlot < 0 || position < file->blockStart || position >= file->blockStart + file->blockLength) {
    file->blockStart = position & kBlockMask;
    LoadBlock(file);
  }
  // A position behind the end of the file stays at the end of its block.
  const std::int64_t within = std::min<std::int64_t>(position - file->blockStart, file->blockLength);
  file->readPosition = file->blockData + within;
  file->remaining = file->blockLength - within;
  return 0;
}

std::int64_t BufferedFileTell(BufferedFile* file) {
  return file->blockStart + (file->blockData == nullptr ? 0 : file->readPosition - file->blockData);
}

int BufferedFileEof(BufferedFile* file) { return file->endOfFile ? 1 : 0; }

int BufferedFileError(BufferedFile* file) { return file->readError ? 1 : 0; }

std::string BufferedFileErrorReason(BufferedFile* file) {
  return file->readError ? platform::read_failure_reason(file->readErrorNumber) : std::string();
}

std::int64_t BufferedFileLength(BufferedFile* file) {
  struct stat status {};
  if (fstat(file->descriptor, &status) != 0) return 0;
  return status.st_size;
}

}  // namespace vubra
