// FreeImage decoding with a header check first, then bilinear scaling to exactly the asked size.
#include "configurator/services/ui/vep_picture_decoder.h"

#include <FreeImage.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/regular_file.h"

namespace {

struct DibDeleter {
  void operator()(FIBITMAP* dib) const { FreeImage_Unload(dib); }
};
using Dib = std::unique_ptr<FIBITMAP, DibDeleter>;

struct MemoryDeleter {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

std::atomic<std::uint64_t> g_maxFileBytes{CVepPictureDecoder::kDefaultMaxFileBytes};

// A picture in memory, loaded twice (header, then pixels).
class Source {
 public:
  Source(const unsigned char* data, std::size_t size)
      : m_data(data), m_size(size), m_memory(FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) {}
  std::span<const unsigned char> Bytes() const { return {m_data, m_size}; }
  FREE_IMAGE_FORMAT Format() {
    if (!m_memory) return FIF_UNKNOWN;
    FreeImage_SeekMemory(m_memory.get(), 0, SEEK_SET);
    return FreeImage_GetFileTypeFromMemory(m_memory.get(), 0);
  }
  FIBITMAP* Load(FREE_IMAGE_FORMAT format, int flags) {
    if (!m_memory) return nullptr;
    FreeImage_SeekMemory(m_memory.get(), 0, SEEK_SET);
    return FreeImage_LoadFromMemory(format, m_memory.get(), flags);
  }

 private:
  const unsigned char* m_data;
  std::size_t m_size;
  std::unique_ptr<FIMEMORY, MemoryDeleter> m_memory;
};

// The whole file, when it is a regular file (after links) of at most the setting's size. A FIFO named as a
// picture is refused instead of blocking until a writer comes.
std::optional<std::vector<unsigned char>> ReadPictureFile(const std::string& utf8_path) {
  std::vector<unsigned char> bytes;
  const std::uint64_t limit = std::min<std::uint64_t>(CVepPictureDecoder::MaxFileBytes(), 0xFFFFFFFFu);
  if (platform::read_regular_file(utf8_path, limit, bytes) != platform::file_read::read || bytes.empty())
    return std::nullopt;
  return bytes;
}

bool AcceptedPixels(std::uint64_t width, std::uint64_t height) {
  const std::uint64_t pixels = width * height;  // both below 2^32, so no overflow
  return pixels > 0 && pixels <= static_cast<std::uint64_t>(CVepPictureDecoder::kMaxPixels);
}

bool AcceptedSize(FIBITMAP* dib) { return AcceptedPixels(FreeImage_GetWidth(dib), FreeImage_GetHeight(dib)); }

std::uint64_t Little16(std::span<const unsigned char> b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint64_t Big16(std::span<const unsigned char> b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }
std::uint64_t Little32(std::span<const unsigned char> b, std::size_t at) {
  return Little16(b, at) | (Little16(b, at + 2) << 16);
}

// GIF: the logical screen and the first image, whichever the decoder sizes its picture by.
bool GifSizeAccepted(std::span<const unsigned char> b) {
  if (b.size() < 13) return false;
  std::uint64_t width = Little16(b, 6), height = Little16(b, 8);
  std::size_t at = 13;
  if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);
  while (at < b.size()) {
    if (b[at] == 0x2C) {  // image descriptor
      if (b.size() - at < 10) return false;
      width = std::max(width, Little16(b, at + 5));
      height = std::max(height, Little16(b, at + 7));
      break;
    }
    if (b[at] != 0x21 || b.size() - at < 2) break;  // only extensions come before the first image
    at += 2;
    while (at < b.size() && b[at] != 0) at += b[at] + 1u;
    ++at;
  }
  return AcceptedPixels(width, height);
}

// Formats FreeImage cannot read as a header alone: their size is read here, or the format is refused
// (the decoder would otherwise take the memory of whatever size the file announces before any check).
bool HeaderSizeAccepted(FREE_IMAGE_FORMAT format, std::span<const unsigned char> b) {
  switch (format) {
    case FIF_GIF:
      return GifSizeAccepted(b);
    case FIF_DDS:  // "DDS ", header size, flags, height, width
      return b.size() >= 20 && AcceptedPixels(Little32(b, 16), Little32(b, 12));
    case FIF_SGI:  // magic, storage, bytes per channel, dimensions, x size, y size
      return b.size() >= 10 && AcceptedPixels(Big16(b, 6), Big16(b, 8));
    case FIF_KOALA:  // always 320 x 200
      return true;
    default:
      return false;
  }
}

// Width and height 0 keep the picture's own size.
CVepDecodedPicture Decode(Source& source, int width, int height) {
  const bool native = width == 0 && height == 0;
  if (!native && (width <= 0 || height <= 0)) return {};
  const FREE_IMAGE_FORMAT format = source.Format();
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return {};
  // The size is checked before any pixel memory is taken: from FreeImage's header-only load where the
  // format has one, else from the header as read here. It is checked again once loaded.
  if (FreeImage_FIFSupportsNoPixels(format)) {
    Dib header(source.Load(format, FIF_LOAD_NOPIXELS));
    if (!header || !AcceptedSize(header.get())) return {};
  } else if (!HeaderSizeAccepted(format, source.Bytes())) {
    return {};
  }
  Dib picture(source.Load(format, 0));
  if (!picture || !FreeImage_HasPixels(picture.get()) || !AcceptedSize(picture.get())) return {};
  if (FreeImage_GetImageType(picture.get()) != FIT_BITMAP) {
    picture.reset(FreeImage_ConvertToStandardType(picture.get(), TRUE));
    if (!picture) return {};
  }
  Dib rgb(FreeImage_ConvertTo24Bits(picture.get()));
  if (!rgb) return {};
  picture.reset();
  if (native) {
    width = static_cast<int>(FreeImage_GetWidth(rgb.get()));
    height = static_cast<int>(FreeImage_GetHeight(rgb.get()));
  }
  // The picture is stretched to the asked size whatever its own proportions.
  Dib scaled(native ? rgb.release() : FreeImage_Rescale(rgb.get(), width, height, FILTER_BILINEAR));
  if (!scaled || FreeImage_GetBPP(scaled.get()) != 24) return {};

  CVepDecodedPicture result;
  result.width = width;
  result.height = height;
  result.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  unsigned char* out = result.rgb.data();
  for (int y = 0; y < height; ++y) {
    // FreeImage keeps rows bottom-up.
    const BYTE* line = FreeImage_GetScanLine(scaled.get(), height - 1 - y);
    for (int x = 0; x < width; ++x, line += 3) {
      *out++ = line[FI_RGBA_RED];
      *out++ = line[FI_RGBA_GREEN];
      *out++ = line[FI_RGBA_BLUE];
    }
  }
  return result;
}

}  // namespace

std::uint64_t CVepPictureDecoder::MaxFileBytes() { return g_maxFileBytes.load(); }

void CVepPictureDecoder::SetMaxFileBytes(std::uint64_t bytes) { g_maxFileBytes.store(bytes); }

CVepDecodedPicture CVepPictureDecoder::DecodeFileScaled(const std::string& utf8_path, int width, int height) {
  const auto bytes = ReadPictureFile(utf8_path);
  if (!bytes) return {};
  Source source(bytes->data(), bytes->size());
  return Decode(source, width, height);
}

CVepDecodedPicture CVepPictureDecoder::DecodeMemoryScaled(const unsigned char* data, std::size_t size, int width,
                                                          int height) {
  if (!data || size == 0 || size > 0xFFFFFFFFu) return {};
  Source source(data, size);
  return Decode(source, width, height);
}

bool CVepPictureDecoder::IsKnownFileType(const std::string& utf8_path) {
  const auto bytes = ReadPictureFile(utf8_path);
  if (!bytes) return false;
  Source source(bytes->data(), bytes->size());
  return source.Format() != FIF_UNKNOWN;
}

CVepDecodedPicture CVepPictureDecoder::DecodeFile(const std::string& utf8_path) {
  return DecodeFileScaled(utf8_path, 0, 0);
}
