// Layers: copies, lookup by name and the layer element.
#include "kernel/scene/qn_geom_layer.h"

#include "kernel/scene/qn_exchange_tools.h"
#include "kernel/scene/qn_exchange_xml_tool.h"

namespace qnlab {

qnGeomLayer::qnGeomLayer(const qnGeomLayer& other) : qnGeomSceneEntry(other) { assign(other); }

qnGeomLayer::qnGeomLayer(const qnGeomLayer& source, qnGeomScene* scene) : qnGeomSceneEntry(scene) { assign(source); }

void qnGeomLayer::write_xml(std::ostream& out) {
  out << "<layer";
  qnExchangeXMLTool::write_attribute_int(out, "id", id_);
  qnExchangeXMLTool::write_attribute_int(out, "visible", visible_ ? 1 : 0);
  qnExchangeXMLTool::write_attribute(out, "name", qnExchangeTools::escape_xml(name_, 0, true), true);
  out << "/>\n";
}

std::int32_t qnGeomLayer::get_kind() const { return qn_kind_layer; }

qnGeomSceneEntry* qnGeomLayer::clone(qnGeomScene* scene) const { return new qnGeomLayer(*this, scene); }

void qnGeomLayer::assign(const qnGeomLayer& other) {
  if (&other == this) return;
  id_ = other.id_;
  visible_ = other.visible_;
  name_ = other.name_;
}

void qnGeomLayer::set_id(std::int32_t id) { id_ = qn_max_int(id, 0); }

qnGeomLayerList::qnGeomLayerList(const qnGeomLayerList& other, qnGeomScene* scene) : qnGeomSceneEntriesList(scene) {
  assign(other);
}

std::int32_t qnGeomLayerList::get_kind() const { return qn_kind_layer_list; }

std::int32_t qnGeomLayerList::add(qnGeomBase* item) {
  qnGeomLayer* layer = geom_cast<qnGeomLayer>(item);
  const std::int32_t index = qnGeomList::add(layer);
  if (index >= 0) layer->set_id(index);
  return index;
}

std::int32_t qnGeomLayerList::add_unique(qnGeomLayer* layer, bool check) {
  if (check && size() > 0) {
    const std::int32_t found = find_by_name(layer);
    if (found >= 0) {
      delete layer;
      return found;
    }
  }
  return add(layer);
}

qnGeomLayer* qnGeomLayerList::get_layer(std::int32_t index) const { return geom_cast<qnGeomLayer>(get_item(index)); }

std::int32_t qnGeomLayerList::find_by_name(const qnGeomLayer* layer) const {
  if (layer == nullptr) return -1;
  const std::u16string_view name = layer->get_name();
  if (name.empty()) return -1;
  for (std::int32_t i = 0; i < size(); ++i) {
    const qnGeomLayer* present = get_layer(i);
    if (present != nullptr && name == present->get_name()) return i;
  }
  return -1;
}

void qnGeomLayerList::assign(const qnGeomLayerList& other) {
  if (&other == this) return;
  clear(true);
  const bool same_scene = other.get_scene() == get_scene();
  for (std::int32_t i = 0; i < other.size(); ++i) {
    const qnGeomLayer* layer = other.get_layer(i);
    if (layer == nullptr) continue;
    if (same_scene) {
      add(new qnGeomLayer(*layer));
    } else {
      add_unique(new qnGeomLayer(*layer, get_scene()), true);
    }
  }
}

}  // namespace qnlab
