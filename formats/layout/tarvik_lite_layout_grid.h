// The grids of a layout operation: each grid places views (projections, DXF files or text blocks) in
// rows and columns of the sheet, each view with its own scale.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class CTarvikLiteLayoutView {
 public:
  enum Type { TYPE_PROJECTION = 0, TYPE_FILE = 1, TYPE_TEXTBLOCK = 2 };

  CTarvikLiteLayoutView() = default;
  CTarvikLiteLayoutView(const CTarvikLiteLayoutView&) = default;
  CTarvikLiteLayoutView& operator=(const CTarvikLiteLayoutView&) = default;
  virtual ~CTarvikLiteLayoutView() = default;

  std::wstring& GetId() { return Id; }
  const std::wstring& GetId() const { return Id; }
  void SetId(const std::wstring& id) { Id = id; }
  int GetType() const { return ViewType; }
  void SetType(int type) { ViewType = type; }
  std::string& GetFile() { return File; }
  const std::string& GetFile() const { return File; }
  void SetFile(const std::string& file) { File = file; }
  const std::string& GetMappingId() const { return MappingId; }
  void SetMappingId(const std::string& id) { MappingId = id; }
  int GetRow() const { return Row; }
  void SetRow(int row) { Row = row; }
  int GetCol() const { return Col; }
  void SetCol(int col) { Col = col; }
  float GetScale() const { return Scale; }
  void SetScale(float scale) { Scale = scale; }
  bool GetDimensions() const { return Dimensions; }
  void SetDimensions(bool value) { Dimensions = value; }

  // "file" 1, "textblock" 2 in any letter case; anything else 0.
  static int ParseType(const std::string& text);

  // Nothing, and false, without an id.
  bool Write(std::ostream& out) const;

 private:
  // A new view is a projection in the first cell at scale 1, the values a template leaves out.
  int ViewType = TYPE_PROJECTION;
  std::wstring Id;
  std::string File;
  std::string MappingId;
  int Row = 0;
  int Col = 0;
  bool Dimensions = false;
  float Scale = 1.0f;
};

class CTarvikLiteLayoutGrid {
 public:
  CTarvikLiteLayoutGrid() = default;
  CTarvikLiteLayoutGrid(const CTarvikLiteLayoutGrid&) = default;
  CTarvikLiteLayoutGrid& operator=(const CTarvikLiteLayoutGrid&) = default;
  virtual ~CTarvikLiteLayoutGrid() = default;

  std::string& GetId() { return Id; }
  const std::string& GetId() const { return Id; }
  void SetId(const std::string& id) { Id = id; }
  int GetRows() const { return Rows; }
  void SetRows(int rows) { Rows = rows; }
  int GetCols() const { return Cols; }
  void SetCols(int cols) { Cols = cols; }
  std::vector<CTarvikLiteLayoutView>& GetViews() { return Views; }
  const std::vector<CTarvikLiteLayoutView>& GetViews() const { return Views; }

  // Nothing, and false, without an id or without views.
  bool Write(std::ostream& out) const;

 private:
  std::vector<CTarvikLiteLayoutView> Views;
  std::string Id;
  int Rows = 1;
  int Cols = 1;
};

// A block of text lines placed on the sheet by a view of type text block.
class CTarvikLiteTextBlock {
 public:
  CTarvikLiteTextBlock() = default;
  CTarvikLiteTextBlock(const CTarvikLiteTextBlock&) = default;
  CTarvikLiteTextBlock& operator=(const CTarvikLiteTextBlock&) = default;
  virtual ~CTarvikLiteTextBlock() = default;

  std::string& GetId() { return Id; }
  const std::string& GetId() const { return Id; }
  void SetId(const std::string& id) { Id = id; }
  std::vector<std::wstring>& GetLines() { return Lines; }
  const std::vector<std::wstring>& GetLines() const { return Lines; }

  // Nothing, and false, without lines.
  bool Write(std::ostream& out) const;

 private:
  std::string Id;
  std::vector<std::wstring> Lines;
};
