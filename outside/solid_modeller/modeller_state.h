// State of one modeller session, shared by the stand-in's translators: started steps, the last restored
// file information, the save settings, translator options and headers, and the test switch.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "outside/solid_modeller/modeller_api.h"

struct modeller_state {
  bool kernel_started = false;
  FileInfo restored_info;  // of the last restored SAT file
  FileInfo save_info;      // written into saved SAT files
  std::map<std::string, int> step_options;
  St_HeaderProxy step_header;
  bool step_header_set = false;
  std::string step_product_name;
  std::string iges_author, iges_organization, iges_sending_system, iges_receiving_system;
  int iges_unit_flag = 2;
  double iges_scale = 1.0;
  int iges_eol_length = 1, iges_trimmed_curve_preference = 2, iges_wire_as_copious = 0, iges_transfer_attributes = 1;
  std::string fail_step;
  std::vector<std::string> calls;
};

modeller_state& modeller();

// Records the call; fails it when the test switch names it.
outcome modeller_call(const char* name);

// Keeps the geometry library's messages off standard output (once per process).
void quiet_geometry_messages();

// Writes `target` through the programs' one writer (platform/replacement_file.h): `write` is given the name,
// inside the write's private folder, under which the geometry library writes the file by name, and the
// commit then puts that file in the target's place. A failure's outcome has the error number `failure` and
// says "<kind> file cannot be written: <target>", followed by the system's reason when there is one.
outcome write_by_name(const std::string& kind, const std::string& target, modeller_error failure,
                      const std::function<bool(const std::string& name)>& write);
