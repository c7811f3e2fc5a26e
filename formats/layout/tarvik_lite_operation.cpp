// Operations of the layout file and the layout operation's content.
#include "formats/layout/tarvik_lite_operation.h"

#include <sstream>

#include "formats/layout/tarvik_lite_xml.h"

// Writes an operation element around the content its type supplies, here the layout operation's.
// Write gathers WriteContent's output in a buffer of its own first, so the opening tag appears
// only when there is something to enclose. Create and batch operations refuse, which leaves the
// stream untouched.
bool CTarvikLiteOperation::Write(std::ostream& out) const {
  std::ostringstream content;
  if (!WriteContent(content)) return false;
  const std::string text = content.str();
  if (text.empty()) return true;
  out << "<operation";
  tarvik_xml::Attribute(out, "type", Type);
  out << ">\n" << text << "</operation>\n";
  return true;
}

bool CTarvikLiteOperationLayout::WriteContent(std::ostream& out) const {
  for (const auto& output : Outputs) output.Write(out);
  // These elements are written even when no file is set, in this fixed order.
  for (const auto& [element, file] :
       {std::pair{"base", &BaseFile}, std::pair{"mapping", &MappingFile}, std::pair{"logging", &LoggingFile}}) {
    out << '<' << element;
    tarvik_xml::Attribute(out, "file", *file);
    out << "/>\n";
  }
  out << "<layout";
  tarvik_xml::Attribute(out, "scheme", Scheme);
  tarvik_xml::IntAttribute(out, "grids", static_cast<int>(Grids.size()));
  tarvik_xml::Attribute(out, "scaling", std::string(NaturalScaling ? "natural" : "optimal"));
  // Written only when set; the reader takes a missing boundingbox as false.
  if (BoundingBox) tarvik_xml::Attribute(out, "boundingbox", std::string("true"));
  out << ">\n<frame";
  tarvik_xml::Attribute(out, "file", Frame.File);
  tarvik_xml::Attribute(out, "infofile", Frame.InfoFile);
  out << "/>\n<grids>\n";
  // The parts' results are ignored: a grid without views is left out and the layout goes on.
  for (const auto& grid : Grids) grid.Write(out);
  out << "</grids>\n<textblocks>\n";
  for (const auto& block : TextBlocks) block.Write(out);
  out << "</textblocks>\n<textparams>\n";
  for (int i = 0; i < TextParams.GetCount(); ++i) {
    const CTarvikLiteParam* parameter = TextParams.GetAt(i);
    tarvik_xml::ParameterElement(out, "textParam", "id", "value", parameter->GetNameRef(), parameter->GetValueRef());
  }
  out << "</textparams>\n</layout>\n";
  return true;
}
