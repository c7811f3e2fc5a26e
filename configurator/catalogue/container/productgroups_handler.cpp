// The product-group file's three elements: produktgruppe, pg_sprache and artikeleinordnung.
#include "configurator/catalogue/container/productgroups_handler.h"

#include <string>

#include "configurator/catalogue/container/data_container.h"

void CProductgroupsHandler::startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                                         const xercesc::Attributes& attrs) {
  if (GetDataContainer() == nullptr) return;
  const CXmlName element(localname);
  if (element == "produktgruppe")
    StartGroup(attrs);
  else if (element == "pg_sprache")
    StartLanguage(attrs);
  else if (element == "artikeleinordnung")
    StartPlacement(attrs);
}

void CProductgroupsHandler::endElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const) {
  const CXmlName element(localname);
  if (element == "produktgruppe") {
    CurrentGroup.reset();
    CurrentLanguage.reset();
  } else if (element == "pg_sprache") {
    CurrentLanguage.reset();
  }
}

void CProductgroupsHandler::StartGroup(const xercesc::Attributes& attrs) {
  CProductgroup group;
  std::wstring status;
  ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
    if (name == "pgid")
      group.SetPgId(ToInt(value));
    else if (name == "aktiv")
      group.SetAktiv(ToBool(value));
    else if (name == "vater")
      group.SetVater(ToInt(value));
    else if (name == "kind")
      group.SetKind(ToBool(value));
    else if (name == "reihenfolge")
      group.SetReihenfolge(ToInt(value));
    else if (name == "icons")
      group.SetIcons(value);
    else if (name == "infopic")
      group.SetInfoPic(value);
    else if (name == "infopic2")
      group.SetInfoPic2(value);
    else if (name == "status")
      status = value;
    // The date takes the status read so far: a status after it is not seen.
    else if (name == "datum")
      group.SetStatus(MakeStatusEntry(status, value));
  });
  if (GetDataContainer()->AddProductgroup(&group, true)) CurrentGroup = group.GetPgId();
}

void CProductgroupsHandler::StartLanguage(const xercesc::Attributes& attrs) {
  CProductgroupLanguage text;
  ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
    if (name == "pgid")
      text.SetPgId(ToInt(value));
    else if (name == "sprache")
      text.SetSprache(ToInt(value));
    else if (name == "bezeichung" || name == "bezeichnung")
      text.SetBezeichnung(value);
    else if (name == "typid")
      text.SetTypId(ToInt(value));
    else if (name == "trelvaneparameter")
      text.SetTrelvaneParameter(value);
    else if (name == "trelvanemodel")
      text.SetTrelvaneModel(value);
    else if (name == "infopic")
      text.SetInfoPic(value);
    else if (name == "infopic2")
      text.SetInfoPic2(value);
    else if (name == "displaymode")
      text.SetDisplayMode(ToInt(value));
  });
  if (!AcceptsLanguage(text.GetSprache())) return;
  CProductgroupList* groups = GetDataContainer()->GetProductgroupList();
  CProductgroup* group = CurrentGroup && groups != nullptr ? groups->FindByPgId(*CurrentGroup) : nullptr;
  if (group == nullptr) {
    // Outside any group a text always goes to the group its own id names.
    GetDataContainer()->AddProductgroupLanguage(text, true);
    return;
  }
  if (group->AddLanguage(text, true)) CurrentLanguage = text.GetSprache();
}

void CProductgroupsHandler::StartPlacement(const xercesc::Attributes& attrs) {
  CProductgroupArtikelEntry placement;
  ForEachXmlAttribute(attrs, [&](const CXmlName& name, const CXmlValue& value) {
    if (name == "artikelnr")
      placement.SetArtikelNr(GetDataContainer()->GetArticleNumbers().Intern(value.Wide()));
    else if (name == "pgid")
      placement.SetPgId(value.ToInt());
    else if (name == "sprache")
      placement.SetSprache(value.ToInt());
    else if (name == "pos")
      placement.SetPos(value.ToInt());
  });
  if (!AcceptsLanguage(placement.GetSprache())) return;
  CProductgroupList* groups = GetDataContainer()->GetProductgroupList();
  CProductgroup* group =
      CurrentGroup && CurrentLanguage && groups != nullptr ? groups->FindByPgId(*CurrentGroup) : nullptr;
  CProductgroupLanguageList* texts = group != nullptr ? group->GetLanguageList() : nullptr;
  CProductgroupLanguage* text = texts != nullptr ? texts->FindBySprache(*CurrentLanguage, *CurrentGroup) : nullptr;
  // Within a text only the language has to match: the placement's own group id is kept as written.
  if (text != nullptr)
    text->AddArtikelEntry(placement, true);
  else
    GetDataContainer()->AddProductgroupArtikelEntry(placement, true);
}
