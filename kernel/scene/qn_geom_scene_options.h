// Output options of a scene: the kernel library's line settings and the number precision of the
// scene document. The configurator only copies options that the kernel library made.
#pragma once

#include <string>

#include "kernel/scene/qn_geom_color.h"

namespace qnlab {

class qnGeomBaseOptions : public qnGeomBase {
 public:
  qnGeomBaseOptions() = default;

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;

  const qnGeomColor& first_line_color() const { return first_line_color_; }
  std::int32_t first_line_number() const { return first_line_number_; }
  const std::u16string& first_line_name() const { return first_line_name_; }
  const qnGeomColor& second_line_color() const { return second_line_color_; }
  std::int32_t second_line_number() const { return second_line_number_; }
  const std::u16string& second_line_name() const { return second_line_name_; }

 private:
  [[maybe_unused]] std::int32_t first_value_ = 0;
  [[maybe_unused]] std::int32_t second_value_ = 0;
  qnGeomColor first_line_color_{255, 0, 0};
  std::int32_t first_line_number_ = 6;
  std::u16string first_line_name_ = u"center";
  qnGeomColor second_line_color_{0, 0, 255};
  std::int32_t second_line_number_ = 2;
  std::u16string second_line_name_ = u"thread";
};

class qnGeomSceneOptions : public qnGeomBaseOptions {
 public:
  qnGeomSceneOptions() = default;
  // The base options take their defaults; precision and flags come from other.
  qnGeomSceneOptions(const qnGeomSceneOptions& other) : qnGeomBaseOptions() { assign(other); }
  qnGeomSceneOptions& operator=(const qnGeomSceneOptions& other) {
    assign(other);
    return *this;
  }

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;

  void assign(const qnGeomSceneOptions& other);
  std::int32_t get_precision() const { return precision_; }
  void set_precision(std::int32_t precision) { precision_ = precision; }
  bool get_flag(int index) const { return flags_[index & 3]; }
  void set_flag(int index, bool value) { flags_[index & 3] = value; }

 private:
  std::int32_t precision_ = 16;
  bool flags_[4] = {false, false, false, false};
};

}  // namespace qnlab
