// The export formats the library writes, their option store, options files and the one write path every
// export route goes through.
//
// Writers: a writer takes a scene, the job's options and a target path and writes the whole file there;
// it returns false on any failure. The write path hands it a temporary name beside the real target and
// renames on success, so a writer need not care about half-written files; the job's options carry the
// real target as TARGETFILE (the OBJ writer names its material file after it).
//
// Registration: formats start without a writer, which means "not existing" (left out of the listing,
// 0 from the Is* queries, exports fail cleanly). The library's start-up sets the writers of the formats
// it carries (see set_format_writer); a format whose writer lives in a plugin gets it when the plugin
// loads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outside/kernel_library/core/api_text.h"

namespace qnlab {
class qnGeomScene;
class qnExportOptions;
}  // namespace qnlab

namespace qnlab::qnapi {

using scene_writer = bool (*)(const qnGeomScene& scene, const option_map& options, const std::filesystem::path& target);

struct export_format {
  std::string name;                  // as listed
  std::vector<std::string> aliases;  // other names callers use (case never matters)
  std::int32_t number = 0;           // the export options factory's number of the format
  bool is_2d = false;
  bool is_3d = false;
  bool internal = false;  // hidden from the listing by SetHideInternalFormats
  std::string extension;  // added to a target without one
  // Honoured keys with their default values: what WriteOptions adds when asked for defaults.
  std::vector<std::pair<std::string, std::string>> defaults;
  // Keys of the export options object's values after the five common ones, in its order.
  std::vector<std::string> value_keys;
  scene_writer writer = nullptr;
};

// The format with that name or alias, ignoring ASCII case; null when unknown.
export_format* find_format(std::string_view name);
export_format* find_format_by_number(std::int32_t number);
// Sets (or with null removes) the writer of a known format; false for an unknown name.
bool set_format_writer(std::string_view name, scene_writer writer);

// Exists: has a writer and is not hidden by an injected fault.
bool format_exists(const export_format& format);
// The existing formats in table order, without the internal ones when they are hidden.
std::vector<const export_format*> listed_formats();
void set_hide_internal_formats(bool hide);

// The option store: one key -> text map per format, shared by its aliases. It starts with
// TARGETFILE_ASK = "true" and what qnApi.defaults.xml sets.
option_map& format_options(const export_format& format);
// Reads qnApi.defaults.xml from the folder (a missing or broken file sets nothing). Called at start-up
// with the library's folder and $QNLAB_API_ROOT_PATH.
void load_option_defaults(const std::filesystem::path& folder);
// Back to the starting state (tests).
void reset_option_store();

// Options files:
//   <qnExportOptionsFile version="1"><format name="DXF">
//     <option key="TARGETFILE" value="out/3f2a.dxf"/> ...
//   </format></qnExportOptionsFile>
bool write_options_file(const export_format& format, const option_map& options, const std::filesystem::path& file);
// The format and options the file describes; false for a missing, broken or unknown-format file.
bool read_options_file(const std::filesystem::path& file, export_format*& format, option_map& options);

// The options an export options object carries, by the keys of its format's values; null format for
// format number 0 or one this library does not know.
export_format* options_from_object(const qnExportOptions& object, option_map& options);

// Where a write goes: target_override when not empty, else TARGETFILE, else $VRD_INIT_FILENAME, with the
// format's extension added when it has none and names no device, FIFO, socket or descriptor
// (platform/written_name.h); empty when there is no target.
std::filesystem::path export_target(const export_format& format, const option_map& options,
                                    const std::string& target_override = {});
// TARGETFILE_ASK is on ("true" or "1", any case).
bool asks_for_target(const option_map& options);

// The one write path: target from TARGETFILE, else $VRD_INIT_FILENAME, its extension added when it has
// none; no target, no existing format, geometry the format cannot carry (drawing/geometry_check.h, said
// on standard error), a failing writer or an injected fault give false and no file
// (an injected partial leaves a truncated one). target_override, when not empty, replaces the target. The
// file gets the mode a file the user makes gets (0666 less the umask), not the temporary file's 0600.
// A file that could not be made, written or put in place leaves that step's errno, a target that names a
// folder EISDIR (0 for other failures).
bool write_scene(const qnGeomScene& scene, const export_format& format, option_map options,
                 const std::string& target_override = {});

}  // namespace qnlab::qnapi
