// The layout file reader over irrXML.
#include "configurator/output/tarvik_lite_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <locale>
#include <sstream>

#include "configurator/output/irr_xml_pull.h"
#include "configurator/output/tarvik_lite_interface.h"
#include "configurator/output/tarvik_lite_xml.h"
#include "configurator/services/vep_log_util.h"
#include "platform/text_conversion.h"

namespace {

// Every text the file holds: the four numeric references the writer uses are undone once, like the
// entity references the parser has undone already.
std::string Raw(const char* value) { return tarvik_xml::Unescape(value == nullptr ? "" : value); }
std::wstring Wide(const char* value) { return Utf8ToWide(Raw(value)); }

// Reads a leading decimal number and clamps it to the int range: "12px" gives 12, "abc" or null
// gives 0, and "3000000000" gives INT_MAX. The comparison is made on the long, before the
// narrowing cast.
int Integer(const char* value) {
  if (value == nullptr) return 0;
  errno = 0;
  const long number = std::strtol(value, nullptr, 10);
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return static_cast<int>(number);
}

// Accepts "1", "true" and "yes" in any letter case; everything else, null included, is false.
bool Flag(const char* value) {
  const std::string lower = tarvik_xml::Lower(value == nullptr ? "" : value);
  return lower == "1" || lower == "true" || lower == "yes";
}

// A scale that does not begin with a finite number keeps the view's default.
void Float(const char* value, float& out) {
  std::istringstream text(value == nullptr ? "" : value);
  // The classic locale fixes the decimal point, so a file reads the same under a locale that uses
  // a comma.
  text.imbue(std::locale::classic());
  double number = 0;
  // The limit lies just below the largest float, so the narrowing cannot overflow. "0.5 mm" gives
  // 0.5, while "1e39" is a valid double but leaves out unchanged.
  if (text >> number && std::isfinite(number) && std::fabs(number) <= 3.4e38) out = static_cast<float>(number);
}

// Null and empty text count as whitespace as well.
bool IsWhitespace(const char* text) {
  for (; text != nullptr && *text != 0; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  }
  return true;
}

// Walks the current element's attributes by lower-case name; later duplicates win by being seen last.
template <class Visit>
void ForEachAttribute(const CIrrXmlPull& parser, Visit visit) {
  const int count = parser.GetAttributeCount();
  for (int i = 0; i < count; ++i) visit(tarvik_xml::Lower(parser.GetAttributeName(i)), parser.GetAttributeValue(i));
}

void AddReaderLog(const std::string& logFile) {
  CVepLogger* root = GetRootLogger();
  const std::wstring name = L"CTarvikLiteReader";
  // The appender is looked up by name, so a later read switches the existing one to the new file
  // instead of adding a second.
  if (auto* existing = dynamic_cast<CVepLogUtilXMLFile*>(root->FindChild(name))) {
    existing->Close(true);
    existing->Open(ToWide(logFile), false);
  } else {
    std::unique_ptr<CVepLogUtilBase> appender = std::make_unique<CVepLogUtilXMLFile>(name);
    static_cast<CVepLogUtilXMLFile*>(appender.get())->Open(ToWide(logFile), false);
    root->AddChild(appender);
  }
  // The mask is set on the class and not on this appender, and nothing in the reader sets it back
  // after the read.
  CVepLogUtilBase::SetLevelMask(CVepLogUtilBase::LEVEL_DEBUG);
}

}  // namespace

CTarvikLiteReader::CTarvikLiteReader() = default;

CTarvikLiteReader::~CTarvikLiteReader() = default;

// Checks and loads the file, then leaves the parsing to ReadBuffer. The bytes are fully in memory
// before parsing starts, so the file is no longer open by then.
bool CTarvikLiteReader::Read(CTarvikLiteInterface* target, const std::string& path, const std::string& logFile) {
  if (target == nullptr || path.empty()) return false;
  CVepLogger* log = GetRootLogger();
  log->Info(L"CTarvikLiteReader::Read");
  // Only a regular file of bounded size is read, so a FIFO or a device cannot stall the reader.
  struct stat info {};
  std::string bytes;
  bool readable =
      stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= kMaxFileSize;
  if (readable) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    // A failed open leaves only the fail bit set, so neither good() nor eof() holds and the file
    // counts as unreadable.
    readable = file.good() || file.eof();
    bytes = content.str();
    // The size is checked again on the bytes actually read, because the file may have grown since
    // stat.
    readable = readable && bytes.size() <= kMaxFileSize;
  }
  if (!readable) {
    log->Error(L"CTarvikLiteReader::Read");
    return false;
  }
  log->Info(L"CTarvikLiteReader::Read");
  // Done only once the file has been read, so an unreadable path leaves the log setup as it was.
  if (!logFile.empty()) AddReaderLog(logFile);
  return ReadBuffer(target, bytes);
}

// The target is borrowed and must outlive the call. It is reset before parsing, so nothing of an
// earlier document mixes with the new one.
bool CTarvikLiteReader::ReadBuffer(CTarvikLiteInterface* target, const std::string& bytes) {
  if (target == nullptr) return false;
  Target = target;
  Target->Reset();
  const bool read = Parse(bytes);
  if (!read) {
    GetRootLogger()->Error(L"CTarvikLiteReader: the layout file is not well-formed");
    // Parsing fills the target as it goes, so a fault near the end leaves operations behind; this
    // second reset removes them.
    Target->Reset();
  }
  return read;
}

// Runs the pull loop and hands each node to its handler. All state of a previous run is cleared
// first, which lets one reader object read several documents.
bool CTarvikLiteReader::Parse(const std::string& bytes) {
  CurrentOperation = CurrentGridIndex = CurrentTextBlockIndex = -1;
  OpenElements.clear();
  OpenLines = 0;
  Malformed = false;
  SawRoot = false;

  XmlParser = std::make_unique<CIrrXmlPull>(bytes);
  if (!XmlParser->IsValid()) return false;
  // A handler cannot return an error; it sets Malformed, and the loop stops before the next node.
  while (!Malformed && XmlParser->Read()) {
    switch (XmlParser->GetNodeType()) {
      case CIrrXmlPull::NODE_ELEMENT:
        ReadStartElement();
        break;
      case CIrrXmlPull::NODE_ELEMENT_END:
        ReadEndElement();
        break;
      case CIrrXmlPull::NODE_TEXT:
        ReadText();
        break;
      default:
        break;
    }
  }
  XmlParser.reset();
  // The end of input alone is not success. An empty document fails on SawRoot, and one cut off
  // after two opened elements fails because their names are still on the stack.
  return !Malformed && SawRoot && OpenElements.empty();
}

// Null when no operation is open and also when the open one is a batch or create operation, so
// layout elements inside those are ignored by the handlers that ask here.
CTarvikLiteOperationLayout* CTarvikLiteReader::CurrentLayout() const {
  if (CurrentOperation < 0) return nullptr;
  return dynamic_cast<CTarvikLiteOperationLayout*>(
      Target->GetOperations()[static_cast<std::size_t>(CurrentOperation)].get());
}

// The pointer leads into the layout's own list and is good only until a grid is added, so handlers
// fetch it anew instead of keeping it.
CTarvikLiteLayoutGrid* CTarvikLiteReader::CurrentGrid() const {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr || CurrentGridIndex < 0 || CurrentGridIndex >= static_cast<int>(layout->GetGrids().size())) {
    return nullptr;
  }
  return &layout->GetGrids()[static_cast<std::size_t>(CurrentGridIndex)];
}

// Works like CurrentGrid, on the text blocks; null means that text met now belongs to no block.
CTarvikLiteTextBlock* CTarvikLiteReader::CurrentTextBlock() const {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr || CurrentTextBlockIndex < 0 ||
      CurrentTextBlockIndex >= static_cast<int>(layout->GetTextBlocks().size())) {
    return nullptr;
  }
  return &layout->GetTextBlocks()[static_cast<std::size_t>(CurrentTextBlockIndex)];
}

std::wstring CTarvikLiteReader::GetValueAttribute() const {
  const int count = XmlParser->GetAttributeCount();
  for (int i = 0; i < count; ++i) {
    // The first "value" attribute wins here, while the handlers built on ForEachAttribute take the
    // last one.
    if (tarvik_xml::Lower(XmlParser->GetAttributeName(i)) == "value") return Wide(XmlParser->GetAttributeValue(i));
  }
  return std::wstring();
}

void CTarvikLiteReader::ReadStartElement() {
  if (Target == nullptr) return;
  const std::string rawName = XmlParser->GetNodeName();
  const std::string name = tarvik_xml::Lower(rawName);
  // The stack is empty again once the root has closed, so any further element at this level is a
  // second root.
  if (OpenElements.empty() && SawRoot) {
    Malformed = true;  // a second root element
    return;
  }
  SawRoot = true;
  // An empty element is not pushed, because no separate end node is expected for it; a pushed name
  // would stay on the stack and make the document fail.
  if (!XmlParser->IsEmptyElement()) {
    // The name is kept as written. Handlers match in any letter case, but "Grid" closed by "grid"
    // is refused, as XML names are case-sensitive.
    OpenElements.push_back(rawName);
    if (name == "line") ++OpenLines;
  }

  if (name == "model") {
    Target->SetModel(GetValueAttribute());
  } else if (name == "displayname") {
    Target->SetDisplayName(GetValueAttribute());
  } else if (name == "operation") {
    ReadOperation();
  } else if (name == "output") {
    ReadOutput();
  } else if (name == "pixopt") {
    ReadPixelOptions();
  } else if (name == "base") {
    // The lambda captures nothing and so converts to the plain function pointer ReadFile takes; it
    // picks which of the layout's file names is set.
    ReadFile([](CTarvikLiteOperationLayout& layout) -> std::string& { return layout.GetBaseFile(); });
  } else if (name == "mapping") {
    ReadFile([](CTarvikLiteOperationLayout& layout) -> std::string& { return layout.GetMappingFile(); });
  } else if (name == "logging") {
    ReadFile([](CTarvikLiteOperationLayout& layout) -> std::string& { return layout.GetLoggingFile(); });
  } else if (name == "layout") {
    ReadLayout();
  } else if (name == "frame") {
    ReadFrame();
  } else if (name == "grid") {
    ReadGrid();
  } else if (name == "view") {
    ReadView();
  } else if (name == "textblock") {
    ReadTextBlock();
  } else if (name == "textparam") {
    ReadTextParam();
  } else if (name == "param") {
    ReadParam();
  } else if (name == "driveroption") {
    ReadDriverOption();
  } else if (name != "caddata" && name != "control" && name != "group" && name != "directories" && name != "grids" &&
             name != "views" && name != "textblocks" && name != "textparams" && name != "params" && name != "line") {
    // Only logged: the element stays on the stack like any other, its end is checked, and known
    // elements inside it are still read.
    GetRootLogger()->Error(L"ReadStartElement: unknown element: " + Utf8ToWide(name));
  }
}

void CTarvikLiteReader::ReadEndElement() {
  if (Target == nullptr) return;
  const std::string exact = XmlParser->GetNodeName();
  // The end must name the innermost open element. With "grids" and then "grid" open, an end of
  // "grids" finds "grid" on top and the document is refused.
  if (OpenElements.empty() || OpenElements.back() != exact) {
    Malformed = true;
    return;
  }
  OpenElements.pop_back();
  const std::string name = tarvik_xml::Lower(exact);
  if (name == "line") {
    --OpenLines;
  } else if (name == "operation") {
    CurrentOperation = -1;
    // Grid and text block indexes mean something only within one layout, so they are cleared
    // together with the operation.
    CurrentGridIndex = CurrentTextBlockIndex = -1;
  } else if (name == "grid") {
    CurrentGridIndex = -1;
  } else if (name == "textblock") {
    CurrentTextBlockIndex = -1;
  } else if (name != "caddata" && name != "control" && name != "group" && name != "directories" && name != "grids" &&
             name != "views" && name != "textblocks" && name != "textparams" && name != "params" && name != "model" &&
             name != "displayname" && name != "output" && name != "pixopt" && name != "base" && name != "mapping" &&
             name != "logging" && name != "layout" && name != "frame" && name != "view" && name != "textparam" &&
             name != "param" && name != "driveroption") {
    GetRootLogger()->Error(L"ReadEndElement: unknown element: " + Utf8ToWide(name));
  }
}

// Each text node inside a text block becomes one entry of its lines; text anywhere else is
// dropped.
void CTarvikLiteReader::ReadText() {
  CTarvikLiteTextBlock* block = CurrentTextBlock();
  if (block == nullptr) return;
  const char* text = XmlParser->GetNodeData();
  // Indentation between the elements of a block is layout of the file, not a line of text.
  if (OpenLines == 0 && IsWhitespace(text)) return;
  block->GetLines().push_back(Wide(text));
}

// Appends the new operation and makes it current, so that the elements that follow attach to it.
// Without a type nothing changes, the current operation included.
void CTarvikLiteReader::ReadOperation() {
  std::string type;
  ForEachAttribute(*XmlParser, [&](const std::string& name, const char* value) {
    if (name == "type") type = Raw(value);
  });
  if (type.empty()) return;
  CurrentGridIndex = CurrentTextBlockIndex = -1;
  std::unique_ptr<CTarvikLiteOperation> operation = CTarvikLiteInterface::CreateOperation(type);
  if (!operation) {
    // With an unknown type no operation is current, so its children are ignored and do not end up
    // in the operation before it.
    CurrentOperation = -1;
    return;
  }
  Target->GetOperations().push_back(std::move(operation));
  // The new operation is the last in the list: with one stored, the index is 0.
  CurrentOperation = static_cast<int>(Target->GetOperations().size()) - 1;
}

// The output is filled first and stored afterwards. The pixopt and driveroption handlers then work
// on the last stored output, so those elements must come after their output in the file.
void CTarvikLiteReader::ReadOutput() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  CTarvikLiteOutput output;
  ForEachAttribute(*XmlParser, [&](const std::string& name, const char* value) {
    if (name == "file") output.SetFile(Raw(value));
    if (name == "type") output.SetType(CTarvikLiteOutput::ParseType(Raw(value)));
    if (name == "option_view") output.SetOptionView(Flag(value));
  });
  layout->GetOutputs().push_back(output);
}

void CTarvikLiteReader::ReadPixelOptions() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr || layout->GetOutputs().empty()) return;
  // The options are changed in place in the stored output, so an attribute that is not given keeps
  // its present value.
  CTarvikLitePixelOptions& options = layout->GetOutputs().back().GetPixelOptions();
  ForEachAttribute(*XmlParser, [&](const std::string& name, const char* value) {
    if (name == "width") options.Width = Integer(value);
    if (name == "height") options.Height = Integer(value);
    if (name == "color") options.Color = Raw(value);
  });
}

void CTarvikLiteReader::ReadDriverOption() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr || layout->GetOutputs().empty()) return;
  std::wstring optionName;
  std::wstring optionValue;
  ForEachAttribute(*XmlParser, [&](const std::string& name, const char* value) {
    if (name == "name") optionName = Wide(value);
    if (name == "value") optionValue = Wide(value);
  });
  // The value decides: an option with an empty or absent value is dropped.
  if (!optionValue.empty()) layout->GetOutputs().back().GetDriverOptions().AddNameValue(optionName, optionValue);
}

// Shared by base, mapping and logging, which differ only in the string that field returns. Without
// a file attribute the string stays as it was.
void CTarvikLiteReader::ReadFile(std::string& (*field)(CTarvikLiteOperationLayout&)) {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  ForEachAttribute(*XmlParser, [&](const std::string& name, const char* value) {
    if (name == "file") field(*layout) = Raw(value);
  });
}

void CTarvikLiteReader::ReadLayout() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  ForEachAttribute(*XmlParser, [&](const std::string& name, const char* value) {
    // An attribute that is present sets the flag either way: "Natural" gives true and any other
    // text false. Only an absent attribute leaves the setting alone.
    if (name == "scaling") layout->SetNaturalScaling(tarvik_xml::Lower(Raw(value)) == "natural");
    // Narrower than Flag: only "true" in any letter case turns this on, so "1" gives false.
    if (name == "boundingbox") layout->SetBoundingBox(tarvik_xml::Lower(Raw(value)) == "true");
  });
}

// A layout has a single frame, changed in place; a second frame element replaces only the
// attributes it carries.
void CTarvikLiteReader::ReadFrame() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  ForEachAttribute(*XmlParser, [&](const std::string& name, const char* value) {
    if (name == "file") layout->GetFrame().File = Raw(value);
    if (name == "infofile") layout->GetFrame().InfoFile = Raw(value);
  });
}

void CTarvikLiteReader::ReadGrid() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  CTarvikLiteLayoutGrid grid;
  ForEachAttribute(*XmlParser, [&](const std::string& name, const char* value) {
    if (name == "id") grid.SetId(Raw(value));
    if (name == "rows") grid.SetRows(Integer(value));
    if (name == "cols") grid.SetCols(Integer(value));
  });
  // A grid without an id is not stored and the index does not move. After an earlier grid has
  // closed the index is -1, so the views of the nameless one are ignored.
  if (grid.GetId().empty()) return;
  layout->GetGrids().push_back(grid);
  // Set after the append, as views are added to the stored copy and not to the local grid.
  CurrentGridIndex = static_cast<int>(layout->GetGrids().size()) - 1;
}

// Needs a current grid; a view outside one is ignored. The view goes into the grid's list only
// when it has an id.
void CTarvikLiteReader::ReadView() {
  CTarvikLiteLayoutGrid* grid = CurrentGrid();
  if (grid == nullptr) return;
  CTarvikLiteLayoutView view;
  ForEachAttribute(*XmlParser, [&](const std::string& name, const char* value) {
    if (name == "id") view.SetId(Wide(value));
    if (name == "type") view.SetType(CTarvikLiteLayoutView::ParseType(Raw(value)));
    if (name == "file") view.SetFile(Raw(value));
    if (name == "row") view.SetRow(Integer(value));
    if (name == "col") view.SetCol(Integer(value));
    if (name == "scale") {
      // Starting from the present scale means that an unreadable number writes the same value
      // back.
      float scale = view.GetScale();
      Float(value, scale);
      view.SetScale(scale);
    }
    if (name == "dimensions") view.SetDimensions(Flag(value));
    if (name == "mappingid") view.SetMappingId(Raw(value));
  });
  if (!view.GetId().empty()) grid->GetViews().push_back(view);
}

// Follows the pattern of ReadGrid: a block needs an id to be stored, and the stored one becomes
// current so that ReadText can add lines to it.
void CTarvikLiteReader::ReadTextBlock() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  CTarvikLiteTextBlock block;
  ForEachAttribute(*XmlParser, [&](const std::string& name, const char* value) {
    if (name == "id") block.SetId(Raw(value));
  });
  if (block.GetId().empty()) return;
  layout->GetTextBlocks().push_back(block);
  CurrentTextBlockIndex = static_cast<int>(layout->GetTextBlocks().size()) - 1;
}

void CTarvikLiteReader::ReadTextParam() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  std::wstring id;
  std::wstring text;
  ForEachAttribute(*XmlParser, [&](const std::string& name, const char* value) {
    if (name == "id") id = Wide(value);
    if (name == "value") text = Wide(value);
  });
  // Only the id is required. A parameter with an empty value is still added, unlike a driver
  // option.
  if (!id.empty()) layout->GetTextParams().AddNameValue(id, text);
}

// The only handler for attribute pairs that needs no open operation: the parameters belong to the
// whole document and go straight to the target.
void CTarvikLiteReader::ReadParam() {
  std::wstring id;
  std::wstring text;
  ForEachAttribute(*XmlParser, [&](const std::string& name, const char* value) {
    if (name == "id") id = Wide(value);
    if (name == "value") text = Wide(value);
  });
  if (!id.empty()) Target->GetParams().AddNameValue(id, text);
}
