// The article file's elements: artikel, artikelattribute, artikelsprachattribute, group and groupentry.
#include "configurator/catalogue/container/articles_handler.h"

#include <utility>

#include "configurator/catalogue/container/data_container.h"

namespace {

// Fills the fields the two attribute elements share; `language` is only called for the language form. The
// number of the article being read and values seen before are shared, not copied.
template <typename Record, typename Language>
void ReadAttribute(Record& record, const CXmlName& name, const CXmlValue& value, const CSharedText& current,
                   CSharedTextPool& values, Language language) {
  if (name == "artikelnr") {
    if (value == current.Get())
      record.SetArtikelNr(current);
    else
      record.SetArtikelNr(value.Wide());
  } else if (name == "typid")
    record.SetTypId(value.ToInt());
  else if (name == "wert")
    record.SetWert(values.Intern(value.Wide()));
  else if (name == "einheit")
    record.SetEinheit(value.ToInt());
  else if (name == "spracheid")
    language(value.ToInt());
}

}  // namespace

void CArticlesHandler::startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                                    const xercesc::Attributes& attrs) {
  CDataContainer* container = GetDataContainer();
  if (container == nullptr) return;
  const CXmlName element(localname);
  if (element == "artikel") {
    StartArticle(attrs);
  } else if (element == "artikelsprachattribute") {
    CArticleLanguageAttribute attribute;
    ForEachXmlAttribute(attrs, [&](const CXmlName& name, const CXmlValue& value) {
      ReadAttribute(attribute, name, value, CurrentNumber, Values,
                    [&](int language) { attribute.SetSpracheId(language); });
    });
    // The article refuses a record that carries another article's number when it is stored.
    if (CurrentArticle != nullptr)
      LanguageAttributes.push_back(std::move(attribute));
    else
      container->AddArticleLanguageAttribute(&attribute, true);
  } else if (element == "artikelattribute") {
    CArticleAttribute attribute;
    ForEachXmlAttribute(attrs, [&](const CXmlName& name, const CXmlValue& value) {
      if (name != "spracheid") ReadAttribute(attribute, name, value, CurrentNumber, Values, [](int) {});
    });
    if (CurrentArticle != nullptr)
      Attributes.push_back(std::move(attribute));
    else
      container->AddArticleAttribute(&attribute, true);
  } else if (element == "group") {
    CReference group;
    ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
      if (name == "gruppenid") group.SetGruppenId(value);
    });
    container->AddReference(&group, true);
  } else if (element == "groupentry") {
    CReferenceEntry entry;
    ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
      if (name == "gruppenid")
        entry.SetGruppenId(value);
      else if (name == "artikelnr")
        entry.SetArtikelNr(value);
      else if (name == "vater")
        entry.SetVater(value);
      else if (name == "menge")
        entry.SetMenge(ToInt(value));
    });
    container->AddReferenceEntry(entry, true);
  }
}

void CArticlesHandler::endElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const) {
  if (CXmlName(localname) == "artikel") {
    StoreAttributes();
    CurrentArticle = nullptr;
    CurrentNumber = CSharedText();
  }
}

void CArticlesHandler::fatalError(const xercesc::SAXParseException& error) {
  StoreAttributes();
  CParserBase::fatalError(error);
}

void CArticlesHandler::StoreAttributes() {
  if (CurrentArticle != nullptr && (!Attributes.empty() || !LanguageAttributes.empty())) {
    // A catalogue with prices gives each article one more plain attribute when its price file is read.
    const CDataContainer* container = GetDataContainer();
    const std::size_t priceRoom = container != nullptr && container->GetHasPrices() && !Attributes.empty() ? 1 : 0;
    CurrentArticle->ReserveAttributes(Attributes.size() + priceRoom, LanguageAttributes.size());
    for (CArticleAttribute& attribute : Attributes) CurrentArticle->AddAttribute(&attribute, true);
    for (CArticleLanguageAttribute& attribute : LanguageAttributes)
      CurrentArticle->AddLanguageAttribute(&attribute, true);
  }
  Attributes.clear();
  LanguageAttributes.clear();
}

void CArticlesHandler::StartArticle(const xercesc::Attributes& attrs) {
  // An article inside another: what was read so far belongs to the outer one.
  StoreAttributes();
  CArticle article;
  std::wstring status;
  ForEachXmlAttribute(attrs, [&](const CXmlName& name, const CXmlValue& value) {
    if (name == "artikelnr")
      article.SetArtikelNr(GetDataContainer()->GetArticleNumbers().Intern(value.Wide()));
    else if (name == "ean")
      article.SetEan(value.Wide());
    else if (name == "aktiv")
      article.SetAktiv(ToBool(value.Wide()));
    else if (name == "mengeeinheit")
      article.SetMengeEinheit(value.ToInt());
    else if (name == "berechnungsart")
      article.SetBerechnungsart(value.ToInt());
    else if (name == "eid")
      article.SetEid(value.ToInt());
    else if (name == "status")
      status = value.Wide();
    // The date takes the status read so far: a status after it is not seen.
    else if (name == "datum")
      article.SetStatus(CStatusEntry(status, Values.Intern(value.Wide())));
  });
  if (CArticle* stored = GetDataContainer()->StoreArticle(std::move(article), true)) {
    CurrentArticle = stored;
    CurrentNumber = stored->GetSharedArtikelNr();
  }
}
