// Decodes a picture file of any format FreeImage reads and scales it to a given size, as plain RGB rows.
// The window half (CVepImageUtil) turns the result into a bitmap; this half needs no display.
#pragma once

#include <cstddef>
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

  // The file is read with FreeImage's narrow (UTF-8) calls; the wide ones do not work on Linux.
  // An unknown format, an unreadable file, a size of 0 or below or a refused size gives an empty result.
  static CVepDecodedPicture DecodeFileScaled(const std::string& utf8_path, int width, int height);
  // The same at the picture's own size.
  static CVepDecodedPicture DecodeFile(const std::string& utf8_path);
  // Whether FreeImage knows the file's format (from its content).
  static bool IsKnownFileType(const std::string& utf8_path);
  static CVepDecodedPicture DecodeMemoryScaled(const unsigned char* data, std::size_t size, int width, int height);
};
