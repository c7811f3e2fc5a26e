// Reads an ASCII DXF file into a dxf_drawing. The file is checked as a sequence of group code and value
// lines on its way to the parser, which sees each group only once it is checked, so a truncated, binary
// or otherwise malformed file gives an error text naming the line instead of a partly filled drawing. The
// file is read in one pass and never held whole: a large drawing costs its records, not its text.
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
// Reads the stream to its end; `size` is its length in bytes (at most dxf_max_file_bytes), which bounds
// the counts the file announces.
dxf_read_result read_dxf_stream(std::istream& in, std::uintmax_t size, dxf_drawing& drawing);

}  // namespace qndxf
