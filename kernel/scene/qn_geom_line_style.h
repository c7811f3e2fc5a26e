// Line styles of a scene and their list, which names unnamed styles and can keep one of equal styles.
#pragma once

#include <string>

#include "kernel/scene/qn_geom_color.h"
#include "kernel/scene/qn_geom_scene_entry.h"

namespace qnlab {

class qnGeomLineStyle : public qnGeomSceneEntry {
 public:
  explicit qnGeomLineStyle(qnGeomScene* scene) : qnGeomSceneEntry(scene) {}
  // Copies do not take the id: a fresh copy has -1, so adding it names it by its position.
  qnGeomLineStyle(const qnGeomLineStyle& other);
  qnGeomLineStyle(const qnGeomLineStyle& source, qnGeomScene* scene);
  qnGeomLineStyle& operator=(const qnGeomLineStyle& other) {
    assign(other);
    return *this;
  }

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;
  qnGeomSceneEntry* clone(qnGeomScene* scene) const override;
  virtual void write_attributes(std::ostream& out);

  void assign(const qnGeomLineStyle& other);
  const char16_t* get_name() const { return name_.c_str(); }
  const char16_t* get_user_style() const { return user_style_.c_str(); }
  void set_name(std::u16string name) { name_ = std::move(name); }
  void set_user_style(std::u16string style) { user_style_ = std::move(style); }
  void set_style(std::int32_t style) { style_ = style; }
  std::int32_t get_style() const { return style_; }
  qnGeomColor& color() { return color_; }
  const qnGeomColor& color() const { return color_; }
  std::int32_t get_id() const { return id_; }
  // Negative ids are stored as 0.
  void set_id(std::int32_t value);
  void set_default_name();
  // Colour, style number, name and user style; the id takes no part.
  bool equals(const qnGeomLineStyle* other) const;
  // 1 "thick", 2 "thin", 3 "thin_dashed", 4 "thin_dashdot", 5 "thick_dashed", 6 "thick_dashdot", else "none".
  static const char* line_def_text(std::int32_t number);

 private:
  qnGeomColor color_;
  std::int32_t style_ = 0;
  std::u16string name_;
  std::int32_t id_ = -1;
  std::u16string user_style_;
};

class qnGeomLineStyleList : public qnGeomSceneEntriesList {
 public:
  explicit qnGeomLineStyleList(qnGeomScene* scene) : qnGeomSceneEntriesList(scene) {}
  qnGeomLineStyleList(const qnGeomLineStyleList& other, qnGeomScene* scene);

  std::int32_t get_kind() const override;
  // An unnamed line style gets "Linestyle_" and its id (its position when it has none); another class
  // gives -1 and is not taken.
  std::int32_t add(qnGeomBase* item) override;
  // With check, an equal line style already present is kept and the given one deleted.
  virtual std::int32_t add_unique(qnGeomLineStyle* style, bool check);
  virtual std::int32_t find_equal(const qnGeomLineStyle* style) const;

  qnGeomLineStyle* get_line_style(std::int32_t index) const;
  void assign(const qnGeomLineStyleList& other);
};

}  // namespace qnlab
