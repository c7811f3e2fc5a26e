// Settings file over the Xerces DOM: parsed with the safe reader settings, written UTF-8 through a
// temporary file and a rename, mode 0600 (it holds customer and company data). Below the user's
// configuration folder nothing is read, written or moved aside through a linked folder.
#include "configurator/services/settings_document.h"

#include <cstdio>
#include <filesystem>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include "configurator/services/vep_log_util.h"
#include "formats/xml/xerces_guard.h"
#include "formats/xml/xerces_support.h"
#include "platform/text_conversion.h"
#include "platform/user_file.h"

using namespace xercesc;
namespace fs = std::filesystem;

namespace {

constexpr char16_t kRoot[] = u"Settings";
constexpr char16_t kKind[] = u"type";
constexpr char16_t kValue[] = u"value";

DOMImplementation* Implementation() { return DOMImplementationRegistry::getDOMImplementation(u"LS"); }

DOMDocument* EmptyDocument() { return Implementation()->createDocument(nullptr, kRoot, nullptr); }

DOMElement* ChildElement(const DOMElement* parent, const std::u16string& name) {
  for (DOMElement* child = parent->getFirstElementChild(); child; child = child->getNextElementSibling()) {
    if (name == child->getTagName()) return child;
  }
  return nullptr;
}

bool IsXmlName(const std::wstring& name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const wchar_t ch = name[i];
    const bool letter = (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || ch == L'_';
    const bool other = (ch >= L'0' && ch <= L'9') || ch == L'-' || ch == L'.';
    if (!letter && !(i > 0 && other)) return false;
  }
  return true;
}

enum class ReadOutcome { Read, Missing, Unreadable };

// The whole file, if it is a regular file of acceptable size. A FIFO or device at the path cannot hang
// the program.
ReadOutcome ReadSettingsFile(const platform::user_file& file, std::string& text) {
  switch (file.read(CSettingsDocument::kMaxFileSize, text)) {
    case platform::file_read::read:
      return ReadOutcome::Read;
    case platform::file_read::missing:
      return ReadOutcome::Missing;
    default:
      return ReadOutcome::Unreadable;
  }
}

// A folder below the user's folder that is a link is said once, whether the file is read or written first.
void SayLinkedFolder(const platform::user_file& file, const fs::path& link) {
  platform::say_once(
      "ORU_CAD: The user settings " + platform::shown_path(file.path()) + " are not kept: " +
      platform::user_file_outcome(platform::user_file_outcome::linked_folder, link).reason(file.kind(), file.path()) +
      ".");
}

// Keeps what the user had, so that a fix by hand remains possible: a content that was read goes to
// "<name>.bad" through the programs' one writer (the next save replaces the settings file itself); what could
// not be read at all (a FIFO, a file too large or closed to the program) has no content to copy and is moved
// aside as it is.
void KeepAside(const std::string& path, const std::string* content) {
  const std::string kept = path + ".bad";
  bool keptAside = false;
  if (content != nullptr) {
    const platform::user_file file = platform::user_file::at(kept);
    const platform::user_file_outcome written = file.write(*content, platform::private_mode{0600});
    keptAside = static_cast<bool>(written);
    // A failed write may leave a copy of what the file held before, which only its reason names.
    if (written.what == platform::user_file_outcome::failed)
      platform::say_once("ORU_CAD: The user settings " + platform::shown_path(file.path()) +
                         " are not written: " + written.reason(file.kind(), file.path()) + ".");
  } else {
    keptAside = std::rename(path.c_str(), kept.c_str()) == 0;
  }
  if (keptAside)
    GetRootLogger()->Warning(L"The settings file \"" + ToWide(path) + L"\" could not be read; it is kept as \"" +
                             ToWide(kept) + L"\".");
  else
    GetRootLogger()->Warning(L"The settings file \"" + ToWide(path) + L"\" could not be read.");
}

}  // namespace

CSettingsDocument::CSettingsDocument() {
  if (xerces_support::Initialise()) m_document = EmptyDocument();
}

CSettingsDocument::~CSettingsDocument() {
  if (m_document) m_document->release();
}

bool CSettingsDocument::LoadFromFile(const std::string& path) {
  if (!m_document || path.empty()) return false;
  // What lies behind a link was never written here: it is neither read nor moved aside. A settings file
  // that is itself a link is replaced by the next save.
  const platform::user_file file = platform::user_file::at(path);
  if (const fs::path link = file.link_on_the_way(false); !link.empty()) {
    SayLinkedFolder(file, link);
    return false;
  }
  if (!file.link_on_the_way(true).empty()) return false;
  std::string text;
  switch (ReadSettingsFile(file, text)) {
    case ReadOutcome::Missing:
      return false;
    case ReadOutcome::Unreadable:
      KeepAside(path, nullptr);
      return false;
    case ReadOutcome::Read:
      break;
  }
  if (!Parse(text)) {
    KeepAside(path, &text);
    return false;
  }
  return true;
}

bool CSettingsDocument::Parse(const std::string& text) {
  try {
    SecurityManager security;
    xerces_support::GuardedDOMParser parser;
    xerces_support::MakeSafe(parser, security, xerces_support::NoExternalEntities());
    HandlerBase errors;  // throws on a fatal error
    parser.setErrorHandler(&errors);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), u"settings", false);
    parser.parse(source);
    DOMDocument* parsed = parser.adoptDocument();
    if (!parsed) return false;
    if (!parsed->getDocumentElement() || std::u16string(kRoot) != parsed->getDocumentElement()->getTagName()) {
      parsed->release();
      return false;
    }
    m_document->release();
    m_document = parsed;
    return true;
  } catch (...) {
    return false;
  }
}

bool CSettingsDocument::SaveToFile(const std::string& path) const {
  if (!m_document || path.empty()) return false;
  std::string bytes;
  try {
    DOMLSSerializer* serializer = static_cast<DOMImplementationLS*>(Implementation())->createLSSerializer();
    serializer->getDomConfig()->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    DOMLSOutput* output = static_cast<DOMImplementationLS*>(Implementation())->createLSOutput();
    MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    const bool written = serializer->write(m_document, output);
    output->release();
    serializer->release();
    if (!written) return false;
    bytes.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
  } catch (...) {
    return false;
  }
  const platform::user_file file = platform::user_file::at(path);
  const platform::user_file_outcome written = file.write(bytes, platform::private_mode{0600});
  if (written.what == platform::user_file_outcome::linked_folder)
    SayLinkedFolder(file, written.link);
  else if (!written)
    platform::say_once("ORU_CAD: The user settings " + platform::shown_path(file.path()) +
                       " are not written: " + written.reason(file.kind(), file.path()) + ".");
  return static_cast<bool>(written);
}

DOMElement* CSettingsDocument::Section(const std::wstring& name, bool create) const {
  if (!m_document || !IsXmlName(name)) return nullptr;
  DOMElement* root = m_document->getDocumentElement();
  const std::u16string tag = xerces_support::ToXml(name);
  DOMElement* section = ChildElement(root, tag);
  if (!section && create) section = static_cast<DOMElement*>(root->appendChild(m_document->createElement(tag.c_str())));
  return section;
}

std::optional<std::wstring> CSettingsDocument::GetValue(const std::wstring& section, const std::wstring& key) const {
  const DOMElement* node = Section(section, false);
  if (!node || !IsXmlName(key)) return std::nullopt;
  const DOMElement* entry = ChildElement(node, xerces_support::ToXml(key));
  if (!entry || !entry->hasAttribute(kValue)) return std::nullopt;
  return xerces_support::FromXml(entry->getAttribute(kValue));
}

std::vector<std::wstring> CSettingsDocument::GetKeys(const std::wstring& section) const {
  std::vector<std::wstring> keys;
  if (const DOMElement* node = Section(section, false))
    for (const DOMElement* entry = node->getFirstElementChild(); entry; entry = entry->getNextElementSibling())
      keys.push_back(xerces_support::FromXml(entry->getTagName()));
  return keys;
}

void CSettingsDocument::Set(const std::wstring& section, const std::wstring& key, const char16_t* kind,
                            const std::wstring& value) {
  DOMElement* node = Section(section, true);
  if (!node || !IsXmlName(key)) return;
  const std::u16string tag = xerces_support::ToXml(key);
  DOMElement* entry = ChildElement(node, tag);
  if (!entry) entry = static_cast<DOMElement*>(node->appendChild(m_document->createElement(tag.c_str())));
  entry->setAttribute(kKind, kind);
  // XML cannot carry control characters other than tab and line breaks, lone surrogates or U+FFFE/FFFF;
  // they are left out.
  std::wstring kept;
  for (const wchar_t ch : value) {
    const auto code = static_cast<std::uint32_t>(ch);
    const bool control = code < 0x20 && ch != L'\t' && ch != L'\n' && ch != L'\r';
    if (!control && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF && code <= 0x10FFFF)
      kept.push_back(ch);
  }
  entry->setAttribute(kValue, xerces_support::ToXml(kept).c_str());
}

void CSettingsDocument::SetInt(const std::wstring& section, const std::wstring& key, int value) {
  Set(section, key, u"int", std::to_wstring(value));
}

void CSettingsDocument::SetString(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  Set(section, key, u"string", value);
}

void CSettingsDocument::EmptySection(const std::wstring& section) {
  DOMElement* node = Section(section, false);
  if (!node) return;
  while (DOMNode* child = node->getFirstChild()) node->removeChild(child)->release();
}
