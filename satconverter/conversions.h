// The three conversions. Each returns 1 when the output file was written and 0 otherwise; an output is
// written through a temporary file beside it, so a failed run leaves no partial file and keeps an earlier
// file of that name.
#pragma once

#include <string>

#include "outside/solid_modeller/modeller_api.h"

// Error number of a file that could not be opened.
inline constexpr int file_not_opened = 800;

outcome restore_sat_file(const std::string& path, ENTITY_LIST* list, const AcisOptions* options, FileInfo& info);

// `header_path` is the output path as the caller gave it: its last component names the file in the
// STEP header ("qnlab_stepfile.stp" when it has no folder part). The STEP products are named after the
// input file ("part" for part.sat; "part 1", "part 2", ... for several bodies).
int convert_sat_to_step(const std::string& input, const std::string& output, const std::string& protocol,
                        const std::string& header_path);
int convert_sat_to_iges(const std::string& input, const std::string& output);
// With `show_errors`, a failing modeller call is reported on standard error with its name as caption.
int convert_step_to_sat(const std::string& input, const std::string& output, int major, int minor, bool show_errors);

void get_sat_header_texts(const FileInfo& info, std::string& author, std::string& organization,
                          std::string& authorization);
void get_step_header_texts(const St_HeaderProxy& header, std::string& author);

// The STEP header's file name for an output path.
std::string step_header_file_name(const std::string& output);

// Deletes tlkit_mesg.log and TOOLKout.txt from the translators' folder (get_temp_path); without that folder,
// nothing.
void remove_translator_logs();

// The converter's message: one line on standard error, the caption, ": " and the text.
void show_box(const std::string& caption, const std::string& text);
