// Writers of the preview picture reference and the preview element.
#include "kernel/scene/qn_geom_preview.h"

#include "kernel/scene/qn_exchange_tools.h"
#include "kernel/scene/qn_exchange_xml_tool.h"

namespace qnlab {

// Writes a preview as XML: a preview element that holds either the mesh list or one image element.
// The preview first decides whether there is anything to write and which of the two goes out, then
// passes the stream to that member. An image either carries its data inside its element or names a
// file in an attribute.
void qnGeomImageRef::write_xml(std::ostream& out) {
  out << "<image";
  qnExchangeXMLTool::write_attribute_int(out, "width", width_);
  qnExchangeXMLTool::write_attribute_int(out, "height", height_);
  if (included_) {
    qnExchangeXMLTool::write_attribute(out, "type", "included", true);
    qnExchangeXMLTool::write_attribute(out, "coding", ascii_ ? "ascii" : "binary", true);
    out << ">\n";
    write_data_element(out, "imagedata", data_, !ascii_);
    out << "</image>\n";
    // The element is already closed here; falling through would write a second type attribute
    // after the end tag.
    return;
  }
  qnExchangeXMLTool::write_attribute(out, "type", "extern", true);
  // The file reference goes out as given, only made safe where it would break the document.
  qnExchangeXMLTool::write_attribute(out, "refFile", qnExchangeTools::guard_attribute_text(data_), true);
  out << "/>";
}

std::int32_t qnGeomImageRef::get_kind() const { return qn_kind_image_ref; }

void qnGeomImageRef::assign(const qnGeomImageRef& other) {
  if (&other != this) *this = other;
}

void qnGeomPreview::write_xml(std::ostream& out) {
  const std::int32_t meshes = meshes_.size();
  // Without a mesh, both sides of the picture must be at least 1: the default -1 by -1 writes
  // nothing, and neither does 640 by 0.
  if (meshes < 1 && (image_.get_width() < 1 || image_.get_height() < 1)) return;
  out << "<preview>";
  if (meshes >= 1) {
    meshes_.write_items(out, "meshes", false);
  } else {
    image_.write_xml(out);
  }
  out << "</preview>";
}

std::int32_t qnGeomPreview::get_kind() const { return qn_kind_preview; }

void qnGeomPreview::assign(const qnGeomPreview& other) {
  if (&other == this) return;
  image_.assign(other.image_);
  meshes_.assign(other.meshes_);
}

}  // namespace qnlab
