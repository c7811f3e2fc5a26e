// The DWG kit stand-in over the shared DXF reader and its drawing.
#include "outside/dwg_kit/dwg_kit.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <istream>
#include <limits>
#include <memory>
#include <streambuf>
#include <string_view>
#include <vector>

#include "outside/dwg_kit/dwg_reader_plugin.h"
#include "outside/dwg_kit/dwg_version.h"
#include "outside/dxf/dxf_reader.h"
#include "outside/dxf/dxf_render.h"
#include "platform/program_components.h"

namespace dwg_kit {
namespace {

struct kit_state {
  bool initialized = false;
  bool generating = false;
  file_functions files;
  find_file_callback find_file = nullptr;
  find_file_callback generation_find_file = nullptr;
  move_to_callback move_to = nullptr;
  line_to_callback line_to = nullptr;
  polygon_callback polygon = nullptr;
  color_callback color = nullptr;
  std::uint8_t color_map[256] = {};
  double parameter = 2.0;
  std::uint8_t view_option = 0;
  int error = kNoError;
  // What the last failure says beyond its number: the reader's words for a file that is no DXF drawing,
  // or a refused DWG drawing's reason; empty when there is nothing more.
  std::string error_detail;
  std::string error_words;  // the last error_text, kept for the pointer it hands out
  qnDwg_read_fn dwg_read = nullptr;
  // What the job may still spend on DWG drawings it refuses.
  double refused_seconds_left = dwg_job_refused_seconds;
  double refused_seconds = dwg_job_refused_seconds;
  std::unique_ptr<qndxf::dxf_stroke_font> font;
  bool font_tried = false;
};

kit_state& state() {
  static kit_state s;
  return s;
}

// Reads a kit file through the program's file functions; the file length bounds every request, since
// a short read shows only in the end-of-file flag.
class file_streambuf : public std::streambuf {
 public:
  file_streambuf(const file_functions& files, void* file) : files_(files), file_(file) {}

 protected:
  int_type underflow() override {
    const std::int64_t left = files_.length(file_) - files_.tell(file_);
    if (left <= 0) return traits_type::eof();
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof buffer_));
    files_.read(buffer_, 1, n, file_);
    if (files_.eof(file_)) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  const file_functions& files_;
  void* file_;
  char buffer_[65536];
};

// The kit's view of a drawing and what the last generation covered.
struct view_state {
  bool initialized = false;
  view_record record;
  kit_rect device;
  double scale = 0;
  void* user = nullptr;
  double covered_width = 0;
  double covered_height = 0;
};

// Hands the drawing on to the program's callbacks in whole device pixels.
class callback_device : public qndxf::dxf_device {
 public:
  callback_device(const kit_state& kit, void* user) : kit_(kit), user_(user) {}
  qndxf::dxf_box covered;

  void color(int aci) override {
    line_end_ = false;
    if (kit_.color) kit_.color(user_, kit_.color_map[std::clamp(aci, 0, 255)]);
  }
  void move_to(qndxf::dxf_vec p) override {
    covered.add(p);
    line_end_ = false;
    if (kit_.move_to) kit_.move_to(user_, pixel(p.x), pixel(p.y));
  }
  void line_to(qndxf::dxf_vec p) override {
    covered.add(p);
    // Chords shorter than a pixel end where the line before them ended: a line of no length there
    // would only set the pixel that line already drew, in the same colour. A dot (a line of no length
    // right after its move) is still drawn.
    const kit_point end{pixel(p.x), pixel(p.y)};
    if (line_end_ && end.x == last_end_.x && end.y == last_end_.y) return;
    line_end_ = true;
    last_end_ = end;
    if (kit_.line_to) kit_.line_to(user_, end.x, end.y);
  }
  void polygon(std::span<const qndxf::dxf_vec> corners) override {
    line_end_ = false;
    points_.clear();
    for (qndxf::dxf_vec p : corners) {
      covered.add(p);
      points_.push_back({pixel(p.x), pixel(p.y)});
    }
    if (kit_.polygon && !points_.empty())
      kit_.polygon(user_, 0, static_cast<std::int32_t>(points_.size() - 1), points_.data());
  }

 private:
  // The nearest whole pixel, halves away from zero (std::lround), worked out in place for the values a
  // drawing has: below 2^52 the whole part fits and the fraction comes out exact.
  static std::int32_t pixel(double v) {
    long rounded = 0;
    if (std::abs(v) < 4503599627370496.0) {
      const auto whole = static_cast<long>(v);
      const double fraction = v - static_cast<double>(whole);
      rounded = whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0);
    } else {
      rounded = std::lround(v);
    }
    return static_cast<std::int32_t>(std::clamp(rounded, -2000000000L, 2000000000L));
  }
  const kit_state& kit_;
  void* user_;
  std::vector<kit_point> points_;
  bool line_end_ = false;  // the last event was a line to last_end_
  kit_point last_end_;
};

const qndxf::dxf_stroke_font* font() {
  kit_state& kit = state();
  if (!kit.font_tried) {
    kit.font_tried = true;
    std::string found;
    const char* name = qndxf::dxf_stroke_font::default_file_name;
    const bool ok = kit.find_file != nullptr ? kit.find_file(name, found) : default_find_file(name, found);
    auto loaded = std::make_unique<qndxf::dxf_stroke_font>();
    if (ok && loaded->load(found)) {
      kit.font = std::move(loaded);
    } else {
      std::cerr << "Vubra32: the stroke font " << name << " was not found; texts are not drawn\n";
    }
  }
  return kit.font.get();
}

// The plugin's name is the installation's, named once with the other components the programs load.
static_assert(std::string_view(platform::components::dwg_reader_plugin.path).ends_with(dwg_reader_plugin_name));

// The DWG reader plugin, found beside the program through the find-file callback and opened at the first
// DWG drawing; kept open once found (the library it reads with lives as long as the process).
qnDwg_read_fn dwg_reader(kit_state& kit, std::string& problem) {
  if (kit.dwg_read != nullptr) return kit.dwg_read;
  std::string found;
  if (kit.find_file == nullptr || !kit.find_file(dwg_reader_plugin_name, found)) {
    problem = std::string("DWG drawings are not read: ") + dwg_reader_plugin_name + " is not beside the program";
    return nullptr;
  }
  void* plugin = dlopen(found.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (plugin != nullptr) kit.dwg_read = reinterpret_cast<qnDwg_read_fn>(dlsym(plugin, dwg_reader_plugin_export));
  if (kit.dwg_read == nullptr) {
    const char* why = dlerror();
    problem = "DWG drawings are not read: " + found + " cannot be loaded" +
              (why != nullptr ? std::string(" (") + why + ")" : "");
  }
  return kit.dwg_read;
}

}  // namespace

struct drawing {
  std::string path;
  qndxf::dxf_drawing dxf;
  qndxf::dxf_box extents;
  bool extents_known = false;  // measured at the first view set-up; a kept drawing is not measured again
  view_state view;
};

bool default_find_file(const char* name, std::string& found) {
  const std::filesystem::path path = qndxf::dxf_stroke_font::system_file(name);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  found = path.string();
  return true;
}

int error_number() { return state().error; }
const std::string& error_detail() { return state().error_detail; }

const char* error_text() {
  kit_state& kit = state();
  if (kit.error == kDwgNotRead && !kit.error_detail.empty()) return kit.error_detail.c_str();
  kit.error_words = error_message(kit.error);
  if (!kit.error_detail.empty()) kit.error_words += ": " + kit.error_detail;
  return kit.error_words.c_str();
}

const char* error_message(int number) {
  switch (number) {
    case kNoError:
      return "No error";
    case kCannotOpen:
      return "The file cannot be opened";
    case kDwgNotRead:
      return "The DWG drawing is not read";
    case kNotADrawing:
      return "The file is not a DXF drawing";
    case kNoMemory:
      return "Out of memory";
    case kNotInitialized:
      return "The kit is not initialised";
    case kReadError:
      return "The file cannot be read";
    default:
      return "Unknown error";
  }
}

bool initialize(const char* init_file, int, int* error) {
  kit_state& kit = state();
  kit.error = init_file == nullptr ? kNoError : kCannotOpen;
  if (error != nullptr) *error = kit.error;
  kit.initialized = kit.error == kNoError;
  for (int i = 0; i < 256; ++i) kit.color_map[i] = static_cast<std::uint8_t>(i);
  start_job();
  return kit.initialized;
}

void start_job(double refused_seconds) {
  state().refused_seconds = refused_seconds;
  state().refused_seconds_left = refused_seconds;
}

void set_file_functions(const file_functions& functions) { state().files = functions; }
void set_find_file(find_file_callback callback) {
  state().find_file = callback;
  state().dwg_read = nullptr;  // the DWG reader plugin is looked for again through the new callback
}
void setup() {}

void stop() {
  kit_state& kit = state();
  kit.initialized = false;
  kit.dwg_read = nullptr;  // looked up again after a new start (the plugin itself stays loaded)
  kit.font.reset();
  kit.font_tried = false;
}

bool start_view_generation() {
  kit_state& kit = state();
  if (!kit.initialized) {
    kit.error = kNotInitialized;
    return false;
  }
  kit.generating = true;
  return true;
}
void stop_view_generation() { state().generating = false; }

void set_drawing_callbacks(move_to_callback move_to, line_to_callback line_to, polygon_callback polygon,
                           color_callback color) {
  kit_state& kit = state();
  kit.move_to = move_to;
  kit.line_to = line_to;
  kit.polygon = polygon;
  kit.color = color;
}
void set_generation_find_file(find_file_callback callback) { state().generation_find_file = callback; }
void set_color_map(const std::uint8_t map[256]) { std::memcpy(state().color_map, map, 256); }
void set_generation_parameter(double parameter) { state().parameter = parameter; }
void set_view_option(std::uint8_t option) { state().view_option = option; }

namespace {

// A DWG drawing: its version checked from its first bytes, then its bytes read through the program's file
// functions and handed to the reader plugin. Empty when read, else why not.
std::string read_dwg(kit_state& kit, void* file, const char* head, std::size_t head_size, qndxf::dxf_drawing& into) {
  if (std::string refusal = dwg_version_refusal(head, head_size); !refusal.empty()) return refusal;
  const std::int64_t length = kit.files.length(file);
  if (length < 0 || static_cast<std::uint64_t>(length) > dwg_max_file_bytes)
    return "The DWG file is larger than " + std::to_string(dwg_max_file_bytes / (1024 * 1024)) + " MB";
  std::string problem;
  const qnDwg_read_fn read = dwg_reader(kit, problem);
  if (read == nullptr) return problem;
  if (kit.refused_seconds_left <= 0) {
    const auto seconds = static_cast<long long>(std::ceil(kit.refused_seconds));
    return "The DWG drawing is not read: this job already spent " + std::to_string(seconds) +
           " s on DWG drawings it could not read";
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
  kit.files.seek(file, 0, 0);
  kit.files.read(bytes.data(), 1, bytes.size(), file);
  if (kit.files.eof(file)) return "The DWG file ended while it was read";
  char error[512] = {};
  const auto start = std::chrono::steady_clock::now();
  // The read gets no more than the job has left, so that the job's bound holds for the drawing that
  // spends it too.
  if (read(bytes.data(), bytes.size(), kit.refused_seconds_left, &into, error, sizeof error) != 1) {
    kit.refused_seconds_left -= std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return error[0] != '\0' ? std::string(error) : std::string("The DWG drawing cannot be read");
  }
  return {};
}

}  // namespace

drawing* open_drawing(const char* path, int, int) {
  kit_state& kit = state();
  kit.error_detail.clear();
  if (!kit.initialized || kit.files.open == nullptr) {
    kit.error = kNotInitialized;
    return nullptr;
  }
  void* file = kit.files.open(path);
  if (file == nullptr) {
    kit.error = kCannotOpen;
    return nullptr;
  }
  char head[6] = {};
  const std::size_t head_size = static_cast<std::size_t>(std::min<std::int64_t>(kit.files.length(file), 6));
  kit.files.read(head, 1, head_size, file);
  kit.files.seek(file, 0, 0);
  auto result = std::make_unique<drawing>();
  result->path = path;
  std::string dwg_problem;
  bool read_ok = true;
  if (starts_like_dwg(head, head_size)) {
    dwg_problem = read_dwg(kit, file, head, head_size, result->dxf);
  } else {
    file_streambuf buffer(kit.files, file);
    std::istream in(&buffer);
    const std::int64_t length = kit.files.length(file);
    const qndxf::dxf_read_result read =
        qndxf::read_dxf_stream(in, static_cast<std::uintmax_t>(std::max<std::int64_t>(length, 0)), result->dxf);
    read_ok = read.ok;
    if (!read.ok) kit.error_detail = read.error;
  }
  // A drawing cut short by a failed read is not the file's drawing, whatever the reader made of it.
  const bool read_failed = kit.files.error != nullptr && kit.files.error(file) != 0;
  const std::string read_failure =
      read_failed && kit.files.error_reason != nullptr ? kit.files.error_reason(file) : std::string();
  kit.files.close(file);
  if (read_failed) {
    kit.error = kReadError;
    kit.error_detail = read_failure;
    return nullptr;
  }
  if (!dwg_problem.empty()) {
    kit.error = kDwgNotRead;
    kit.error_detail = dwg_problem;
    return nullptr;
  }
  if (!read_ok) {
    kit.error = kNotADrawing;
    return nullptr;
  }
  if (!result->dxf.skipped.empty()) {
    std::cerr << "Vubra32: " << path << ": not drawn:";
    for (const std::string& name : result->dxf.skipped) std::cerr << " " << name;
    std::cerr << "\n";
  }
  kit.error = kNoError;
  return result.release();
}

void close_drawing(drawing* d) { delete d; }

bool initialize_view(drawing* d, view_record* record, const kit_rect& screen, kit_rect* returned, const std::uint8_t*) {
  kit_state& kit = state();
  if (d == nullptr || record == nullptr || !kit.generating) return false;
  if (!d->extents_known) {
    qndxf::dxf_render_options options;
    options.font = font();
    // A coarse pass sizes the chord error of the exact one; its texts are strokes along their runs,
    // which cover nearly what their glyphs do at a fraction of the cost.
    qndxf::dxf_render_options coarseOptions = options;
    coarseOptions.chord_error = 1e300;
    coarseOptions.legible_text_height = std::numeric_limits<double>::infinity();
    const qndxf::dxf_box coarse = qndxf::dxf_extents(d->dxf, coarseOptions);
    options.chord_error = std::max(coarse.width(), coarse.height()) * 1e-4;
    if (options.chord_error > 0) d->extents = qndxf::dxf_extents(d->dxf, options);
    d->extents_known = true;
  }
  view_record view;
  if (!d->extents.empty()) {
    view.center_x = d->extents.center().x;
    view.center_y = d->extents.center().y;
    view.width = d->extents.width();
    view.height = d->extents.height();
    const double screen_w = screen.right - screen.left;
    const double screen_h = screen.bottom - screen.top;
    if (screen_w > 0 && screen_h > 0 && view.width > 0 && view.height > 0) {
      if (view.height / view.width < screen_h / screen_w)
        view.height = view.width * screen_h / screen_w;
      else
        view.width = view.height * screen_w / screen_h;
    }
  }
  d->view.initialized = true;
  d->view.record = view;
  *record = view;
  if (returned != nullptr) *returned = screen;
  return true;
}

void get_view(drawing* d, view_record* record) {
  if (d != nullptr && record != nullptr) *record = d->view.record;
}

void set_up_view(drawing* d, const view_record& record, const kit_rect& device, kit_rect* returned) {
  if (d == nullptr) return;
  d->view.record = record;
  d->view.device = device;
  const double w = device.right - device.left;
  const double h = device.bottom - device.top;
  d->view.scale =
      record.width > 0 && record.height > 0 && w > 0 && h > 0 ? std::min(w / record.width, h / record.height) : 0;
  if (returned != nullptr) *returned = device;
}

void set_user_pointer(drawing* d, void* user) {
  if (d != nullptr) d->view.user = user;
}

void generate(drawing* d) {
  kit_state& kit = state();
  if (d == nullptr || !kit.generating || !d->view.initialized) return;
  d->view.covered_width = 0;
  d->view.covered_height = 0;
  // A target or view without area draws nothing.
  if (!(d->view.scale > 0) || !std::isfinite(d->view.scale)) return;
  const view_record& r = d->view.record;
  const double w = d->view.device.right - d->view.device.left;
  const double h = d->view.device.bottom - d->view.device.top;
  qndxf::dxf_render_options options;
  options.font = font();
  options.chord_error = kit.parameter > 0 ? 1 / kit.parameter : 0.5;
  options.transform = qndxf::dxf_matrix::translate(w / 2, h / 2) *
                      qndxf::dxf_matrix::scale(d->view.scale, d->view.scale) *
                      qndxf::dxf_matrix::translate(-r.center_x, -r.center_y);
  callback_device device(kit, d->view.user);
  qndxf::render_dxf(d->dxf, device, options);
  d->view.covered_width = device.covered.width() / d->view.scale;
  d->view.covered_height = device.covered.height() / d->view.scale;
}

void extents_size(drawing* d, double* width, double* height) {
  if (d == nullptr) return;
  if (width != nullptr) *width = d->view.covered_width;
  if (height != nullptr) *height = d->view.covered_height;
}

void view_changed(drawing*) {}

void release_view(drawing* d) {
  if (d != nullptr) d->view = {};
}

}  // namespace dwg_kit
