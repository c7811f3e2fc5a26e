// The kernel's colour value (red, green, blue 0..255 and a transparency 0..1) and the packing of the
// three components into one integer: red in bits 0-7, green in 8-15, blue in 16-23.
#pragma once

#include <cstdint>

// Each component clamped to 0..255 and cut towards 0 (a value that is not a number gives 0).
std::int32_t qn_rgb_pack(double red, double green, double blue);
int qn_rgb_red(std::int32_t packed);
int qn_rgb_green(std::int32_t packed);
int qn_rgb_blue(std::int32_t packed);

class qn_rgb_color {
 public:
  qn_rgb_color() = default;
  qn_rgb_color(const qn_rgb_color&) = default;
  qn_rgb_color& operator=(const qn_rgb_color&) = default;
  virtual ~qn_rgb_color();

  // Each clamped to 0..255; when the three add up to 11 or less each is raised by 4, so pure black is
  // stored as 4, 4, 4.
  void set_rgb(int red, int green, int blue);
  void set_packed(std::int32_t packed);
  // 0 below 0 and for a value that is not a number, 1 above 1.
  void set_transparency(double x);
  // 130, 130, 150 and transparency 0.
  void reset();

  int red() const { return red_; }
  int green() const { return green_; }
  int blue() const { return blue_; }
  double transparency() const { return transparency_; }

 private:
  std::int16_t red_ = 130;
  std::int16_t green_ = 130;
  std::int16_t blue_ = 150;
  double transparency_ = 0.0;
};
