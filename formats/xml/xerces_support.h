// What every use of Xerces-C here shares: one set-up per process, the safe reader settings, and text
// between the application's wide strings and Xerces' UTF-16.
#pragma once

#include <string>
#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class SAX2XMLReader;
class XercesDOMParser;
class SecurityManager;
class EntityResolver;
XERCES_CPP_NAMESPACE_END

namespace xerces_support {

// Sets Xerces up once for the process; false when that failed. It is never torn down, since other
// parts of the program may still hold Xerces objects when one part is done.
bool Initialise();

// Refuses outside DTDs and entities and limits entity expansion on a reader or a DOM parser. The
// security manager and resolver must live as long as the parse.
void MakeSafe(XERCES_CPP_NAMESPACE::SAX2XMLReader& reader, XERCES_CPP_NAMESPACE::SecurityManager& security,
              XERCES_CPP_NAMESPACE::EntityResolver& resolver);
void MakeSafe(XERCES_CPP_NAMESPACE::XercesDOMParser& parser, XERCES_CPP_NAMESPACE::SecurityManager& security,
              XERCES_CPP_NAMESPACE::EntityResolver& resolver);

// Gives every external entity and DTD an empty text.
XERCES_CPP_NAMESPACE::EntityResolver& NoExternalEntities();

std::u16string ToXml(const std::wstring& text);
std::u16string Utf8ToXml(const std::string& text);
std::wstring FromXml(const XMLCh* text);

}  // namespace xerces_support
