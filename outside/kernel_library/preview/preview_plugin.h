// The preview half of the kernel library: "libqnApi_preview.so" beside libqnApi.so, opened at the first
// preview call so that batch runs and the library's own tests load no GTK. libqnApi.so checks the calls
// (registry, faults, log) and hands the plugin what it needs through this table.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qnlab {
class qnGeomScene;
}

struct qnApi_preview_plugin {
  // 1 when a GUI application runs in the process.
  int (*has_gui)();
  // A child window of the parent (a wxWindow*) for a 2D or 3D preview; its id is the handle, 0 on failure.
  std::int32_t (*create)(int dimensions, std::intptr_t parent, int x, int y, int width, int height);
  int (*destroy)(std::int32_t preview);
  // Copies what the preview draws; scene null clears it.
  int (*set_scene)(std::int32_t preview, const qnlab::qnGeomScene* scene, int zoom_all);
  // One command of the preview's menu (views, zooms, pan, axes, print, measure); 1 when carried out.
  int (*command)(std::int32_t preview, int command);
  // 1 for the current view, an armed mode or shown axes.
  int (*status)(std::int32_t preview, int command);
  // The standard view number (0 for a free rotation) and the row-major world-to-view matrix.
  int (*rotation)(std::int32_t preview, std::int32_t* view, double* matrix);
  // COLORREFs (0x00BBGGRR): a 3D preview's gradient, a 2D preview's colour (top).
  int (*background)(std::int32_t preview, std::uint32_t top, std::uint32_t bottom);
  int (*axes)(std::int32_t preview, int show);
  // The process's caption table of the previews' own menus (ids 0x8001-0x8064).
  int (*set_caption)(int command, const char16_t* caption);
  // The library's text language ("deu" or "ger" gives German built-in captions).
  void (*set_language)(const char* language);
  // The options dialog of a format: the keys and values to edit; 1 on OK (values edited in place).
  int (*show_options)(const char* format, std::vector<std::pair<std::string, std::string>>* options);
  // The save dialog for an export's target (the proposed path in, the chosen one out): 1 when the user
  // chose a file, 0 when they cancelled, -1 when no dialog can be shown (the proposed target holds).
  int (*ask_target)(const char* format, const char* extension, std::string* path);
};

// The plugin's one export.
extern "C" const qnApi_preview_plugin* qnApi_preview_plugin_table();
