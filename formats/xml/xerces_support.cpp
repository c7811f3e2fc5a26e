// Shared Xerces-C set-up and text conversion.
#include "formats/xml/xerces_support.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "platform/text_codec.h"

using namespace xercesc;

namespace xerces_support {
namespace {

// Far above what any of our files declares, far below what a "billion laughs" file asks for.
constexpr XMLSize_t kEntityExpansionLimit = 10000;

class EmptyEntities : public EntityResolver {
 public:
  InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override {
    static const XMLByte nothing[] = {0};
    return new MemBufInputSource(nothing, 0, u"", false);
  }
};

}  // namespace

bool Initialise() {
  static const bool initialised = [] {
    try {
      XMLPlatformUtils::Initialize();
      return true;
    } catch (...) {
      return false;
    }
  }();
  return initialised;
}

EntityResolver& NoExternalEntities() {
  static EmptyEntities resolver;
  return resolver;
}

void MakeSafe(SAX2XMLReader& reader, SecurityManager& security, EntityResolver& resolver) {
  security.setEntityExpansionLimit(kEntityExpansionLimit);
  reader.setFeature(XMLUni::fgSAX2CoreValidation, false);
  reader.setFeature(XMLUni::fgXercesLoadExternalDTD, false);
  reader.setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
  reader.setProperty(XMLUni::fgXercesSecurityManager, &security);
  reader.setEntityResolver(&resolver);
}

void MakeSafe(XercesDOMParser& parser, SecurityManager& security, EntityResolver& resolver) {
  security.setEntityExpansionLimit(kEntityExpansionLimit);
  parser.setValidationScheme(XercesDOMParser::Val_Never);
  parser.setLoadExternalDTD(false);
  parser.setDisableDefaultEntityResolution(true);
  parser.setCreateEntityReferenceNodes(false);
  parser.setSecurityManager(&security);
  parser.setEntityResolver(&resolver);
}

std::u16string ToXml(const std::wstring& text) { return platform::wide_to_utf16(text); }

std::u16string Utf8ToXml(const std::string& text) { return platform::utf8_to_utf16(text); }

std::wstring FromXml(const XMLCh* text) {
  return text == nullptr ? std::wstring() : platform::utf16_to_wide(std::u16string_view(text));
}

}  // namespace xerces_support
