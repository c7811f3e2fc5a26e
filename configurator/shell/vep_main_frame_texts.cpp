// Re-captioning: menu, toolbar and pane texts from the catalogue's GUI texts in the current language,
// items and buttons shown or taken away by the catalogue's settings, and the status-bar prompts. wx can
// neither hide menu items nor tools: hidden ones are taken out and remembered with their place, so the
// next re-captioning can put them back; removed buttons are deleted for good.
#include <wx/menu.h>

#include <algorithm>
#include <map>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/container/gui_config.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/shell/shell_ids.h"
#include "configurator/shell/vep_main_frame.h"

using namespace shell_ids;

namespace {

// Ties a command id to the key of its GUI text. The key points at a string literal, which lives as
// long as the program, so the tables can be constexpr and toolKeys can keep the bare pointer.
struct KeyOf {
  int id;
  const wchar_t* key;
};

// Labels and tooltips of the toolbar buttons. Long help comes from kPromptKeys instead, so a
// button listed only here, such as ID_SAVE_PDF3D or ID_LUMO_PRODUCTS, gets a tooltip but an empty
// status-bar prompt.
constexpr KeyOf kToolbarKeys[] = {
    {ID_DIMENSIONAL_DRAWING, L"Text_Maszbild"},
    {ID_DETAILS, L"Text_Details"},
    {ID_SETTINGS_TOOL, L"Text_Einstellungen"},
    {ID_CAD2D_TOOL, L"Text_CAD2D"},
    {ID_CAD3D_TOOL, L"Text_CAD3D"},
    {ID_SHOW_BOM, L"Text_St\u00fccklisteAnzeigen"},
    {ID_ADD_TO_BOM, L"Text_InStuecklisteLegen"},
    {ID_TOGGLE_ARTICLE_LIST, L"Text_Search"},
    {Moved(32827), L"Text_ToggleDocking"},
    {Moved(32829), L"Text_ToggleDocking"},
    {ID_ARTICLELIST_STANDARD, L"Text_Articlelist_Standard"},
    {ID_ARTICLELIST_SIMPLE, L"Text_Articlelist_Simple"},
    {ID_ARTICLELIST_THUMB, L"Text_Articlelist_Thumb"},
    {ID_PARTS_EDIT, L"Text_Korvata_TeileEdit"},
    {ID_PRODUCT_INFO, L"Text_ProductInfo"},
    {Moved(32851), L"Text_Drucken"},
    {ID_SAVE_PDF3D, L"Text_SavePDF3D"},
    {ID_SAVE_INVENTOR, L"Text_SaveInventor"},
    {ID_LUMO_PRODUCTS, L"Text_LUMOProducts"},
    {ID_FILE_NEW, L"Text_FileNew"},
    {ID_FILE_OPEN, L"Text_FileOpen"},
    {ID_FILE_SAVE, L"Text_FileSave"},
    {ID_APP_ABOUT, L"Text_Info"},
};

// GetMessageString searches this table for menu items and toolbar buttons alike. A command missing
// here has an empty prompt, even when kToolbarKeys gives it a label.
constexpr KeyOf kPromptKeys[] = {
    {ID_DIMENSIONAL_DRAWING, L"Text_Maszbild"},
    {32102, L"Text_Zoom"},
    {ID_DETAILS, L"Text_Details"},
    {32775, L"Text_Refresh"},
    {ID_SETTINGS_TOOL, L"Text_Einstellungen"},
    {ID_CAD2D_TOOL, L"Text_CAD2D"},
    {ID_CAD3D_TOOL, L"Text_CAD3D"},
    {ID_SHOW_BOM, L"Text_St\u00fccklisteAnzeigen"},
    {ID_ADD_TO_BOM, L"Text_InStuecklisteLegen"},
    {ID_TOGGLE_ARTICLE_LIST, L"Text_Search"},
    {Moved(32826), L"Text_AnsichtHilfsbildMaximieren"},
    {Moved(32827), L"Text_ToggleDocking"},
    {Moved(32829), L"Text_ToggleDocking"},
    {Moved(32830), L"Text_Ansicht3DVorschauMaximieren"},
    {ID_ARTICLELIST_STANDARD, L"Text_Articlelist_Standard"},
    {ID_ARTICLELIST_SIMPLE, L"Text_Articlelist_Simple"},
    {ID_ARTICLELIST_THUMB, L"Text_Articlelist_Thumb"},
    {ID_PARTS_EDIT, L"Text_Korvata_TeileEdit"},
    {ID_PRODUCT_INFO, L"Text_ProductInfo"},
    {ID_FILE_NEW, L"Text_FileNew"},
    {ID_FILE_OPEN, L"Text_FileOpen"},
    {ID_FILE_SAVE, L"Text_FileSave"},
    {ID_APP_ABOUT, L"Text_Info"},
};

// The File menu's pop-ups by their place among its entries without separators, and the command that
// names each (a pop-up has no id of its own).
constexpr int kFilePopupFirstCommand[] = {ID_EXPORT_BOM_TEXT, ID_CAD2D, ID_CONFIG_LOAD};
// Runs parallel to kFilePopupFirstCommand, slot by slot, and counts from zero: slot 0 is the fifth
// entry that is not a separator. UpdateCommandBarTexts has the same 4, 5 and 6 written out for the
// captions, so a new entry in the File menu means changing both places.
constexpr int kFilePopupIndex[] = {4, 5, 6};

}  // namespace

// Without a GUI helper the answer is empty, which SetMenuText takes as "leave the label alone".
std::wstring CVepMainFrame::Text(const wchar_t* key) const { return m_guiHelper ? m_guiHelper->GetText(key) : L""; }

// A catalogue without the text (a database catalogue has no GUI texts) leaves the label as it is: an item
// without a label cannot be told from the others, and wx refuses one.
void CVepMainFrame::SetMenuText(int id, const std::wstring& text) {
  wxMenuBar* bar = GetMenuBar();
  if (!bar || text.empty()) return;
  // The bar finds only items that are attached to it, so texts have to be set after
  // RestoreHiddenItems and before the hiding; an item that is out at that moment keeps its old
  // label.
  if (wxMenuItem* item = bar->FindItem(id)) {
    item->SetItemLabel(text);
  }
}

// A File pop-up is entered under its first command, so a hit for such an id means that the whole
// pop-up is out, not just that one item.
bool CVepMainFrame::IsMenuItemHidden(int id) const { return m_hiddenItems.count(id) != 0; }

// Takes one item out of whichever menu or submenu holds it. An item already out, or lying in a
// pop-up that is itself detached, is not found by the bar, and the call does nothing.
void CVepMainFrame::HideMenuItem(int id) {
  wxMenuBar* bar = GetMenuBar();
  wxMenu* menu = nullptr;
  wxMenuItem* item = bar ? bar->FindItem(id, &menu) : nullptr;
  if (!item || !menu || IsMenuItemHidden(id)) return;
  size_t position = 0;
  // The place has to be read while the item is still in the menu.
  menu->FindChildItem(id, &position);
  // Remove detaches the item without deleting it, so from here on m_hiddenItems holds the pointer
  // that RestoreHiddenItems needs to insert the item again.
  m_hiddenItems[id] = HiddenMenuItem{menu, position, menu->Remove(item)};
}

// The index is a slot of the two pop-up tables (0 to 2), not a place in the menu. The walk counts
// entries without separators until it reaches the slot's number, and remembers the real position,
// separators included, for the reinsertion.
void CVepMainFrame::HideFilePopup(int index) {
  wxMenuBar* bar = GetMenuBar();
  if (!bar || bar->GetMenuCount() == 0) return;
  wxMenu* file = bar->GetMenu(0);
  int counted = 0;
  // The count can be taken once, because the loop returns right after the only removal.
  const size_t count = file->GetMenuItemCount();
  for (size_t position = 0; position < count; ++position) {
    wxMenuItem* item = file->FindItemByPosition(position);
    if (item->IsSeparator()) continue;
    if (counted++ != kFilePopupIndex[index]) continue;
    // When the entry at that place is not a pop-up, nothing is taken out.
    if (item->IsSubMenu())
      m_hiddenItems[kFilePopupFirstCommand[index]] = HiddenMenuItem{file, position, file->Remove(item)};
    return;
  }
}

void CVepMainFrame::RestoreHiddenItems() {
  // Put back from the highest place down within each menu, so that the remembered places stay right.
  std::vector<std::pair<int, HiddenMenuItem>> items(m_hiddenItems.begin(), m_hiddenItems.end());
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return a.second.menu != b.second.menu ? a.second.menu < b.second.menu : a.second.position < b.second.position;
  });
  // Insert accepts a place no higher than the number of items, so a remembered place beyond the
  // present end is cut down to it: place 6 in a menu of 4 items becomes 4, the end.
  for (const auto& [id, hidden] : items)
    hidden.menu->Insert(std::min(hidden.position, hidden.menu->GetMenuItemCount()), hidden.item);
  // The menus own the items again. The map must be empty now, or IsMenuItemHidden would still
  // report them and HideMenuItem would refuse to hide them again.
  m_hiddenItems.clear();
}

// Deletes the button from the toolbar but leaves its id in m_toolLayout. That id keeps its place
// for RestoreHiddenTools and also goes into the saved layout.
void CVepMainFrame::HideTool(int id) {
  if (std::find(m_toolLayout.begin(), m_toolLayout.end(), id) == m_toolLayout.end()) return;
  // The set refuses a second insertion, so hiding twice does not delete twice.
  if (!m_hiddenTools.insert(id).second) return;
  m_toolbar->DeleteTool(id);
}

// Unlike HideTool this drops the id from m_toolLayout too, so neither RestoreHiddenTools nor the
// layout written by WriteLayoutSections contains the button any more.
void CVepMainFrame::RemoveTool(int id) {
  const auto found = std::find(m_toolLayout.begin(), m_toolLayout.end(), id);
  if (found == m_toolLayout.end()) return;
  m_toolLayout.erase(found);
  // A button that was hidden has already left the toolbar; then only its mark in m_hiddenTools
  // goes.
  if (m_hiddenTools.erase(id) == 0) m_toolbar->DeleteTool(id);
}

// Deleted buttons cannot be put back singly, so the whole toolbar is rebuilt from the layout, and
// only when something was hidden.
void CVepMainFrame::RestoreHiddenTools() {
  if (m_hiddenTools.empty()) return;
  // The layout still holds the hidden buttons in their places.
  const std::vector<int> layout = m_toolLayout;
  // The rebuild gets a copy, so its input cannot change under it if it alters m_toolLayout.
  RebuildToolbar(layout);
}

// Can run again whenever language or catalogue settings change. Menu and toolbar follow the same
// order: bring back what was hidden, set the texts, then hide or remove by the current settings.
// Prompts, cached texts and the panes' own refresh come last. The toolbar must exist by then.
void CVepMainFrame::UpdateCommandBarTexts() {
  if (!m_guiHelper) return;
  CDataContainer* container = m_guiHelper->GetDataContainer();
  // Without a container infoView is false, and so is bomIcons below, so the entries that depend on
  // them are hidden. Tests that begin with "container &&" leave their entries shown in that case.
  const bool infoView = container && container->GetDisplayInfoView();
  const CGUIConfig* config = container ? container->GetGUIConfig() : nullptr;
  const int bomMode = config ? config->GetBom() : 0;

  // Pane windows and titles.
  const std::wstring helpTitle = infoView ? Text(L"Text_AnsichtHilfsbild") : std::wstring();
  if (m_helpPicture) m_helpPicture->SetLabel(helpTitle);
  if (config && config->GetPreview2DMode() == 1 && m_preview2D) {
    m_preview2D->SetLabel(Text(L"Text_Ansicht2DVorschau"));
    m_preview2D->RefreshTexts();
  }
  if (m_products) m_products->SetLabel(Text(L"Text_AnsichtAuswahl"));
  if (m_listBrowser) m_listBrowser->RefreshTexts();
  const std::pair<int, std::wstring> titles[] = {{PANE_HELP_PICTURE, helpTitle},
                                                 {PANE_PRODUCTS, Text(L"Text_AnsichtAuswahl")},
                                                 {PANE_PREVIEW3D, Text(L"Text_Ansicht3DVorschau")},
                                                 {PANE_PREVIEW2D, Text(L"Text_Ansicht2DVorschau")},
                                                 {PANE_LIST_BROWSER, Text(L"Text_Ansicht2DVorschau")}};
  // Panes that were never created are skipped.
  for (const auto& [id, title] : titles)
    if (wxAuiPaneInfo* pane = FindPane(id)) pane->Caption(title);

  // Main menu: everything taken out last time comes back first, then the catalogue decides again.
  RestoreHiddenItems();
  wxMenuBar* bar = GetMenuBar();
  // The three captions below index the first three menus directly, so a shorter bar is left alone
  // altogether.
  if (bar && bar->GetMenuCount() >= 3) {
    const bool bomIcons = container && container->GetDisplayBomIcons();
    std::wstring view = Text(L"Text_AnsichtOffline");
    if (view.empty()) view = Text(L"Text_Ansicht");
    const std::wstring topLabels[] = {Text(L"Text_Datei"), view, Text(L"Text_Extras")};
    for (size_t index = 0; index < 3; ++index)
      if (!topLabels[index].empty()) bar->SetMenuLabel(index, topLabels[index]);
    wxMenu* file = bar->GetMenu(0);
    int counted = 0;
    // Counts as HideFilePopup does: with a separator at position 2, positions 0, 1 and 3 get the
    // indexes 0, 1 and 2. This works only while all entries are back in the menu, since a missing
    // one would shift the captions.
    for (size_t position = 0; position < file->GetMenuItemCount(); ++position) {
      wxMenuItem* item = file->FindItemByPosition(position);
      if (item->IsSeparator()) continue;
      const int index = counted++;
      const wchar_t* key = index == 4   ? L"Text_ExportStueckliste"
                           : index == 5 ? L"Text_CADerzeugen"
                           : index == 6 ? L"Text_MenuKonfiguration"
                                        : nullptr;
      if (key && !Text(key).empty()) item->SetItemLabel(Text(key));
    }
    const KeyOf menuKeys[] = {
        {ID_EXPORT_BOM_TEXT, L"Text_AlsTextDatei"},
        {ID_EXPORT_BOM_OWN, L"Text_FirmenSpezFormat"},
        {ID_CAD_SETTINGS, L"Text_Einstellungen"},
        {ID_CONFIG_LOAD, L"Text_Laden"},
        {ID_CONFIG_SAVE, L"Text_Speichern"},
        {ID_FILE_NEW, L"Text_DateiNeu"},
        {ID_FILE_OPEN, L"Text_DateiOeffnen"},
        {ID_FILE_SAVE, L"Text_DateiSpeichern"},
        {ID_FILE_SAVE_AS, L"Text_DateiSpeichernUnter"},
        {ID_APP_EXIT, L"Text_DateiBeenden"},
        {ID_VIEW_PRODUCTS, L"Text_AnsichtAuswahl"},
        {ID_VIEW_PREVIEW3D, L"Text_Ansicht3DVorschau"},
        {ID_VIEW_HELP_PICTURE, L"Text_AnsichtHilfsbild"},
        {ID_VIEW_TOOLBAR, L"Text_Symbolleiste"},
        {ID_VIEW_STATUS_BAR, L"Text_Statusleiste"},
        {ID_RESET_LAYOUT, L"Text_ResetLayout"},
        {ID_EXTRAS_SETTINGS, L"Text_Einstellungen"},
        {ID_HELP, L"Text_Hilfe"},
        {ID_DISCLAIMER, L"Text_Menu_Disclaimer"},
    };
    for (const KeyOf& entry : menuKeys) SetMenuText(entry.id, Text(entry.key));
    // The list browser item keeps its texts but stays hidden: the frame took it out at creation.
    SetMenuText(ID_VIEW_LIST_BROWSER, Text(L"Text_MenueAnsicht_GrafischeAuswahl"));
    if (container && container->GetPreview2DMode() == 1)
      SetMenuText(ID_VIEW_PREVIEW2D, Text(L"Text_Ansicht2DVorschau"));
    // The text is tested here because the space and version appended to it would get an empty one
    // past the check in SetMenuText.
    if (!Text(L"Text_InfoUeber").empty())
      SetMenuText(ID_APP_ABOUT, Text(L"Text_InfoUeber") + L" " + (container ? container->GetVersion() : L""));

    // Hiding starts only now that every label is set, so an item taken out carries the current
    // language when it returns.
    if (!bomIcons || bomMode == 4) HideFilePopup(0);
    if (container && !container->GetDisplayConfigSavable()) HideFilePopup(2);
    if (config && !config->GetHasOwnFormat()) HideMenuItem(ID_EXPORT_BOM_OWN);
    if (!bomIcons)
      for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS}) HideMenuItem(id);
    if (container && !container->GetDisplayProductGroups()) HideMenuItem(ID_VIEW_PRODUCTS);
    if (!infoView) HideMenuItem(ID_VIEW_HELP_PICTURE);
    HideMenuItem(ID_VIEW_LIST_BROWSER);
    if (!container || container->GetPreview2DMode() != 1) HideMenuItem(ID_VIEW_PREVIEW2D);
    if (container && !container->GetDisplayHelp()) HideMenuItem(ID_HELP);
  }

  // Toolbar: texts of the known buttons, then what the catalogue keeps off it.
  RestoreHiddenTools();
  std::map<int, const wchar_t*> toolKeys;
  for (const KeyOf& entry : kToolbarKeys) toolKeys[entry.id] = entry.key;
  // Only normal buttons are touched. One without a key keeps its label but loses its tooltip; one
  // whose text is empty in the catalogue loses both.
  for (size_t i = 0; i < m_toolbar->GetToolCount(); ++i) {
    wxAuiToolBarItem* item = m_toolbar->FindToolByIndex(static_cast<int>(i));
    if (item->GetKind() != wxITEM_NORMAL) continue;
    const auto found = toolKeys.find(item->GetId());
    const std::wstring text = found != toolKeys.end() ? Text(found->second) : std::wstring();
    if (found != toolKeys.end()) item->SetLabel(text);
    item->SetShortHelp(text);
    item->SetLongHelp(GetMessageString(item->GetId()));
  }
  if (container) {
    // These two are hidden rather than removed, so they come back in their places once the
    // catalogue has additionals.
    if (!container->GetHasAdditionals())
      for (int id : {ID_PARTS_EDIT, ID_PRODUCT_INFO}) HideTool(id);
    if (!container->GetDisplayArticleList())
      for (int id : {ID_ARTICLELIST_STANDARD, ID_ARTICLELIST_SIMPLE, ID_ARTICLELIST_THUMB}) RemoveTool(id);
    if (!container->GetDisplaySearch()) RemoveTool(ID_TOGGLE_ARTICLE_LIST);
    if (!container->GetDisplayDimensionalDrawing()) RemoveTool(ID_DIMENSIONAL_DRAWING);
    // Without bill icons all five bill and file buttons go; with them, mode 4 takes away only the
    // add-to-bill button.
    if (!container->GetDisplayBomIcons()) {
      for (int id : {ID_ADD_TO_BOM, ID_SHOW_BOM, ID_FILE_SAVE, ID_FILE_OPEN, ID_FILE_NEW}) RemoveTool(id);
    } else if (bomMode == 4) {
      RemoveTool(ID_ADD_TO_BOM);
    }
    if (!GetActiveDocument()) RemoveTool(ID_SAVE_PDF3D);
    // Neither document class offers the Inventor export.
    RemoveTool(ID_SAVE_INVENTOR);
    if (!container->GetDisplayLumoProducts()) RemoveTool(ID_LUMO_PRODUCTS);
  }
  // The toolbar computes its layout anew here, after the labels and the set of buttons have
  // changed.
  m_toolbar->Realize();

  // Status-bar prompts: the prompt table's texts, empty for every other command.
  if (bar) {
    std::vector<wxMenu*> menus;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) menus.push_back(bar->GetMenu(i));
    // The stack replaces recursion: each submenu met is pushed and visited later. Items taken out
    // above are not reached; they get their prompt in the run that leaves them in the menu.
    while (!menus.empty()) {
      wxMenu* menu = menus.back();
      menus.pop_back();
      for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu())
          menus.push_back(item->GetSubMenu());
        else if (!item->IsSeparator())
          item->SetHelp(GetMessageString(item->GetId()));
      }
    }
  }

  // Texts kept as members, so they stay in the old language until this method runs again.
  m_drawingInfoText = Text(L"Text_MaszBildInfo");
  m_disclaimerText = Text(L"Text_Disclaimer");
  m_noArticleText = Text(L"Text_NoArticleSelected");
  m_applicationTitle = m_guiHelper->GetApplicationTitle();
  m_addToBomText = Text(L"Text_ZuStuecklisteHinzufuegen");
  m_editBomText = Text(L"Text_EditBOM");
  SetTitle(m_applicationTitle);

  if (m_products) m_products->RefreshTexts();
  if (m_preview3D) m_preview3D->BuildCommandBar();
  if (m_preview2D) m_preview2D->RefreshTexts();
  if (m_helpPicture) m_helpPicture->RefreshTexts();
  // Laying the frame out again takes the place of the one-pixel resize.
  m_paneManager.Update();
  Layout();
  Refresh();
  RefreshPreviews();
}

wxString CVepMainFrame::GetMessageString(int id) const {
  // Without a GUI helper there are no catalogue texts, so the help string stored in the menu item
  // itself is used.
  if (!m_guiHelper) {
    const wxMenuBar* bar = GetMenuBar();
    const wxMenuItem* item = bar ? bar->FindItem(id) : nullptr;
    return item ? item->GetHelp() : wxString();
  }
  // Uses the same text and the same fallback as the caption of the second menu in
  // UpdateCommandBarTexts.
  if (id == 32100) {
    std::wstring view = Text(L"Text_AnsichtOffline");
    return view.empty() ? Text(L"Text_Ansicht") : view;
  }
  for (const KeyOf& entry : kPromptKeys)
    if (entry.id == id) return Text(entry.key);
  return wxString();
}

// Passes the call on unchanged; the prompts of menu items are the help strings that
// UpdateCommandBarTexts stored in them.
void CVepMainFrame::DoGiveHelp(const wxString& text, bool show) { wxDocParentFrame::DoGiveHelp(text, show); }
