// Layers of a scene and the layer list, which finds layers by name.
#pragma once

#include <string>

#include "kernel/scene/qn_geom_scene_entry.h"

namespace qnlab {

class qnGeomLayer : public qnGeomSceneEntry {
 public:
  explicit qnGeomLayer(qnGeomScene* scene) : qnGeomSceneEntry(scene) {}
  qnGeomLayer(const qnGeomLayer& other);
  qnGeomLayer(const qnGeomLayer& source, qnGeomScene* scene);
  qnGeomLayer& operator=(const qnGeomLayer& other) {
    assign(other);
    return *this;
  }

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;
  qnGeomSceneEntry* clone(qnGeomScene* scene) const override;

  void assign(const qnGeomLayer& other);
  // Negative ids are stored as 0.
  void set_id(std::int32_t id);
  std::int32_t get_id() const { return id_; }
  const char16_t* get_name() const { return name_.c_str(); }
  void set_name(std::u16string name) { name_ = std::move(name); }
  bool is_visible() const { return visible_; }
  void set_visible(bool visible) { visible_ = visible; }

 private:
  bool visible_ = true;
  std::u16string name_;
  std::int32_t id_ = 0;
};

class qnGeomLayerList : public qnGeomSceneEntriesList {
 public:
  explicit qnGeomLayerList(qnGeomScene* scene) : qnGeomSceneEntriesList(scene) {}
  qnGeomLayerList(const qnGeomLayerList& other, qnGeomScene* scene);

  std::int32_t get_kind() const override;
  // Layers only; the layer's id becomes its position.
  std::int32_t add(qnGeomBase* item) override;
  // With check, a layer named like one already present is deleted and that one's position returned.
  virtual std::int32_t add_unique(qnGeomLayer* layer, bool check);

  qnGeomLayer* get_layer(std::int32_t index) const;
  // Position of the first layer of the same name (case-sensitive); an empty name never matches.
  std::int32_t find_by_name(const qnGeomLayer* layer) const;
  void assign(const qnGeomLayerList& other);
};

}  // namespace qnlab
