// Writer of a scene parameter.
#include "kernel/scene/qn_geom_param.h"

#include "kernel/scene/qn_exchange_tools.h"
#include "kernel/scene/qn_exchange_xml_tool.h"

namespace qnlab {

// Writes a parameter as one empty param element, with name and value each passed through
// escape_xml before they become attributes.
void qnGeomParam::write_xml(std::ostream& out) {
  out << "<param";
  qnExchangeXMLTool::write_attribute(out, "name", qnExchangeTools::escape_xml(name_, 0, true), true);
  qnExchangeXMLTool::write_attribute(out, "value", qnExchangeTools::escape_xml(value_, 0, true), true);
  out << "/>\n";
}

std::int32_t qnGeomParam::get_kind() const { return qn_kind_param; }

}  // namespace qnlab
