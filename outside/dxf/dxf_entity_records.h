// The entities that dxflib does not hand over whole (MTEXT with its formatting, HATCH with polyline
// boundaries and pattern lines, SPLINE with weights, ELLIPSE, ATTRIB, LEADER, 3DFACE, XLINE, RAY) are
// read from the file's groups here, and so are the per-vertex widths of LWPOLYLINE, which dxflib drops.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "outside/dxf/dxf_drawing.h"

namespace qndxf {

// Where a LWPOLYLINE that dxflib reported went: its block (by the order blocks were defined, -1 for the
// drawing's entities) and its place among that container's polylines.
struct dxf_polyline_place {
  long block = -1;
  std::size_t index = 0;
};

// Adds the entities above to `drawing`, whose blocks dxflib has filled already in the order of the file.
// `lightweight` names, in file order, the LWPOLYLINEs dxflib reported; their vertex widths are set.
// `text` has passed the group check, so every group is a code line and a value line.
void read_entity_records(std::string_view text, dxf_drawing& drawing,
                         const std::vector<dxf_polyline_place>& lightweight);

}  // namespace qndxf
