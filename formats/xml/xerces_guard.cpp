// The entity and depth refusals shared by every Xerces-C parse.
#include "formats/xml/xerces_guard.h"

#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

using namespace xercesc;

namespace xerces_support {
namespace {

constexpr char16_t kEntityRefused[] = u"entity declarations are not accepted in this file";
// The limit is spelled out in the text, so this has to change together with kMaxElementDepth.
constexpr char16_t kTooDeep[] = u"elements are nested more than 256 levels deep";

// Hands the refusal to the error handler as a fatal error; a handler that does not throw still ends
// the parse.
[[noreturn]] void Throw(const SAXParseException& refusal, ErrorHandler* errors) {
  if (errors != nullptr) errors->fatalError(refusal);
  // Reached with no handler or one that returned. The exception is a copy, so the temporary built
  // by the caller may go.
  throw refusal;
}

}  // namespace

// ContentHandler is abstract, so m_content refers to the caller's object, which has to outlive the
// guard's use.
SaxGuard::SaxGuard(ContentHandler& content, ErrorHandler* errors) : m_content(content), m_errors(errors) {}

void SaxGuard::Refuse(const char16_t* message) {
  // With a locator the refusal carries the place in the document. Throw does not return, so the
  // next line runs only without one, and then reports line and column 0.
  if (m_locator != nullptr) Throw(SAXParseException(message, *m_locator), m_errors);
  Throw(SAXParseException(message, nullptr, nullptr, 0, 0), m_errors);
}

// From here to skippedEntity each event is handed on with its arguments unchanged; four of them
// also keep the depth or the locator up to date.
void SaxGuard::characters(const XMLCh* const chars, const XMLSize_t length) { m_content.characters(chars, length); }
void SaxGuard::endDocument() { m_content.endDocument(); }
void SaxGuard::endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) {
  if (m_depth > 0) --m_depth;
  m_content.endElement(uri, localname, qname);
}
void SaxGuard::ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) {
  m_content.ignorableWhitespace(chars, length);
}
void SaxGuard::processingInstruction(const XMLCh* const target, const XMLCh* const data) {
  m_content.processingInstruction(target, data);
}
void SaxGuard::setDocumentLocator(const Locator* const locator) {
  m_locator = locator;
  m_content.setDocumentLocator(locator);
}
void SaxGuard::startDocument() {
  // A parse ended by an exception leaves its open elements counted, so each document starts again
  // from zero.
  m_depth = 0;
  m_content.startDocument();
}
void SaxGuard::startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                            const Attributes& attrs) {
  // The new element is counted before the test: the 256th level passes, and the 257th is refused
  // before the content handler sees it.
  if (++m_depth > kMaxElementDepth) Refuse(kTooDeep);
  m_content.startElement(uri, localname, qname, attrs);
}
void SaxGuard::startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) {
  m_content.startPrefixMapping(prefix, uri);
}
void SaxGuard::endPrefixMapping(const XMLCh* const prefix) { m_content.endPrefixMapping(prefix); }
void SaxGuard::skippedEntity(const XMLCh* const name) { m_content.skippedEntity(name); }

// Refusing at the declaration means that no later reference can expand the entity, however small
// its text is.
void SaxGuard::internalEntityDecl(const XMLCh* const, const XMLCh* const) { Refuse(kEntityRefused); }

void GuardedDOMParser::Refuse(const char16_t* message) {
  // No locator is handed to this class, so the position comes from the scanner at the moment of
  // the refusal.
  const Locator* locator = getScanner() != nullptr ? getScanner()->getLocator() : nullptr;
  if (locator != nullptr) Throw(SAXParseException(message, *locator), getErrorHandler());
  Throw(SAXParseException(message, nullptr, nullptr, 0, 0), getErrorHandler());
}

void GuardedDOMParser::startElement(const XMLElementDecl& elemDecl, const unsigned int urlId,
                                    const XMLCh* const elemPrefix, const RefVectorOf<XMLAttr>& attrList,
                                    const XMLSize_t attrCount, const bool isEmpty, const bool isRoot) {
  // An empty element gets no end event, so only elements with content count as open.
  if (isRoot) m_depth = 0;
  // Tested before the base class builds a node, and for empty elements as well: with m_depth at
  // 255 the element passes, at 256 it is refused.
  if (m_depth + 1 > kMaxElementDepth) Refuse(kTooDeep);
  if (!isEmpty) ++m_depth;
  XercesDOMParser::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
}

void GuardedDOMParser::endElement(const XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
                                  const XMLCh* const elemPrefix) {
  if (m_depth > 0) --m_depth;
  XercesDOMParser::endElement(elemDecl, urlId, isRoot, elemPrefix);
}

void GuardedDOMParser::entityDecl(const DTDEntityDecl& entityDecl, const bool isPEDecl, const bool isIgnored) {
  // isPEDecl is not looked at, so internal parameter entities are refused like general ones. An
  // external declaration goes on to the base class.
  if (!entityDecl.isExternal()) Refuse(kEntityRefused);
  XercesDOMParser::entityDecl(entityDecl, isPEDecl, isIgnored);
}

}  // namespace xerces_support
