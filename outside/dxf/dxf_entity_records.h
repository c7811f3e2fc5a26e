// The entities that dxflib does not hand over whole (MTEXT with its formatting, HATCH with polyline
// boundaries and pattern lines, SPLINE with weights, ELLIPSE, ATTRIB, LEADER, 3DFACE, XLINE, RAY) are
// read from the file's groups here, and so are the per-vertex widths of LWPOLYLINE, which dxflib drops.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outside/dxf/dxf_drawing.h"

namespace qndxf {

// Where a LWPOLYLINE that dxflib reported went: its block (by the order blocks were defined, -1 for the
// drawing's entities) and its place among that container's polylines.
struct dxf_polyline_place {
  long block = -1;
  std::size_t index = 0;
};

// Takes the file's groups one at a time as they pass on their way to dxflib (the file is never held
// whole): only the groups of the records above are kept, each until its record ends. The records wait
// here until dxflib has read the file; `add_to` then puts them into the drawing.
class dxf_entity_records {
 public:
  // Layer and line type names are held in `names` (the pool of the drawing the records go to).
  explicit dxf_entity_records(dxf_name_pool& names) : names_(names) {}

  // One group that has passed the group check: its code and its value line (a line end may remain).
  void group(int code, std::string_view value);

  // Adds the records to `drawing`, whose blocks dxflib has filled in the order of the file.
  // `lightweight` names, in file order, the LWPOLYLINEs dxflib reported; their vertex widths are set.
  void add_to(dxf_drawing& drawing, const std::vector<dxf_polyline_place>& lightweight);

 private:
  struct kept_group {
    int code;
    std::size_t offset;
    std::size_t size;
  };
  // The records met inside one container: the drawing's entities (block -1) or a block, by its place
  // in the order of the file and its name.
  struct container {
    long block = -1;
    std::string name;
    dxf_entities entities;
  };

  void end_record();
  dxf_entities& current();

  dxf_name_pool& names_;
  std::string type_;     // the record's type, upper case
  std::string section_;  // the section it stands in, upper case
  bool keep_ = false;    // the record's groups are kept
  bool in_section_head_ = false;
  std::string values_;  // the kept groups' values, one after the other
  std::vector<kept_group> groups_;
  long block_ordinal_ = -1;
  std::string block_name_;
  bool in_block_ = false;
  std::vector<container> containers_;
  std::size_t lightweight_count_ = 0;
  // The widths of the LWPOLYLINEs that have any, by their place among all LWPOLYLINEs.
  std::vector<std::pair<std::size_t, std::vector<std::pair<double, double>>>> widths_;
};

}  // namespace qndxf
