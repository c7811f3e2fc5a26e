// Reads a drawing-generator layout file (or template) into a CTarvikLiteInterface through the irrXML pull
// parser. Names match in any letter case, unknown elements are logged and skipped, elements outside the
// context they need are ignored; a file whose elements do not nest and close is refused.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CTarvikLiteInterface;
class CTarvikLiteOperationLayout;
class CTarvikLiteLayoutGrid;
class CTarvikLiteTextBlock;

class CIrrXmlPull;

class CTarvikLiteReader {
 public:
  // Files above this size are refused before they are parsed.
  static constexpr std::size_t kMaxFileSize = 16u << 20;

  CTarvikLiteReader();
  CTarvikLiteReader(const CTarvikLiteReader&) = delete;
  CTarvikLiteReader& operator=(const CTarvikLiteReader&) = delete;
  virtual ~CTarvikLiteReader();

  // True when the whole file was read. The target is reset first; after a failure it stays empty.
  // logFile, when not empty, gets the "CTarvikLiteReader" XML log appender and the log threshold DEBUG.
  virtual bool Read(CTarvikLiteInterface* target, const std::string& path, const std::string& logFile);
  // The same for a document in memory.
  bool ReadBuffer(CTarvikLiteInterface* target, const std::string& bytes);

 protected:
  virtual void ReadStartElement();
  virtual void ReadEndElement();
  virtual void ReadText();

 private:
  bool Parse(const std::string& bytes);
  CTarvikLiteOperationLayout* CurrentLayout() const;
  CTarvikLiteLayoutGrid* CurrentGrid() const;
  CTarvikLiteTextBlock* CurrentTextBlock() const;
  std::wstring GetValueAttribute() const;

  void ReadOperation();
  void ReadOutput();
  void ReadPixelOptions();
  void ReadDriverOption();
  void ReadFile(std::string& (*field)(CTarvikLiteOperationLayout&));
  void ReadLayout();
  void ReadFrame();
  void ReadGrid();
  void ReadView();
  void ReadTextBlock();
  void ReadTextParam();
  void ReadParam();

  CTarvikLiteInterface* Target = nullptr;
  std::unique_ptr<CIrrXmlPull> XmlParser;
  // Indexes into the target's operations, the current layout's grids and text blocks; -1 for none, so
  // that appending to a list never leaves a dangling reference.
  int CurrentOperation = -1;
  int CurrentGridIndex = -1;
  int CurrentTextBlockIndex = -1;
  // The names of the open elements: an end must close the innermost one, and the file must close all.
  std::vector<std::string> OpenElements;
  int OpenLines = 0;
  bool Malformed = false;
  bool SawRoot = false;
};
