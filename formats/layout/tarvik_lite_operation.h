// The operations of a layout file. Only a layout operation has content: its outputs, base, mapping and
// logging files, frame, grids of views, text blocks and text parameters. Create and batch operations are
// known by type and never written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "formats/layout/tarvik_lite_layout_grid.h"
#include "formats/layout/tarvik_lite_output.h"
#include "formats/layout/tarvik_lite_param_list.h"

class CTarvikLiteOperation {
 public:
  explicit CTarvikLiteOperation(std::string type) : Type(std::move(type)) {}
  CTarvikLiteOperation(const CTarvikLiteOperation&) = delete;
  CTarvikLiteOperation& operator=(const CTarvikLiteOperation&) = delete;
  virtual ~CTarvikLiteOperation() = default;

  // The operation's own elements; false when the operation has nothing to write.
  virtual bool WriteContent(std::ostream& out) const = 0;

  // <operation type="..."> around the content; nothing when the content is refused or empty.
  bool Write(std::ostream& out) const;
  const std::string& GetType() const { return Type; }

 private:
  std::string Type;
};

class CTarvikLiteOperationCreate : public CTarvikLiteOperation {
 public:
  CTarvikLiteOperationCreate() : CTarvikLiteOperation("create") {}
  bool WriteContent(std::ostream&) const override { return false; }
};

class CTarvikLiteOperationBatch : public CTarvikLiteOperation {
 public:
  CTarvikLiteOperationBatch() : CTarvikLiteOperation("batch") {}
  bool WriteContent(std::ostream&) const override { return false; }
};

// The frame drawing of the sheet and the file that describes its fields.
struct CTarvikLiteFrame {
  std::string File;
  std::string InfoFile;
};

class CTarvikLiteOperationLayout : public CTarvikLiteOperation {
 public:
  CTarvikLiteOperationLayout() : CTarvikLiteOperation("layout") {}

  bool WriteContent(std::ostream& out) const override;

  std::string& GetBaseFile() { return BaseFile; }
  void SetBaseFile(const std::string& file) { BaseFile = file; }
  std::string& GetMappingFile() { return MappingFile; }
  void SetMappingFile(const std::string& file) { MappingFile = file; }
  std::string& GetLoggingFile() { return LoggingFile; }
  void SetLoggingFile(const std::string& file) { LoggingFile = file; }
  const std::string& GetScheme() const { return Scheme; }
  bool GetNaturalScaling() const { return NaturalScaling; }
  void SetNaturalScaling(bool value) { NaturalScaling = value; }
  bool GetBoundingBox() const { return BoundingBox; }
  void SetBoundingBox(bool value) { BoundingBox = value; }
  CTarvikLiteFrame& GetFrame() { return Frame; }
  std::vector<CTarvikLiteLayoutGrid>& GetGrids() { return Grids; }
  std::vector<CTarvikLiteTextBlock>& GetTextBlocks() { return TextBlocks; }
  std::vector<CTarvikLiteOutput>& GetOutputs() { return Outputs; }
  CTarvikLiteParamList& GetTextParams() { return TextParams; }

 private:
  std::string BaseFile;
  std::string MappingFile;
  std::string LoggingFile;
  std::string Scheme = "multigrid";
  CTarvikLiteFrame Frame;
  // Optimal scaling (fit the sheet) unless a template asks for natural scaling.
  bool NaturalScaling = false;
  std::vector<CTarvikLiteLayoutGrid> Grids;
  std::vector<CTarvikLiteTextBlock> TextBlocks;
  std::vector<CTarvikLiteOutput> Outputs;
  CTarvikLiteParamList TextParams;
  bool BoundingBox = false;
};
