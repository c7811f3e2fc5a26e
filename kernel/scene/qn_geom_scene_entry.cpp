// Scene entries and the base of every typed scene list.
#include "kernel/scene/qn_geom_scene_entry.h"

namespace qnlab {

void qnGeomSceneEntry::write_xml(std::ostream&) {}
std::int32_t qnGeomSceneEntry::get_kind() const { return qn_kind_scene_entry; }

void qnGeomSceneEntriesList::write_xml(std::ostream&) {}
std::int32_t qnGeomSceneEntriesList::get_kind() const { return qn_kind_scene_entries_list; }

qnGeomSceneEntry* qnGeomSceneEntriesList::get_entry(std::int32_t index) const {
  return geom_cast<qnGeomSceneEntry>(get_item(index));
}

void qnGeomSceneEntriesList::assign(const qnGeomSceneEntriesList& other) {
  if (&other == this) return;
  clear(true);
  for (std::int32_t i = 0; i < other.size(); ++i) {
    const qnGeomSceneEntry* entry = other.get_entry(i);
    if (entry == nullptr) continue;
    qnGeomSceneEntry* copy = entry->clone(scene_);
    if (add(copy) < 0) delete copy;
  }
}

}  // namespace qnlab
