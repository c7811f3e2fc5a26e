// Decodes a picture file of any format FreeImage reads and scales it to a given size, as plain RGB rows.
// The window half (CVepImageUtil) turns the result into a bitmap; this half needs no display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CVepDecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // rows top to bottom, three bytes a pixel

  bool IsOk() const { return width > 0 && height > 0; }
};

class CVepPictureDecoder {
 public:
  // Pictures whose header announces more pixels than this are refused before their pixels are read.
  static constexpr long long kMaxPixels = 64LL * 1024 * 1024;
  // Picture files longer than this are refused unread (a 64-megapixel bitmap of 24 bits fits).
  static constexpr std::uint64_t kDefaultMaxFileBytes = 256ULL << 20;

  // The longest picture file read, process-wide; kDefaultMaxFileBytes until set.
  static std::uint64_t MaxFileBytes();
  static void SetMaxFileBytes(std::uint64_t bytes);

  // The file (a UTF-8 path) is read into memory first, only when it is a regular file of at most
  // MaxFileBytes, so a FIFO or a device never blocks or floods the reader; then it is decoded as below.
  // An unknown format, an unreadable file, a size of 0 or below or a refused size gives an empty result.
  static CVepDecodedPicture DecodeFileScaled(const std::string& utf8_path, int width, int height);
  // The same at the picture's own size.
  static CVepDecodedPicture DecodeFile(const std::string& utf8_path);
  // Whether FreeImage knows the file's format (from its content); false for a file that would be refused.
  static bool IsKnownFileType(const std::string& utf8_path);
  // The picture's width and height are taken from its header before any pixel is decoded; a format whose
  // header cannot be read alone is refused.
  static CVepDecodedPicture DecodeMemoryScaled(const unsigned char* data, std::size_t size, int width, int height);
};
