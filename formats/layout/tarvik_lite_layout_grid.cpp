// Grids, views and text blocks of the layout file.
#include "formats/layout/tarvik_lite_layout_grid.h"

#include "formats/layout/tarvik_lite_xml.h"

// Turns views, grids and text blocks into their elements of the control file, each type writing
// itself to the stream it is given. A grid writes its own attributes and then its views; the
// layout operation calls the grids and text blocks in turn. Each Write tests its required parts
// before the first output, so a refused element leaves no trace in the stream.
int CTarvikLiteLayoutView::ParseType(const std::string& text) {
  const std::string lower = tarvik_xml::Lower(text);
  if (lower == "file") return TYPE_FILE;
  if (lower == "textblock") return TYPE_TEXTBLOCK;
  return TYPE_PROJECTION;
}

bool CTarvikLiteLayoutView::Write(std::ostream& out) const {
  if (Id.empty()) return false;
  out << "<view";
  tarvik_xml::Attribute(out, "id", Id);
  // The type decides which attributes follow: only a file view names its file, and a text block
  // view has no mappingid. A number other than 1 or 2 is written as a projection.
  if (ViewType == TYPE_FILE) {
    tarvik_xml::Attribute(out, "type", std::string("file"));
    tarvik_xml::Attribute(out, "file", File);
    tarvik_xml::Attribute(out, "mappingid", MappingId);
  } else if (ViewType == TYPE_TEXTBLOCK) {
    tarvik_xml::Attribute(out, "type", std::string("textblock"));
  } else {
    tarvik_xml::Attribute(out, "type", std::string("projection"));
    tarvik_xml::Attribute(out, "mappingid", MappingId);
  }
  tarvik_xml::IntAttribute(out, "row", Row);
  tarvik_xml::IntAttribute(out, "col", Col);
  tarvik_xml::FloatAttribute(out, "scale", Scale);
  tarvik_xml::FlagAttribute(out, "dimensions", Dimensions);
  out << "/>\n";
  return true;
}

bool CTarvikLiteLayoutGrid::Write(std::ostream& out) const {
  if (Id.empty() || Views.empty()) return false;
  out << "<grid";
  tarvik_xml::Attribute(out, "id", Id);
  tarvik_xml::IntAttribute(out, "rows", Rows);
  tarvik_xml::IntAttribute(out, "cols", Cols);
  out << ">\n<views>\n";
  // A view without an id writes nothing, which does not fail the grid.
  for (const auto& view : Views) view.Write(out);
  out << "</views>\n</grid>\n";
  return true;
}

bool CTarvikLiteTextBlock::Write(std::ostream& out) const {
  if (Lines.empty()) return false;
  out << "<textblock";
  tarvik_xml::Attribute(out, "id", Id);
  out << ">\n";
  for (const auto& line : Lines) out << "<line>" << tarvik_xml::Escape(line) << "</line>\n";
  out << "</textblock>\n";
  return true;
}
