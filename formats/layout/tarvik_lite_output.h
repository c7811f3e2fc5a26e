// One file the drawing generator is to produce for a layout operation: its name, its type (which decides
// the extension and whether raster options apply), raster size and background colour, driver options.
#pragma once

#include <ostream>
#include <string>

#include "formats/layout/tarvik_lite_param_list.h"

struct CTarvikLitePixelOptions {
  int Width = 512;
  int Height = 512;
  std::string Color = "#FFFFFF";
};

class CTarvikLiteOutput {
 public:
  // Type values; 0 has no name. Values outside 1 to 10 have neither name nor extension.
  enum Type {
    TYPE_NONE = 0,
    TYPE_BMP,
    TYPE_DWG,
    TYPE_DXF,
    TYPE_EMF,
    TYPE_GIF,
    TYPE_JPG,
    TYPE_PDF,
    TYPE_PNG,
    TYPE_TGA,
    TYPE_TIF
  };

  CTarvikLiteOutput() = default;
  CTarvikLiteOutput(const CTarvikLiteOutput&) = default;
  CTarvikLiteOutput& operator=(const CTarvikLiteOutput&) = default;
  virtual ~CTarvikLiteOutput() = default;

  std::string& GetFile() { return File; }
  const std::string& GetFile() const { return File; }
  void SetFile(const std::string& file) { File = file; }
  int GetType() const { return OutputType; }
  void SetType(int type) { OutputType = type; }
  bool GetOptionView() const { return OptionView; }
  void SetOptionView(bool value) { OptionView = value; }
  CTarvikLitePixelOptions& GetPixelOptions() { return PixelOptions; }
  const CTarvikLitePixelOptions& GetPixelOptions() const { return PixelOptions; }
  CTarvikLiteParamList& GetDriverOptions() { return DriverOptions; }
  const CTarvikLiteParamList& GetDriverOptions() const { return DriverOptions; }

  // ".pdf" and the like for the output's own type; empty for a type without a name.
  std::string GetExtension() const;
  static std::string TypeName(int type);
  // "dxf", "pdf", ... in any letter case; anything else (".pdf", "jpeg") gives 0.
  static int ParseType(const std::string& text);
  // False for DWG, DXF, EMF and PDF, true for every other value.
  static bool HasPixelOptions(int type);

  bool Write(std::ostream& out) const;

 private:
  std::string File;
  int OutputType = TYPE_DXF;
  CTarvikLitePixelOptions PixelOptions;
  bool OptionView = false;
  CTarvikLiteParamList DriverOptions;
};
