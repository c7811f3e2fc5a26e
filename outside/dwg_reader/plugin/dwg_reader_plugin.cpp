// The plugin's export: the DWG reader behind a C call that no exception crosses.
#include "outside/dwg_kit/dwg_reader_plugin.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <string>

#include "outside/dwg_reader/dwg_reader.h"

namespace {

void copy_error(const std::string& text, char* error, std::size_t error_size) {
  if (error == nullptr || error_size == 0) return;
  const std::size_t n = std::min(text.size(), error_size - 1);
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int qnDwg_read_within(const unsigned char* data, std::size_t size,
                                                                        double most_seconds,
                                                                        qndxf::dxf_drawing* drawing, char* error,
                                                                        std::size_t error_size) {
  copy_error({}, error, error_size);
  if (drawing == nullptr || (data == nullptr && size != 0)) {
    copy_error("No drawing to read into", error, error_size);
    return 0;
  }
  try {
    // Bounded: GDAL can loop or run out of memory on a damaged drawing, and the print job must go on, and
    // end near its own bound: a read takes no longer than the job has left.
    const std::span<const unsigned char> bytes(data, size);
    qndwg::dwg_read_limits limits = qndwg::dwg_default_limits(bytes);
    limits.wall_seconds = std::min(limits.wall_seconds, std::max(most_seconds, dwg_least_read_seconds));
    const qndwg::dwg_read_result result = qndwg::read_dwg_bounded(bytes, *drawing, limits);
    if (!result.ok) copy_error(result.error, error, error_size);
    return result.ok ? 1 : 0;
  } catch (const std::bad_alloc&) {
    copy_error("Out of memory reading the DWG drawing", error, error_size);
  } catch (const std::exception& e) {
    copy_error(std::string("The DWG drawing could not be read: ") + e.what(), error, error_size);
  }
  return 0;
}
