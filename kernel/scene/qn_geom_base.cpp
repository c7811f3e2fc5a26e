// Scene object base and the owning list with the element form in which every scene list is written.
#include "kernel/scene/qn_geom_base.h"

namespace qnlab {

void qnGeomBase::write_xml(std::ostream&) {}
std::int32_t qnGeomBase::get_kind() const { return qn_kind_base; }

qnGeomList::~qnGeomList() { clear(true); }

void qnGeomList::write_xml(std::ostream&) {}
std::int32_t qnGeomList::get_kind() const { return qn_kind_list; }
bool qnGeomList::is_empty() const { return items_.empty(); }

void qnGeomList::write_items(std::ostream& out, std::string_view tag, bool write_empty) {
  if (tag.empty()) return;
  std::size_t present = 0;
  for (const qnGeomBase* item : items_) present += item != nullptr;
  if (present == 0 && !write_empty) return;
  out << '<' << tag;
  if (present == 0) {
    out << "/>\n";
    return;
  }
  out << ">\n";
  for (qnGeomBase* item : items_) {
    if (item != nullptr) item->write_xml(out);
  }
  out << "</" << tag << ">\n";
}

std::int32_t qnGeomList::add(qnGeomBase* item) {
  if (item == nullptr) return -1;
  items_.push_back(item);
  return static_cast<std::int32_t>(items_.size()) - 1;
}

void qnGeomList::assign(const qnGeomList& other) {
  if (&other == this) return;
  clear(true);
  items_.reserve(other.items_.size());
  for (const qnGeomBase* item : other.items_) items_.push_back(item != nullptr ? new qnGeomBase : nullptr);
}

void qnGeomList::clear(bool delete_items) {
  if (delete_items) {
    // Taken out first, so a destructor that looks at this list finds it already empty.
    decltype(items_) items;
    items.swap(items_);
    for (qnGeomBase* item : items) delete item;
    items_.swap(items);
  }
  items_.clear();
}

qnGeomBase* qnGeomList::release_item(std::int32_t index) {
  if (index < 0 || index >= size()) return nullptr;
  qnGeomBase* item = items_[static_cast<std::size_t>(index)];
  items_[static_cast<std::size_t>(index)] = nullptr;
  return item;
}

}  // namespace qnlab
