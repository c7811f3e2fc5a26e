// Base of every SAX2 handler that reads one of the configurator's XML files: carries the data container
// to fill and a language filter, and turns attribute texts into numbers, flags, lower-case names and
// status records. Every callback a derived handler does not override keeps the default handler's
// behaviour, so a file that is not well-formed ends the parse with the parser's exception.
#pragma once

#include <string>
#include <string_view>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "configurator/catalogue/records/status_entry.h"

class CDataContainer;

// A name as the parser hands it, compared with a lower-case ASCII word in any letter case (only A to Z fold,
// as in CParserBase::LowerName) without making a copy. A missing name reads as empty.
class CXmlName {
 public:
  explicit CXmlName(const XMLCh* name) : Name(name != nullptr ? name : u"") {}
  bool operator==(std::string_view lower) const {
    const XMLCh* p = Name;
    for (const char expected : lower) {
      XMLCh ch = *p++;
      if (ch >= u'A' && ch <= u'Z') ch = static_cast<XMLCh>(ch - u'A' + u'a');
      if (ch != static_cast<unsigned char>(expected)) return false;
    }
    return *p == 0;
  }

 private:
  const XMLCh* Name;
};

// An attribute value as the parser hands it. The wide text is made only when asked for (into a text reused
// for the next value, so a caller that keeps it copies it); numbers and comparisons of plain text read the
// parser's characters directly, with the same results as on the wide text.
class CXmlValue {
 public:
  explicit CXmlValue(const XMLCh* text) : Text(text != nullptr ? text : u"") {}
  const std::wstring& Wide() const;
  // CParserBase::ToInt of the wide text.
  int ToInt() const;
  bool operator==(std::wstring_view text) const;

 private:
  const XMLCh* Text;
  mutable bool Converted = false;
};

class CParserBase : public xercesc::DefaultHandler {
 public:
  CParserBase() = default;
  CParserBase(const CParserBase&) = delete;
  CParserBase& operator=(const CParserBase&) = delete;
  // The container is borrowed, never freed here.
  ~CParserBase() override { DataContainer = nullptr; }

  void SetDataContainer(CDataContainer* container) { DataContainer = container; }
  CDataContainer* GetDataContainer() const { return DataContainer; }
  // -1 takes records of every language.
  void SetLanguageFilter(int language) { LanguageFilter = language; }
  int GetLanguageFilter() const { return LanguageFilter; }
  bool AcceptsLanguage(int language) const { return LanguageFilter == -1 || LanguageFilter == language; }

  // Leading white space, an optional sign and the decimal digits up to the first other character; 0
  // without leading digits. Values beyond the type's range stop at its limit.
  static long ToLong(const std::wstring& text);
  static long ToLongA(const std::string& text);
  static int ToInt(const std::wstring& text);
  static int ToIntA(const std::string& text);
  // The longest leading decimal number (fraction and exponent optional), read the same in every
  // locale; 0.0 without one.
  static double ToDouble(const std::string& text);
  // "1", "true" or "yes" in any letter case; nothing is trimmed.
  static bool ToBool(const std::wstring& text);
  // Exactly "true" or "TRUE".
  static bool IsTrue(const std::string& text);
  // Only the letters A to Z change, so names match in any letter case and other bytes stay.
  static std::string ToLowerCopy(const std::string& text);
  static CStatusEntry MakeStatusEntry(const std::wstring& status, const std::wstring& date);

  // The attribute at the index: namespace URI and local name lower-cased, the value as it stands.
  // False, with the three texts unchanged, when the index is not below the attribute count.
  static bool GetAttribute(const xercesc::Attributes& attributes, XMLSize_t index, std::string& uri,
                           std::string& localName, std::string& value);

 protected:
  // An element's or attribute's local name, lower-cased as above; empty for a missing name.
  static std::string LowerName(const XMLCh* name);
  // LowerName into a text the handler reuses for every element, so reading a name allocates nothing; valid
  // until the next call.
  const std::string& ElementName(const XMLCh* name) {
    LowerNameInto(name, Element);
    return Element;
  }
  static std::wstring Wide(const XMLCh* text);
  // Calls take(name, value) per attribute in document order, with the lower-cased local name and the
  // value as wide text. Both texts are reused for the next attribute (and the next element): a caller that
  // keeps one copies it, and take must not start another such walk.
  template <typename Take>
  static void ForEachAttribute(const xercesc::Attributes& attributes, Take take) {
    thread_local std::string name;
    thread_local std::wstring value;
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
      LowerNameInto(attributes.getLocalName(i), name);
      WideInto(attributes.getValue(i), value);
      take(static_cast<const std::string&>(name), static_cast<const std::wstring&>(value));
    }
  }
  // ForEachAttribute for the readers of the large files: take(const CXmlName&, const CXmlValue&) per attribute
  // in document order, with nothing copied or converted unless the reader asks.
  template <typename Take>
  static void ForEachXmlAttribute(const xercesc::Attributes& attributes, Take take) {
    const XMLSize_t count = attributes.getLength();
    for (XMLSize_t i = 0; i < count; ++i) {
      take(CXmlName(attributes.getLocalName(i)), CXmlValue(attributes.getValue(i)));
    }
  }
  static void LowerNameInto(const XMLCh* name, std::string& lower);
  static void WideInto(const XMLCh* text, std::wstring& wide);

 private:
  friend class CXmlValue;

  CDataContainer* DataContainer = nullptr;
  int LanguageFilter = -1;
  std::string Element;
};
