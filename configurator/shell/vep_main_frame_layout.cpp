// The main frame's layout in the settings file: "CommandBars" (the toolbar's buttons in order, one list per
// bill-of-materials mode, and whether it shows) and "DockingPane" (the AUI perspective and the auto-hidden
// panes). Both are read only while the version stored in the user settings is the catalogue's, so a
// catalogue update starts once with the default layout.
#include <wx/tokenzr.h>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/settings_document.h"
#include "configurator/services/vep_settings.h"
#include "configurator/shell/vep_main_frame.h"
#include "platform/text_conversion.h"

namespace {

const std::wstring kCommandBars = L"CommandBars";
const std::wstring kDockingPane = L"DockingPane";
const std::wstring kModeLayoutPrefix = L"Standard.Buttons.BillMode";

std::wstring JoinIds(const std::vector<int>& ids) {
  std::wstring text;
  for (int id : ids) text += (text.empty() ? L"" : L",") + std::to_wstring(id);
  return text;
}

std::vector<int> SplitIds(const std::wstring& text) {
  std::vector<int> ids;
  wxStringTokenizer tokens(text, ",");
  while (tokens.HasMoreTokens()) {
    long id = 0;
    if (tokens.GetNextToken().ToLong(&id) && id >= 0 && id < 0x10000) ids.push_back(static_cast<int>(id));
  }
  return ids;
}

}  // namespace

// The modes offer different buttons (the order request has no add-to-bill button): a list saved in one mode
// would take the others' buttons away, so each mode keeps its own.
std::wstring CVepMainFrame::ToolbarLayoutKey() const {
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  const int mode = container ? container->GetGUIConfig()->GetBom() : 0;
  return kModeLayoutPrefix + std::to_wstring(mode);
}

void CVepMainFrame::LoadUserSettings() {
  if (!m_guiHelper) return;
  CVepSettings* user = m_guiHelper->GetSettings();
  CDataContainer* container = m_guiHelper->GetDataContainer();
  if (!m_settingsFile.empty()) {
    CSettingsDocument settings;
    if (settings.LoadFromFile(ToNarrow(m_settingsFile))) {
      if (auto* xtp = dynamic_cast<CVepSettingsXTP*>(user)) xtp->LoadFromNode(&settings);
      m_guiHelper->ApplyLanguage(-1, true);
      if (container) container->SetMasterLanguage(m_guiHelper->GetLanguage());
    }
    // Without a settings file the catalogue's prices count from the first start on.
    if (container) m_guiHelper->LoadPricesXml();
  }
  // A profile that names no language takes the user's, else the catalogue's.
  if (user) {
    user->ResolveDefaultLanguage();
    m_guiHelper->SetLanguage(user->GetLanguage());
  }
}

void CVepMainFrame::LoadLayout() {
  if (!m_guiHelper || m_settingsFile.empty()) return;
  CVepSettings* user = m_guiHelper->GetSettings();
  CDataContainer* container = m_guiHelper->GetDataContainer();
  CSettingsDocument settings;
  // Without a settings file the first layout saved still belongs to this catalogue version.
  if (settings.LoadFromFile(ToNarrow(m_settingsFile)) && user && container &&
      user->GetVersion() == container->GetVersion())
    ApplyLayoutSections(settings);
  if (user && container) user->SetVersion(container->GetVersion());
}

void CVepMainFrame::ApplyLayoutSections(const CSettingsDocument& settings) {
  m_modeToolLayouts.clear();
  for (const std::wstring& key : settings.GetKeys(kCommandBars))
    if (key.rfind(kModeLayoutPrefix, 0) == 0)
      if (const auto buttons = settings.GetValue(kCommandBars, key)) m_modeToolLayouts[key] = *buttons;
  if (const auto buttons = settings.GetValue(kCommandBars, ToolbarLayoutKey())) RebuildToolbar(SplitIds(*buttons));
  if (const auto shown = settings.GetValue(kCommandBars, L"Standard.Visible"))
    GetPaneManager().GetPane(GetStandardToolbar()).Show(*shown != L"0");

  const auto perspective = settings.GetValue(kDockingPane, L"Layout");
  if (!perspective || perspective->empty()) return;
  // A saved pane that was never made here is created first, so the layout has a window to place.
  wxStringTokenizer panes(*perspective, "|");
  while (panes.HasMoreTokens()) {
    const wxString pane = panes.GetNextToken();
    const int at = pane.Find("name=");
    if (at == wxNOT_FOUND) continue;
    long id = 0;
    if (pane.Mid(at + 5).BeforeFirst(';').ToLong(&id) && !FindPane(static_cast<int>(id)))
      CreatePane(static_cast<int>(id), 3, 200, 120, 0, id != 119);
  }
  // A layout that does not read leaves the default panes as they are.
  if (!GetPaneManager().LoadPerspective(*perspective, false)) return;
  m_autoHidden.clear();
  if (const auto hidden = settings.GetValue(kDockingPane, L"AutoHidden"))
    for (int id : SplitIds(*hidden))
      if (FindPane(id)) m_autoHidden.insert(id);
  for (int id : {116, 117, 119, 226, 61549})
    if (IsPaneShown(id)) ShowPane(id);
  UpdateAutoHideBar();
  GetPaneManager().Update();
}

void CVepMainFrame::WriteLayoutSections(CSettingsDocument& settings) {
  settings.EmptySection(kCommandBars);
  // The other modes' lists stay as this catalogue version saved them.
  for (const auto& [key, buttons] : m_modeToolLayouts)
    if (key != ToolbarLayoutKey()) settings.SetString(kCommandBars, key, buttons);
  // Hidden buttons keep their places; the re-captioning takes them out again.
  settings.SetString(kCommandBars, ToolbarLayoutKey(), JoinIds(m_toolLayout));
  settings.SetInt(kCommandBars, L"Standard.Visible", GetPaneManager().GetPane(GetStandardToolbar()).IsShown() ? 1 : 0);
  settings.EmptySection(kDockingPane);
  settings.SetString(kDockingPane, L"Layout", GetPaneManager().SavePerspective().ToStdWstring());
  settings.SetString(kDockingPane, L"AutoHidden", JoinIds(std::vector<int>(m_autoHidden.begin(), m_autoHidden.end())));
}

void CVepMainFrame::SaveLayout() {
  if (!m_guiHelper || m_settingsFile.empty()) return;
  CSettingsDocument settings;
  settings.LoadFromFile(ToNarrow(m_settingsFile));
  WriteLayoutSections(settings);
  // The user settings write the whole file, the layout sections with them; errors are swallowed.
  if (auto* xtp = dynamic_cast<CVepSettingsXTP*>(m_guiHelper->GetSettings()))
    xtp->SaveToNode(&settings);
  else
    settings.SaveToFile(ToNarrow(m_settingsFile));
}
