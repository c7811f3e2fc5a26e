// The release a DWG file was saved by, told from its first six bytes ("AC1015" for R2000), and the one
// release the print program reads. Other releases are refused by name before any reader sees the file.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace dwg_kit {

// The one version the DWG reader takes.
inline constexpr std::string_view dwg_readable_version = "AC1015";

// True when the bytes start like a DWG file: "AC10", the start of every release's version code.
inline bool starts_like_dwg(const char* head, std::size_t size) {
  return size >= 4 && std::memcmp(head, "AC10", 4) == 0;
}

// The release name of a version code, such as "R2004" for "AC1018"; empty for a code we do not know.
inline std::string_view dwg_release_name(std::string_view code) {
  struct release {
    std::string_view code;
    std::string_view name;
  };
  static constexpr release releases[] = {
      {"AC1001", "R2.2"},    {"AC1002", "R2.5"},  {"AC1003", "R2.6"},  {"AC1004", "R9"},    {"AC1006", "R10"},
      {"AC1009", "R11/R12"}, {"AC1012", "R13"},   {"AC1014", "R14"},   {"AC1015", "R2000"}, {"AC1018", "R2004"},
      {"AC1021", "R2007"},   {"AC1024", "R2010"}, {"AC1027", "R2013"}, {"AC1032", "R2018"},
  };
  for (const release& r : releases)
    if (r.code == code) return r.name;
  return {};
}

// Why a DWG file of this head is not read, or empty when its version is the readable one. The version is
// the first six bytes, shown only when they are printable.
inline std::string dwg_version_refusal(const char* head, std::size_t size) {
  std::string code(head, size < 6 ? size : 6);
  if (code == dwg_readable_version) return {};
  bool printable = !code.empty();
  for (char c : code) printable = printable && c > ' ' && c < 0x7f;
  std::string named = printable ? code : std::string("unknown");
  const std::string_view release = printable ? dwg_release_name(code) : std::string_view();
  if (!release.empty()) named += " (" + std::string(release) + ")";
  return "DWG version " + named + " is not read; save it as R2000 or DXF";
}

}  // namespace dwg_kit
