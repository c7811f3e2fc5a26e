// Opening a DWG drawing's bytes with GDAL's CAD driver, shared by the reading in this process and the one
// in a process of its own: the checks before GDAL sees a byte, the bytes as a GDAL file in memory, GDAL's
// messages kept off the terminal, and the words for a drawing the driver cannot open.
#pragma once

#include <cpl_error.h>

#include <span>
#include <string>
#include <string_view>

namespace qndwg {

// Why the bytes are not handed to GDAL at all (too large, no DWG, another release); empty when they are.
std::string dwg_refusal(std::span<const unsigned char> bytes);

// Why an R2000 drawing that GDAL's driver refused cannot be read: it is damaged, with the library's own
// complaint (which it writes to standard error, not through GDAL) in our words when there is one, on one
// line.
std::string dwg_damage_reason(std::string_view library_output);

// Registers GDAL's CAD driver once per process. Done before a child is forked, each child starts with it.
void register_cad_driver();

// The drawing open in the CAD driver while this lives. GDAL's messages go to `handler` meanwhile (by
// default nowhere); the curves the driver flattens itself (ellipses, polyline bulges) get a chord every
// degree instead of every four.
class gdal_cad_dataset {
 public:
  explicit gdal_cad_dataset(std::span<const unsigned char> bytes, CPLErrorHandler handler = CPLQuietErrorHandler);
  ~gdal_cad_dataset();
  gdal_cad_dataset(const gdal_cad_dataset&) = delete;
  gdal_cad_dataset& operator=(const gdal_cad_dataset&) = delete;

  // The GDALDatasetH, or none when the driver refused the bytes (or GDAL could not take them).
  void* dataset() const { return dataset_; }
  // True when the bytes did not even reach the driver.
  bool not_handed_over() const { return !file_ok_; }

 private:
  std::string name_;
  bool file_ok_ = false;
  void* dataset_ = nullptr;
};

}  // namespace qndwg
