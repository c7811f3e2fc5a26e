// Start-up of libqnApi.so: the kernel root, the option defaults and the writers of the formats this
// library carries.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/core/api_xml.h"
#include "outside/kernel_library/core/export_formats.h"
#include "outside/kernel_library/core/mesh_writers.h"
#include "outside/kernel_library/drawing/data_sheet.h"
#include "outside/kernel_library/drawing/drawing_cairo.h"
#include "outside/kernel_library/drawing/dxf_r12_writer.h"
#include "outside/kernel_library/drawing/mesh_renderer.h"
#include "outside/kernel_library/drawing/projector.h"
#include "outside/kernel_library/model/document_driver.h"
#include "outside/kernel_library/qnapi_call.h"
#include "outside/kernel_library/step/step_writer.h"
#include "platform/message_box.h"
#include "platform/program_components.h"

namespace qnlab::qnapi {
namespace {

std::filesystem::path library_folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&library_folder), &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code error;
  const auto path = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path() : path.parent_path();
}

// A 2D writer applied to a 3D scene writes its projection along VIEW_DIRECTION (default iso) with hidden
// lines when HIDDENLINE is on, as a drawing (centre lines; dimensions when the scene asks for them).
template <scene_writer write_2d>
bool write_projected(const qnGeomScene& scene, const option_map& options, const std::filesystem::path& target) {
  if (!scene.is_3d()) return write_2d(scene, options, target);
  const auto projected =
      drawing::project_scene(scene, drawing::option_view(options, 7), option_switch(options, "HIDDENLINE", false), 1);
  return projected != nullptr && write_2d(*projected, options, target);
}

// "PNG" renders a 3D scene and draws a 2D one.
bool write_png(const qnGeomScene& scene, const option_map& options, const std::filesystem::path& target) {
  return scene.is_3d() ? drawing::write_scene_png(scene, options, target)
                       : drawing::write_drawing_png(scene, options, target);
}

// "PDF 3D": the data sheet laid out by LAYOUT_FILE, a <datasheet> element whose missing attributes (or a
// missing or broken file) keep the defaults.
bool write_pdf_3d(const qnGeomScene& scene, const option_map& options, const std::filesystem::path& target) {
  drawing::data_sheet_layout layout;
  xml_element root;
  const std::string file = option_text(options, "LAYOUT_FILE");
  if (!file.empty() && read_xml_file(file, root) && root.name == "datasheet") {
    auto whole = [&](const char* key, int& value, int low, int high) {
      const option_map attribute = {{key, root.attribute(key)}};
      value = option_int(attribute, key, value, low, high);
    };
    auto flag = [&](const char* key, bool& value) { value = option_switch({{key, root.attribute(key)}}, key, value); };
    if (const std::string title = root.attribute("title"); !title.empty()) layout.title = title;
    whole("picture", layout.picture_view, 1, 7);
    whole("width", layout.width_mm, 50, 2000);
    whole("height", layout.height_mm, 50, 2000);
    flag("answers", layout.answers);
    flag("attributes", layout.attributes);
    if (const std::string views = root.attribute("views"); !views.empty()) {
      layout.views.clear();
      std::istringstream list(views);
      for (int view = 0; list >> view && layout.views.size() < 3;) {
        if (view >= 1 && view <= 7) layout.views.push_back(view);
      }
    }
  }
  // The questions as the user answered them, when the scene is one of an assembly of ours; the weight the
  // caller's bill gives, when it gives one.
  drawing::data_sheet_content content;
  if (const assembly* owner = reg().assembly_of_scene(&scene))
    content.answers = drawing::question_lines(owner->questions);
  content.weight = option_text(options, "WEIGHT");
  // The caller's attribute lines, captioned in its user's language.
  if (const std::string attributes = option_text(options, "ATTRIBUTES"); !attributes.empty())
    content.attributes = drawing::lines_from_text(attributes);
  return drawing::write_data_sheet(scene, layout, target, content);
}

// "Step": the plugin beside the library, opened at the first STEP file so that nothing else needs
// OpenCASCADE at run time, and kept open (its tables live as long as the process).
constexpr const char* step_plugin = platform::components::step_plugin.path;

qnApi_step_write_fn step_writer(const std::filesystem::path& folder) {
  static qnApi_step_write_fn writer = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::string reason = "it has no qnApi_step_write";
    if (void* plugin = dlopen((folder / step_plugin).c_str(), RTLD_NOW | RTLD_LOCAL)) {
      writer = reinterpret_cast<qnApi_step_write_fn>(dlsym(plugin, "qnApi_step_write"));
    } else if (const char* error = dlerror()) {
      reason = error;
    }
    if (writer == nullptr)
      platform::report_missing_component(platform::components::step_plugin, folder / step_plugin, reason);
  }
  return writer;
}

// The plugin's schema name of the "STEP_SCHEME" option: scheme number 0 (from an options object) or the
// choice text "AP 203" (set as a value) is AP203; every other value is AP214.
const char* step_schema(const std::string& scheme) { return scheme == "0" || scheme == "AP 203" ? "AP203" : "AP214"; }

// The product's description is the configuration as its user reads it: each question's caption and answer
// text in the assembly's language ("Nominal size=DN 80, Sealing face=Flat face"), without headings and
// empty answers, as the data sheet lists them. A scene of no assembly of ours leaves it to the plugin.
std::string step_description(const qnGeomScene& scene) {
  const assembly* owner = reg().assembly_of_scene(&scene);
  if (owner == nullptr) return {};
  std::string description;
  for (const drawing::data_sheet_line& line : drawing::question_lines(owner->questions)) {
    if (line.value.empty()) continue;
    if (!description.empty()) description += ", ";
    description += line.name + "=" + line.value;
  }
  return description;
}

bool write_step(const qnGeomScene& scene, const option_map& options, const std::filesystem::path& target) {
  const qnApi_step_write_fn write = step_writer(library_folder());
  const std::string description = step_description(scene);
  return write != nullptr &&
         write(&scene, target.c_str(), step_schema(option_text(options, "STEP_SCHEME")), description.c_str()) == 1;
}

// The format table's writers: formats without one here do not exist; Step exists when its plugin lies
// beside the library.
void register_writers(const std::filesystem::path& folder) {
  set_format_writer("DXF", write_projected<drawing::write_dxf_r12>);
  set_format_writer("DXF 3D", write_dxf_3d);
  set_format_writer("PNG", write_png);
  set_format_writer("Pdf", write_projected<drawing::write_drawing_pdf>);
  set_format_writer("PDF 3D", write_pdf_3d);
  set_format_writer("Stereolithography (STL)", write_stl);
  set_format_writer("OBJ", write_obj);
  set_format_writer("XML", write_scene_xml);
  std::error_code error;
  if (!folder.empty() && std::filesystem::is_regular_file(folder / step_plugin, error)) {
    set_format_writer("Step", write_step);
  } else if (!folder.empty()) {
    // Said on standard error only: this runs while the library is being loaded, where no window may wait.
    const std::wstring text =
        platform::missing_component_text(platform::components::step_plugin, folder / step_plugin, "no such file");
    platform::stderr_message_box().show(L"qnApi", text);
  }
}

__attribute__((constructor)) void start_library() {
  const std::filesystem::path folder = library_folder();
  // The kernel root: unset, it is the library's own folder (with the separator callers expect at its end).
  if (std::getenv("QNLAB_API_ROOT_PATH") == nullptr && !folder.empty()) {
    setenv("QNLAB_API_ROOT_PATH", (folder.string() + "/").c_str(), 0);
  }
  register_writers(folder);
  install_document_driver();
  if (!folder.empty()) load_option_defaults(folder);
  if (const char* root = std::getenv("QNLAB_API_ROOT_PATH"); root != nullptr && *root != 0) {
    std::error_code error;
    if (!std::filesystem::equivalent(root, folder, error)) load_option_defaults(root);
  }
}

}  // namespace
}  // namespace qnlab::qnapi
