// Reads an ASCII DXF file into a dxf_drawing. The file is checked as a sequence of group code and value
// lines before the parser sees it, so a truncated, binary or otherwise malformed file gives an error
// text naming the line instead of a partly filled drawing.
#pragma once

#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

#include "outside/dxf/dxf_drawing.h"

namespace qndxf {

struct dxf_read_result {
  bool ok = false;
  std::string error;  // empty when ok
};

// Files larger than this are refused before being read.
inline constexpr std::uintmax_t dxf_max_file_bytes = 256u * 1024u * 1024u;

dxf_read_result read_dxf_file(const std::filesystem::path& path, dxf_drawing& drawing);
dxf_read_result read_dxf_text(std::string_view text, dxf_drawing& drawing);
// Reads the whole stream (at most dxf_max_file_bytes) and then as read_dxf_text.
dxf_read_result read_dxf_stream(std::istream& in, dxf_drawing& drawing);

}  // namespace qndxf
