// Reading the report project with Xerces-C: SAX2, no DTDs, no entities, a document type refused.
#include "outside/report_engine/core/report_project.h"

#include <cmath>
#include <cwchar>
#include <memory>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "platform/text_codec.h"

using namespace xercesc;

namespace report_engine {
namespace {

// Turns a project's XML, from a file or from memory, into a ReportProject, handed to the caller
// only when all of it was accepted. Both entry points start Xerces and pass a source to Parse,
// which connects a ProjectHandler to a SAX2 reader. The handler tells by depth and a few flags
// where it stands, fills the project as elements open and close, and collects the names that the
// project uses. A refusal is thrown out of the callbacks through the parser, and Parse turns it
// into the error text.
constexpr std::size_t kMaxColumns = 64;
// Bounds the lines of one section and, separately, the items of one line.
constexpr std::size_t kMaxLines = 64;
// Counted in wide characters, for a single attribute and for the text gathered for a line or an
// item.
constexpr std::size_t kMaxText = 4096;
// A project nests four levels; Xerces' namespace bookkeeping makes deep nesting cost the square of the
// depth, so the bound every other XML reader here keeps ends such a file at once.
constexpr int kMaxDepth = 256;

// An absent attribute comes as null and so reads as an empty string; callers that must tell the
// two apart test getValue themselves.
std::wstring Wide(const XMLCh* text) {
  return text == nullptr ? std::wstring() : platform::utf16_to_wide(std::u16string_view(text));
}

// SAX callbacks return nothing that could stop the parser, so they throw this; Parse catches it by
// its own type.
struct Refused {
  std::string why;
};

class NoEntities : public EntityResolver {
 public:
  // Throwing ends the whole parse instead of leaving the entity out.
  InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override { throw Refused{"entity refused"}; }
};

// Depth 1 is the root, 2 a section, page or table, 3 a line or column, 4 an item. section_ points
// into the project, so the project must outlive the handler.
class ProjectHandler : public DefaultHandler {
 public:
  explicit ProjectHandler(ReportProject& project) : project_(project) {}

  // Elements it does not know are passed over but still count in the depth, so what lies inside
  // them is not taken for a section or page.
  void startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                    const Attributes& attributes) override {
    const std::wstring name = Wide(localname);
    if (++depth_ > kMaxDepth) throw Refused{"elements are nested more than 256 levels deep"};
    text_.clear();
    if (depth_ == 1) {
      if (name != L"reportProject") throw Refused{"the root is not reportProject"};
      root_ = true;
    } else if (name == L"page" && depth_ == 2) {
      // The fallback is the project's current value, so an absent attribute changes nothing.
      // Whether the margins leave room is checked in Parse, once all of them are known.
      project_.width = Number(attributes, u"width", project_.width, 20, 2000);
      project_.height = Number(attributes, u"height", project_.height, 20, 2000);
      project_.top = Number(attributes, u"top", project_.top, 0, 500);
      project_.bottom = Number(attributes, u"bottom", project_.bottom, 0, 500);
      project_.left = Number(attributes, u"left", project_.left, 0, 500);
      project_.right = Number(attributes, u"right", project_.right, 0, 500);
    } else if ((name == L"header" || name == L"footer" || name == L"summary") && depth_ == 2) {
      // A second header element adds its lines to those of the first, since both use the same
      // list.
      section_ = name == L"header" ? &project_.header : name == L"footer" ? &project_.footer : &project_.summary;
    } else if (name == L"line" && depth_ == 3 && section_ != nullptr) {
      if (section_->size() >= kMaxLines) throw Refused{"too many lines"};
      ReportLine line;
      line.size = Number(attributes, u"size", line.size, 4, 72);
      line.bold = Wide(attributes.getValue(u"bold")) == L"true";
      line.align = Align(attributes);
      // Absent keeps the default separator, while an empty attribute means none between the items.
      if (attributes.getValue(u"separator") != nullptr) line.separator = Text(attributes, u"separator");
      section_->push_back(line);
      inLine_ = true;
    } else if (name == L"item" && depth_ == 4 && inLine_) {
      if (section_->back().items.size() >= kMaxLines) throw Refused{"too many items"};
      section_->back().items.push_back(ReportItem{Text(attributes, u"label"), {}});
      NoteUsed(section_->back().items.back().label);
      inItem_ = true;
    } else if (name == L"table" && depth_ == 2) {
      project_.rowHeight = Number(attributes, u"rowHeight", project_.rowHeight, 2, 200);
      project_.textSize = Number(attributes, u"textSize", project_.textSize, 4, 72);
    } else if (name == L"column" && depth_ == 3) {
      if (project_.columns.size() >= kMaxColumns) throw Refused{"too many columns"};
      ReportColumn column;
      column.field = Text(attributes, u"field");
      column.label = Text(attributes, u"label");
      column.when = Text(attributes, u"when");
      column.width = Number(attributes, u"width", column.width, 1, 2000);
      // 0 marks a text column; the job measures a picture only where this is above 0.
      column.pictureHeight = Number(attributes, u"pictureHeight", 0, 0, 200);
      column.align = Align(attributes);
      column.number = Wide(attributes.getValue(u"number")) == L"true";
      // These are whole names, not texts with variables in them, so they are noted as they stand.
      for (const std::wstring* used : {&column.field, &column.label, &column.when})
        if (!used->empty()) project_.used.insert(*used);
      project_.columns.push_back(column);
    }
  }

  // Text between a line's items is layout of the file, not of the line.
  void characters(const XMLCh* const chars, const XMLSize_t length) override {
    if (!inLine_ || (!inItem_ && !section_->back().items.empty())) return;
    // The parser may hand one text over in several pieces, so the bound is on their sum.
    if (text_.size() + length > kMaxText) throw Refused{"a line is too long"};
    // The characters are delimited by length, not by a closing null, so they are copied before
    // Wide reads them.
    text_ += Wide(std::u16string(chars, length).c_str());
  }

  void endElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const) override {
    const std::wstring name = Wide(localname);
    // The text goes to the item that startElement appended last, and is cleared so that nothing of
    // it reaches the line.
    if (name == L"item" && inItem_) {
      section_->back().items.back().value = text_;
      NoteUsed(text_);
      text_.clear();
      inItem_ = false;
    } else if (name == L"line" && inLine_) {
      // A line has either items or a text of its own; once it has items, text_ is not stored for
      // it.
      if (section_->back().items.empty()) {
        section_->back().text = text_;
        NoteUsed(text_);
      }
      inLine_ = false;
    } else if ((name == L"header" || name == L"footer" || name == L"summary") && depth_ == 2) {
      section_ = nullptr;
    }
    // Lowered last, so the tests above see the same depth as when the element opened.
    --depth_;
  }

  void fatalError(const SAXParseException& e) override {
    throw Refused{"line " + std::to_string(e.getLineNumber()) + ": " + platform::wide_to_utf8(Wide(e.getMessage()))};
  }
  // Errors the parser could go on after end the reading too.
  void error(const SAXParseException& e) override { fatalError(e); }

  // A project has no document type: no DTD, so no entities either.
  void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
    throw Refused{"a document type is refused"};
  }

  bool SawRoot() const { return root_; }

 private:
  // Expands the text only for the names it asks for and drops the result. Page is left out because
  // the job supplies it: "{Title} {Page}" notes Title alone.
  void NoteUsed(const std::wstring& text) {
    ExpandVariables(text, [this](const std::wstring& variable) {
      if (variable != L"Page") project_.used.insert(variable);
      return std::wstring();
    });
  }
  static std::wstring Text(const Attributes& attributes, const char16_t* name) {
    std::wstring value = Wide(attributes.getValue(name));
    if (value.size() > kMaxText) throw Refused{"an attribute is too long"};
    return value;
  }
  static char Align(const Attributes& attributes) {
    const std::wstring value = Wide(attributes.getValue(u"align"));
    return value == L"right" ? 'r' : value == L"center" ? 'c' : 'l';
  }
  // The whole attribute must be a finite number within the bounds, both included: "12mm" stops at
  // the m and is refused. An empty text needs its own test, as end then already stands on the
  // closing null.
  static double Number(const Attributes& attributes, const char16_t* name, double fallback, double low, double high) {
    const XMLCh* raw = attributes.getValue(name);
    if (raw == nullptr) return fallback;
    const std::wstring text = Wide(raw);
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    if (text.empty() || *end != L'\0' || !std::isfinite(value) || value < low || value > high)
      throw Refused{"attribute " + platform::wide_to_utf8(Wide(name)) +
                    " out of bounds: " + platform::wide_to_utf8(text)};
    return value;
  }

  ReportProject& project_;
  std::vector<ReportLine>* section_ = nullptr;
  std::wstring text_;
  int depth_ = 0;
  bool inLine_ = false;
  bool inItem_ = false;
  bool root_ = false;
};

bool Initialise(std::string& error) {
  // Runs once per process, even with several threads calling; a failed start is remembered and not
  // tried again.
  static const bool initialised = [] {
    try {
      XMLPlatformUtils::Initialize();
      return true;
    } catch (...) {
      return false;
    }
  }();
  if (!initialised) error = "the XML parser cannot start";
  return initialised;
}

bool Parse(InputSource& source, ReportProject& project, std::string& error) {
  // Filled apart from the caller's project, which stays unchanged on every failure.
  ReportProject read;
  ProjectHandler handler(read);
  NoEntities resolver;
  SecurityManager security;
  security.setEntityExpansionLimit(100);
  // Declared after the handler, resolver and security manager, so it is destroyed before them; it
  // keeps only pointers to them.
  std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
  reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
  reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
  reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
  reader->setProperty(XMLUni::fgXercesSecurityManager, &security);
  reader->setEntityResolver(&resolver);
  reader->setContentHandler(&handler);
  // startDTD arrives through the lexical handler; without this line a document type would not
  // reach it.
  reader->setLexicalHandler(&handler);
  reader->setErrorHandler(&handler);
  try {
    reader->parse(source);
  } catch (const Refused& refused) {
    error = refused.why;
    return false;
  } catch (const XMLException& e) {
    error = platform::wide_to_utf8(Wide(e.getMessage()));
    return false;
  } catch (const SAXParseException& e) {
    error = platform::wide_to_utf8(Wide(e.getMessage()));
    return false;
  } catch (...) {
    error = "the project cannot be read";
    return false;
  }
  if (!handler.SawRoot()) {
    error = "no reportProject element";
    return false;
  }
  // More than 10 mm must remain each way, defaults included: a width of 210 with margins of 100
  // and 100 is refused, with 100 and 99 accepted.
  if (read.left + read.right >= read.width - 10 || read.top + read.bottom >= read.height - 10) {
    error = "the margins leave no room";
    return false;
  }
  project = std::move(read);
  return true;
}

}  // namespace

bool ReadProjectFile(const std::string& utf8Path, ReportProject& project, std::string& error) {
  if (!Initialise(error)) return false;
  try {
    LocalFileInputSource source(platform::utf8_to_utf16(utf8Path).c_str());
    return Parse(source, project, error);
  } catch (...) {
    // Parse reports reading errors itself; this covers what is thrown outside its own try, such as
    // by converting the path.
    error = "the project file cannot be opened";
    return false;
  }
}

bool ReadProjectMemory(const char* data, std::size_t size, ReportProject& project, std::string& error) {
  if (!Initialise(error)) return false;
  // The last argument leaves the bytes with the caller, who must keep them until this returns.
  MemBufInputSource source(reinterpret_cast<const XMLByte*>(data), size, "project", false);
  return Parse(source, project, error);
}

}  // namespace report_engine
