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

// Reads `size` bytes of an R2000 DWG file into `drawing` (empty before), within the drawing's own limits and
// at most `most_seconds` of wall-clock time (what the print job has left; at least one second). 1 on success;
// 0 with the reason (UTF-8, cut to fit, always terminated) in `error` when the file is refused or cannot be
// read.
extern "C" int qnDwg_read_within(const unsigned char* data, std::size_t size, double most_seconds,
                                 qndxf::dxf_drawing* drawing, char* error, std::size_t error_size);
inline constexpr const char* dwg_reader_plugin_export = "qnDwg_read_within";
using qnDwg_read_fn = int (*)(const unsigned char*, std::size_t, double, qndxf::dxf_drawing*, char*, std::size_t);
// A read's wall-clock time when the job has less left, so that a job ends at most this much past its bound.
inline constexpr double dwg_least_read_seconds = 1;
