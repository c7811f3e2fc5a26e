// What the programs load or start from below their own folder, each named once: the libraries opened at
// run time and the programs started. The build's target "shipped" makes every one of them beside the
// programs (a test holds the two lists together), and a piece that is missing or refused when it is
// needed is said on standard error and in the program's message box, never passed over in silence.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

struct program_piece {
  const wchar_t* name;        // what the user reads, "The report engine"
  const char* path;           // relative to the program folder
  const wchar_t* needed_for;  // what does not work without it
  bool program;               // started as a program (else loaded as a library)
};

namespace pieces {
inline constexpr program_piece kernel_library{L"The kernel library", "libqnApi.so",
                                              L"The configurator cannot start without it.", false};
inline constexpr program_piece step_plugin{L"The kernel library's STEP plugin", "libqnApi_step.so",
                                           L"STEP files cannot be written.", false};
inline constexpr program_piece preview_plugin{L"The kernel library's preview plugin", "libqnApi_preview.so",
                                              L"The 2D and 3D previews stay empty.", false};
inline constexpr program_piece secured_file_library{L"The secured-file library", "libTesmor.so",
                                                    L"Secured configuration files cannot be written.", false};
inline constexpr program_piece report_engine{
    L"The report engine", "LL/libCULL12.so",
    L"The bill of materials cannot be printed, previewed or exported as PDF or Excel.", false};
inline constexpr program_piece drawing_generator{L"The drawing generator", "kernel/TarvikMini/TarvikMini",
                                                 L"Dimension drawings cannot be made.", true};
inline constexpr program_piece print_program{L"The print program", "Ext/Vubra32", L"Drawings cannot be printed.", true};
// The print program's DWG reader, beside it.
inline constexpr program_piece dwg_reader_plugin{L"The print program's DWG reader", "Ext/libqnDwgReader.so",
                                                 L"DWG drawings cannot be read.", false};
// The demo catalogue's calculation program (the catalogue names its path).
inline constexpr program_piece calculation_program{L"The calculation program", "lumo_products",
                                                   L"The configuration cannot be handed to it.", true};
}  // namespace pieces

inline constexpr const program_piece* all_program_pieces[] = {
    &pieces::kernel_library,       &pieces::step_plugin,       &pieces::preview_plugin,
    &pieces::secured_file_library, &pieces::report_engine,     &pieces::drawing_generator,
    &pieces::print_program,        &pieces::dwg_reader_plugin, &pieces::calculation_program};

// Whether a wide name spells the narrow one (for names kept as wide text elsewhere).
constexpr bool same_piece_name(const wchar_t* wide, const char* narrow) {
  while (*wide != 0 && *wide == static_cast<unsigned char>(*narrow)) ++wide, ++narrow;
  return *wide == 0 && *narrow == 0;
}

// The piece's file below the running program's folder.
std::filesystem::path piece_path(const program_piece& piece);

// "<name> is missing or cannot be used: <file> (<reason>). <needed for>" (without a reason when empty).
std::wstring missing_piece_text(const program_piece& piece, const std::filesystem::path& file,
                                const std::string& reason);

// Says that the piece at `file` cannot be used: on standard error and through the program's message box.
void report_missing_piece(const program_piece& piece, const std::filesystem::path& file, const std::string& reason);

// True when `file` is a regular file (for a program, one the user may run); otherwise reports it.
bool check_piece(const program_piece& piece, const std::filesystem::path& file);

}  // namespace platform
