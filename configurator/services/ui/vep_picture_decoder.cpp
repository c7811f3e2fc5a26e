// FreeImage decoding with a header check first, then bilinear scaling to exactly the asked size.
#include "configurator/services/ui/vep_picture_decoder.h"

#include <FreeImage.h>

#include <memory>

namespace {

struct DibDeleter {
  void operator()(FIBITMAP* dib) const { FreeImage_Unload(dib); }
};
using Dib = std::unique_ptr<FIBITMAP, DibDeleter>;

struct MemoryDeleter {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

// Where a picture comes from: a file or a block of memory, loaded twice (header, then pixels).
class Source {
 public:
  virtual ~Source() = default;
  virtual FREE_IMAGE_FORMAT Format() = 0;
  virtual FIBITMAP* Load(FREE_IMAGE_FORMAT format, int flags) = 0;
};

class FileSource : public Source {
 public:
  explicit FileSource(const std::string& path) : m_path(path) {}
  FREE_IMAGE_FORMAT Format() override { return FreeImage_GetFileType(m_path.c_str(), 0); }
  FIBITMAP* Load(FREE_IMAGE_FORMAT format, int flags) override { return FreeImage_Load(format, m_path.c_str(), flags); }

 private:
  std::string m_path;
};

class MemorySource : public Source {
 public:
  MemorySource(const unsigned char* data, std::size_t size)
      : m_memory(FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) {}
  FREE_IMAGE_FORMAT Format() override {
    if (!m_memory) return FIF_UNKNOWN;
    FreeImage_SeekMemory(m_memory.get(), 0, SEEK_SET);
    return FreeImage_GetFileTypeFromMemory(m_memory.get(), 0);
  }
  FIBITMAP* Load(FREE_IMAGE_FORMAT format, int flags) override {
    if (!m_memory) return nullptr;
    FreeImage_SeekMemory(m_memory.get(), 0, SEEK_SET);
    return FreeImage_LoadFromMemory(format, m_memory.get(), flags);
  }

 private:
  std::unique_ptr<FIMEMORY, MemoryDeleter> m_memory;
};

bool AcceptedSize(FIBITMAP* dib) {
  const long long pixels = static_cast<long long>(FreeImage_GetWidth(dib)) * FreeImage_GetHeight(dib);
  return pixels > 0 && pixels <= CVepPictureDecoder::kMaxPixels;
}

// Width and height 0 keep the picture's own size.
CVepDecodedPicture Decode(Source& source, int width, int height) {
  const bool native = width == 0 && height == 0;
  if (!native && (width <= 0 || height <= 0)) return {};
  const FREE_IMAGE_FORMAT format = source.Format();
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return {};
  // Formats that can read their header alone are checked before any pixel memory is taken; the others
  // are checked once loaded, before the scaling multiplies the cost.
  if (FreeImage_FIFSupportsNoPixels(format)) {
    Dib header(source.Load(format, FIF_LOAD_NOPIXELS));
    if (!header || !AcceptedSize(header.get())) return {};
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

CVepDecodedPicture CVepPictureDecoder::DecodeFileScaled(const std::string& utf8_path, int width, int height) {
  FileSource source(utf8_path);
  return Decode(source, width, height);
}

CVepDecodedPicture CVepPictureDecoder::DecodeMemoryScaled(const unsigned char* data, std::size_t size, int width,
                                                          int height) {
  if (!data || size == 0 || size > 0xFFFFFFFFu) return {};
  MemorySource source(data, size);
  return Decode(source, width, height);
}

bool CVepPictureDecoder::IsKnownFileType(const std::string& utf8_path) {
  return FreeImage_GetFileType(utf8_path.c_str(), 0) != FIF_UNKNOWN;
}

CVepDecodedPicture CVepPictureDecoder::DecodeFile(const std::string& utf8_path) {
  FileSource source(utf8_path);
  return Decode(source, 0, 0);
}
