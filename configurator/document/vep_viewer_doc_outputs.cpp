// The configuration document's files and outputs: saved configurations (".vco"), the answers-text
// application, the bill's header, adding the configuration to the bill with its picture.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "configurator/bom/bom.h"
#include "configurator/bom/bom_io_util.h"
#include "configurator/bom/qn_bom_util.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/document_host.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/services/vep_log_util.h"
#include "configurator/services/vep_settings.h"
#include "configurator/services/vep_utils_mfc.h"
#include "platform/code_page.h"
#include "platform/replace_file.h"
#include "platform/text_codec.h"
#include "platform/written_name.h"

namespace {

// The file is mailed to the supplier with an order, so it keeps the Windows code page it always had.
constexpr std::uint32_t kConfigurationCodePage = 1252;
// A configuration line is one answers text; anything longer is no configuration file.
constexpr std::size_t kMaxConfigurationLine = 1024 * 1024;

std::wstring ConfigurationFilter(const CGUIHelper& helper) {
  return helper.GetText(L"Text_CAD_Configurator") + L" (*.vco)|*.vco|";
}

// A configuration's file: ".vco" added unless the name holds it anywhere (a backup "x.vco.bak" stays) or names
// a device or descriptor, which is written into as named.
std::wstring ConfigurationFileName(const std::wstring& path) {
  if (path.find(L".vco") != std::wstring::npos || platform::names_stream(platform::wide_to_utf8(path))) return path;
  return path + L".vco";
}

}  // namespace

bool CVepViewer_Doc::WriteConfigurationFile(int groupId, const std::wstring& answers, std::wstring& path) {
  if (path.empty()) return false;
  path = ConfigurationFileName(path);
  if (answers.find(L'|') == std::wstring::npos) return false;
  const std::optional<std::string> text = code_page::Encode(answers, kConfigurationCodePage);
  const std::string line = std::to_string(groupId) + ", " + text.value_or(platform::wide_to_utf8(answers)) + "\n";
  int error = 0;
  if (!platform::replace_file(platform::wide_to_utf8(path), line, platform::new_file_mode(), &error)) {
    GetRootLogger()->Error(L"Configuration not written: --" + path + L"--");
    ReportWriteFailure(L"The configuration", path, error, CVepDocumentUi::Ok);
    return false;
  }
  return true;
}

bool CVepViewer_Doc::ReadConfigurationFile(const std::wstring& path, int& groupId, std::wstring& answers) {
  groupId = -1;
  answers.clear();
  std::ifstream in(platform::wide_to_utf8(path), std::ios::binary);
  if (!in) return false;
  std::string line;
  char ch = 0;
  while (in.get(ch) && ch != '\n') {
    if (line.size() == kMaxConfigurationLine) return false;
    line += ch;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // "<id>, <answers>": blanks, the id as a decimal number with an optional sign, then "," and any blanks.
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos) return false;
  bool negative = false;
  if (line[at] == '-' || line[at] == '+') negative = line[at++] == '-';
  const std::size_t digits = at;
  long long id = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9' && id <= 0x7fffffffLL)
    id = id * 10 + (line[at++] - '0');
  if (at == digits || id > 0x7fffffffLL || at >= line.size() || line[at] != ',') return false;
  ++at;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  groupId = static_cast<int>(negative ? -id : id);
  const std::string_view rest = std::string_view(line).substr(at);
  // Files written here are in the Windows code page; a UTF-8 file from elsewhere is read as such.
  answers = platform::is_valid_utf8(rest) ? platform::utf8_to_wide(rest)
                                          : code_page::Decode(rest, kConfigurationCodePage).value_or(std::wstring());
  return true;
}

bool CVepViewer_Doc::SaveConfigurationTo(std::wstring& path) {
  if (path.empty()) return false;
  CProductgroup* group = GetCurrentProductgroup();
  if (group == nullptr && GetApp().GetMainWindow() != nullptr) {
    group = GetApp().GetMainWindow()->GetSelectedTreeProductgroup();
  }
  if (group == nullptr) return false;
  return WriteConfigurationFile(group->GetPgId(), GetAnswersText(), path);
}

void CVepViewer_Doc::SaveConfiguration() {
  if (GetGUIHelper() == nullptr) return;
  std::wstring path;
  if (!GetApp().GetUi()->AskSaveFile(ConfigurationFilter(*GetGUIHelper()), path, ConfigurationFileName) || path.empty())
    return;
  const std::wstring answers = GetAnswersText();
  CProductgroup* group = GetCurrentProductgroup();
  if (group == nullptr) return;
  WriteConfigurationFile(group->GetPgId(), answers, path);
}

void CVepViewer_Doc::OnOpenConfiguration() {
  CGUIHelper* helper = GetGUIHelper();
  if (helper == nullptr) return;
  CVepDocumentUi* ui = GetApp().GetUi();
  if (ui->ShowMessage(GetTitleText(), helper->GetText(L"Text_Ask_Open_Configuration"), CVepDocumentUi::YesNo) !=
      CVepDocumentUi::IdYes) {
    return;
  }
  std::wstring path;
  if (!ui->AskOpenFile(ConfigurationFilter(*helper), path) || path.empty()) return;
  int groupId = -1;
  std::wstring answers;
  // A file that cannot be read applies nothing.
  if (!ReadConfigurationFile(path, groupId, answers)) {
    GetRootLogger()->Error(L"Configuration not read: --" + path + L"--");
    return;
  }
  CDataContainer* container = helper->GetDataContainer();
  CProductgroup* group = container != nullptr && container->GetProductgroupList() != nullptr
                             ? container->GetProductgroupList()->FindByPgId(groupId)
                             : nullptr;
  SelectProductgroup(group, false);
  ApplyAnswersText(answers, true);
  // The list may still show the article shown before: it highlights the loaded one, or none.
  if (CVepDocumentView* view = FindArticleView()) view->FollowDocumentArticle();
  if (CVepDocumentFrame* frame = GetApp().GetMainWindow()) {
    if (group != nullptr) frame->SelectProductgroup(group->GetPgId(), 0);
    frame->RefreshConfigView(0);
    frame->RefreshPreviews();
    frame->ShowHelpPicture(L"");
  }
}

bool CVepViewer_Doc::ApplyAnswersText(const std::wstring& answers, bool notify) {
  GetApp().BeginWaitCursor();
  qnlab::qnApi* api = Helper->GetApi();
  if (!api->SetAnswersText(Assembly, answers)) {
    GetApp().EndWaitCursor();
    return false;
  }
  if (const qnQuestAnswList* list = api->qnApiAssembly_GetQuestAnswList(Assembly)) {
    SetQuestAnswList(list);
    if (notify) UpdateAllViews(HintReload, nullptr);
  }
  GetApp().EndWaitCursor();
  return true;
}

void CVepViewer_Doc::RefreshBomDisplay() {
  if (GUIHelper == nullptr || GUIHelper->GetSettings() == nullptr) return;
  const CVepSettings& settings = *GUIHelper->GetSettings();
  Bom->SetLanguageId(settings.GetLanguage());
  Bom->SetCustomerAddress(settings.GetAddress());
  Bom->SetShipmentAddress(settings.GetAddress2());
  Bom->SetCustomerName(settings.GetCompanyName());
  Bom->SetShipmentName(settings.GetCompanyNameShip());
  Bom->SetCustomerCountry(settings.GetCustomerCountry());
  Bom->SetDiscount(settings.GetDiscount());
  Bom->SetResponsibleEmail(settings.GetCustomerEMail());
  Bom->SetResponsibleFax(settings.GetCustomerFax());
  Bom->SetResponsibleFirstname(settings.GetCustomerFirstName());
  Bom->SetResponsibleName(settings.GetCustomerName());
  Bom->SetCustomerNumber(settings.GetCustomerNumber());
  Bom->SetResponsiblePhone(settings.GetCustomerPhone());
  Bom->SetResponsibleTitle(settings.GetCustomerTitle());
  // The creator is the application title, which names the program only once a language is chosen. The windowed
  // program makes its document before the main frame chooses one: a header filled before then leaves the creator
  // empty for the next fill (every output fills the header first) rather than keep the title without its name.
  if (Bom->GetCreatorName().empty() && GUIHelper->GetLanguage() >= 0)
    Bom->SetCreatorName(GUIHelper->GetApplicationTitle());
  if (const CDataContainer* container = GUIHelper->GetDataContainer()) {
    Bom->SetCreatorId(container->GetInternalCustomerId());
  }
  Bom->SetCreationDate(GUIHelper->GetCurrentDateText());
}

std::wstring CVepViewer_Doc::WritePreviewPng(std::intptr_t scene) {
  CVepUtilsMFC utils;
  std::wstring guid;
  if (!utils.CreateGuidString(guid)) return {};
  const std::wstring path = TemporaryFile(guid + L".png");
  if (path.empty()) return {};
  int width = 128;
  int height = 128;
  if (GUIHelper != nullptr && GUIHelper->GetDataContainer() != nullptr) {
    width = GUIHelper->GetDataContainer()->GetGUIConfig()->GetCadPreviewWidth();
    height = GUIHelper->GetDataContainer()->GetGUIConfig()->GetCadPreviewHeight();
  }
  if (!Helper->WritePng(scene, path, width, height)) {
    GetRootLogger()->Error(L"Preview picture not written: --" + path + L"--");
    return {};
  }
  TemporaryPictures.push_back(path);
  return path;
}

void CVepViewer_Doc::AddToBom(int quantity) {
  const std::wstring answers = GetAnswersText();
  if (BomUtil->GetReferenceEntries() == nullptr) {
    if (CVepDocumentView* view = FindArticleView()) BomUtil->SetReferenceEntries(view->GetReferenceEntries());
  }
  const std::intptr_t scene = GetScene();
  const std::wstring picture = WritePreviewPng(scene);
  BomUtil->BuildBOM(reinterpret_cast<qnlab::qnGeomScene*>(scene), answers, quantity, picture);
  if (GUIHelper == nullptr) return;
  const std::wstring bomFile = GUIHelper->GetExternalStart()->GetBomFile();
  if (bomFile.empty()) return;
  errno = 0;
  if (!BomIO->Save("vepxml", bomFile)) {
    // The start request keeps the bill in that file: one not written must not pass for saved.
    const int error = errno;
    GetRootLogger()->Error(L"Bill of materials not saved: --" + bomFile + L"--");
    ReportWriteFailure(L"The bill", bomFile, error, CVepDocumentUi::Ok);
  }
}
