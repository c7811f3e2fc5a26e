// RGB colour: clamping setter and the colour element.
#include "kernel/scene/qn_geom_color.h"

#include "kernel/scene/qn_exchange_xml_tool.h"

namespace qnlab {

void qnGeomColor::write_xml(std::ostream& out) { write_color(out, "", red_, green_, blue_); }
std::int32_t qnGeomColor::get_kind() const { return qn_kind_color; }

void qnGeomColor::set(std::int32_t red, std::int32_t green, std::int32_t blue) {
  red_ = static_cast<std::int16_t>(qn_clamp_int(red, 0, 255));
  green_ = static_cast<std::int16_t>(qn_clamp_int(green, 0, 255));
  blue_ = static_cast<std::int16_t>(qn_clamp_int(blue, 0, 255));
}

}  // namespace qnlab
