// What the programs load or start from below their own folder, each named once: the libraries opened at
// run time and the programs started. The build's target "shipped" makes every one of them beside the
// programs (a test holds the two lists together), and a component that is missing or refused when it is
// needed is said on standard error and in the program's message box, never passed over in silence.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

struct program_component {
  const wchar_t* name;        // what the user reads, "The report engine"
  const char* path;           // relative to the program folder
  const wchar_t* needed_for;  // what does not work without it
  bool program;               // started as a program (else loaded as a library)
};

namespace components {
inline constexpr program_component kernel_library{L"The kernel library", "libqnApi.so",
                                                  L"The configurator cannot start without it.", false};
inline constexpr program_component step_plugin{L"The kernel library's STEP plugin", "libqnApi_step.so",
                                               L"STEP files cannot be written.", false};
inline constexpr program_component preview_plugin{L"The kernel library's preview plugin", "libqnApi_preview.so",
                                                  L"The 2D and 3D previews stay empty.", false};
inline constexpr program_component secured_file_library{L"The secured-file library", "libTesmor.so",
                                                        L"Secured configuration files cannot be written.", false};
inline constexpr program_component report_engine{
    L"The report engine", "LL/libCULL12.so",
    L"The bill of materials cannot be printed, previewed or exported as PDF or Excel.", false};
inline constexpr program_component drawing_generator{L"The drawing generator", "kernel/TarvikMini/TarvikMini",
                                                     L"Dimension drawings cannot be made.", true};
inline constexpr program_component print_program{L"The print program", "Ext/Vubra32", L"Drawings cannot be printed.",
                                                 true};
// The print program's DWG reader, beside it.
inline constexpr program_component dwg_reader_plugin{L"The print program's DWG reader", "Ext/libqnDwgReader.so",
                                                     L"DWG drawings cannot be read.", false};
// The demo catalogue's calculation program (the catalogue names its path).
inline constexpr program_component calculation_program{L"The calculation program", "lumo_products",
                                                       L"The configuration cannot be handed to it.", true};
}  // namespace components

inline constexpr const program_component* all_program_components[] = {
    &components::kernel_library,       &components::step_plugin,       &components::preview_plugin,
    &components::secured_file_library, &components::report_engine,     &components::drawing_generator,
    &components::print_program,        &components::dwg_reader_plugin, &components::calculation_program};

// Whether a wide name spells the narrow one (for names kept as wide text elsewhere).
constexpr bool same_component_name(const wchar_t* wide, const char* narrow) {
  while (*wide != 0 && *wide == static_cast<unsigned char>(*narrow)) ++wide, ++narrow;
  return *wide == 0 && *narrow == 0;
}

// The component's file below the running program's folder.
std::filesystem::path component_path(const program_component& component);

// "<name> is missing or cannot be used: <file> (<reason>). <needed for>" (without a reason when empty).
std::wstring missing_component_text(const program_component& component, const std::filesystem::path& file,
                                    const std::string& reason);

// Says that the component at `file` cannot be used: on standard error and through the program's message box.
void report_missing_component(const program_component& component, const std::filesystem::path& file,
                              const std::string& reason);

// True when `file` is a regular file (for a program, one the user may run); otherwise reports it.
bool check_component(const program_component& component, const std::filesystem::path& file);

}  // namespace platform
