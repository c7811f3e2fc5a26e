// Metafile reading and playing: any bytes give a metafile or a reason, never a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "platform/metafile/metafile.h"

namespace {
class NullCanvas : public platform::metafile::Canvas {
 public:
  void polyline(const std::vector<platform::metafile::Point>&, const platform::metafile::Pen&) override {}
  void polygon(const std::vector<std::vector<platform::metafile::Point>>&, bool, const platform::metafile::Pen&,
               const platform::metafile::Brush&) override {}
  void text(const platform::metafile::Point&, const std::string& utf8, const platform::metafile::Font& font,
            platform::metafile::Color, bool, platform::metafile::Color) override {
    text_width(utf8, font);
  }
  void image(const platform::metafile::Image&, const platform::metafile::Rect&) override {}
  void clip(const platform::metafile::Rect*) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto metafile = platform::metafile::Metafile::read({data, size}, &error);
  if (metafile) {
    NullCanvas canvas;
    metafile->play(canvas, {0, 0, 640, 480});
  }
  return 0;
}
