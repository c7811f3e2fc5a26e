// The configuration document's bill-of-materials list commands: save, open, append and clear the bill,
// the text and order files, printing through the report engine, and the entries' pictures.
#include <cerrno>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>

#include "configurator/bom/bom.h"
#include "configurator/bom/bom_io_util.h"
#include "configurator/bom/ll_exporter.h"
#include "configurator/bom/qn_bom_util.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/container/gui_config.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/catalogue/records/productgroup_language_list.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/document_host.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/services/vep_log_util.h"
#include "configurator/services/vep_settings.h"
#include "configurator/services/vep_utils_mfc.h"
#include "platform/confined_path.h"
#include "platform/message_box.h"
#include "platform/path_lookup.h"
#include "platform/program_path.h"
#include "platform/text_codec.h"
#include "platform/write_failure.h"
#include "platform/written_name.h"

namespace {

// The name a bill file is written under: the extension added to a name without one (a device's or
// descriptor's name kept); the save dialog asks before replacing that file.
CVepDocumentUi::NameCompletion WithExtension(const wchar_t* extension) {
  // The lambda copies the pointer, not the text, so the extension must outlive the returned
  // function; the callers here pass string literals, which do.
  return [extension](const std::wstring& path) { return platform::with_extension(path, extension); };
}

}  // namespace

// Without a helper or a loaded catalogue the mode is 0, the same value as a catalogue without a
// bill, so callers need no separate test for either case.
int CVepViewer_Doc::GetBomMode() const {
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  return container != nullptr ? container->GetGUIConfig()->GetBom() : 0;
}

// Prices appear only when both sides agree: the helper's show-prices state and the catalogue's own
// statement that it has prices. Without a catalogue the answer is false.
bool CVepViewer_Doc::GetShowPrices() const {
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  return container != nullptr && GUIHelper->GetShowPrices() && container->GetGUIConfig()->GetHasPrices();
}

// Before a helper exists the key itself is shown, so a message is still raised rather than lost.
// The suffix is added as it stands, untranslated, which is why callers put paths and system
// reasons there.
int CVepViewer_Doc::Message(const wchar_t* key, int buttons, const std::wstring& suffix) {
  const std::wstring text = GUIHelper != nullptr ? GUIHelper->GetText(key) : std::wstring(key);
  return App.GetUi()->ShowMessage(GetTitleText(), text + suffix, buttons);
}

// The error number comes in as an argument because errno may have changed by now; SaveBom keeps it
// in WriteError for this purpose. Standard error is written first, so the text is already there
// while the box waits for an answer.
int CVepViewer_Doc::ReportWriteFailure(const std::wstring& what, const std::wstring& path, int error, int buttons) {
  const std::wstring text = platform::write_failure_text(what, platform::wide_to_utf8(path), error);
  const std::wstring caption = GetTitleText();
  platform::stderr_message_box().show(caption, text);
  return App.GetUi()->ShowMessage(caption, text, buttons);
}

// Builds one dialog filter entry: for "*.xml" the result is the translated text followed by "
// (*.xml)|*.xml|". GUIHelper is used unchecked, so every caller has to test it first.
std::wstring CVepViewer_Doc::ListFilter(const wchar_t* pattern) const {
  return GUIHelper->GetText(L"Text_Filemask_Datafiles") + L" (" + pattern + L")|" + pattern + L"|";
}

// Gives the bill as comparable text: SaveBom and ReadListFile store it in SavedBomEntries, and
// HasUnsavedBom compares against it. A missing bill gives an empty text.
std::string CVepViewer_Doc::BomEntriesText() {
  std::ostringstream text;
  if (Bom != nullptr)
    for (CBOMEntry& entry : Bom->GetEntries()) entry.WriteXml(text, L"");
  // The entries' identifiers are made anew at every save: they are no change of the user's.
  static const std::regex identifiers(R"( (id|parent)="[^"]*")");
  // The blank at the start of the pattern belongs to the match: id="7" goes when it is an
  // attribute of its own, while a longer attribute name that merely ends in "id" stays.
  return std::regex_replace(text.str(), identifiers, "");
}

// Compares contents instead of keeping a changed flag, so an edit that is undone by hand no longer
// counts. An empty bill returns false before the comparison, even if the last saved one had
// entries.
bool CVepViewer_Doc::HasUnsavedBom() {
  const int mode = GetBomMode();
  if (Bom == nullptr || mode == 0 || mode == 4 || Bom->GetEntries().empty()) return false;
  return BomEntriesText() != SavedBomEntries;
}

bool CVepViewer_Doc::SaveBom(const char* format, const std::wstring& path) {
  // Cleared first, so that a value left by some earlier call is not reported as the reason for
  // this failure.
  errno = 0;
  const bool saved = BomIO->Save(format, path);
  // Copied before the logger runs, since writing the log may itself change errno.
  WriteError = errno;
  if (saved) {
    // Only vepxml moves the saved state, because it is the format ReadListFile reads back. After a
    // text or order file the bill still counts as unsaved.
    if (std::string(format) == "vepxml") SavedBomEntries = BomEntriesText();
    return true;
  }
  GetRootLogger()->Error(L"Bill of materials not written: --" + path + L"--");
  return false;
}

void CVepViewer_Doc::OnListNew() { DeleteList(); }

void CVepViewer_Doc::OnFileOpen() { OpenList(); }

void CVepViewer_Doc::OnListSave() {
  SaveList();
  if (CVepDocumentFrame* frame = App.GetMainWindow()) frame->SetCaption(GetTitleText());
}

void CVepViewer_Doc::OnListSaveAs() {
  SaveListAs();
  if (CVepDocumentFrame* frame = App.GetMainWindow()) frame->SetCaption(GetTitleText());
}

void CVepViewer_Doc::OnAddToBom() {
  if (CVepDocumentFrame* frame = App.GetMainWindow()) frame->AddToBOM();
}

// More than a test: in mode 4 it carries out the whole save of the configuration and then returns
// false, so the caller just stops. Call it once per command, or the user is asked for a file
// twice.
bool CVepViewer_Doc::ListCommandApplies() {
  if (GUIHelper == nullptr || GetBomMode() == 0) return false;
  if (GetBomMode() == 4) {
    SaveConfiguration();
    return false;
  }
  // Set anew for each command, because the choice to show prices may have changed since the last
  // output.
  BomIO->SetWithPrices(GetShowPrices());
  return true;
}

// An empty result covers both cancelling and failure. Failures have already been shown here, so
// callers only return and add no message of their own.
std::wstring CVepViewer_Doc::SaveListToChosenFile(bool refreshHeader) {
  std::wstring path;
  const auto complete = WithExtension(L"xml");
  // The dialog gets the same completion that is applied below, so its question about replacing a
  // file concerns the name really written.
  if (!App.GetUi()->AskSaveFile(ListFilter(L"*.xml"), path, complete)) return {};
  // Done after the dialog, so cancelling leaves the header as it was. SaveList passes false
  // because it has filled the header already.
  if (refreshHeader) RefreshBomDisplay();
  if (path.empty()) {
    Message(L"Text_Error_Invalid_Filename", CVepDocumentUi::Ok);
    return {};
  }
  path = complete(path);
  if (!SaveBom("vepxml", path)) {
    ReportWriteFailure(L"The bill", path, WriteError, CVepDocumentUi::Ok);
    return {};
  }
  return path;
}

void CVepViewer_Doc::SaveList() {
  RefreshBomDisplay();
  if (!ListCommandApplies()) return;
  // Once the bill has a file, Save writes it there again.
  if (!PathName.empty()) {
    if (!SaveBom("vepxml", PathName)) ReportWriteFailure(L"The bill", PathName, WriteError, CVepDocumentUi::Ok);
    return;
  }
  const std::wstring path = SaveListToChosenFile(false);
  if (path.empty()) return;
  // Reached only after a successful write, so a failed or cancelled first save leaves the bill
  // without a file and the next Save asks again.
  PathName = path;
  App.AddRecentFile(path);
}

void CVepViewer_Doc::SaveListAs() {
  if (!ListCommandApplies()) return;
  const std::wstring path = SaveListToChosenFile(true);
  if (!path.empty()) Message(L"Text_List_Saved", CVepDocumentUi::Ok, L"\n" + path);
}

bool CVepViewer_Doc::ReadListFile(bool append) {
  std::wstring path;
  if (!App.GetUi()->AskOpenFile(ListFilter(L"*.xml"), path)) return false;
  // Both calls report failure by false, and only then is a message shown; it differs because
  // appending and opening have their own texts.
  if (!(append ? BomIO->Append("vepxml", path) : BomIO->Load("vepxml", path))) {
    GetRootLogger()->Error(L"Bill of materials not read: --" + path + L"--");
    Message(append ? L"Text_Error_No_Listfile" : L"Text_Error_Access_Denied", CVepDocumentUi::Ok);
    return false;
  }
  // Has to come before the entries are recorded as saved: were the article data refreshed
  // afterwards, a bill just opened could already count as changed.
  RefreshBomArticleData();
  // What was opened is saved; appended entries are not.
  if (!append) SavedBomEntries = BomEntriesText();
  return true;
}

void CVepViewer_Doc::OpenList() {
  if (GUIHelper == nullptr || GetBomMode() == 0) return;
  // A catalogue whose bill is a saved configuration opens configurations.
  if (GetBomMode() == 4) {
    OnOpenConfiguration();
    return;
  }
  // The question is put only when there are entries to lose; an empty bill goes straight to the
  // file dialog.
  if (!Bom->GetEntries().empty() && Message(L"Text_Ask_Open_List", CVepDocumentUi::YesNo) != CVepDocumentUi::IdYes) {
    return;
  }
  ReadListFile(false);
}

void CVepViewer_Doc::AppendList() {
  if (GUIHelper == nullptr) return;
  RefreshBomDisplay();
  ReadListFile(true);
}

void CVepViewer_Doc::DeleteList() {
  if (Message(L"Text_Ask_List_Delete", CVepDocumentUi::YesNo) != CVepDocumentUi::IdYes) return;
  // The bill is emptied before the header is filled, so the fresh header belongs to the empty
  // bill.
  Bom->Clear();
  RefreshBomDisplay();
}

void CVepViewer_Doc::RefreshBomArticleData() { BomUtil->RefreshArticleData(&Bom->GetEntries()); }

void CVepViewer_Doc::OnExportBomAsText() {
  if (GUIHelper == nullptr) return;
  BomIO->SetWithPrices(GetShowPrices());
  RefreshBomDisplay();
  std::wstring path;
  const auto complete = WithExtension(L"txt");
  // Repeats until the file is written, the dialog is cancelled, or the user declines to retry
  // after a failed write. The path is declared outside the loop and keeps the last name from round
  // to round.
  while (App.GetUi()->AskSaveFile(ListFilter(L"*.txt"), path, complete)) {
    if (path.empty()) {
      Message(L"Text_Error_Invalid_Filename", CVepDocumentUi::RetryCancel);
      continue;
    }
    path = complete(path);
    if (SaveBom("ascii", path)) {
      Message(L"Text_List_Saved", CVepDocumentUi::Ok, path);
      return;
    }
    if (ReportWriteFailure(L"The bill", path, WriteError, CVepDocumentUi::RetryCancel) != CVepDocumentUi::IdRetry)
      return;
  }
}

void CVepViewer_Doc::ShowListAsText() {
  if (GUIHelper == nullptr) return;
  BomIO->SetWithPrices(GetShowPrices());
  RefreshBomDisplay();
  // The list lives as long as the document: the editor may read it after xdg-open has returned.
  std::wstring path = TemporaryFile(L"tmpBOM.txt");
  // Each failed attempt offers another file, and the loop tries again with that path. The file
  // dialog opens only after OK; declining either one ends the command with a final message.
  while (!SaveBom("ascii", path)) {
    const std::wstring failure = platform::write_failure_text(L"The list", platform::wide_to_utf8(path), WriteError);
    platform::stderr_message_box().show(GetTitleText(), failure);
    if (Message(L"Text_Error_TempFile_Create", CVepDocumentUi::OkCancel, L"\n" + failure) != CVepDocumentUi::IdOk ||
        !App.GetUi()->AskOpenFile(L"", path)) {
      Message(L"Text_Error_Displaying_List", CVepDocumentUi::Ok);
      return;
    }
  }
  // The list is written; when no program shows it the user learns why and where it lies.
  const std::wstring reason = App.OpenWithAssociatedProgram(path);
  if (reason.empty()) return;
  const std::wstring detail = L"\n" + path + L": " + reason;
  std::cerr << platform::wide_to_utf8(GetTitleText() + L": " + GUIHelper->GetText(L"Text_Error_Displaying_List") +
                                      detail)
            << std::endl;
  Message(L"Text_Error_Displaying_List", CVepDocumentUi::Ok, detail);
}

void CVepViewer_Doc::OnExportVaroletBom() {
  if (GUIHelper == nullptr) return;
  const std::wstring filter = GUIHelper->GetText(L"Text_VaroletFormat") + L" (*.dat)|*.dat|";
  std::wstring path;
  const auto complete = WithExtension(L"dat");
  // An empty name is treated like cancelling, and is tested before completion could add an
  // extension to it.
  if (!App.GetUi()->AskSaveFile(filter, path, complete) || path.empty()) return;
  path = complete(path);
  // The order file goes to the supplier: one that was not written must not pass for sent.
  if (!SaveBom("varolet", path)) ReportWriteFailure(L"The order file", path, WriteError, CVepDocumentUi::Ok);
}

bool CVepViewer_Doc::PrintBom(const std::wstring& mode) {
  const CVepWaitCursor wait(App);
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  if (container == nullptr) return false;
  BomIO->SetWithPrices(GetShowPrices());
  const std::wstring name = container->GetBomTemplateOffline();
  if (container->GetBomTemplateOfflineImplementation() != 2 || name.empty()) return false;
  // The template's name comes from the catalogue: it stays below the program's Templates folder.
  const auto templates = platform::find_path_ignoring_case(platform::program_folder(), "Templates");
  // Empty both when the Templates folder is not found and when the name would lead out of it, so
  // the single test below handles the two cases.
  const auto templatePath =
      templates ? platform::confined_path(*templates, platform::wide_to_utf8(name)) : std::nullopt;
  if (!templatePath) {
    GetRootLogger()->Error(L"Bill of materials template refused: --" + name + L"--");
    return false;
  }
  RefreshBomDisplay();
  // The pictures must exist before the report runs, since the entries carry only the paths of
  // their picture files.
  if (container->GetGUIConfig()->GetPrintCadPreviews()) CreateBomPreviewImages();
  // The export folder lives in the user's settings, so a later start offers the folder exported into last.
  CVepSettings* settings = GUIHelper->GetSettings();
  CLLExporterVep& exporter = BomIO->GetExporter();
  if (settings != nullptr) exporter.SetExportPath(settings->GetBomExportPath());
  const bool printed = BomIO->SaveWithOptions("listlabel", platform::utf8_to_wide(templatePath->string()),
                                              platform::wide_to_utf8(mode), App.GetMainWindowHandle());
  // Read back after the run because the exporter's folder may have changed during it; it is stored
  // whether or not printing succeeded.
  if (settings != nullptr) settings->SetBomExportPath(exporter.GetExportPath());
  return printed;
}

void CVepViewer_Doc::CreateBomPreviewImages() {
  CDataContainer* container = GUIHelper != nullptr ? GUIHelper->GetDataContainer() : nullptr;
  if (container == nullptr || container->GetProductgroupList() == nullptr) return;
  qnlab::qnApi* api = Helper->GetApi();
  for (CBOMEntry& entry : Bom->GetEntries()) {
    // Entries that have a picture are passed over, so printing again renders only those still
    // without one.
    if (!entry.referencegroup.empty() || !entry.GetPreviewFile().empty()) continue;
    CProductgroup* group = container->GetProductgroupList()->FindByPgId(entry.assignedGroup);
    CProductgroupLanguage* text =
        group != nullptr && group->GetLanguageList() != nullptr
            ? group->GetLanguageList()->FindBySprache(GUIHelper->GetLanguage(), group->GetPgId())
            : nullptr;
    // Without the group's record in the current language there is no model to fall back on, and
    // the entry stays without a picture.
    if (text == nullptr) continue;
    // The entry's own article, when its order number names one, else the group's model.
    std::wstring model = text->GetTrelvaneModel();
    std::wstring selection = text->GetTrelvaneParameter();
    if (container->GetArticleList() != nullptr) {
      if (CArticle* article = container->GetArticleList()->FindByArtikelNr(entry.articleData.GetOrderNumber())) {
        // The result can be ignored: when the article has no model, both variables are left
        // unchanged and keep the group's values.
        ArticleModel(*article, model, selection);
      }
    }
    // A separate assembly for each entry keeps the document's own configuration untouched. Nothing
    // between here and the destroy call may leave the loop round early, or the assembly would
    // remain in the library.
    const int assembly = api->qnApiAssembly_Create();
    Helper->SetLanguage(GUIHelper->GetLanguage(), assembly);
    const std::wstring file = ModelFile(model);
    // The steps depend on each other from left to right: an empty file name means it was refused,
    // a negative result means the product was not added, and no picture is made if the answers are
    // not accepted.
    if (!file.empty() && api->qnApiAssembly_AddProduct(assembly, file.c_str(), selection.c_str()) >= 0 &&
        api->qnApiAssembly_SetAnswers(assembly, entry.modparameters.c_str())) {
      // The scene is the assembly's, so it has to be drawn before the assembly is destroyed. A
      // failed drawing gives an empty path, and the entry is tried again next time.
      entry.SetPreviewFile(WritePreviewPng(api->qnApiAssembly_GetScene(assembly)));
    }
    api->qnApiAssembly_Destroy(assembly);
  }
}
