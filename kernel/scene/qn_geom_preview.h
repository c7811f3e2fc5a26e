// The scene's preview: preview meshes made by the kernel library, or one picture given by reference.
#pragma once

#include <string>

#include "kernel/scene/qn_geom_base.h"

namespace qnlab {

class qnGeomImageRef : public qnGeomBase {
 public:
  qnGeomImageRef() = default;
  qnGeomImageRef(const qnGeomImageRef&) = default;
  qnGeomImageRef& operator=(const qnGeomImageRef&) = default;

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;

  void assign(const qnGeomImageRef& other);
  bool is_included() const { return included_; }
  bool is_ascii() const { return ascii_; }
  const char* get_data() const { return data_.c_str(); }
  std::int32_t get_width() const { return width_; }
  std::int32_t get_height() const { return height_; }

  void set_size(std::int32_t width, std::int32_t height) { width_ = width, height_ = height; }
  // An outside picture file (included false) or picture data carried in the scene (included true).
  void set_data(std::string data, bool included, bool ascii) {
    data_ = std::move(data), included_ = included, ascii_ = ascii;
  }

 private:
  std::int32_t width_ = -1;
  std::int32_t height_ = -1;
  bool included_ = false;
  bool ascii_ = false;
  std::string data_;
};

class qnGeomPreview : public qnGeomBase {
 public:
  qnGeomPreview() = default;
  qnGeomPreview(const qnGeomPreview&) = delete;
  qnGeomPreview& operator=(const qnGeomPreview&) = delete;

  // Meshes win over the picture: with meshes only they are written.
  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;

  // The meshes are copied as bare placeholders, since their objects belong to the kernel library.
  void assign(const qnGeomPreview& other);
  qnGeomImageRef& image() { return image_; }
  qnGeomList& meshes() { return meshes_; }

 private:
  qnGeomImageRef image_;
  qnGeomList meshes_;
};

}  // namespace qnlab
