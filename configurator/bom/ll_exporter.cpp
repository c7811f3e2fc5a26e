// The report engine's exporter of the bill of materials.
#include "configurator/bom/ll_exporter.h"

#include <cstdio>

#include "configurator/bom/bom_display_util.h"
#include "configurator/bom/bom_value_texts.h"
#include "configurator/bom/ll_engine.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/services/safe_format.h"
#include "configurator/services/vep_string_util.h"
#include "configurator/services/vep_utils_mfc.h"
#include "kernel/base/qn_kernel_version.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "platform/write_failure.h"

namespace {

constexpr unsigned kProjectList = 2;
constexpr int kTextType = LL_TEXT;
constexpr int kDrawingType = LL_DRAWING;
constexpr int kBooleanType = LL_BOOLEAN;
constexpr std::size_t kPathCapacity = 2048;

// Neutral company texts for projects printed before the catalogue's texts are defined.
constexpr const wchar_t* kDefaultCompanyAddress = L"Company name\nStreet 1\n12345 Town";
constexpr const wchar_t* kDefaultCommunication = L"Phone: +00 000 000000\nFax: +00 000 000001\nWeb: www.example.com";

std::wstring Fixed2(double value) { return CVepStringUtil::FormatDoubleFixed(value, 2, L""); }

// A value with its unit after a blank; either may be empty.
std::wstring WithUnit(const std::wstring& text, const std::wstring& unit) {
  return text.empty() ? unit : unit.empty() ? text : text + L" " + unit;
}

}  // namespace

CListLabelExporterBase::~CListLabelExporterBase() = default;

void CListLabelExporterBase::DefineAll(bool flag) {
  DefineDefaultVariables(flag);
  DefineTables(flag);
  DefineFieldLabels(flag);
}

int CListLabelExporterBase::MapLanguage(int language) {
  if (language == 50) return -1;
  if (language >= 106 && language <= 108) return 0;
  if (language >= 109 && language <= 112) return 18;
  return 1;
}

bool CListLabelExporterBase::BindEngine() {
  if (!EngineBound) {
    Engine = CLLEngine::Acquire();
    EngineBound = Engine != nullptr;
  }
  return EngineBound;
}

void CLLExporterVep::ShowWithReason(std::wstring text, int error) {
  wchar_t reason[1024] = {};
  if (Engine->LlGetErrortextW != nullptr) Engine->LlGetErrortextW(error, reason, 1024);
  if (reason[0] != L'\0') text += L"\n" + std::wstring(reason);
  CVepUtilsMFC::ShowMessage(text, Caption);
}

void CLLExporterVep::ShowPrintError(int error) {
  ShowWithReason(PrintErrorText.empty() ? std::wstring(L"Printing failed.") : PrintErrorText, error);
}

void CLLExporterVep::ShowExportError(int error, const std::wstring& kind, const std::wstring& folder) {
  std::wstring format = DataContainer != nullptr ? DataContainer->GetText(L"Text_ExportFailed") : std::wstring();
  if (format.empty()) format = L"Export failed: the %s file %s could not be written.";
  const std::wstring name = kind == L"PDF" ? PdfFileName : ExcelFileName;
  const std::wstring file = folder.empty() ? name : folder + L"/" + name;
  const std::wstring kindName = kind == L"PDF" ? L"PDF" : L"Excel";
  const std::wstring text = CVepSafeFormat::Format(format, {kindName, file});
  // A write the system refused is told in the system's words with its file, as every other failed write is.
  if (const int refused = LlRefusedWriteError(error); refused != 0) {
    platform::show_error(Caption, text + L"\n" +
                                      platform::write_failure_text(L"The " + kindName + L" file",
                                                                   platform::wide_to_utf8(file), refused));
    return;
  }
  ShowWithReason(text, error);
}

bool CListLabelExporterBase::EndJob() {
  if (Engine != nullptr && Job > 0) {
    Engine->LlPrintEnd(Job, 0);
    Engine->LlJobClose(Job);
  }
  Job = -1;
  return true;
}

bool CLLExporter::Init(CBOM* bom, CDataContainer* container, std::uintptr_t parentWindow) {
  if (bom == nullptr || container == nullptr) return false;
  DataContainer = container;
  ParentWindow = parentWindow;
  EntryCount = bom->GetEntryCount();
  RowsPrinted = 0;
  return true;
}

void CLLExporter::DefineVariableIfUsed(const std::wstring& name, const std::wstring& value) {
  if (Engine->LlPrintIsVariableUsedW(Job, name.c_str()) == 1)
    Engine->LlDefineVariableW(Job, name.c_str(), value.c_str());
}

void CLLExporterVep::DefineAll(bool flag) {
  CListLabelExporterBase::DefineAll(flag);
  PageCounter = 1;
}

void CLLExporterVep::DefineTables(bool) {}

void CLLExporterVep::DefineDefaultVariables(bool) {
  static const std::pair<const wchar_t*, const wchar_t*> kDefaults[] = {
      {L"DataLabel", L"Date"},
      {L"CompanyAddress", kDefaultCompanyAddress},
      {L"CommunicationAll", kDefaultCommunication},
      {L"CustomerDiscount", L"CustomerDiscount"},
      {L"CustomerDiscountLabel", L"Discount:"},
      {L"CustomerAddress", L"CustomerAddress"},
      {L"CustomerAddressLabel", L"Address:"},
      {L"CustomerAddress2", L"CustomerAddress2"},
      {L"CustomerAddress2Label", L"Shipping address:"},
      {L"CustomerFirstName", L"CustomerFirstName"},
      {L"CustomerName", L"CustomerName"},
      {L"CustomerNameLabel", L"Name:"},
      {L"CustomerMail", L"CustomerMail"},
      {L"CustomerMailLabel", L"Email:"},
      {L"CustomerPhone", L"CustomerPhone"},
      {L"CustomerPhoneLabel", L"Phone:"},
      {L"CustomerFax", L"CustomerFax"},
      {L"CustomerFaxLabel", L"Fax:"},
      {L"CustomerCountry", L"CustomerCountry"},
      {L"CustomerCountryLabel", L"Country:"},
      {L"CustomerID", L"CustomerID"},
      {L"CustomerIDLabel", L"CustomerID:"},
      {L"CustomerOrderNr", L"CustomerOrderNr"},
      {L"CustomerOrderNrLabel", L"OrderNr:"},
      {L"CustomerShipDate", L"CustomerShipDate"},
      {L"CustomerShipDateLabel", L"Ship date;"},
      {L"CustomerCompany", L"CustomerCompany"},
      {L"CustomerCompanyLabel", L"Company:"},
      {L"CustomerShippingCompany", L"CustomerShippingCompany"},
      {L"BOMTitle", L"Bill of materials"},
      {L"BOMComment", L"Comment"},
      {L"BOMCommentLabel", L"Comment"},
      {L"CustomerLabel", L"Customer:"},
      {L"CustomerTitle", L"CustomerTitle"},
      {L"AppVersion", L"AppVersion"},
      {L"BOMType", L"Inquiry"},
      {L"PageLabel", L"Page"},
  };
  Engine->LlDefineVariableStart(Job);
  for (const auto& [name, value] : kDefaults) Engine->LlDefineVariableW(Job, name, value);
  Engine->LlDefineVariableExtW(Job, L"HasPrices", L"true", kBooleanType, nullptr);
}

void CLLExporterVep::DefineFieldLabels(bool) {
  CGUIConfig* config = DataContainer != nullptr ? DataContainer->GetGUIConfig() : nullptr;
  auto text = [this](const wchar_t* key) {
    return DataContainer != nullptr ? DataContainer->GetText(key) : std::wstring();
  };
  const std::wstring lengthUnit = config != nullptr ? config->GetDefaultLength() : std::wstring();
  const std::wstring currency = config != nullptr ? config->GetCurrency() : std::wstring();
  // Length and the two prices are headed by what they hold and their unit ("Price EUR"), so the two
  // price columns differ: the catalogue's text, else the English one.
  auto heading = [&text](const wchar_t* key, const wchar_t* english, const std::wstring& unit) {
    const std::wstring caption = text(key);
    return WithUnit(caption.empty() ? std::wstring(english) : caption, unit);
  };
  const std::pair<const wchar_t*, std::wstring> labels[] = {
      {L"BOM.BOMPOS_Label", text(L"Text_Position")},
      {L"BOM.BOMArtNr_Label", text(L"Text_Artikelnummer")},
      {L"BOM.BOMDescription_Label", text(L"Text_Bezeichnung")},
      {L"BOM.BOMDimensions_Label", text(L"Text_Masse")},
      {L"BOM.BOMQuantity_Label", text(L"Text_Piece")},
      {L"BOM.BOMLength_Label", heading(L"Text_Laenge", L"Length", lengthUnit)},
      {L"BOM.BOMWeight_Label", config != nullptr ? config->GetDefaultWeight() : std::wstring()},
      {L"BOM.BOMPrice_Label", heading(L"Text_Preis", L"Price", currency)},
      {L"BOM.BOMAdditionalPrice_Label", heading(L"Text_Zuschnittspreis", L"Cutting price", currency)},
  };
  Engine->LlDefineFieldStart(Job);
  for (const auto& [name, value] : labels) Engine->LlDefineFieldExtW(Job, name, value.c_str(), kTextType, nullptr);
  for (const wchar_t* name :
       {L"BOM.BOMPOS", L"BOM.BOMArtNr", L"BOM.BOMDescription", L"BOM.BOMDimensions", L"BOM.BOMQuantity",
        L"BOM.BOMLength", L"BOM.BOMWeight", L"BOM.BOMPrice", L"BOM.BOMAdditionalPrice"})
    Engine->LlDefineFieldExtW(Job, name, L"a", kTextType, nullptr);
  Engine->LlDefineFieldExtW(Job, L"BOM.BOMPreview", L"", kDrawingType, nullptr);
}

int CLLExporterVep::Print(std::wstring projectPath, CBOM* bom, CDataContainer* container, std::wstring outputKind,
                          std::uintptr_t parentWindow) {
  if (!Init(bom, container, parentWindow)) return 0;
  if (!BindEngine()) return 0;
  Job = Engine->LlJobOpen(MapLanguage(container->GetMasterLanguage()));
  if (Job < 0) return 0;
  // The engine takes the project path from a buffer of 2,048 characters.
  if (projectPath.size() > kPathCapacity - 2) projectPath.resize(kPathCapacity - 2);
  Engine->LlSetOptionStringW(Job, 12, L"cmll12ex.llx");
  Engine->LlSetOption(Job, 0, 1);
  Engine->LlSetOption(Job, 22, 1);
  DefineAll(false);
  if (const int started = Engine->LlPrintWithBoxStartW(Job, kProjectList, projectPath.c_str(), 0x800, 1, ParentWindow,
                                                       PrintingStartText.c_str());
      started < 0) {
    // The engine's reason names the project and why it cannot be read.
    ShowPrintError(started);
    EndJob();
    return 0;
  }
  Engine->LlPrintSetOption(Job, 0, -32768);
  Engine->LlPrintSetOption(Job, 1, 1);
  Engine->LlPrintSetOption(Job, 2, 0);
  const std::wstring title = container->GetText(L"text_stueckliste");
  if (!title.empty()) {
    const std::wstring base = CVepUtilsMFC().MakeSafeName(title, true);
    PdfFileName = base + L".pdf";
    ExcelFileName = base + L".xlsx";
  }
  const wchar_t* show = ShowResult ? L"1" : L"0";
  Engine->LlXSetParameterW(Job, 1, L"PDF", L"Export.File", PdfFileName.c_str());
  if (!ExportPath.empty()) {
    Engine->LlXSetParameterW(Job, 1, L"PDF", L"Export.Path", ExportPath.c_str());
    Engine->LlXSetParameterW(Job, 1, L"XLS", L"Export.Path", ExportPath.c_str());
  }
  Engine->LlXSetParameterW(Job, 1, L"PDF", L"Export.ShowResult", show);
  Engine->LlXSetParameterW(Job, 1, L"XLS", L"Export.File", ExcelFileName.c_str());
  Engine->LlXSetParameterW(Job, 1, L"XLS", L"Export.ShowResult", show);

  bool askOptions = true;
  if (outputKind == L"PRINTPREVIEW") {
    Engine->LlPrintSetOptionStringW(Job, 2, L"PRV");
    askOptions = false;
  } else if (outputKind == L"PRINT") {
    Engine->LlPrintSetOptionStringW(Job, 2, L"PRN");
  } else if (outputKind == L"XLS" || outputKind == L"PDF") {
    Engine->LlPrintSetOptionStringW(Job, 2, outputKind.c_str());
    askOptions = false;
  }
  if (askOptions && Engine->LlPrintOptionsDialogW(Job, ParentWindow, PrintOptionsText.c_str()) < 0) {
    Engine->LlPrintEnd(Job, 0);
    EndJob();
    return 0;
  }
  wchar_t medium[256] = {};
  Engine->LlPrintGetOptionStringW(Job, 2, medium, 256);
  const std::wstring usedMedium = medium;

  DefineVariables(bom, container);
  if (JobEnded()) return 0;
  PrintEntries(bom->GetEntries(), L"", 1);
  EndFields(bom, container);
  const bool exporting = outputKind == L"XLS" || outputKind == L"PDF";
  // The folder the engine writes into; offered again only once a file went into it.
  std::wstring exportFolder;
  if (!JobEnded() && exporting) {
    wchar_t buffer[4096] = {};
    Engine->LlXGetParameterW(Job, 1, outputKind.c_str(), L"Export.Path", buffer, 4096);
    exportFolder = buffer;
    buffer[0] = L'\0';
    Engine->LlXGetParameterW(Job, 1, outputKind.c_str(), L"Export.ShowResult", buffer, 4096);
    ShowResult = std::wstring(buffer) == L"1";
  }
  int result = 1;
  if (!JobEnded()) {
    // The engine ends quietly when the pages go nowhere (no printer, no preview window): the user is told
    // why, not left to wonder.
    int ended = Engine->LlPrintEnd(Job, 0);
    if (ended >= 0 && usedMedium == L"PRV") {
      ended = Engine->LlPreviewDisplayW(Job, projectPath.c_str(), L"", ParentWindow);
      Engine->LlPreviewDeleteFilesW(Job, projectPath.c_str(), L"");
    }
    if (ended == LL_WRN_RESULT_NOT_SHOWN) {
      // The file is written; only its hand-over to the desktop failed, and the user must hear where it is.
      wchar_t reason[4096] = {};
      if (Engine->LlGetErrortextW != nullptr) Engine->LlGetErrortextW(ended, reason, 4096);
      CVepUtilsMFC::ShowMessage(
          reason[0] != L'\0' ? std::wstring(reason) : L"The file was written, but cannot be opened.", Caption);
    } else if (ended < 0 && ended != LL_ERR_USER_ABORTED) {
      if (exporting)
        ShowExportError(ended, outputKind, exportFolder);
      else
        ShowPrintError(ended);
      result = 0;
    }
    if (exporting && (ended >= 0 || ended == LL_WRN_RESULT_NOT_SHOWN)) ExportPath = exportFolder;
  }
  EndJob();
  return result;
}

bool CLLExporterVep::DefineVariables(CBOM* bom, CDataContainer* container) {
  auto text = [container](const wchar_t* key) {
    return container != nullptr ? container->GetText(key) : std::wstring();
  };
  if (bom != nullptr) {
    const std::pair<const wchar_t*, std::wstring> variables[] = {
        {L"CompanyAddress", text(L"Text_Firma_Name") + L"\n" + text(L"Text_Firma_Adresse")},
        {L"DataLabel", text(L"Text_Datum")},
        {L"CustomerDiscount", Fixed2(bom->GetDiscount())},
        {L"CustomerDiscountLabel", text(L"Text_CustomerDiscount")},
        {L"CustomerAddress", bom->GetCustomerAddress(true)},
        {L"CustomerAddressLabel", text(L"Text_CustomerAddressInput")},
        {L"CustomerAddress2", bom->GetShipmentAddress(true)},
        {L"CustomerAddress2Label", text(L"Text_CustomerAddress2")},
        {L"CustomerFirstName", bom->GetResponsibleFirstname()},
        {L"CustomerName", bom->GetResponsibleName()},
        {L"CustomerNameLabel", text(L"Text_CustomerName")},
        {L"CustomerMail", bom->GetResponsibleEmail()},
        {L"CustomerMailLabel", text(L"Text_CustomerEMail")},
        {L"CustomerPhone", bom->GetResponsiblePhone()},
        {L"CustomerPhoneLabel", text(L"Text_CustomerPhone")},
        {L"CustomerFax", bom->GetResponsibleFax()},
        {L"CustomerFaxLabel", text(L"Text_CustomerFax")},
        {L"CustomerCountry", bom->GetCustomerCountry()},
        {L"CustomerCountryLabel", text(L"Text_CustomerCountry")},
        {L"CustomerID", bom->GetCustomerNumber()},
        {L"CustomerIDLabel", text(L"Text_CustomerID")},
        {L"CustomerOrderNr", bom->GetCustomerOrderNumber()},
        {L"CustomerOrderNrLabel", text(L"Text_CustomerOrderNr")},
        {L"CustomerShipDate", bom->GetCustomerShipDate()},
        {L"CustomerShipDateLabel", text(L"Text_CustomerShipDate")},
        {L"CustomerCompany", bom->GetCustomerName()},
        {L"CustomerCompanyLabel", text(L"Text_CompanyNameOrder")},
        {L"BOMTitle",
         text(L"Text_Stueckliste") + L" " + (container != nullptr ? container->GetApplicationTitle() : std::wstring())},
        {L"BOMComment", bom->GetRemark()},
        {L"BOMCommentLabel", text(L"Text_CustomerRemark")},
        {L"CustomerShippingCompany", bom->GetShipmentName()},
        {L"CustomerTitle", bom->GetResponsibleTitle()},
        // The version the about box shows.
        {L"AppVersion", platform::utf8_to_wide(qn_kernel_version_text)},
        {L"CommunicationAll", text(L"Text_Tel_Fax_Email")},
        {L"PageLabel", text(L"Text_Seite")},
        {L"BOMType", text(bom->GetKind() == 1 ? L"Text_BOMTypeInquiry" : L"Text_BOMTypeOrder")},
    };
    for (const auto& [name, value] : variables) DefineVariableIfUsed(name, value);
    // The totals under the table, summed as the bill dialog sums them; the price only with prices.
    double weight = 0.0, price = 0.0;
    CBOMDisplayUtil().FillOrderList(&bom->GetEntries(), L"", -1, 1, &weight, &price, true);
    CGUIConfig* config = container != nullptr ? container->GetGUIConfig() : nullptr;
    const std::wstring weightUnit = config != nullptr ? config->GetDefaultWeight() : std::wstring();
    const std::wstring currency = config != nullptr ? config->GetCurrency() : std::wstring();
    const std::pair<const wchar_t*, std::wstring> totals[] = {
        {L"BOMTotalWeightLabel", text(L"Text_TotalWeight")},
        {L"BOMTotalWeight", WithUnit(CVepStringUtil::FormatDoubleFixed(weight, 3, L""), weightUnit)},
        {L"BOMTotalPriceLabel", text(L"Text_TotalPrice")},
        {L"BOMTotalPrice", WithPrices ? WithUnit(Fixed2(price), currency) : std::wstring()},
    };
    for (const auto& [name, value] : totals) DefineVariableIfUsed(name, value);
    if (Engine->LlPrintIsVariableUsedW(Job, L"HasPrices") == 1)
      Engine->LlDefineVariableExtW(Job, L"HasPrices", WithPrices ? L"true" : L"false", kBooleanType, nullptr);
  }
  wchar_t printer[80] = {};
  wchar_t port[20] = {};
  Engine->LlPrintGetPrinterInfoW(Job, printer, 80, port, 20);
  PrinterName = printer;
  PrinterPort = port;
  StatusText = CVepSafeFormat::Format(L"printing on %s %s", {PrinterName, PrinterPort});
  if (EntryCount == 0) EntryCount = 1;
  if (Engine->LlPrintSetBoxTextW(Job, StatusText.c_str(), 100 / EntryCount) == LL_ERR_USER_ABORTED ||
      Engine->LlPrint(Job) == LL_ERR_USER_ABORTED) {
    Engine->LlPrintEnd(Job, 0);
    EndJob();
    return false;
  }
  return true;
}

void CLLExporterVep::PrintEntries(const std::vector<CBOMEntry>& entries, const std::wstring& prefix, int multiplier) {
  if (JobEnded()) return;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CBOMEntry& entry = entries[i];
    RowTexts row;
    row.position = MakePositionText(prefix, static_cast<int>(i));
    row.orderNumber = entry.articleData.GetOrderNumber();
    row.length = IsEmptyValue3(entry.length) ? std::wstring() : entry.length;
    if (!IsEmptyValue3(entry.width)) row.length += L" x " + entry.width;
    row.weight =
        CVepStringUtil::FormatDoubleDigits(entry.GetWeight(multiplier, true, entry.useAdditionalPriceReal), 3, L"");
    row.quantity = entry.GetEffectiveQuantity(multiplier, true);
    const double price = entry.useAdditionalPriceReal ? entry.GetBasePrice(multiplier, true, true)
                                                      : entry.GetPrice(multiplier, true, false);
    row.price = Fixed2(price);
    if (IsEmptyValue(row.price) && IsEmptyValue(entry.articleData.GetBasePrice())) row.price = OnDemandText;
    const double additional = entry.GetAdditionalPrice(multiplier, true, true);
    row.additionalPrice = additional != 0.0 ? Fixed2(additional) : std::wstring();
    row.description = entry.articleData.GetDescription();
    row.dimensions = entry.articleData.GetDimensions();
    row.preview = entry.GetPreviewFile();
    DefineFields(row);
    if (!JobEnded() && Engine->LlPrintGetCurrentPage(Job) != PageCounter) {
      DefineFields(row);
      ++PageCounter;
    }
    if (entry.HasChildren()) PrintEntries(entry.GetChildren(), row.position, entry.quantity * multiplier);
    ++RowsPrinted;
  }
}

bool CLLExporterVep::DefineFields(const RowTexts& row) {
  if (JobEnded()) return false;
  const std::wstring quantity = std::to_wstring(row.quantity);
  const std::pair<const wchar_t*, const std::wstring*> fields[] = {
      {L"BOM.BOMPOS", &row.position},
      {L"BOM.BOMArtNr", &row.orderNumber},
      {L"BOM.BOMDescription", &row.description},
      {L"BOM.BOMDimensions", &row.dimensions},
      {L"BOM.BOMQuantity", &quantity},
      {L"BOM.BOMLength", &row.length},
      {L"BOM.BOMWeight", &row.weight},
      {L"BOM.BOMPrice", &row.price},
      {L"BOM.BOMAdditionalPrice", &row.additionalPrice},
  };
  for (const auto& [name, value] : fields)
    if (Engine->LlPrintIsFieldUsedW(Job, name) != 0) Engine->LlDefineFieldW(Job, name, value->c_str());
  if (Engine->LlPrintIsFieldUsedW(Job, L"BOM.BOMPreview") != 0)
    Engine->LlDefineFieldExtW(Job, L"BOM.BOMPreview", row.preview.c_str(), kDrawingType, nullptr);
  StatusText = CVepSafeFormat::Format(PrintingOnFormat, {PrinterName, PrinterPort});
  if (Engine->LlPrintSetBoxTextW(Job, StatusText.c_str(), RowsPrinted * 100 / EntryCount) == LL_ERR_USER_ABORTED) {
    Engine->LlPrintEnd(Job, 0);
    EndJob();
    return false;
  }
  if (Engine->LlPrintFields(Job) == LL_WRN_REPEAT_DATA) Engine->LlPrint(Job);
  return true;
}

bool CLLExporterVep::EndFields(CBOM*, CDataContainer*) {
  if (JobEnded()) return false;
  if (Engine->LlPrintFieldsEnd(Job) == LL_WRN_REPEAT_DATA) Engine->LlPrintFieldsEnd(Job);
  return true;
}
