// irrXML reading a document from memory.
#include "configurator/output/irr_xml_pull.h"

#include <irrlicht/irrXML.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// irrXML pulls its whole input through this callback once, when it is created.
class MemoryCallback : public irr::io::IFileReadCallBack {
 public:
  explicit MemoryCallback(const std::string& bytes) : Bytes(bytes) {}
  int read(void* buffer, int sizeToRead) override {
    const std::size_t left = Bytes.size() - Offset;
    const std::size_t count = std::min(left, static_cast<std::size_t>(std::max(sizeToRead, 0)));
    std::memcpy(buffer, Bytes.data() + Offset, count);
    Offset += count;
    return static_cast<int>(count);
  }
  long getSize() const override { return static_cast<long>(Bytes.size()); }

 private:
  const std::string& Bytes;
  std::size_t Offset = 0;
};

const char* Safe(const char* text) { return text == nullptr ? "" : text; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameChar(char c) {
  return !IsSpace(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != '"' && c != '\'' && c != '?' && c != '!';
}

// Scans a document the way irrXML will cut it into nodes and says whether irrXML stays inside it.
class DocumentCheck {
 public:
  explicit DocumentCheck(const std::string& bytes) : Text(bytes) {}

  bool Run() {
    if (Text.find('\0') != std::string::npos) return false;
    if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0) Pos = 3;
    while (Pos < Text.size()) {
      const std::size_t open = Text.find('<', Pos);
      if (open == std::string::npos) break;
      if (open != Pos && Open.empty() && Roots > 0 && !Blank(Pos, open)) return false;
      Pos = open + 1;
      if (!Markup()) return false;
    }
    return Open.empty() && Roots == 1;
  }

 private:
  bool Blank(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to; ++i) {
      if (!IsSpace(Text[i])) return false;
    }
    return true;
  }

  // Moves past the first occurrence of the mark; false when there is none.
  bool Past(const char* mark) {
    const std::size_t at = Text.find(mark, Pos);
    if (at == std::string::npos) return false;
    Pos = at + std::strlen(mark);
    return true;
  }

  std::string Name() {
    const std::size_t start = Pos;
    while (Pos < Text.size() && IsNameChar(Text[Pos])) ++Pos;
    return Text.substr(start, Pos - start);
  }

  void Spaces() {
    while (Pos < Text.size() && IsSpace(Text[Pos])) ++Pos;
  }

  bool Markup() {
    if (Pos >= Text.size()) return false;
    const char first = Text[Pos];
    if (first == '?') return Past("?>");
    if (first == '!') {
      if (Text.compare(Pos, 3, "!--") == 0) return Comment();
      if (Text.compare(Pos, 8, "![CDATA[") == 0) return !Open.empty() && Past("]]>");
      return false;  // document type declarations are not taken
    }
    if (first == '/') return EndTag();
    return StartTag();
  }

  // irrXML ends a comment at the ">" that balances the "<" before it, counting every "<" and ">" in
  // between, and then takes the text before "-->": the comment must end where XML says it ends, at a
  // "-->" that does not overlap its "<!--" ("<!--->" would give irrXML a negative length).
  bool Comment() {
    const std::size_t end = Text.find("-->", Pos + 3);
    if (end == std::string::npos) return false;
    for (std::size_t i = Pos; i < end; ++i) {
      if (Text[i] == '<' || Text[i] == '>') return false;
    }
    Pos = end + 3;
    return true;
  }

  bool EndTag() {
    ++Pos;
    const std::string name = Name();
    if (name.empty() || Pos >= Text.size() || Text[Pos] != '>') return false;
    if (Open.empty() || Open.back() != name) return false;
    Open.pop_back();
    ++Pos;
    return true;
  }

  bool StartTag() {
    const std::string name = Name();
    if (name.empty()) return false;
    if (Open.empty() && ++Roots > 1) return false;
    for (;;) {
      const std::size_t before = Pos;
      Spaces();
      if (Pos >= Text.size()) return false;
      if (Text[Pos] == '>') {
        ++Pos;
        Open.push_back(name);
        return true;
      }
      if (Text[Pos] == '/') {
        if (Pos + 1 >= Text.size() || Text[Pos + 1] != '>') return false;
        Pos += 2;
        return true;
      }
      if (Pos == before) return false;  // attributes stand apart from the name and from each other
      if (Name().empty()) return false;
      Spaces();
      if (Pos >= Text.size() || Text[Pos] != '=') return false;
      ++Pos;
      Spaces();
      if (Pos >= Text.size() || (Text[Pos] != '"' && Text[Pos] != '\'')) return false;
      const std::size_t close = Text.find(Text[Pos], Pos + 1);
      if (close == std::string::npos) return false;
      Pos = close + 1;
    }
  }

  const std::string& Text;
  std::size_t Pos = 0;
  std::vector<std::string> Open;
  int Roots = 0;
};

}  // namespace

struct CIrrXmlPull::Impl {
  irr::io::IrrXMLReader* Reader = nullptr;
  ~Impl() { delete Reader; }
};

bool CIrrXmlPull::CheckDocument(const std::string& bytes) { return DocumentCheck(bytes).Run(); }

CIrrXmlPull::CIrrXmlPull(const std::string& bytes) : Parser(std::make_unique<Impl>()) {
  if (!CheckDocument(bytes)) return;
  MemoryCallback callback(bytes);
  Parser->Reader = irr::io::createIrrXMLReader(&callback, false);
}

CIrrXmlPull::~CIrrXmlPull() = default;

bool CIrrXmlPull::IsValid() const { return Parser->Reader != nullptr; }

bool CIrrXmlPull::Read() { return Parser->Reader != nullptr && Parser->Reader->read(); }

CIrrXmlPull::Node CIrrXmlPull::GetNodeType() const {
  switch (Parser->Reader->getNodeType()) {
    case irr::io::EXN_ELEMENT:
      return NODE_ELEMENT;
    case irr::io::EXN_ELEMENT_END:
      return NODE_ELEMENT_END;
    case irr::io::EXN_TEXT:
      return NODE_TEXT;
    case irr::io::EXN_NONE:
      return NODE_NONE;
    default:
      return NODE_OTHER;
  }
}

const char* CIrrXmlPull::GetNodeName() const { return Safe(Parser->Reader->getNodeName()); }
const char* CIrrXmlPull::GetNodeData() const { return Safe(Parser->Reader->getNodeData()); }
bool CIrrXmlPull::IsEmptyElement() const { return Parser->Reader->isEmptyElement(); }
int CIrrXmlPull::GetAttributeCount() const { return static_cast<int>(Parser->Reader->getAttributeCount()); }
const char* CIrrXmlPull::GetAttributeName(int index) const { return Safe(Parser->Reader->getAttributeName(index)); }
const char* CIrrXmlPull::GetAttributeValue(int index) const { return Safe(Parser->Reader->getAttributeValue(index)); }
