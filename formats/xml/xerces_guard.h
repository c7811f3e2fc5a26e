// Limits that every Xerces-C parse here keeps beyond the reader settings: no internal entity
// declarations and no element nesting deeper than kMaxElementDepth. Xerces counts entity expansion in
// references, not bytes, so one declared megabyte referenced a few hundred times asks for gigabytes;
// and its namespace lookups make deep nesting cost the square of the depth. None of our files
// declares entities or nests more than a few levels; a DOCTYPE without entity declarations still reads.
#pragma once

#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax2/ContentHandler.hpp>
#include <xercesc/sax2/DeclHandler.hpp>

namespace xerces_support {

constexpr unsigned kMaxElementDepth = 256;

// Stands between a SAX2 reader and the caller's content handler: passes every event on, and as the
// reader's declaration handler refuses internal entities. A refusal reaches the error handler as a
// fatal error with a message that says why, and ends the parse.
class SaxGuard : public XERCES_CPP_NAMESPACE::ContentHandler, public XERCES_CPP_NAMESPACE::DeclHandler {
 public:
  // Both handlers are borrowed; the error handler may be null.
  SaxGuard(XERCES_CPP_NAMESPACE::ContentHandler& content, XERCES_CPP_NAMESPACE::ErrorHandler* errors);

  void characters(const XMLCh* const chars, const XMLSize_t length) override;
  void endDocument() override;
  void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
  void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override;
  void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;
  void setDocumentLocator(const XERCES_CPP_NAMESPACE::Locator* const locator) override;
  void startDocument() override;
  void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                    const XERCES_CPP_NAMESPACE::Attributes& attrs) override;
  void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) override;
  void endPrefixMapping(const XMLCh* const prefix) override;
  void skippedEntity(const XMLCh* const name) override;

  void elementDecl(const XMLCh* const, const XMLCh* const) override {}
  void attributeDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const, const XMLCh* const,
                     const XMLCh* const) override {}
  void internalEntityDecl(const XMLCh* const name, const XMLCh* const value) override;
  void externalEntityDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {}

 private:
  [[noreturn]] void Refuse(const char16_t* message);

  XERCES_CPP_NAMESPACE::ContentHandler& m_content;
  XERCES_CPP_NAMESPACE::ErrorHandler* m_errors;
  const XERCES_CPP_NAMESPACE::Locator* m_locator = nullptr;
  unsigned m_depth = 0;
};

// A DOM parser with the same two refusals; each ends the parse with a SAXParseException after the
// error handler (if any) has seen it.
class GuardedDOMParser : public XERCES_CPP_NAMESPACE::XercesDOMParser {
 public:
  void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, const unsigned int urlId,
                    const XMLCh* const elemPrefix,
                    const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>& attrList,
                    const XMLSize_t attrCount, const bool isEmpty, const bool isRoot) override;
  void endElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
                  const XMLCh* const elemPrefix) override;
  void entityDecl(const XERCES_CPP_NAMESPACE::DTDEntityDecl& entityDecl, const bool isPEDecl,
                  const bool isIgnored) override;

 private:
  [[noreturn]] void Refuse(const char16_t* message);

  unsigned m_depth = 0;
};

}  // namespace xerces_support
