// Our stand-in for the DWG kit that the print program links: it opens DXF drawings (through the file
// functions the program hands it, read by the shared DXF reader), sets up a view window on a drawing
// and generates the drawing into move-to, line-to, filled-polygon and colour callbacks in device
// pixels. DWG files (their first bytes read "AC10") of release R2000 are read by the DWG reader plugin
// beside the program (found through the find-file callback, loaded at the first DWG drawing) into the
// same records; DWG files of other releases are refused by name.
//
// A session: initialize, set_file_functions, set_find_file, setup; start_view_generation;
// set_drawing_callbacks and set_color_map; then per drawing open_drawing, initialize_view, set_up_view,
// set_user_pointer, generate, release_view, close_drawing; stop_view_generation and stop at the end.
//
// The view window is centred on the drawing's extents; a view record whose width or height is changed
// keeps that centre. set_up_view maps the record's window onto a device rectangle, one scale for both
// axes; generate then reports coordinates relative to the rectangle's left and bottom edges, y up.
// Curves are flattened so that chords stay within 1 / generation parameter pixels of them. TEXT is
// stroked with the Hershey font "futural.jhf", looked up through the find-file callback (the kit's own
// search takes the hershey-fonts package's copy).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dwg_kit {

// How the kit reads files: stdio-like calls on an opaque file the program opens.
struct file_functions {
  void* (*open)(const char* path) = nullptr;
  int (*close)(void* file) = nullptr;
  std::size_t (*read)(void* destination, std::size_t size, std::size_t count, void* file) = nullptr;
  int (*seek)(void* file, std::int64_t position, int origin) = nullptr;  // origin 1: relative
  std::int64_t (*tell)(void* file) = nullptr;
  int (*eof)(void* file) = nullptr;
  std::int64_t (*length)(void* file) = nullptr;
  int (*error)(void* file) = nullptr;  // nonzero once a read failed; none: reads never fail
  // Words for why a read failed; none: the kit says only that the file cannot be read.
  std::string (*error_reason)(void* file) = nullptr;
};

// Finds a support file by name; true with its path in `found`.
using find_file_callback = bool (*)(const char* name, std::string& found);
// The kit's own search for support files (the hershey-fonts package's folder).
bool default_find_file(const char* name, std::string& found);

struct kit_point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct kit_rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// The view of a drawing: a window of width x height drawing units around a centre point.
struct view_record {
  double width = 0;
  double height = 0;
  double center_x = 0;
  double center_y = 0;
};

using move_to_callback = void (*)(void* user, std::int32_t x, std::int32_t y);
using line_to_callback = void (*)(void* user, std::int32_t x, std::int32_t y);
// Points first to last of `points` form one filled polygon.
using polygon_callback = void (*)(void* user, std::int32_t first, std::int32_t last, const kit_point* points);
using color_callback = void (*)(void* user, std::int32_t aci);

struct drawing;

// Error numbers of the kit.
enum : int {
  kNoError = 0,
  kCannotOpen = 1,
  kDwgNotRead = 2,
  kNotADrawing = 3,
  kNoMemory = 4,
  kNotInitialized = 5,
  kReadError = 6,
};
int error_number();
const char* error_message(int number);
// What the last open_drawing found wrong with the file beyond its error number (the reader's words for a
// file that is no DXF drawing, such as "line too long at line 8", or a refused DWG drawing's reason);
// empty when there is nothing more.
const std::string& error_detail();
// What the last failure says in full: for a refused or unreadable DWG drawing its own reason (such as "DWG
// version AC1018 (R2004) is not read; save it as R2000 or DXF"), else the message of its error number
// followed by its detail. Valid until the next call.
const char* error_text();

// `init_file` must be null (the kit has no init file); false with *error set when it cannot start.
bool initialize(const char* init_file, int flags, int* error);
void set_file_functions(const file_functions& functions);
void set_find_file(find_file_callback callback);
void setup();
void stop();

bool start_view_generation();
void stop_view_generation();
void set_drawing_callbacks(move_to_callback move_to, line_to_callback line_to, polygon_callback polygon,
                           color_callback color);
void set_generation_find_file(find_file_callback callback);
void set_color_map(const std::uint8_t map[256]);
void set_generation_parameter(double parameter);  // chords within 1 / parameter pixels; default 2
void set_view_option(std::uint8_t option);        // kept; no effect on the generation here

// The time a print job may spend on DWG drawings it ends up refusing (each one's reading is bounded, but a
// list can name many): a read gets no more than what is left of it (at least dwg_least_read_seconds), and
// once it is spent, the job's further DWG drawings are refused unread, saying so.
inline constexpr double dwg_job_refused_seconds = 60;
// A new job: the time its refused DWG drawings may take starts again, `refused_seconds` in all (initialize
// starts one too).
void start_job(double refused_seconds = dwg_job_refused_seconds);

// The drawing, or none (see error_number and error_text) when the file cannot be read, is a DWG drawing
// of another release than R2000 or one the DWG reader refuses (or the job's time for refused ones is
// spent), or is not a DXF drawing. Entity types the kit does not draw are named once on standard error.
drawing* open_drawing(const char* path, int flags, int reserved);
void close_drawing(drawing* d);

// Fills the record with a window around the drawing's extents fitted to the screen rectangle's shape.
bool initialize_view(drawing* d, view_record* record, const kit_rect& screen, kit_rect* returned,
                     const std::uint8_t entity_handle[8]);
void get_view(drawing* d, view_record* record);
void set_up_view(drawing* d, const view_record& record, const kit_rect& device, kit_rect* returned);
void set_user_pointer(drawing* d, void* user);
void generate(drawing* d);
// Width and height, in drawing units, of what the last generation covered.
void extents_size(drawing* d, double* width, double* height);
void view_changed(drawing* d);
void release_view(drawing* d);

}  // namespace dwg_kit
