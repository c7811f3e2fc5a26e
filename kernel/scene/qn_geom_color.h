// RGB colour of scene objects, each channel 0 to 255.
#pragma once

#include "kernel/scene/qn_geom_base.h"

namespace qnlab {

class qnGeomColor : public qnGeomBase {
 public:
  qnGeomColor() = default;
  qnGeomColor(std::int32_t red, std::int32_t green, std::int32_t blue) { set(red, green, blue); }
  qnGeomColor(const qnGeomColor&) = default;
  qnGeomColor& operator=(const qnGeomColor&) = default;

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;

  // Out-of-range channels are clamped to 0..255, never refused.
  void set(std::int32_t red, std::int32_t green, std::int32_t blue);
  // The other's channels are in range already: copied as they are.
  void assign(const qnGeomColor& other) {
    red_ = other.red_;
    green_ = other.green_;
    blue_ = other.blue_;
  }
  bool equals(const qnGeomColor& other) const {
    return red_ == other.red_ && green_ == other.green_ && blue_ == other.blue_;
  }
  bool differs(const qnGeomColor& other) const { return !equals(other); }
  std::int16_t get_red() const { return red_; }
  std::int16_t get_green() const { return green_; }
  std::int16_t get_blue() const { return blue_; }

 private:
  std::int16_t red_ = 0;
  std::int16_t green_ = 0;
  std::int16_t blue_ = 0;
};

}  // namespace qnlab
