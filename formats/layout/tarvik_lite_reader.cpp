// The layout file reader over the guarded Xerces-C parse.
#include "formats/layout/tarvik_lite_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <locale>
#include <sstream>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "formats/layout/tarvik_lite_interface.h"
#include "formats/layout/tarvik_lite_log.h"
#include "formats/layout/tarvik_lite_xml.h"
#include "formats/xml/xerces_guard.h"
#include "formats/xml/xerces_support.h"
#include "platform/text_codec.h"
#include "platform/text_conversion.h"

using namespace xercesc;

namespace {

// Reads a layout template into a CTarvikLiteInterface. Read loads the file, ReadBuffer resets the
// target and Parse runs a Xerces SAX2 parse over the bytes. The events reach Handler, which stores
// the current node's name, attributes or text in the reader and calls ReadStartElement,
// ReadEndElement or ReadText. Those find their place in the target through the indexes of the
// current operation, grid and text block, which start tags set and end tags clear. Elements that
// need an open layout operation or grid are dropped without one, and a parse that fails leaves the
// target empty.
std::wstring Wide(const std::string& value) { return Utf8ToWide(value); }

// Reads the leading decimal number: "12px" gives 12, a text without a number gives 0. Larger
// numbers are held at the int limits, so 3000000000 becomes INT_MAX instead of wrapping in the
// cast.
int Integer(const std::string& value) {
  errno = 0;
  const long number = std::strtol(value.c_str(), nullptr, 10);
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return static_cast<int>(number);
}

bool Flag(const std::string& value) {
  const std::string lower = tarvik_xml::Lower(value);
  return lower == "1" || lower == "true" || lower == "yes";
}

// A scale that does not begin with a finite number keeps the view's default.
void Float(const std::string& value, float& out) {
  std::istringstream text(value);
  // The classic locale keeps the point as decimal sign, so "0.5" reads the same whatever the
  // global locale is.
  text.imbue(std::locale::classic());
  double number = 0;
  // The number is read as a double and compared with the float range before the cast, so 1e39
  // leaves out unchanged.
  if (text >> number && std::isfinite(number) && std::fabs(number) <= 3.4e38) out = static_cast<float>(number);
}

// An empty text counts as blank too.
bool IsWhitespace(const std::string& text) {
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

std::string Utf8(const XMLCh* text) {
  return text == nullptr ? std::string() : platform::utf16_to_utf8(std::u16string_view(text));
}

// Walks the current element's attributes by lower-case name; later duplicates win by being seen last.
template <class Visit>
void ForEachAttribute(const std::vector<std::pair<std::string, std::string>>& attributes, Visit visit) {
  for (const auto& [name, value] : attributes) visit(name, value);
}

// A document type declaration is no part of a layout file; refusing it keeps every file to its elements.
struct DoctypeRefused {};

// SAX2 tells its lexical handler of a declaration only when it has a subset, so "<!DOCTYPE caddata>"
// would pass there: the reader itself refuses every declaration.
class DoctypeRefusingReader : public SAX2XMLReaderImpl {
 public:
  void doctypeDecl(const DTDElementDecl&, const XMLCh* const, const XMLCh* const, const bool, const bool) override {
    // Ends the parse from inside the scanner; Parse has a catch clause for this type and turns it
    // into false.
    throw DoctypeRefused();
  }
};

}  // namespace

// Turns the parse's events into the reader's nodes. Text is gathered until the next markup, so a text
// the parser hands over in pieces still becomes one node; CDATA sections are no text of a layout.
class CTarvikLiteReader::Handler : public DefaultHandler {
 public:
  explicit Handler(CTarvikLiteReader& reader) : Reader(reader) {}

  bool Failed = false;

  void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                    const Attributes& attributes) override {
    // Text before a tag is delivered first, while the reader's state is still that of the text. In
    // "<line>A</line>" the A is flushed at the end tag, before OpenLines falls back to 0.
    Flush();
    Reader.NodeName = Utf8(qname);
    Reader.NodeAttributes.clear();
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
      // Attribute names are lowered once here, so the reader's methods can compare them with plain
      // lower-case words; the values keep their case.
      Reader.NodeAttributes.emplace_back(tarvik_xml::Lower(Utf8(attributes.getQName(i))), Utf8(attributes.getValue(i)));
    }
    Reader.ReadStartElement();
  }
  void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname) override {
    Flush();
    Reader.NodeName = Utf8(qname);
    // An end tag has no attributes; clearing keeps those of an earlier start tag from being taken
    // for its own.
    Reader.NodeAttributes.clear();
    Reader.ReadEndElement();
  }
  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    if (!InCData) Pending.append(chars, length);
  }
  // Processing instructions and comments end a text as well: "A<!-- x -->B" inside a line element
  // gives two lines.
  void processingInstruction(const XMLCh* const, const XMLCh* const) override { Flush(); }
  void endDocument() override { Flush(); }

  void comment(const XMLCh* const, const XMLSize_t) override { Flush(); }
  void startCDATA() override {
    // Without this flush the text before the section and the text after it would become one node.
    Flush();
    InCData = true;
  }
  void endCDATA() override { InCData = false; }

  // Nothing is thrown here, so the parse can return normally after a fatal error; the flag is what
  // tells Parse that it failed.
  void fatalError(const SAXParseException&) override { Failed = true; }

 private:
  // A blank text of one or two characters is not a node: layout files have always been read that way, so
  // "<line> </line>" gives no line while a wider blank inside a line element does.
  void Flush() {
    if (Pending.empty()) return;
    // The pieces are converted together, so a surrogate pair split between two of them still
    // becomes one character.
    std::string text = platform::utf16_to_utf8(Pending);
    Pending.clear();
    if (text.size() < 3 && IsWhitespace(text)) return;
    Reader.NodeText = std::move(text);
    Reader.ReadText();
  }

  CTarvikLiteReader& Reader;
  std::u16string Pending;
  bool InCData = false;
};

CTarvikLiteReader::CTarvikLiteReader() = default;

CTarvikLiteReader::~CTarvikLiteReader() = default;

bool CTarvikLiteReader::Read(CTarvikLiteInterface* target, const std::string& path, const std::string& logFile) {
  if (target == nullptr || path.empty()) return false;
  CTarvikLiteLog::ReportInfo(L"CTarvikLiteReader::Read");
  // Only a regular file of bounded size is read, so a FIFO or a device cannot stall the reader.
  struct stat info {};
  std::string bytes;
  bool readable =
      stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= kMaxFileSize;
  if (readable) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    // A file that could not be opened has its fail bit set and is neither good nor at its end, so
    // it counts as unreadable.
    readable = file.good() || file.eof();
    bytes = content.str();
    // The size is tested again on the bytes read, because the file may have grown since the stat
    // call.
    readable = readable && bytes.size() <= kMaxFileSize;
  }
  if (!readable) {
    CTarvikLiteLog::ReportError(L"CTarvikLiteReader::Read");
    // The target has not been reset yet, so after an unreadable file it still holds its earlier
    // content.
    return false;
  }
  CTarvikLiteLog::ReportInfo(L"CTarvikLiteReader::Read");
  if (!logFile.empty()) CTarvikLiteLog::ReportReaderLog(logFile);
  return ReadBuffer(target, bytes);
}

bool CTarvikLiteReader::ReadBuffer(CTarvikLiteInterface* target, const std::string& bytes) {
  if (target == nullptr) return false;
  Target = target;
  // The reset comes before the parse, since the Read methods append to the target's lists.
  Target->Reset();
  const bool read = Parse(bytes);
  if (!read) {
    CTarvikLiteLog::ReportError(L"CTarvikLiteReader: the layout file is not well-formed");
    // The elements read before the error are thrown away, so the caller does not meet half a
    // layout.
    Target->Reset();
  }
  return read;
}

bool CTarvikLiteReader::Parse(const std::string& bytes) {
  // A reader can be used again, and an index left by a parse that broke off would point into lists
  // that have just been reset.
  CurrentOperation = CurrentGridIndex = CurrentTextBlockIndex = -1;
  OpenLines = 0;
  if (!xerces_support::Initialise()) return false;
  Handler handler(*this);
  try {
    // Declared before the reader, so that it is destroyed after it.
    SecurityManager security;
    std::unique_ptr<SAX2XMLReader> reader = std::make_unique<DoctypeRefusingReader>();
    xerces_support::MakeSafe(*reader, security, xerces_support::NoExternalEntities());
    // Names are taken as written, prefixes and all.
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    // The guard stands between the reader and the handler for content and declaration events,
    // while lexical and error events go to the handler directly.
    xerces_support::SaxGuard guard(handler, &handler);
    reader->setContentHandler(&guard);
    reader->setDeclarationHandler(&guard);
    reader->setLexicalHandler(&handler);
    reader->setErrorHandler(&handler);
    // The source refers to the caller's bytes and does not take them over, hence the false;
    // "layout" is the name the parser gets in place of a path.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), u"layout", false);
    reader->parse(source);
  } catch (const DoctypeRefused&) {
    return false;
  } catch (const SAXException&) {
    return false;
  } catch (const XMLException&) {
    return false;
  } catch (const OutOfMemoryException&) {
    // This Xerces exception is derived from neither SAXException nor XMLException and so needs a
    // clause of its own.
    return false;
  } catch (const std::exception&) {
    return false;
  }
  return !handler.Failed;
}

// Null outside an operation and, through the cast, inside a batch or create operation. The methods
// below rely on this to ignore the content of such operations without testing the type themselves.
CTarvikLiteOperationLayout* CTarvikLiteReader::CurrentLayout() const {
  if (CurrentOperation < 0) return nullptr;
  return dynamic_cast<CTarvikLiteOperationLayout*>(
      Target->GetOperations()[static_cast<std::size_t>(CurrentOperation)].get());
}

// The grid is looked up by index each time, because a pointer into the vector would not survive a
// push_back that moves its elements.
CTarvikLiteLayoutGrid* CTarvikLiteReader::CurrentGrid() const {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr || CurrentGridIndex < 0 || CurrentGridIndex >= static_cast<int>(layout->GetGrids().size())) {
    return nullptr;
  }
  return &layout->GetGrids()[static_cast<std::size_t>(CurrentGridIndex)];
}

CTarvikLiteTextBlock* CTarvikLiteReader::CurrentTextBlock() const {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr || CurrentTextBlockIndex < 0 ||
      CurrentTextBlockIndex >= static_cast<int>(layout->GetTextBlocks().size())) {
    return nullptr;
  }
  return &layout->GetTextBlocks()[static_cast<std::size_t>(CurrentTextBlockIndex)];
}

// Takes the first match, where ForEachAttribute lets the last one win. Without a match the text is
// empty, so a model element without a value clears the model.
std::wstring CTarvikLiteReader::GetValueAttribute() const {
  for (const auto& [name, value] : NodeAttributes) {
    if (name == "value") return Wide(value);
  }
  return std::wstring();
}

// Dispatches by name alone, in any letter case, without looking at the parent; the Read methods
// that need an open operation or grid test for it themselves. An unknown element is logged and
// passed over, and its children are still dispatched.
void CTarvikLiteReader::ReadStartElement() {
  if (Target == nullptr) return;
  const std::string name = tarvik_xml::Lower(NodeName);
  // A count rather than a flag, so the end of a nested line element does not close the outer one.
  if (name == "line") ++OpenLines;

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
    // A lambda without captures converts to the function pointer that ReadFile takes; it picks the
    // field to fill.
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
    CTarvikLiteLog::ReportError(L"ReadStartElement: unknown element: " + Utf8ToWide(name));
  }
}

void CTarvikLiteReader::ReadEndElement() {
  if (Target == nullptr) return;
  const std::string name = tarvik_xml::Lower(NodeName);
  if (name == "line") {
    --OpenLines;
  } else if (name == "operation") {
    // Clearing all three indexes keeps elements that follow outside an operation from being added
    // to the closed one.
    CurrentOperation = -1;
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
    // An unknown element is thus reported twice, at its start and at its end.
    CTarvikLiteLog::ReportError(L"ReadEndElement: unknown element: " + Utf8ToWide(name));
  }
}

// Text counts only inside an open text block. There it becomes a line even without a line element,
// so "<textblock id="T">Hello</textblock>" holds one line.
void CTarvikLiteReader::ReadText() {
  CTarvikLiteTextBlock* block = CurrentTextBlock();
  if (block == nullptr) return;
  // Indentation between the elements of a block is layout of the file, not a line of text.
  if (OpenLines == 0 && IsWhitespace(NodeText)) return;
  block->GetLines().push_back(Wide(NodeText));
}

void CTarvikLiteReader::ReadOperation() {
  std::string type;
  ForEachAttribute(NodeAttributes, [&](const std::string& name, const std::string& value) {
    if (name == "type") type = value;
  });
  // Nothing is opened without a type; after the previous operation's end tag the index is already
  // -1, so the children are dropped.
  if (type.empty()) return;
  CurrentGridIndex = CurrentTextBlockIndex = -1;
  std::unique_ptr<CTarvikLiteOperation> operation = CTarvikLiteInterface::CreateOperation(type);
  if (!operation) {
    // An unknown type leaves no operation current, so its children do not land in another one.
    CurrentOperation = -1;
    return;
  }
  Target->GetOperations().push_back(std::move(operation));
  CurrentOperation = static_cast<int>(Target->GetOperations().size()) - 1;
}

void CTarvikLiteReader::ReadOutput() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  // Starts as a DXF output; a type attribute with an unknown name changes that to TYPE_NONE.
  CTarvikLiteOutput output;
  ForEachAttribute(NodeAttributes, [&](const std::string& name, const std::string& value) {
    if (name == "file") output.SetFile(value);
    if (name == "type") output.SetType(CTarvikLiteOutput::ParseType(value));
    if (name == "option_view") output.SetOptionView(Flag(value));
  });
  // Stored at the start tag, so that the pixopt and driveroption elements that follow find it as
  // the last output.
  layout->GetOutputs().push_back(output);
}

void CTarvikLiteReader::ReadPixelOptions() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr || layout->GetOutputs().empty()) return;
  CTarvikLitePixelOptions& options = layout->GetOutputs().back().GetPixelOptions();
  ForEachAttribute(NodeAttributes, [&](const std::string& name, const std::string& value) {
    // A missing attribute keeps the default of 512, while one without a number gives 0.
    if (name == "width") options.Width = Integer(value);
    if (name == "height") options.Height = Integer(value);
    if (name == "color") options.Color = value;
  });
}

void CTarvikLiteReader::ReadDriverOption() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr || layout->GetOutputs().empty()) return;
  std::wstring optionName;
  std::wstring optionValue;
  ForEachAttribute(NodeAttributes, [&](const std::string& name, const std::string& value) {
    if (name == "name") optionName = Wide(value);
    if (name == "value") optionValue = Wide(value);
  });
  // Here the value decides and not the name: an option with an empty value is dropped, one with an
  // empty name is kept.
  if (!optionValue.empty()) layout->GetOutputs().back().GetDriverOptions().AddNameValue(optionName, optionValue);
}

void CTarvikLiteReader::ReadFile(std::string& (*field)(CTarvikLiteOperationLayout&)) {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  ForEachAttribute(NodeAttributes, [&](const std::string& name, const std::string& value) {
    if (name == "file") field(*layout) = value;
  });
}

void CTarvikLiteReader::ReadLayout() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  ForEachAttribute(NodeAttributes, [&](const std::string& name, const std::string& value) {
    // A value other than "natural" means optimal scaling.
    if (name == "scaling") layout->SetNaturalScaling(tarvik_xml::Lower(value) == "natural");
    // Only "true" counts here, not the "1" and "yes" that Flag accepts.
    if (name == "boundingbox") layout->SetBoundingBox(tarvik_xml::Lower(value) == "true");
  });
}

void CTarvikLiteReader::ReadFrame() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  ForEachAttribute(NodeAttributes, [&](const std::string& name, const std::string& value) {
    if (name == "file") layout->GetFrame().File = value;
    if (name == "infofile") layout->GetFrame().InfoFile = value;
  });
}

void CTarvikLiteReader::ReadGrid() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  CTarvikLiteLayoutGrid grid;
  ForEachAttribute(NodeAttributes, [&](const std::string& name, const std::string& value) {
    if (name == "id") grid.SetId(value);
    if (name == "rows") grid.SetRows(Integer(value));
    if (name == "cols") grid.SetCols(Integer(value));
  });
  // A grid without an id is not stored and does not become current, so its views are dropped with
  // it.
  if (grid.GetId().empty()) return;
  layout->GetGrids().push_back(grid);
  CurrentGridIndex = static_cast<int>(layout->GetGrids().size()) - 1;
}

void CTarvikLiteReader::ReadView() {
  CTarvikLiteLayoutGrid* grid = CurrentGrid();
  if (grid == nullptr) return;
  CTarvikLiteLayoutView view;
  ForEachAttribute(NodeAttributes, [&](const std::string& name, const std::string& value) {
    if (name == "id") view.SetId(Wide(value));
    if (name == "type") view.SetType(CTarvikLiteLayoutView::ParseType(value));
    if (name == "file") view.SetFile(value);
    if (name == "row") view.SetRow(Integer(value));
    if (name == "col") view.SetCol(Integer(value));
    if (name == "scale") {
      // Float leaves its argument alone when it finds no usable number, so starting from the
      // view's own scale keeps the default of 1. A text such as "0.5x" is read up to the x and
      // gives 0.5.
      float scale = view.GetScale();
      Float(value, scale);
      view.SetScale(scale);
    }
    if (name == "dimensions") view.SetDimensions(Flag(value));
    if (name == "mappingid") view.SetMappingId(value);
  });
  // A view without an id is dropped, as CTarvikLiteLayoutView::Write would refuse it anyway.
  if (!view.GetId().empty()) grid->GetViews().push_back(view);
}

void CTarvikLiteReader::ReadTextBlock() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  CTarvikLiteTextBlock block;
  ForEachAttribute(NodeAttributes, [&](const std::string& name, const std::string& value) {
    if (name == "id") block.SetId(value);
  });
  if (block.GetId().empty()) return;
  layout->GetTextBlocks().push_back(block);
  // The block stays current until its end tag, which lets ReadText add lines to the stored copy.
  CurrentTextBlockIndex = static_cast<int>(layout->GetTextBlocks().size()) - 1;
}

void CTarvikLiteReader::ReadTextParam() {
  CTarvikLiteOperationLayout* layout = CurrentLayout();
  if (layout == nullptr) return;
  std::wstring id;
  std::wstring text;
  ForEachAttribute(NodeAttributes, [&](const std::string& name, const std::string& value) {
    if (name == "id") id = Wide(value);
    if (name == "value") text = Wide(value);
  });
  // An empty value is kept here, unlike a driver option's; only the id is required.
  if (!id.empty()) layout->GetTextParams().AddNameValue(id, text);
}

// Parameters belong to the interface itself, so they are taken outside an operation too and need
// no current layout.
void CTarvikLiteReader::ReadParam() {
  std::wstring id;
  std::wstring text;
  ForEachAttribute(NodeAttributes, [&](const std::string& name, const std::string& value) {
    if (name == "id") id = Wide(value);
    if (name == "value") text = Wide(value);
  });
  if (!id.empty()) Target->GetParams().AddNameValue(id, text);
}
