// Base of every scene object and the owning list of scene objects. Scene objects cross to the kernel
// library by pointer, so they are polymorphic and are cast to one another only with a run-time type test.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "kernel/scene/qn_slot_storage.h"

namespace qnlab {

// Kind codes that get_kind answers; the kernel library reads the same numbers.
enum qnGeomKind : std::int32_t {
  qn_kind_base = 1,
  qn_kind_list = 2,
  qn_kind_assembly_entry = 25,
  qn_kind_product = 26,
  qn_kind_assembly = 27,
  qn_kind_part = 28,
  qn_kind_attribute = 29,
  qn_kind_layer = 30,
  qn_kind_material = 31,
  qn_kind_wire = 32,
  qn_kind_line_style = 33,
  qn_kind_sketch = 35,
  qn_kind_scene_entry = 40,
  qn_kind_anchor = 41,
  qn_kind_param = 42,
  qn_kind_simple_point3d = 45,
  qn_kind_scene_entries_list = 47,
  qn_kind_color = 48,
  qn_kind_base_options = 49,
  qn_kind_scene_options = 50,
  qn_kind_image_ref = 52,
  qn_kind_preview = 53,
  qn_kind_attribute_list = 55,
  qn_kind_matrix = 57,
  qn_kind_layer_list = 63,
  qn_kind_material_list = 64,
  qn_kind_line_style_list = 65,
  qn_kind_anchor_list = 66,
  qn_kind_product_list = 67,
  qn_kind_assembly_child_list = 68,
  qn_kind_sketch_list = 73,
  qn_kind_quest_answer_entry = 85,
  qn_kind_quest_answer_configuration = 86,
  qn_kind_scene = 87,
};

class qnGeomBase {
 public:
  qnGeomBase() = default;
  qnGeomBase(const qnGeomBase&) = default;
  qnGeomBase& operator=(const qnGeomBase&) = default;
  virtual ~qnGeomBase() = default;
  virtual void write_xml(std::ostream& out);
  virtual std::int32_t get_kind() const;
};

// The type-tested cast between scene classes: the object as T, or null for another class or no object.
template <typename T>
T* geom_cast(qnGeomBase* object) {
  // An object of exactly the class asked for, the usual case, needs no walk of the class tree.
  if (object != nullptr && typeid(*object) == typeid(T)) return static_cast<T*>(object);
  return dynamic_cast<T*>(object);
}
template <typename T>
const T* geom_cast(const qnGeomBase* object) {
  if (object != nullptr && typeid(*object) == typeid(T)) return static_cast<const T*>(object);
  return dynamic_cast<const T*>(object);
}

// Owning list of scene objects. A slot may hold no object; the list deletes every object it holds.
class qnGeomList : public qnGeomBase {
 public:
  qnGeomList() = default;
  qnGeomList(const qnGeomList&) = delete;
  qnGeomList& operator=(const qnGeomList&) = delete;
  ~qnGeomList() override;

  void write_xml(std::ostream& out) override;
  std::int32_t get_kind() const override;
  // True when the list has no slots at all; empty slots count.
  virtual bool is_empty() const;
  // The list as one element named tag: nothing for an empty tag, nothing without present items unless
  // write_empty, an empty element when write_empty and no present item.
  virtual void write_items(std::ostream& out, std::string_view tag, bool write_empty);
  // Appends and takes ownership; the new index, or -1 (and nothing taken) for no item.
  virtual std::int32_t add(qnGeomBase* item);

  // Copies the slots only: a bare qnGeomBase in the place of each object, an empty slot for an empty one.
  void assign(const qnGeomList& other);
  void clear(bool delete_items);
  // Room for that many slots, so a copy that knows its size grows the list once.
  void reserve(std::int32_t slots) {
    if (slots > 0) items_.reserve(static_cast<std::size_t>(slots));
  }
  // Inline: the writers and the numbering walk every list slot by slot.
  qnGeomBase* get_item(std::int32_t index) const {
    return index < 0 || index >= size() ? nullptr : items_[static_cast<std::size_t>(index)];
  }
  std::int32_t size() const { return static_cast<std::int32_t>(items_.size()); }
  // Hands the object of a slot back to the caller, who then owns it; the slot stays, empty.
  qnGeomBase* release_item(std::int32_t index);

 private:
  // The slot arrays of large lists are kept for the next list of their size (see qn_slot_storage.h).
  std::vector<qnGeomBase*, qn_slot_allocator<qnGeomBase*>> items_;
};

}  // namespace qnlab
