// IFF chunk file writer and reader. Containers are built in one buffer (lengths patched when a chunk ends)
// and walked as views into the file buffer, so no payload is copied at any level.
#include "configurator/bom/iff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "configurator/bom/bom_file_writer.h"
#include "platform/text_conversion.h"

namespace {

void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return value;
}

// Opens a chunk; returns where its length goes.
std::size_t BeginChunk(std::string& out, std::uint32_t id) {
  PutU32(out, id);
  const std::size_t lengthAt = out.size();
  PutU32(out, 0);
  return lengthAt;
}

void EndChunk(std::string& out, std::size_t lengthAt) {
  const auto length = static_cast<std::uint32_t>(out.size() - lengthAt - 4);
  for (int i = 0; i < 4; ++i) out[lengthAt + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
}

void PutText(std::string& out, std::uint32_t id, const std::wstring& text) {
  const std::size_t at = BeginChunk(out, id);
  out += ToNarrow(text);
  out.push_back('\0');
  EndChunk(out, at);
}

void PutInt(std::string& out, std::uint32_t id, std::int32_t value) {
  const std::size_t at = BeginChunk(out, id);
  PutU32(out, static_cast<std::uint32_t>(value));
  EndChunk(out, at);
}

void PutEntries(std::string& out, const std::vector<CBOMEntry>& entries);

void PutEntry(std::string& out, const CBOMEntry& entry) {
  const std::size_t at = BeginChunk(out, IFF::ENTR);
  PutText(out, IFF::ARTN, entry.articleData.GetOrderNumber());
  PutText(out, IFF::LENG, entry.length);
  PutInt(out, IFF::NUM0, entry.quantity);
  const std::size_t flagAt = BeginChunk(out, IFF::ERSB);
  out.push_back(entry.deletable ? '\1' : '\0');
  EndChunk(out, flagAt);
  PutText(out, IFF::MSZE, entry.articleData.GetCalcedDimensions());
  PutInt(out, IFF::MASK, entry.assignedGroup);
  PutText(out, IFF::VRDV, entry.modparameters);
  if (entry.HasChildren()) {
    const std::size_t containerAt = BeginChunk(out, IFF::ENTR);
    PutEntries(out, entry.children);
    EndChunk(out, containerAt);
  }
  EndChunk(out, at);
}

void PutEntries(std::string& out, const std::vector<CBOMEntry>& entries) {
  for (const CBOMEntry& entry : entries) PutEntry(out, entry);
}

// Calls take(id, payload) for each chunk that fits in the payload; the walk ends at the first that does not.
// The walk of a level ends at the first chunk whose stated length does not fit in what remains: files
// written by other programs rely on that, so a chunk cut off by the end of a truncated file is never read
// as an entry made of what is left of it.
template <typename Take>
void WalkChunks(std::string_view payload, Take take) {
  std::size_t at = 0;
  while (payload.size() - at >= 8) {
    const std::uint32_t id = GetU32(payload, at);
    const std::uint32_t length = GetU32(payload, at + 4);
    if (length > payload.size() - at - 8) return;
    if (!take(id, payload.substr(at + 8, length))) return;
    at += 8 + std::size_t{length};
  }
}

std::wstring ReadText(std::string_view payload) {
  const std::size_t end = payload.find('\0');
  return ToWide(std::string(payload.substr(0, end == std::string_view::npos ? payload.size() : end)));
}

// Each byte i adds its value shifted by 8 * i bits modulo 32; fewer than four bytes give what is there.
std::int32_t ReadInt(std::string_view payload) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < payload.size(); ++i)
    value |= std::uint32_t{static_cast<unsigned char>(payload[i])} << ((8 * i) % 32);
  return static_cast<std::int32_t>(value);
}

std::vector<CBOMEntry> ReadEntries(std::string_view payload, int depth);

CBOMEntry ReadEntry(std::string_view payload, int depth) {
  CBOMEntry entry;
  WalkChunks(payload, [&](std::uint32_t id, std::string_view data) {
    switch (id) {
      case IFF::ARTN:
        entry.articleData.SetOrderNumber(ReadText(data));
        break;
      case IFF::LENG:
        entry.length = ReadText(data);
        break;
      case IFF::NUM0:
        entry.quantity = ReadInt(data);
        break;
      case IFF::ERSB:
        entry.deletable = data.find_first_not_of('\0') != std::string_view::npos;
        break;
      case IFF::MSZE:
        entry.articleData.SetCalcedDimensions(ReadText(data));
        entry.width = entry.articleData.GetCalcedDimensions();
        break;
      case IFF::MASK:
        entry.assignedGroup = ReadInt(data);
        break;
      case IFF::VRDV:
        entry.modparameters = ReadText(data);
        break;
      case IFF::ENTR:
        entry.node = true;
        // Deeper containers are left out: the tree stays within what the rest of the program walks safely.
        if (depth < kMaxBomEntryDepth) entry.children = ReadEntries(data, depth + 1);
        break;
      default:
        break;
    }
    return true;
  });
  return entry;
}

std::vector<CBOMEntry> ReadEntries(std::string_view payload, int depth) {
  std::vector<CBOMEntry> entries;
  WalkChunks(payload, [&](std::uint32_t id, std::string_view data) {
    if (id == IFF::ENTR) {
      entries.push_back(ReadEntry(data, depth));
      entries.back().index = static_cast<std::int32_t>(entries.size());
    }
    return true;
  });
  return entries;
}

// The whole file, or false when it cannot be opened, is no regular file or is larger than the limit.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok =
      fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) <= IFF::kMaxFileSize;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = read(fd, bytes.data() + done, bytes.size() - done);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
  }
  close(fd);
  return ok;
}

}  // namespace

std::string IFF::Serialise(const std::vector<CBOMEntry>& entries) {
  std::string out;
  const std::size_t at = BeginChunk(out, MSTR);
  PutEntries(out, entries);
  EndChunk(out, at);
  return out;
}

int IFF::Write(const std::string& path, std::vector<CBOMEntry> entries) {
  return WriteTextModeFile(path, Serialise(entries)) ? 0 : -1;
}

std::vector<CBOMEntry> IFF::ReadStream(std::string_view stream) {
  std::vector<CBOMEntry> entries;
  bool found = false;
  WalkChunks(stream, [&](std::uint32_t id, std::string_view payload) {
    if (id != MSTR) return true;
    entries = ReadEntries(payload, 1);
    found = true;
    return false;
  });
  if (found) Vector.RecomputeWeights(entries);
  return entries;
}

std::vector<CBOMEntry> IFF::Read(const std::string& path, int& error) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    error = -1;
    return {};
  }
  error = 0;
  return ReadStream(FromTextModeBytes(bytes));
}
