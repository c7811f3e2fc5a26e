// A DWG drawing opened from memory in GDAL's CAD driver.
#include "outside/dwg_reader/dwg_gdal_open.h"

#include <cpl_conv.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "outside/dwg_kit/dwg_reader_plugin.h"
#include "outside/dwg_kit/dwg_version.h"

// The CAD driver's registration, exported by GDAL with C linkage (declared in a C++-only header).
extern "C" void RegisterOGRCAD();

namespace qndwg {

std::string dwg_refusal(std::span<const unsigned char> bytes) {
  if (bytes.size() > dwg_max_file_bytes)
    return "The DWG file is larger than " + std::to_string(dwg_max_file_bytes / (1024 * 1024)) + " MB";
  const char* head = reinterpret_cast<const char*>(bytes.data());
  if (!dwg_kit::starts_like_dwg(head, bytes.size())) return "The file is not a DWG drawing";
  return dwg_kit::dwg_version_refusal(head, bytes.size());
}

std::string dwg_damage_reason(std::string_view library_output) {
  // The first line that says something, as printable ASCII: a damaged file may put any byte into it.
  std::string line;
  for (char c : library_output) {
    if (c == '\n' || c == '\r') {
      if (!line.empty()) break;
      continue;
    }
    if (c >= ' ' && c < 0x7f && line.size() < 160) line += c;
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == '.')) line.pop_back();
  // The library says "File is corrupted (HEADERVARS section CRC doesn't match.)": the part in brackets is
  // the news, "damaged" says the rest.
  constexpr std::string_view corrupted = "File is corrupted (";
  if (line.starts_with(corrupted) && line.ends_with(")")) {
    line = line.substr(corrupted.size(), line.size() - corrupted.size() - 1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '.')) line.pop_back();
  }
  if (line.empty()) return "The DWG drawing is damaged: GDAL's CAD driver cannot open it";
  return "The DWG drawing is damaged (" + line + ")";
}

void register_cad_driver() {
  static std::once_flag registered;
  std::call_once(registered, [] { RegisterOGRCAD(); });
}

gdal_cad_dataset::gdal_cad_dataset(std::span<const unsigned char> bytes, CPLErrorHandler handler) {
  register_cad_driver();
  CPLPushErrorHandler(handler);
  CPLErrorReset();
  CPLSetThreadLocalConfigOption("OGR_ARC_STEPSIZE", "1");
  static std::atomic<unsigned> counter{0};
  name_ = "/vsimem/qndwg_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".dwg";
  // GDAL does not write to a buffer it does not own; the cast only meets its C signature.
  VSILFILE* file = VSIFileFromMemBuffer(name_.c_str(), const_cast<GByte*>(bytes.data()), bytes.size(), FALSE);
  if (file == nullptr) return;
  VSIFCloseL(file);
  file_ok_ = true;
  const char* const drivers[] = {"CAD", nullptr};
  dataset_ = GDALOpenEx(name_.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
}

gdal_cad_dataset::~gdal_cad_dataset() {
  if (dataset_ != nullptr) GDALClose(dataset_);
  if (file_ok_) VSIUnlink(name_.c_str());
  CPLSetThreadLocalConfigOption("OGR_ARC_STEPSIZE", nullptr);
  CPLPopErrorHandler();
}

}  // namespace qndwg
