// The C exports of the previews and of the export-options dialog. They check, log and hand over to the
// preview plugin, which is opened at the first call that needs it and only in a process that already
// runs wxWidgets, so batch runs and the library's tests never load GTK.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "outside/kernel_library/core/api_text.h"
#include "outside/kernel_library/core/export_formats.h"
#include "outside/kernel_library/preview/preview_plugin.h"
#include "outside/kernel_library/qnapi_call.h"
#include "platform/program_components.h"

using namespace qnlab;
using namespace qnlab::qnapi;

namespace {

// Each export builds a call_logger, records its arguments and passes a small lambda to
// with_plugin, mostly through a shared helper such as preview_command, create or set_scene.
// with_plugin asks plugin() for the function table and runs the lambda on it, or answers 0 when
// there is none. The table pointer kept inside plugin() is shared by all these calls, so whichever
// export comes first does the opening. ask_export_target goes to plugin() directly, because its
// caller has to tell a missing GUI from an answer given in the dialog.
constexpr const char* preview_plugin = platform::components::preview_plugin.path;

// dladdr maps the address of this very function to the file it was loaded from, so the result is
// this library's folder and not the host program's. canonical resolves symbolic links, so the
// plugin is looked for beside the real file. On failure the path is empty, and plugin() then
// passes dlopen the plugin's path without a folder.
std::filesystem::path this_folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&this_folder), &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code error;
  const auto path = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path() : path.parent_path();
}

// Handed to the plugin as a plain function pointer, so it can capture nothing. The switch is asked
// for each line, so logging turned on or off later also holds for the plugin.
void log_from_plugin(const char* line) {
  if (log_enabled()) log_line(line);
}

// The plugin's table; null while no GUI toolkit is in the process or the plugin is missing. Opened once
// and kept: its windows live in the host's window tree.
const qnApi_preview_plugin* plugin() {
  // Stays null until the plugin has handed out a table. A failed attempt is therefore not
  // remembered, and a later call succeeds once the host has loaded the toolkit.
  static const qnApi_preview_plugin* table = nullptr;
  // has_gui is asked at each call and its answer is not stored, so an open plugin can still yield
  // null here.
  if (table != nullptr) return table->has_gui() ? table : nullptr;
  // RTLD_NOLOAD loads nothing: it yields a handle only when the library is already in the process.
  void* toolkit = dlopen("libwx_baseu-3.2.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (toolkit == nullptr) return nullptr;
  // A successful dlopen also raises the reference count with RTLD_NOLOAD. This gives that one
  // reference back; the host's own keeps the toolkit loaded.
  dlclose(toolkit);
  const std::filesystem::path file = this_folder() / preview_plugin;
  // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not in the middle
  // of a later call. RTLD_LOCAL keeps the plugin's symbols from serving libraries loaded
  // afterwards.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    // Said once: every preview call comes here again.
    static bool reported = false;
    // Read before anything else can make another dl call, which could replace the message. It can
    // be null, hence the empty text below.
    const char* error = dlerror();
    if (!reported) platform::report_missing_component(platform::components::preview_plugin, file, error ? error : "");
    reported = true;
    return nullptr;
  }
  auto get = reinterpret_cast<const qnApi_preview_plugin* (*)()>(dlsym(module, "qnApi_preview_plugin_table"));
  // Optional: a plugin without this entry still works, only without passing its lines on. It is
  // set before the table is fetched, so that lines written from then on reach the log.
  if (auto set_log = reinterpret_cast<void (*)(void (*)(const char*))>(dlsym(module, "qnApi_preview_set_log")))
    set_log(log_from_plugin);
  table = get ? get() : nullptr;
  if (table == nullptr) return nullptr;
  // Read once, right after opening; a later change of the variable has no effect on the plugin. It
  // must come before the has_gui test, because later calls return at the top and never get here.
  const char* language = std::getenv("QNLAB_API_LANGUAGE");
  table->set_language(language ? language : "");
  return table->has_gui() ? table : nullptr;
}

// The body receives a reference and needs no null test of its own. Its result becomes the export's
// result, so a body has to use 0 for failure as well.
template <class Body>
int with_plugin(const char* name, call_logger& log, Body body) {
  return run(name, log, 0, [&] {
    const qnApi_preview_plugin* table = plugin();
    return table == nullptr ? 0 : body(*table);
  });
}

// For exports that stand for one fixed command. Only the preview number is logged, since the
// export's name already tells the command: Zoom_In on preview 5 logs 5 and calls command(5,
// 0x8004).
int preview_command(const char* name, std::int32_t preview, int command) {
  call_logger log(name);
  log.arg(static_cast<long long>(preview));
  return with_plugin(name, log, [&](const qnApi_preview_plugin& p) { return p.command(preview, command); });
}

std::int32_t create(const char* name, int dimensions, std::intptr_t parent, std::int32_t x, std::int32_t y,
                    std::int32_t width, std::int32_t height) {
  call_logger log(name);
  log.arg(static_cast<long long>(x)).arg(static_cast<long long>(y));
  log.arg(static_cast<long long>(width)).arg(static_cast<long long>(height));
  return with_plugin(name, log, [&](const qnApi_preview_plugin& p) {
    // A preview needs a parent window, so 0 is refused here. The test sits inside the body, so the
    // plugin has been opened by then.
    return parent == 0 ? 0 : p.create(dimensions, parent, x, y, width, height);
  });
}

int set_scene(const char* name, std::int32_t preview, std::intptr_t scene, int zoom_all) {
  call_logger log(name);
  log.arg(static_cast<long long>(preview)).arg(static_cast<long long>(scene)).arg(static_cast<long long>(zoom_all));
  return with_plugin(name, log, [&](const qnApi_preview_plugin& p) {
    const qnGeomScene* target = scene == 0 ? nullptr : reg().live_scene(scene);
    // target is null in two cases: handle 0, which is passed on as a null scene, and a handle the
    // registry does not know as live, which ends here with 0. Without this test a stale handle
    // would be treated like handle 0.
    if (scene != 0 && target == nullptr) return 0;
    return p.set_scene(preview, target, zoom_all);
  });
}

// Here the caller supplies the command number, which goes to the plugin unchecked. Executing
// 0x8003 on preview 3 makes the same plugin call as qnApiPreView2D_Zoom_All(3).
int preview_query(const char* name, std::int32_t preview, std::int32_t command, bool execute) {
  call_logger log(name);
  log.arg(static_cast<long long>(preview)).arg(static_cast<long long>(command));
  return with_plugin(name, log, [&](const qnApi_preview_plugin& p) {
    return execute ? p.command(preview, command) : p.status(preview, command);
  });
}

// No preview number is involved: the caption belongs to the command number alone.
int set_caption(const char* name, std::int32_t command, const char16_t* caption) {
  call_logger log(name);
  log.arg(static_cast<long long>(command)).arg(caption);
  return with_plugin(name, log, [&](const qnApi_preview_plugin& p) { return p.set_caption(command, caption); });
}

}  // namespace

// PreView2D

QN_API std::int32_t qnApiPreView2D_Create2(std::intptr_t parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                           std::int32_t height, std::int32_t) {
  // The last parameter is unnamed and has no effect; it only keeps the exported signature.
  return create("qnApiPreView2D_Create2", 2, parent, x, y, width, height);
}
QN_API int qnApiPreView2D_Zoom_Window(std::int32_t preview) {
  return preview_command("qnApiPreView2D_Zoom_Window", preview, 0x8001);
}
QN_API int qnApiPreView2D_Zoom_Pan(std::int32_t preview) {
  return preview_command("qnApiPreView2D_Zoom_Pan", preview, 0x8002);
}
QN_API int qnApiPreView2D_Zoom_All(std::int32_t preview) {
  return preview_command("qnApiPreView2D_Zoom_All", preview, 0x8003);
}
QN_API int qnApiPreView2D_Zoom_In(std::int32_t preview) {
  return preview_command("qnApiPreView2D_Zoom_In", preview, 0x8004);
}
QN_API int qnApiPreView2D_Zoom_Out(std::int32_t preview) {
  return preview_command("qnApiPreView2D_Zoom_Out", preview, 0x8005);
}
QN_API int qnApiPreView2D_Background_Color(std::int32_t preview, std::uint32_t color) {
  call_logger log("qnApiPreView2D_Background_Color");
  log.arg(static_cast<long long>(preview)).arg(static_cast<long long>(color));
  // The plugin takes two colours; a 2D preview passes its single one for both.
  return with_plugin("qnApiPreView2D_Background_Color", log,
                     [&](const qnApi_preview_plugin& p) { return p.background(preview, color, color); });
}
QN_API int qnApiPreView2D_SetScene2(std::int32_t preview, std::intptr_t scene, int zoom_all, int) {
  return set_scene("qnApiPreView2D_SetScene2", preview, scene, zoom_all);
}
QN_API int qnApiPreView2D_Set_Menu_Command_Caption(std::int32_t command, const char16_t* caption) {
  return set_caption("qnApiPreView2D_Set_Menu_Command_Caption", command, caption);
}
QN_API int qnApiPreView2D_Get_Menu_Command_Status(std::int32_t preview, std::int32_t command) {
  return preview_query("qnApiPreView2D_Get_Menu_Command_Status", preview, command, false);
}
QN_API int qnApiPreView2D_Call_Menu_Command(std::int32_t preview, std::int32_t command) {
  return preview_query("qnApiPreView2D_Call_Menu_Command", preview, command, true);
}

// PreView3D

QN_API std::int32_t qnApiPreView3D_Create(std::intptr_t parent, std::int32_t x, std::int32_t y, std::int32_t width,
                                          std::int32_t height) {
  return create("qnApiPreView3D_Create", 3, parent, x, y, width, height);
}
QN_API int qnApiPreView3D_Destroy(std::int32_t preview) {
  call_logger log("qnApiPreView3D_Destroy");
  log.arg(static_cast<long long>(preview));
  return with_plugin("qnApiPreView3D_Destroy", log, [&](const qnApi_preview_plugin& p) { return p.destroy(preview); });
}
QN_API int qnApiPreView3D_View_Iso(std::int32_t preview) {
  return preview_command("qnApiPreView3D_View_Iso", preview, 0x8024);
}
// The six side views run from 0x802D to 0x8032 in the order top, bottom, front, back, left, right;
// iso stands apart at 0x8024.
QN_API int qnApiPreView3D_View_Top(std::int32_t preview) {
  return preview_command("qnApiPreView3D_View_Top", preview, 0x802D);
}
QN_API int qnApiPreView3D_View_Bottom(std::int32_t preview) {
  return preview_command("qnApiPreView3D_View_Bottom", preview, 0x802E);
}
QN_API int qnApiPreView3D_View_Front(std::int32_t preview) {
  return preview_command("qnApiPreView3D_View_Front", preview, 0x802F);
}
QN_API int qnApiPreView3D_View_Back(std::int32_t preview) {
  return preview_command("qnApiPreView3D_View_Back", preview, 0x8030);
}
QN_API int qnApiPreView3D_View_Left(std::int32_t preview) {
  return preview_command("qnApiPreView3D_View_Left", preview, 0x8031);
}
QN_API int qnApiPreView3D_View_Right(std::int32_t preview) {
  return preview_command("qnApiPreView3D_View_Right", preview, 0x8032);
}
// The 3D zoom numbers differ from the 2D ones (zoom all is 0x8034 here, 0x8003 there) and have
// gaps, so none can be derived from another.
QN_API int qnApiPreView3D_Zoom_All(std::int32_t preview) {
  return preview_command("qnApiPreView3D_Zoom_All", preview, 0x8034);
}
QN_API int qnApiPreView3D_Zoom_In(std::int32_t preview) {
  return preview_command("qnApiPreView3D_Zoom_In", preview, 0x8035);
}
QN_API int qnApiPreView3D_Zoom_Out(std::int32_t preview) {
  return preview_command("qnApiPreView3D_Zoom_Out", preview, 0x8036);
}
QN_API int qnApiPreView3D_Zoom_Pan(std::int32_t preview) {
  return preview_command("qnApiPreView3D_Zoom_Pan", preview, 0x8039);
}
QN_API int qnApiPreView3D_Zoom_Window(std::int32_t preview) {
  return preview_command("qnApiPreView3D_Zoom_Window", preview, 0x803A);
}
QN_API int qnApiPreView3D_View_GetRotation(std::int32_t preview, std::int32_t* view, double* matrix) {
  call_logger log("qnApiPreView3D_View_GetRotation");
  log.arg(static_cast<long long>(preview));
  return with_plugin("qnApiPreView3D_View_GetRotation", log, [&](const qnApi_preview_plugin& p) {
    const int done = p.rotation(preview, view, matrix);
    // rotation_fault is asked only after a successful call with a place to write to. When it
    // returns true, its number replaces the plugin's view, while the matrix stays as the plugin
    // filled it.
    if (int forced = 0; done && view != nullptr && rotation_fault(forced)) *view = forced;
    // Logged after the replacement, so the log shows the value the caller receives.
    if (done && view != nullptr && log_enabled()) log_line("view " + std::to_string(*view));
    return done;
  });
}
QN_API int qnApiPreView3D_SetScene(std::int32_t preview, std::intptr_t scene) {
  // This export has no zoom parameter, so a new scene is always set with zoom_all 1.
  return set_scene("qnApiPreView3D_SetScene", preview, scene, 1);
}
QN_API int qnApiPreView3D_Set_Show_Coordinate_Axes(std::int32_t preview, int show) {
  call_logger log("qnApiPreView3D_Set_Show_Coordinate_Axes");
  log.arg(static_cast<long long>(preview)).arg(static_cast<long long>(show));
  return with_plugin("qnApiPreView3D_Set_Show_Coordinate_Axes", log,
                     [&](const qnApi_preview_plugin& p) { return p.axes(preview, show); });
}
QN_API int qnApiPreView3D_Background_Colors(std::int32_t preview, std::uint32_t first, std::uint32_t second) {
  call_logger log("qnApiPreView3D_Background_Colors");
  log.arg(static_cast<long long>(preview)).arg(static_cast<long long>(first)).arg(static_cast<long long>(second));
  return with_plugin("qnApiPreView3D_Background_Colors", log,
                     [&](const qnApi_preview_plugin& p) { return p.background(preview, first, second); });
}
QN_API int qnApiPreView3D_Set_Menu_Command_Caption(std::int32_t command, const char16_t* caption) {
  return set_caption("qnApiPreView3D_Set_Menu_Command_Caption", command, caption);
}
QN_API int qnApiPreView3D_Get_Menu_Command_Status(std::int32_t preview, std::int32_t command) {
  return preview_query("qnApiPreView3D_Get_Menu_Command_Status", preview, command, false);
}
QN_API int qnApiPreView3D_Call_Menu_Command(std::int32_t preview, std::int32_t command) {
  return preview_query("qnApiPreView3D_Call_Menu_Command", preview, command, true);
}

namespace qnlab::qnapi {

// Returns -1 without a usable plugin, otherwise the dialog's own result. The target is replaced
// only when that is 1.
int ask_export_target(const export_format& format, std::filesystem::path& target) {
  const qnApi_preview_plugin* table = plugin();
  if (table == nullptr) return -1;
  // Goes in holding the current target and comes back with the chosen one. A std::string crosses
  // the library border here, so plugin and library must agree on its layout.
  std::string path = target.string();
  const int asked = table->ask_target(format.name.c_str(), format.extension.c_str(), &path);
  if (asked == 1) target = path;
  return asked;
}

}  // namespace qnlab::qnapi

// The format's option store in a dialog: 1 on OK with the edited values stored, 0 on Cancel (the store
// unchanged) and 0 without a GUI.
QN_API int qnApiExports_ShowOptions2(const char16_t* format_name, std::intptr_t scene, std::int16_t flag) {
  call_logger log("qnApiExports_ShowOptions2");
  log.arg(format_name).arg(static_cast<long long>(scene)).arg(static_cast<long long>(flag));
  return with_plugin("qnApiExports_ShowOptions2", log, [&](const qnApi_preview_plugin& p) {
    const export_format* format = find_format(to_utf8(format_name));
    if (format == nullptr || !format_exists(*format)) return 0;
    // The scene is only checked for being live; neither it nor the flag reaches the dialog.
    if (scene != 0 && reg().live_scene(scene) == nullptr) return 0;
    option_map& store = format_options(*format);
    // The dialog edits this copy, so leaving it without OK cannot touch the store.
    std::vector<std::pair<std::string, std::string>> options(store.begin(), store.end());
    if (p.show_options(format->name.c_str(), &options) != 1) return 0;
    // Merges by key: an entry the dialog returns overwrites or adds, one it leaves out keeps its
    // old value. With A=1 and B=2 stored, getting back only A=5 leaves A=5 and B=2.
    for (const auto& [key, value] : options) store[key] = value;
    return 1;
  });
}
