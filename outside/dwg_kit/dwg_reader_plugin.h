// The one export of the DWG reader plugin ("libqnDwgReader.so" beside the print program). The kit loads
// it with dlopen at the first DWG drawing it meets, so that a program that prints only DXF drawings
// neither needs nor loads the library the plugin reads DWG with.
#pragma once

#include <cstddef>

namespace qndxf {
struct dxf_drawing;
}

inline constexpr const char* dwg_reader_plugin_name = "libqnDwgReader.so";
// DWG files larger than this are refused before they are read.
inline constexpr std::size_t dwg_max_file_bytes = 64u * 1024u * 1024u;

// Reads `size` bytes of an R2000 DWG file into `drawing` (empty before). 1 on success; 0 with the reason
// (UTF-8, cut to fit, always terminated) in `error` when the file is refused or cannot be read.
extern "C" int qnDwg_read(const unsigned char* data, std::size_t size, qndxf::dxf_drawing* drawing, char* error,
                          std::size_t error_size);
using qnDwg_read_fn = int (*)(const unsigned char*, std::size_t, qndxf::dxf_drawing*, char*, std::size_t);
