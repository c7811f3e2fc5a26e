// Reads a drawing-generator layout file (or template) into a CTarvikLiteInterface through the guarded
// Xerces-C parse that every XML reader here uses: no document type declaration, no entity declarations,
// no outside entities, at most 256 levels of nesting. Names match in any letter case, unknown elements
// are reported and skipped, elements outside the context they need are ignored; a file that is not
// well-formed XML is refused whole.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CTarvikLiteInterface;
class CTarvikLiteOperationLayout;
class CTarvikLiteLayoutGrid;
class CTarvikLiteTextBlock;

class CTarvikLiteReader {
 public:
  // Files above this size are refused before they are parsed.
  static constexpr std::size_t kMaxFileSize = 16u << 20;

  CTarvikLiteReader();
  CTarvikLiteReader(const CTarvikLiteReader&) = delete;
  CTarvikLiteReader& operator=(const CTarvikLiteReader&) = delete;
  virtual ~CTarvikLiteReader();

  // True when the whole file was read. The target is reset first; after a failure it stays empty.
  // logFile, when not empty, asks the installed log (tarvik_lite_log.h) for the reader's own log file.
  virtual bool Read(CTarvikLiteInterface* target, const std::string& path, const std::string& logFile);
  // The same for a document in memory.
  bool ReadBuffer(CTarvikLiteInterface* target, const std::string& bytes);

 protected:
  // The parse's events; the node's name, attributes or text are in the members below.
  virtual void ReadStartElement();
  virtual void ReadEndElement();
  virtual void ReadText();

  // The element as written, its attributes in file order (names in lower case, values in UTF-8 with
  // every reference undone), and a text between markup (UTF-8).
  std::string NodeName;
  std::vector<std::pair<std::string, std::string>> NodeAttributes;
  std::string NodeText;

 private:
  class Handler;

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
  // Indexes into the target's operations, the current layout's grids and text blocks; -1 for none, so
  // that appending to a list never leaves a dangling reference.
  int CurrentOperation = -1;
  int CurrentGridIndex = -1;
  int CurrentTextBlockIndex = -1;
  int OpenLines = 0;
};
