// The main frame's commands: CAD exports with their file names, the options dialog and what follows it, the
// bill of materials and the add-to-bill dialog, article information, article list modes, pane toggles, the
// preview views and zoom, customisation, and the hand-over of a second copy's command line.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <cerrno>

#include "configurator/bom/bom.h"
#include "configurator/bom/ui/show_bom_dialog.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_layout_entry.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/base_type.h"
#include "configurator/catalogue/records/base_type_list.h"
#include "configurator/catalogue/records/filename_gen_entry.h"
#include "configurator/catalogue/records/filename_gen_list.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/catalogue/records/reference_entry.h"
#include "configurator/catalogue/records/stl_reference_entry_list.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/services/command_line_options_parser.h"
#include "configurator/services/safe_format.h"
#include "configurator/services/ui/xtp_resource_manager.h"
#include "configurator/services/vep_log_util.h"
#include "configurator/services/vep_settings.h"
#include "configurator/services/vep_utils_mfc.h"
#include "configurator/shell/customize_dlg.h"
#include "configurator/shell/ext_settings_dlg.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/shell/vep_main_frame.h"
#include "configurator/shell/vep_viewer_app.h"
#include "configurator/views/article_dialogs.h"
#include "configurator/views/output2d.h"
#include "configurator/views/vep_article_view.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "platform/write_failure.h"

using namespace shell_ids;

namespace {

// The 3D preview's standard views and zoom modes by command.
const std::pair<int, int> kViewCommands[] = {{ID_VIEW_ISO, 1},   {ID_VIEW_TOP, 2},  {ID_VIEW_BOTTOM, 3},
                                             {ID_VIEW_FRONT, 4}, {ID_VIEW_BACK, 5}, {ID_VIEW_LEFT, 6},
                                             {ID_VIEW_RIGHT, 7}};
// The numbers are what SetZoomMode receives, and they need not follow the order of the rows.
// BindCommands and RunPreview3DCommand both loop over this table and kViewCommands, so a new row
// is bound and dispatched without further code.
const std::pair<int, int> kZoomCommands[] = {{ID_ZOOM_ALL, 1}, {ID_ZOOM_IN, 3}, {ID_ZOOM_OUT, 4}, {ID_ZOOM_WINDOW, 2}};
// Used for running a mode command and for its check mark. No loop in BindCommands reads this
// table, so a new mode's id must also go into the array there.
const std::pair<int, int> kListModes[] = {
    {ID_ARTICLELIST_STANDARD, 1}, {ID_ARTICLELIST_SIMPLE, 2}, {ID_ARTICLELIST_THUMB, 3}};

}  // namespace

// Ids in the array get a command handler and an update handler. The view and zoom commands get the
// command handler alone, so these bindings never send them through OnFrameUpdate.
void CVepMainFrame::BindCommands() {
  const int commands[] = {ID_CAD2D,
                          ID_CAD2D_TOOL,
                          ID_CAD3D,
                          ID_CAD3D_TOOL,
                          ID_CAD_SETTINGS,
                          ID_EXTRAS_SETTINGS,
                          ID_SETTINGS_TOOL,
                          ID_SHOW_BOM,
                          ID_ADD_TO_BOM,
                          ID_DIMENSIONAL_DRAWING,
                          ID_SAVE_PDF3D,
                          ID_SAVE_INVENTOR,
                          ID_PRODUCT_INFO,
                          ID_PARTS_EDIT,
                          ID_CUSTOMIZE,
                          ID_ARTICLELIST_STANDARD,
                          ID_ARTICLELIST_SIMPLE,
                          ID_ARTICLELIST_THUMB,
                          ID_TOGGLE_ARTICLE_LIST};
  for (int id : commands) {
    Bind(wxEVT_MENU, &CVepMainFrame::OnFrameCommand, this, id);
    Bind(wxEVT_UPDATE_UI, &CVepMainFrame::OnFrameUpdate, this, id);
  }
  for (const auto& [id, mode] : kViewCommands) Bind(wxEVT_MENU, &CVepMainFrame::OnFrameCommand, this, id);
  for (const auto& [id, mode] : kZoomCommands) Bind(wxEVT_MENU, &CVepMainFrame::OnFrameCommand, this, id);
}

// Tells whether the id belongs to one of the two preview tables, not whether something happened:
// with a null pane the command counts as handled and the caller stops looking. The pane is a
// parameter, so the lookup does not depend on the frame's own one.
bool CVepMainFrame::RunPreview3DCommand(CPreview3DBar* pane, int id) {
  for (const auto& [command, mode] : kViewCommands)
    if (command == id) {
      if (pane) pane->SetViewMode(mode);
      return true;
    }
  for (const auto& [command, mode] : kZoomCommands)
    if (command == id) {
      if (pane) pane->SetZoomMode(mode);
      return true;
    }
  return false;
}

// Dispatches in three stages: the preview tables, then the article list modes, then the switch. An
// id found in a table never reaches the switch, so a case added there for such an id would not
// run.
void CVepMainFrame::OnFrameCommand(wxCommandEvent& event) {
  const int id = event.GetId();
  if (RunPreview3DCommand(m_preview3D, id)) return;
  for (const auto& [command, mode] : kListModes)
    if (command == id) {
      // Choosing the mode that is already current leaves the view alone. Without an article view
      // the command still counts as handled.
      if (m_articleView && m_articleView->GetListMode() != mode) m_articleView->SetListMode(mode);
      return;
    }
  switch (id) {
    case ID_CAD2D:
    case ID_CAD2D_TOOL:
      ExportCAD2D();
      break;
    case ID_CAD3D:
    case ID_CAD3D_TOOL:
      ExportCAD();
      break;
    case ID_CAD_SETTINGS:
      // The argument is the dialog's start page: 1 for the CAD settings, where the format-less
      // exports also begin, and 0 for the general settings commands.
      OnOptions(1);
      break;
    case ID_EXTRAS_SETTINGS:
    case ID_SETTINGS_TOOL:
      OnOptions(0);
      break;
    case ID_SHOW_BOM:
      ShowBillOfMaterials();
      break;
    case ID_ADD_TO_BOM:
      // The document's add command forwards to the frame's.
      AddToBOM();
      break;
    case ID_DIMENSIONAL_DRAWING:
      OnDimensionalDrawing();
      break;
    case ID_SAVE_PDF3D:
      OnSavePdf3D();
      break;
    case ID_PRODUCT_INFO: {
      CVepViewer_Doc* document = GetActiveDocument();
      // Without a document the number is empty, which ShowArticleInfo answers with its "no
      // article" message instead of the dialog.
      ShowArticleInfo(document ? document->GetCurrentArticleNumber() : std::wstring());
      break;
    }
    case ID_PARTS_EDIT:
      if (m_articleView) m_articleView->EditParts();
      break;
    case ID_CUSTOMIZE:
      ShowCustomization();
      break;
    case ID_TOGGLE_ARTICLE_LIST:
      ToggleArticleList();
      break;
    default:  // 40039 does nothing
      break;
  }
}

// Sets the enabled and checked state of the commands bound in BindCommands. A case that makes no
// call on the event leaves the item as it was.
void CVepMainFrame::OnFrameUpdate(wxUpdateUIEvent& event) {
  // Skip lets the event travel on to other handlers, so an update that is not meant for this
  // frame's menu is not decided here.
  if (IsOtherMenuUpdate(event, GetMenuBar())) return event.Skip();
  const int id = event.GetId();
  CVepViewer_Doc* document = GetActiveDocument();
  for (const auto& [command, mode] : kListModes)
    if (command == id) {
      // The modes can be chosen while the list is shown. The check mark compares with the view's
      // own mode, so at most one of the three items is checked.
      event.Enable(m_articleListShown);
      event.Check(m_articleView && m_articleView->GetListMode() == mode);
      return;
    }
  switch (id) {
    case ID_ADD_TO_BOM: {
      CProductgroup* group = document ? document->GetCurrentProductgroup() : nullptr;
      // Needs a helper with a bill mode and a current product group whose kind is not zero.
      // Without a document the group is null and the command is disabled.
      event.Enable(m_guiHelper && m_guiHelper->HasBomMode() && group && group->GetKind());
      break;
    }
    case ID_DIMENSIONAL_DRAWING:
      event.Enable(CanDimensionalDrawing());
      break;
    case ID_SAVE_PDF3D:
      event.Enable(CanSavePdf3D());
      break;
    case ID_SAVE_INVENTOR:
      event.Enable(document && !document->GetModelName().empty());
      break;
    case ID_TOGGLE_ARTICLE_LIST:
      event.Check(m_articleListShown);
      break;
    case ID_PRODUCT_INFO:
      // Without a document the state stays as it is.
      if (document) event.Enable(m_articleListShown && !document->GetCurrentArticleNumber().empty());
      break;
    case ID_PARTS_EDIT:
      // As with the product information, a missing view leaves the previous state untouched.
      if (m_articleView) event.Enable(m_articleListShown && m_articleView->GetListFlag());
      break;
    default:
      event.Enable(true);
      break;
  }
}

// ---- export file names and CAD exports ----

std::wstring CVepMainFrame::GenerateExportFileName(const std::wstring& format) {
  // Builds the name from the catalogue's rules, falls back to simpler names, makes it safe for a
  // file and hands it to the kernel client as the export target. Helper, container, document and
  // article may each be missing; the parts that need them are then left out.
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  CVepViewer_Doc* document = GetActiveDocument();
  const std::wstring articleNumber = document ? document->GetCurrentArticleNumber() : std::wstring();
  std::wstring name;
  // The generator applies when the container names it as the default attribute and also holds a
  // list of entries; otherwise the name starts empty and the fallbacks below decide.
  if (container && container->GetFormatDefaultAttrib() == L"FileNameGenerator" && container->GetFilenameGenList()) {
    CFilenameGenList* list = container->GetFilenameGenList();
    CArticle* article =
        container->GetArticleList() ? container->GetArticleList()->FindByArtikelNr(articleNumber) : nullptr;
    // Entries are joined in list order without a separator. For example, a type 1 entry "Box_"
    // followed by a type 2 entry "5", with "300" as the article's attribute 5, gives "Box_300".
    for (int i = 0, n = list->GetCount(); i < n; ++i) {
      const CFilenameGenEntry* entry = list->GetAt(i);
      if (!entry) continue;
      switch (entry->GetType()) {
        case 1:
          name += entry->GetValue();
          break;
        case 2:
          // The entry's value is an attribute number written as text. wcstol returns 0 for text
          // that does not start with a number, so such an entry asks for attribute 0.
          if (article)
            name += article->GetAttributeValue(static_cast<int>(wcstol(entry->GetValue().c_str(), nullptr, 10)), 0);
          break;
        case 3:
          if (document) name += qnHelper::GetModelAttributeText(document->GetScene(), entry->GetValue());
          break;
        default:
          break;
      }
    }
  }
  // The fallbacks also catch a generator whose entries all produced nothing: first the article
  // number, then the name of the current product group.
  if (name.empty()) name = articleNumber;
  if (name.empty() && document && document->GetCurrentProductgroup())
    name = document->GetCurrentProductgroup()->GetBezeichnung();
  // Cleaning comes last so that it covers the generated name and both fallbacks alike.
  name = CVepUtilsMFC().MakeSafeName(name, true);
  // This is how the name reaches the export: ExportCAD and ExportCAD2D ignore the return value,
  // and ReportExport reads TARGETFILE back from the library.
  if (auto* app = dynamic_cast<CVepViewer_App*>(wxTheApp)) app->GetQnHelper()->SetExportTargetFile(name, format);
  return name;
}

// Null when the running application object is not a CVepViewer_App, so callers have to test the
// result before using it.
qnHelper* CVepMainFrame::GetKernelClient() {
  auto* app = dynamic_cast<CVepViewer_App*>(wxTheApp);
  return app ? app->GetQnHelper() : nullptr;
}

// Has three outcomes: a written file is named in the status bar, a failure with an empty target
// just clears the status bar, and a failure with a target is logged, shown in the status bar and
// put in a message box. The error number is used in the last case alone.
void CVepMainFrame::ReportExport(bool written, const std::wstring& format, int error) {
  qnHelper* client = GetKernelClient();
  const wchar_t* value = client ? client->GetApi()->qnApiExports_GetValue(format.c_str(), L"TARGETFILE") : nullptr;
  // The library's "no value" begins with a line feed; an empty target is a save dialog cancelled.
  const std::wstring target = value && value[0] != L'\n' ? value : std::wstring();
  const auto status = [this](const wxString& line) {
    if (GetStatusBar()) SetStatusText(line, 0);
  };
  // This test must come before the error branch, or cancelling the save dialog would be reported
  // as a failed export.
  if (!written && target.empty()) {
    status(wxString());
    return;
  }
  // The helper's text for the key wins; the English fallback is used when there is no helper or
  // its text is empty.
  const auto text = [this](const wchar_t* key, const wchar_t* fallback) {
    const std::wstring found = m_guiHelper ? m_guiHelper->GetText(key) : std::wstring();
    return found.empty() ? std::wstring(fallback) : found;
  };
  if (written) {
    status(CVepSafeFormat::Format(text(L"Text_ExportWritten", L"Saved as %s"), {target}));
    return;
  }
  GetRootLogger()->Error(L"CAD export in the format \"" + format + L"\" failed");
  const std::wstring failure =
      platform::write_failure_text(L"The " + format + L" file", platform::wide_to_utf8(target), error);
  status(failure);
  platform::show_error(m_guiHelper ? m_guiHelper->GetApplicationTitle() : std::wstring(), failure);
}

void CVepMainFrame::ExportCAD2D() {
  if (!m_guiHelper) return;
  CVepSettings* settings = m_guiHelper->GetSettings();
  if (!settings) return;
  // Without a stored 2D format the options open at the CAD page first. The format is read after
  // the dialog closes, so a choice made there counts for this export.
  if (settings->GetFormat2D().empty()) OnOptions(1);
  const std::wstring format = settings->GetFormat2D();
  // The target name must be set before either route below: the direct export runs at once, and
  // Output2D opens with the name already in place.
  GenerateExportFileName(format);
  CDataContainer* container = m_guiHelper->GetDataContainer();
  if (!container) return;
  // Mode 1 exports the scene that the 2D pane already shows. This branch returns even when the
  // pane or the client is missing, so the Output2D dialog belongs to the other modes.
  if (container->GetGUIConfig()->GetPreview2DMode() == 1) {
    if (FindPane(PANE_PREVIEW2D) && m_preview2D)
      if (qnHelper* client = GetKernelClient()) {
        const std::intptr_t scene = m_preview2D->GetScene();
        if (scene != 0) {
          const bool written = client->GetApi()->qnApiExports_DoExport2(format.c_str(), scene, 0);
          // errno is picked up directly after the export call, because later library calls may
          // overwrite it.
          ReportExport(written, format, errno);
        } else if (GetActiveDocument()) {
          // The library makes no view of a configuration whose geometry no drawing can hold: the export
          // has failed, it is not a command that did nothing.
          ReportExport(false, format, 0);
        }
      }
    return;
  }
  Output2D dialog(this, m_viewHost);
  dialog.SetIconId(kIconId);
  dialog.SetGUIHelper(m_guiHelper);
  dialog.ShowModal();
}

void CVepMainFrame::ExportCAD() {
  if (!m_guiHelper) return;
  CVepSettings* settings = m_guiHelper->GetSettings();
  if (!settings) return;
  if (settings->GetFormat3D().empty()) OnOptions(1);
  const std::wstring format = settings->GetFormat3D();
  // The article is offered for the bill before the 3D export. AddToBOM returns nothing, so a
  // cancelled quantity dialog does not stop the export; with the bill switched off it returns
  // without asking.
  AddToBOM();
  GenerateExportFileName(format);
  CVepViewer_Doc* document = GetActiveDocument();
  qnHelper* client = GetKernelClient();
  if (document && client) {
    const bool written = client->GetApi()->qnApiExports_DoExport2(format.c_str(), document->GetScene(), 0);
    ReportExport(written, format, errno);
  }
}

// ---- options ----

void CVepMainFrame::OnOptions(int startPage) {
  // Shows the options dialog and, after OK, brings the running program in line with the changed
  // settings: prices first, then language, then the 3D preview.
  if (!m_guiHelper) return;
  CVepSettings* settings = m_guiHelper->GetSettings();
  CDataContainer* container = m_guiHelper->GetDataContainer();
  // Copied before the dialog opens, because the dialog works on this same settings object and the
  // old value is needed for the comparison afterwards.
  const std::wstring oldPrices = settings ? settings->GetPrices() : std::wstring();
  const std::wstring restartText = m_guiHelper->GetText(L"Text_ChangeAfterRestart");
  CExtSettingsDlg dialog(this);
  dialog.SetIconId(kIconId);
  // The helper comes first, so that pages 2 and 3 can be judged offered when they are asked for.
  dialog.SetGUIHelper(m_guiHelper);
  dialog.SetStartPage(startPage);
  dialog.SetSettings(settings);
  dialog.SetKernelClient(GetKernelClient());
  CVepViewer_Doc* document = GetActiveDocument();
  dialog.SetScene(document ? document->GetScene() : 0);
  // Everything below dereferences settings, so this return also guards against a missing settings
  // object, not just against Cancel.
  if (dialog.ShowModal() != wxID_OK || !settings) return;

  const std::wstring prices = settings->GetPrices();
  // Prices are reloaded when the file name has changed. The same name with new contents does not
  // count as a change here.
  if (prices != oldPrices && container) {
    wxBusyCursor wait;
    CGUIConfig* config = container->GetGUIConfig();
    config->SetHasPrices(true);
    config->SetPriceFile(prices);
    if (prices.empty()) {
      m_guiHelper->SetShowPrices(false);
    } else {
      // The extension keeps its dot and is compared in lower case: "list.XML" gives ".XML", then
      // ".xml", and so the XML format is set. A name without a dot gives an empty extension and
      // the flag is false.
      const size_t dot = prices.find_last_of(L'.');
      const std::wstring extension = dot == std::wstring::npos ? std::wstring() : prices.substr(dot);
      config->SetPriceFormat(wxString(extension).Lower() == ".xml");
      // The file name and format are stored in the configuration before loading, and the
      // document's bill data is refreshed after it, so the refresh follows the new prices.
      m_guiHelper->LoadPricesXml();
      if (document) document->RefreshBomArticleData();
      m_guiHelper->SetShowPrices(true);
    }
    // Runs for a new price file and for a removed one, so the list and the current group are
    // rebuilt in both cases.
    if (m_articleView) m_articleView->FillList();
    if (document) document->SelectProductgroup(document->GetCurrentProductgroup(), true);
  }
  // The settings hold the chosen language and the helper the one in use. If a restart is needed,
  // the helper keeps its language, so the two still differ and the message returns after the next
  // OK until the program is restarted.
  if (settings->GetLanguage() != m_guiHelper->GetLanguage()) {
    if (container && container->GetIsRestartNeeded()) {
      ShowPlainMessage(restartText);
    } else {
      wxBusyCursor wait;
      // The helper must change language first; the menu texts and the document are refreshed after
      // it.
      m_guiHelper->SetLanguage(settings->GetLanguage());
      UpdateCommandBarTexts();
      if (document) document->ReapplyLanguage();
    }
  }
  if (m_preview3D) {
    m_preview3D->ApplyUserSettings();
    const int axes = settings->GetShowAxis() ? 1 : 0;
    // Set when the value differs, so closing the options without touching the axes does not make
    // the preview change them again.
    if (axes != m_preview3D->GetShowAxes()) m_preview3D->SetShowAxes(axes);
  }
}

// Messages go through the program's message box under the application title.
void CVepMainFrame::ShowPlainMessage(const std::wstring& text) {
  platform::show_message(m_guiHelper ? m_guiHelper->GetApplicationTitle() : std::wstring(), text);
}

// ---- bill of materials and article information ----

void CVepMainFrame::ShowBillOfMaterials() {
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  if (!container || !m_guiHelper->HasBomMode()) return;
  const int mode = container->GetGUIConfig()->GetBom();
  // Other modes, such as 0 or 3, have no dialog and the command does nothing.
  if (mode == 1 || mode == 2 || mode == 4) ShowBomDialog(mode);
}

// The bill dialog that the catalogue's bill mode names, modal over the frame.
void CVepMainFrame::ShowBomDialog(int mode) {
  // Recorded before the modal call, so the value is already current while the dialog is open. The
  // mode is not passed on to the free function called next.
  m_lastBomDialog = mode;
  ::ShowBomDialog(this, m_viewHost, kIconId);
}

// Forwards to the overload that takes a group id; a null group leaves the selection as it is.
void CVepMainFrame::SelectProductgroup(CProductgroup* group) {
  if (group) SelectProductgroup(group->GetPgId(), 1);
}

// Asks for a quantity and adds the document's current configuration to the bill. The same path
// serves a new entry and an entry being edited; the bill's edit mode decides the prompt and the
// starting quantity. ExportCAD calls it directly, so it checks for itself that the bill is
// enabled.
void CVepMainFrame::AddToBOM() {
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  if (!container || !container->GetGUIConfig()->GetBomEnabled()) return;
  CVepViewer_Doc* document = GetActiveDocument();
  std::wstring prompt =
      m_addToBomText.empty() ? m_guiHelper->GetText(L"Text_ZuStuecklisteHinzufuegen") : m_addToBomText;
  int quantity = 1;
  CBOM* bom = document ? document->GetBom() : nullptr;
  // In edit mode the dialog starts with the root entry's quantity: an entry of 4 opens with 4, a
  // new one with 1. The frame's own prompt texts take precedence over the helper's.
  if (bom && bom->GetEditMode() == 1) {
    quantity = bom->GetRootEntry().quantity;
    prompt = m_editBomText.empty() ? m_guiHelper->GetText(L"Text_EditBOM") : m_editBomText;
  }
  if (!AskBomQuantity(prompt, quantity)) return;
  if (!document) return;
  wxBusyCursor wait;
  document->AddToBom(quantity);
  // Edit mode ends after the document has added the entry, so AddToBom still runs with it set. A
  // cancelled dialog returns earlier and leaves the bill in edit mode.
  if (bom) bom->SetEditMode(0);
}

// The add-to-bill dialog: it refuses a quantity below 1 itself and stays open until one is given.
bool CVepMainFrame::AskBomQuantity(const std::wstring& prompt, int& quantity) {
  // The quantity goes in as the starting value and comes out as the answer; on Cancel it is left
  // unchanged and the result is false.
  CAddBOMDlg dialog(this);
  dialog.SetIconId(kIconId);
  dialog.SetGUIHelper(m_guiHelper);
  // The frame's own title wins; the helper's is used when that is empty, and with neither the
  // title stays empty.
  dialog.Title = m_applicationTitle.empty() && m_guiHelper ? m_guiHelper->GetApplicationTitle() : m_applicationTitle;
  dialog.Prompt = prompt;
  dialog.Quantity = quantity;
  if (dialog.ShowModal() != wxID_OK) return false;
  quantity = dialog.Quantity;
  return true;
}

// An empty number means that no article is selected and leads to a message; otherwise the
// information dialog opens.
void CVepMainFrame::ShowArticleInfo(const std::wstring& articleNumber) {
  if (articleNumber.empty()) {
    ShowPlainMessage(m_noArticleText.empty() && m_guiHelper ? m_guiHelper->GetText(L"Text_NoArticleSelected")
                                                            : m_noArticleText);
    return;
  }
  ShowArticleInfoDialog(articleNumber);
}

// The information dialog lists the attribute types the catalogue places in the article information, in
// that order.
void CVepMainFrame::ShowArticleInfoDialog(const std::wstring& articleNumber) {
  m_lastArticleInfo = articleNumber;
  CArticleInfoDlg dialog(this);
  dialog.SetIconId(kIconId);
  dialog.SetGUIHelper(m_guiHelper);
  // The rows are added in the order ArticleInfoRows returns them, before the dialog is shown
  // modally.
  for (const CArticleLayoutEntry& row : ArticleInfoRows()) dialog.AddAttribute(row);
  dialog.ArticleNumber = articleNumber;
  dialog.ShowModal();
}

// Every article view lists the group's articles with the searched one current, and takes the reference
// entries of the entry being edited again.
void CVepMainFrame::SearchArticles(CProductgroup* group, const std::wstring& searchText,
                                   const std::vector<CBOMReferenceRequest>& references) {
  // An empty search text leaves the list as it is, and the references are then not taken over
  // either.
  if (!m_articleView || searchText.empty()) return;
  m_articleView->SearchArticles(group, searchText);
  CSTLReferenceEntryList* entries = m_articleView->GetReferenceEntries();
  // The references follow the search, so they are added to the list as the search leaves it.
  // Nothing is cleared here, so entries already in that list stay.
  for (const CBOMReferenceRequest& reference : references) {
    CReferenceEntry entry;
    entry.SetArtikelNr(reference.articleNumber);
    entry.SetGruppenId(reference.groupId);
    entry.SetVater(reference.parent);
    entry.SetMenge(reference.quantity);
    entries->Add(&entry);
  }
}

// ---- panes ----

void CVepMainFrame::ToggleDocking(int paneId) {
  wxAuiPaneInfo* info = FindPane(paneId);
  if (!info) return;
  if (info->IsFloating())
    info->Dock();
  else
    info->Float();
  // Dock and Float just change the pane's description; the layout on screen follows with Update.
  m_paneManager.Update();
}

std::intptr_t CVepMainFrame::ProjectedScene(bool withHiddenLines) {
  if (m_preview3D) return m_preview3D->GetProjectedScene(withHiddenLines);
  // Without the 3D pane the front view of the document's assembly is projected.
  CVepViewer_Doc* document = GetActiveDocument();
  qnHelper* client = GetKernelClient();
  qnlab::qnApi* api = client ? client->GetApi() : nullptr;
  // Assembly 0 is accepted, a negative one means there is none. The result 0 stands for "no
  // scene", as in ExportCAD2D.
  if (!document || !api || document->GetAssembly() < 0) return 0;
  return api->qnApiAssembly_GetScene_PHL_StandardView2(document->GetAssembly(), 2, withHiddenLines ? 1 : 0, 0);
}

bool CVepMainFrame::RegisterCommandImage(int command, int bitmapId) {
  // Images are accepted when the frame really is a CMainFrame; otherwise nothing is stored and the
  // result is false. Registering a command again replaces its image.
  if (!dynamic_cast<CMainFrame*>(this)) return false;
  m_commandImages[command] = bitmapId;
  return true;
}

void CVepMainFrame::PrintPane() {
  if (m_preview3D) m_preview3D->OnCommand(CPreview3DBar::IdPrint);
}

CVepViewer_Doc* CVepMainFrame::GetTreeDocument() { return GetActiveDocument(); }

// The two flags are independent: the first brings previews and list in line with the document, the
// second empties the panes. The help picture is cleared first and the configuration view refreshed
// last in every case.
void CVepMainFrame::AfterTreeSelection(bool refreshPreviews, bool clearPreview3D) {
  // The last question's help picture goes; the refresh then shows the current article's picture.
  ShowHelpPicture(std::wstring());
  if (refreshPreviews) RefreshPreviews();
  // The list highlights the document's article (none after a group that loaded a model of its own).
  if (refreshPreviews && GetArticleView()) GetArticleView()->FollowDocumentArticle();
  if (clearPreview3D) {
    // No article is current: the 2D and information panes let the last one go with the 3D pane.
    CVepViewer_Doc* document = GetActiveDocument();
    if (m_preview3D) m_preview3D->ClearScene();
    // Scene 0 empties the pane, while the assembly is still passed on; -1 stands for no document.
    if (m_preview2D) m_preview2D->SetScene(0, document ? document->GetAssembly() : -1);
    RefreshArticleInfoPane(document);
  }
  RefreshConfigView(0);
}

// Opens the dialog with the current layout, and changes the toolbar after OK alone.
void CVepMainFrame::ShowCustomization() {
  if (!m_toolbar) return;
  CCustomizeDlg dialog(this);
  dialog.SetLayout(GetToolbarLayout());
  dialog.SetTooltips(m_toolTips);
  dialog.SetCategories(CustomizeCategories());
  if (dialog.ShowModal() != wxID_OK) return;
  // The order matters: the toolbar is rebuilt, its texts are set, and the tooltip choice is
  // applied last. Applied earlier, switching tooltips off would clear the old buttons and not the
  // rebuilt ones.
  RebuildToolbar(dialog.GetLayout());
  UpdateCommandBarTexts();
  SetToolbarTooltips(dialog.GetTooltips());
}

// The categories of the commands page: the main menu's pop-ups, all commands, the built-in menus and a new
// menu, under the toolkit's names.
std::vector<CCustomizeDlg::Category> CVepMainFrame::CustomizeCategories() const {
  std::vector<CCustomizeDlg::Category> categories;
  CCustomizeDlg::Category all;
  wxMenuBar* bar = GetMenuBar();
  // Held in a std::function because the lambda calls itself for sub-menus. Their commands are
  // flattened into the category of the top-level menu, separators are left out, and each command
  // is also added to "all".
  std::function<void(wxMenu*, CCustomizeDlg::Category&)> collect = [&](wxMenu* menu, CCustomizeDlg::Category& into) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSubMenu()) {
        collect(item->GetSubMenu(), into);
      } else if (!item->IsSeparator()) {
        into.commands.emplace_back(item->GetId(), item->GetItemLabelText());
        all.commands.emplace_back(item->GetId(), item->GetItemLabelText());
      }
    }
  };
  // Without a menu bar the loop does not run, and the list consists of the toolbar's commands and
  // the three fixed categories.
  for (size_t index = 0; bar && index < bar->GetMenuCount(); ++index) {
    CCustomizeDlg::Category category{bar->GetMenuLabelText(index), {}};
    collect(bar->GetMenu(index), category);
    categories.push_back(std::move(category));
  }
  // The toolbar's own commands that no menu holds belong to "all commands" too.
  for (int id : m_toolLayout) {
    // An entry of 0 names no command and is left out.
    if (id == 0) continue;
    const bool known =
        std::any_of(all.commands.begin(), all.commands.end(), [id](const auto& c) { return c.first == id; });
    // Added ids are found by the search for the next ones, so an id that appears twice in the
    // layout is added once. A command without a message text is listed by its number, for instance
    // "40039".
    if (!known)
      all.commands.emplace_back(id, GetMessageString(id).empty() ? wxString::Format("%d", id) : GetMessageString(id));
  }
  const auto toolkit = [](int id) {
    wxString text;
    XTPResourceManager()->LoadString(text, id);
    return text;
  };
  all.name = toolkit(CXTPResourceManager::IdsAddOrRemove);
  // The category is moved away here, so both the menus and the toolbar's own commands must have
  // been collected before this point.
  categories.push_back(std::move(all));
  // This category and the next are added with a name and an empty command list.
  categories.push_back(CCustomizeDlg::Category{toolkit(CXTPResourceManager::IdsToolbarOptions), {}});
  categories.push_back(CCustomizeDlg::Category{toolkit(CXTPResourceManager::IdsCustomize), {}});
  return categories;
}

// Off, the standard toolbar's buttons show no tooltips; the choice is kept with the command bars.
void CVepMainFrame::SetToolbarTooltips(bool on) {
  // The choice is stored even without a toolbar, so that it is known when one is built later.
  m_toolTips = on;
  if (!m_toolbar) return;
  if (!on)
    for (size_t index = 0; index < m_toolbar->GetToolCount(); ++index)
      if (wxAuiToolBarItem* tool = m_toolbar->FindToolByIndex(static_cast<int>(index))) tool->SetShortHelp(wxString());
  // Switching off wipes the help texts from the buttons, so switching on has to set them again
  // from the command texts.
  if (on) UpdateCommandBarTexts();
}

// The counterpart of RegisterCommandImage: 0 means that no image was registered for the command.
int CVepMainFrame::GetCommandImage(int command) const {
  const auto found = m_commandImages.find(command);
  return found == m_commandImages.end() ? 0 : found->second;
}

// ---- hand-over ----

void CVepMainFrame::ApplyCommandLine(const std::wstring& commandLine) {
  // Takes the start-options file from the command line, loads it and applies its request to the
  // open document. The window comes to the front in every case, even when no file was named or
  // reading failed.
  m_lastCommandLine = commandLine;
  CCommandLineOptionsParser parser;
  parser.Parse(commandLine, true);
  const std::wstring file = parser.GetConfigFile();
  if (m_guiHelper && !file.empty()) {
    const bool read = m_guiHelper->LoadStartOptions(file);
    // The error text is checked apart from the return value, so a failed read is reported before
    // the request is skipped.
    if (!m_guiHelper->GetStartOptionsError().empty()) ReportUnreadableStartOptions();
    if (read)
      if (CGUIExternalStart* request = m_guiHelper->GetExternalStart()) ApplyStartRequest(*request);
  }
  BringToFront();
}

void CVepMainFrame::ReportUnreadableStartOptions() {
  if (!m_guiHelper) return;
  platform::show_error(
      m_guiHelper->GetApplicationTitle(),
      L"The start-options file cannot be read: " + platform::utf8_to_wide(m_guiHelper->GetStartOptionsError()));
}

// Parameter errors are shown for start type 3 alone; other types return silently.
void CVepMainFrame::ReportParamErrors(const CGUIExternalStart& request) {
  if (request.GetStartType() != 3 || !request.HasParamErrors() || !m_guiHelper) return;
  m_guiHelper->ShowMessage(request.GetParamErrorText());
}

// Applies the request to the document first, then to the views, and refreshes the configuration
// view and previews last so that they show the final state. Without a document the request has no
// effect.
void CVepMainFrame::ApplyStartRequest(CGUIExternalStart& request) {
  CVepViewer_Doc* document = GetActiveDocument();
  if (!document) return;
  // The bill is cleared before the request is applied; done afterwards, it would also remove
  // whatever the request had put into it.
  if (request.GetBomClear() && document->GetBom()) {
    document->GetBom()->Clear();
    document->RefreshBomDisplay();
  }
  document->ApplyExternalStart(&request);
  if (m_articleView) m_articleView->ShowStartArticle();
  // The article is selected before parameter errors are reported, so the message appears over the
  // requested article.
  if (request.GetStartType() == 3 && !request.GetArticleNumber().empty()) SelectArticle(request.GetArticleNumber(), 0);
  ReportParamErrors(request);
  if (request.GetStartType() == 4) ShowArticleList(false);
  RefreshConfigView(1);
  RefreshPreviews();
}

// Runs the program's own start-options file again by building a command line for ApplyCommandLine.
// The quotes keep a path with spaces in one piece, as in -f="my files/start.xml". The result tells
// whether there is such a file, not whether it could be read.
bool CVepMainFrame::ReapplyStartOptions() {
  auto* app = dynamic_cast<CVepViewer_App*>(wxTheApp);
  const std::wstring file = app ? app->GetStartOptionsFile() : std::wstring();
  if (!file.empty())
    ApplyCommandLine(L"-f=\"" + file + L"\"");
  else
    BringToFront();
  return !file.empty();
}

void CVepMainFrame::BringToFront() {
  // A minimised window is restored first, since raising it alone would leave it minimised.
  if (IsIconized()) Iconize(false);
  Raise();
  // The toolkit flushes its pending events through the running loop first; there is none before the
  // program's loop runs.
  if (wxEventLoopBase::GetActive()) RequestUserAttention();
  // Counts each call, whether or not the user's attention was requested.
  ++m_raised;
}
