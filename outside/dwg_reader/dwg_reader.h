// Reads a DWG drawing of release R2000 through GDAL's vector API (its "CAD" driver) into the same records
// the DXF reader fills, so that everything which draws a DXF drawing draws it too. What the driver hands
// over as a feature becomes one entity: lines, arcs, circles, ellipses and polylines (as the driver
// flattens them), solids, 3D faces, splines (from their control points), points, texts and multi-line texts,
// each on its layer with its colour. Entities the driver hands over without geometry (rays and
// construction lines among them) are counted and named as skipped.
//
// The bytes are handed to GDAL from memory, never by path: size and version are checked before GDAL sees
// them, the number of entities and points is bounded before they are read, and GDAL's messages go through
// no handler of ours to the terminal. GDAL itself can loop or run out of memory on a damaged drawing, and
// its DWG library writes to standard error itself, so the print program reads each drawing in a process of
// its own under processor-time, memory and wall-clock limits (read_dwg_bounded); read_dwg reads in the
// calling process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "outside/dwg_kit/dwg_reader_plugin.h"
#include "outside/dxf/dxf_drawing.h"

namespace qndwg {

// Files larger than dwg_max_file_bytes are refused before GDAL reads them.
using ::dwg_max_file_bytes;
// A drawing announcing more entities than this is refused before any is read.
inline constexpr std::size_t dwg_max_entities = 2000000;
// Points of all geometries together; the reading stops with an error beyond it.
inline constexpr std::size_t dwg_max_points = 16000000;

struct dwg_read_result {
  bool ok = false;
  std::string error;                 // empty when ok
  std::size_t features = 0;          // features the driver announced
  std::size_t without_geometry = 0;  // handed over without geometry or with one we cannot use
  std::size_t unreadable = 0;        // features the driver could not read
  std::size_t arcs_as_handed = 0;    // arcs whose angles could not be told, drawn as the driver placed them
};

dwg_read_result read_dwg(std::span<const unsigned char> bytes, qndxf::dxf_drawing& drawing);

// What the process reading one drawing may take.
struct dwg_read_limits {
  double cpu_seconds = 0;        // processor time
  double wall_seconds = 0;       // from start to end, however busy the machine
  std::size_t memory_bytes = 0;  // beyond what the process held when it started
};
// The bytes of an R2000 drawing that GDAL's driver reads: the objects its object map points at (as the driver
// keeps the map, the first location of each handle; each byte counted once, however many handles point at
// it) and the map itself, at most the file's size. Padding and whatever else no object covers count nothing,
// and so do map records that repeat a handle.
std::size_t dwg_object_bytes(std::span<const unsigned char> bytes);
// The limits for a drawing: generous for every drawing GDAL reads whole (the 24,255 entities of a 1.3 MB
// drawing take a fraction of a second and tens of MB), growing with what its objects hold
// (dwg_object_bytes), not with the file: bytes the reader never looks at buy no time. The memory holds
// the file's copy in the reader besides.
dwg_read_limits dwg_default_limits(std::span<const unsigned char> bytes);

// read_dwg in a child process under `limits`, its findings streamed back and made into records here.
// The child (forked at the first drawing) reads one drawing after the other, so GDAL's first-drawing costs
// are paid once; the limits count per drawing. A drawing the child cannot read within them is refused with
// the limit it passed, and the child ended and waited for (the next drawing starts another); a child that
// crashes refuses the drawing as damaged. What GDAL's DWG library writes to standard error or output stays
// in the child (its complaint about a damaged file becomes the reason). The child ends with the program.
// A drawing refused once is remembered by its bytes (SHA-256) and limits: when the same bytes come again
// under the same limits, whatever the file's name, they are refused with the same reason unread.
dwg_read_result read_dwg_bounded(std::span<const unsigned char> bytes, qndxf::dxf_drawing& drawing,
                                 const dwg_read_limits& limits);

// The features of one OGR layer (an OGRLayerH) with the CAD driver's fields ("cadgeom_type", "color",
// "text") into `drawing`, texts `text_height` high; false with result.error once the points of all its
// features together pass `max_points`. read_dwg reads each layer of a drawing the same way.
bool read_cad_layer(void* layer, double text_height, qndxf::dxf_drawing& drawing, dwg_read_result& result,
                    std::size_t max_points = dwg_max_points);

// The ACI number (1 to 255) of an RGB colour (0xRRGGBB): the lowest number of that exact colour, else the
// nearest one.
int aci_from_rgb(std::uint32_t rgb);

// GDAL (up to at least 3.6) places an arc's three points at its start, middle and end angles taken in
// degrees but used as radians. The points still lie on the arc's circle, so centre and radius are exact;
// each point's angle is the degree value modulo 2 pi, which leaves 58 candidates for each angle. The arc's
// angles are the candidates that are whole hundredths of a degree (what drawings hold nearly always) and
// agree with the middle point. False when they cannot be told apart: the caller keeps the driver's points.
struct dwg_arc {
  double center_x = 0;
  double center_y = 0;
  double radius = 0;
  double start_angle = 0;  // degrees, counter-clockwise
  double end_angle = 0;
};
bool recover_arc(const double x[3], const double y[3], dwg_arc& arc);
// The arc the three points describe, from the first through the middle one to the last (counter-clockwise
// from start to end angle); false when they lie on a line.
bool arc_through_points(const double x[3], const double y[3], dwg_arc& arc);

}  // namespace qndwg
