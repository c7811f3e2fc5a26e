// The general catalogue file's vocabulary: settings carry their value in "id" ("value" for the separator)
// and every occurrence applies; record elements build one fresh record each and hand it to its list,
// which keeps the first record of a key.
#include "configurator/catalogue/container/common_handler.h"

#include <string>
#include <unordered_map>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/layout_entry.h"

namespace {

using Apply = void (*)(CDataContainer&, const std::wstring&);

template <void (CDataContainer::*Set)(int)>
void Integer(CDataContainer& container, const std::wstring& value) {
  (container.*Set)(CParserBase::ToInt(value));
}

template <void (CDataContainer::*Set)(bool)>
void Flag(CDataContainer& container, const std::wstring& value) {
  (container.*Set)(CParserBase::ToBool(value));
}

// Only the number 1 counts: "true" is off for these settings.
template <void (CDataContainer::*Set)(bool)>
void OneFlag(CDataContainer& container, const std::wstring& value) {
  (container.*Set)(CParserBase::ToInt(value) == 1);
}

template <void (CDataContainer::*Set)(const std::wstring&)>
void Text(CDataContainer& container, const std::wstring& value) {
  (container.*Set)(value);
}

void MasterId(CDataContainer& container, const std::wstring& value) {
  const int id = CParserBase::ToInt(value);
  container.SetMasterId(id);
  container.SetMasterLanguage(id);
}

// The named choices compare with case, unlike the element names.
void ArticleListMode(CDataContainer& container, const std::wstring& value) {
  container.SetArticleListMode(value == L"small" ? 1 : value == L"large" ? 2 : 0);
}

void ListSelectionAppearance(CDataContainer& container, const std::wstring& value) {
  container.SetListSelectionAppearance(value == L"browse" ? 2 : value == L"combo" ? 1 : 0);
}

void SkinByName(CDataContainer& container, const std::wstring& value) { container.SetSkinByName(value); }
void ThemeByName(CDataContainer& container, const std::wstring& value) { container.SetThemeByName(value); }
void VisualCombos(CDataContainer& container, const std::wstring& value) {
  container.SetVisualCombos(CParserBase::ToBool(value));
}

using C = CDataContainer;

const std::unordered_map<std::string, Apply>& Settings() {
  static const std::unordered_map<std::string, Apply> settings = {
      {"masterid", &MasterId},
      {"separator", &Text<&C::SetSeparator>},
      {"largeartikelprevwidth", &Integer<&C::SetLargeArtikelPrevWidth>},
      {"largeartikelprevheight", &Integer<&C::SetLargeArtikelPrevHeight>},
      {"smallartikelprevwidth", &Integer<&C::SetSmallArtikelPrevWidth>},
      {"smallartikelprevheight", &Integer<&C::SetSmallArtikelPrevHeight>},
      {"pgprevwidth", &Integer<&C::SetPgPrevWidth>},
      {"pgprevheight", &Integer<&C::SetPgPrevHeight>},
      {"version", &Text<&C::SetVersion>},
      {"pricefile", &Text<&C::SetPriceFile>},
      {"priceformat", &Integer<&C::SetPriceFormatFromCatalogue>},
      {"currency", &Text<&C::SetCurrency>},
      {"hasprices", &OneFlag<&C::SetHasPrices>},
      {"bom", &Integer<&C::SetBomFromCatalogue>},
      {"defaultlength", &Text<&C::SetDefaultLength>},
      {"defaultweight", &Text<&C::SetDefaultWeight>},
      {"hasownformat", &OneFlag<&C::SetHasOwnFormat>},
      {"formatdefaultname", &Text<&C::SetFormatDefaultName>},
      {"formatextension", &Text<&C::SetFormatExtension>},
      {"hasminquantity", &OneFlag<&C::SetHasMinQuantity>},
      {"filefield", &Text<&C::SetFileField>},
      {"isexterneditable", &Flag<&C::SetIsExternEditable>},
      {"browsegroups", &Flag<&C::SetBrowseGroups>},
      {"visualcombos", &VisualCombos},
      {"isrestartneeded", &Flag<&C::SetIsRestartNeeded>},
      {"datacontainer", &Integer<&C::SetDataContainerFromCatalogue>},
      {"visualcomboswidth", &Integer<&C::SetVisualCombosWidth>},
      {"visualcombosheight", &Integer<&C::SetVisualCombosHeight>},
      {"usedetails", &Flag<&C::SetUseDetails>},
      {"hasadditionals", &Flag<&C::SetHasAdditionals>},
      {"visualcomboscolumns", &Integer<&C::SetVisualCombosColumns>},
      {"configureintegeronly", &Flag<&C::SetConfigureIntegerOnly>},
      {"extcat", &Text<&C::SetExtCat>},
      {"cadaskforbom", &Flag<&C::SetCadAskForBom>},
      {"askbomdisclaimer", &Flag<&C::SetAskBomDisclaimer>},
      {"formatdefaultattrib", &Text<&C::SetFormatDefaultAttrib>},
      {"bomexporttxt", &Flag<&C::SetBomExportTxt>},
      {"hassinglearticleview", &Flag<&C::SetHasSingleArticleView>},
      {"infoview", &Flag<&C::SetDisplayInfoView>},
      {"preview2dmode", &Integer<&C::SetPreview2DModeFlag>},
      {"displayinfoview", &Flag<&C::SetDisplayInfoView>},
      {"articlelistmode", &ArticleListMode},
      {"listselectionappearance", &ListSelectionAppearance},
      {"leftdockwidth", &Integer<&C::SetLeftDockWidth>},
      {"listselectionpagesize", &Integer<&C::SetListSelectionPageSize>},
      {"bomtemplateoffline", &Text<&C::SetBomTemplateOffline>},
      {"bomtemplateofflineimplementation", &Integer<&C::SetBomTemplateOfflineImplementation>},
      {"internalcustomerid", &Text<&C::SetInternalCustomerId>},
      {"displayproductgroups", &Flag<&C::SetDisplayProductGroups>},
      {"displayarticlelist", &Flag<&C::SetDisplayArticleList>},
      {"displaysearch", &Flag<&C::SetDisplaySearch>},
      {"displaysplash", &Flag<&C::SetDisplaySplash>},
      {"displaydimensionaldrawing", &Flag<&C::SetDisplayDimensionalDrawing>},
      {"displaybomicons", &Flag<&C::SetDisplayBomIcons>},
      {"displayconfigsavable", &Flag<&C::SetDisplayConfigSavable>},
      {"displayhelp", &Flag<&C::SetDisplayHelp>},
      {"displayeula", &Flag<&C::SetDisplayEula>},
      {"pagesizeoffline", &Integer<&C::SetPageSizeOffline>},
      {"pagesizeonline", &Integer<&C::SetPageSizeOnline>},
      {"skin", &SkinByName},
      {"theme", &ThemeByName},
      {"defaultemail", &Text<&C::SetDefaultEmail>},
      {"helpfile", &Text<&C::SetHelpFile>},
      {"displayconfigerror", &Flag<&C::SetDisplayConfigError>},
      {"trimsearch", &Flag<&C::SetTrimSearch>},
      {"displayordersettings", &Flag<&C::SetDisplayOrderSettings>},
      {"displaypricesettings", &Flag<&C::SetDisplayPriceSettings>},
      {"startmodel", &Text<&C::SetStartModel>},
      {"displaylumoproducts", &Flag<&C::SetDisplayLumoProducts>},
      {"lumoproductspath", &Text<&C::SetLumoProductsPath>},
      {"lumoproductsoutputpath", &Text<&C::SetLumoProductsOutputPath>},
  };
  return settings;
}

}  // namespace

void CCommonHandler::startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                                  const xercesc::Attributes& attrs) {
  CDataContainer* container = GetDataContainer();
  if (container == nullptr) return;
  const std::string& element = ElementName(localname);

  if (element == "gui_texte") {
    CGUIEntry entry;
    ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
      if (name == "ressourcenid")
        entry.SetRessourcenId(value);
      else if (name == "kommentar")
        entry.SetKommentar(value);
    });
    container->AddGUIEntry(&entry, true);
  } else if (element == "gui_sprachtexte") {
    CGUILanguageEntry entry;
    ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
      if (name == "ressourcenid")
        entry.SetRessourcenId(value);
      else if (name == "sprache")
        entry.SetSprache(ToInt(value));
      else if (name == "text")
        entry.SetText(value);
    });
    if (AcceptsLanguage(entry.GetSprache())) container->AddGUILanguageEntry(entry, true);
  } else if (element == "typen") {
    CBaseType type;
    ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
      if (name == "typid")
        type.SetTypId(ToInt(value));
      else if (name == "bereich")
        type.SetBereich(value);
      else if (name == "bemerkung")
        type.SetBemerkung(value);
      else if (name == "loeschbar")
        type.SetLoeschbar(ToBool(value));
      else if (name == "ressourcenid")
        type.SetRessourcenId(value);
      else if (name == "posea")
        type.SetPosEa(ToInt(value));
      else if (name == "posla")
        type.SetPosLa(ToInt(value));
      else if (name == "posbom")
        type.SetPosBom(ToInt(value));
      else if (name == "alignea")
        type.SetAlignEa(ConvertAlignment(ToInt(value)));
      else if (name == "alignla")
        type.SetAlignLa(ConvertAlignment(ToInt(value)));
      else if (name == "alignbom")
        type.SetAlignBom(ConvertAlignment(ToInt(value)));
      else if (name == "isnumeric")
        type.SetIsNumeric(ToBool(value));
      else if (name == "searchable")
        type.SetSearchable(ToBool(value));
    });
    container->AddBaseType(&type, true);
  } else if (element == "einheit") {
    CBaseUnit unit;
    ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
      if (name == "eid")
        unit.SetEid(ToInt(value));
      else if (name == "etext")
        unit.SetEText(value);
      else if (name == "bemerkung")
        unit.SetBemerkung(value);
      else if (name == "loeschbar")
        unit.SetLoeschbar(ToBool(value));
    });
    container->AddBaseUnit(&unit, true);
  } else if (element == "sprachen") {
    // Handed on after all attributes, so "name" before "id" still gets its number.
    CLanguageEntry language;
    bool named = false;
    ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
      if (name == "id")
        language.Id = ToInt(value);
      else if (name == "name") {
        language.Name = value;
        named = true;
      }
    });
    if (named) container->AddLanguageEntry(&language, true);
  } else if (element == "filename") {
    CFilenameGenEntry part;
    ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
      if (name == "value")
        part.SetValue(value);
      else if (name == "pos")
        part.SetPos(ToInt(value));
      else if (name == "type")
        part.SetTypeText(value);
    });
    container->AddFilenameGenEntry(&part, true);
  } else if (element == "formdata") {
    if (attrs.getLength() == 0 || container->GetFormDataList() == nullptr) return;
    CFormDataEntry field;
    CLayoutEntry& address = field.GetAddressLayout();
    CLayoutEntry& order = field.GetOrderLayout();
    ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
      if (name == "entryfield")
        field.SetEntryField(value);
      else if (name == "ressourcenid")
        field.SetRessourcenId(value);
      else if (name == "ressourcenrequiredid")
        field.SetRessourcenRequiredId(value);
      else if (name == "ressourcenhintid")
        field.SetRessourcenHintId(value);
      // The address position is spelt like its siblings.
      else if (name == "adressposition")
        address.SetPosition(ToInt(value));
      else if (name == "adressrequired")
        address.SetRequired(ToBool(value));
      else if (name == "adressvisible")
        address.SetVisible(ToBool(value));
      else if (name == "adressalignment")
        address.SetAlignmentChecked(ToInt(value));
      else if (name == "orderposition")
        order.SetPosition(ToInt(value));
      else if (name == "orderrequired")
        order.SetRequired(ToBool(value));
      else if (name == "ordervisible")
        order.SetVisible(ToBool(value));
      else if (name == "orderalignment")
        order.SetAlignmentChecked(ToInt(value));
    });
    container->GetFormDataList()->Add(&field);
  } else if (element == "country") {
    CCountryEntry country;
    ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
      if (name == "id")
        country.SetId(value);
      else if (name == "name")
        country.SetName(value);
    });
    if (country.IsValid() && container->GetCountryList() != nullptr) container->GetCountryList()->Add(&country);
  } else {
    const auto setting = Settings().find(element);
    if (setting == Settings().end()) return;
    const char* valueName = element == "separator" ? "value" : "id";
    ForEachAttribute(attrs, [&](const std::string& name, const std::wstring& value) {
      if (name == valueName) setting->second(*container, value);
    });
  }
}
