// Texts of ids 9456 to 9460 from the GUI helper; an empty text leaves the toolkit's own.
#include "configurator/services/ui/vep_resource_manager.h"

#include <map>

#include "configurator/services/ui_text_host.h"

bool CVepResourceManager::LoadString(wxString& target, int id) {
  static const std::map<int, const wchar_t*> keys = {
      {IdsAutoHide, L"Text_DP_AUTOHIDE"}, {IdsClose, L"Text_DP_CLOSE"}, {IdsMaximize, L"Text_DP_MAXIMIZE"},
      {IdsRestore, L"Text_DP_RESTORE"},   {IdsMenu, L"Text_DP_MENU"},
  };
  if (m_guiHelper) {
    const auto found = keys.find(id);
    if (found != keys.end()) {
      const std::wstring text = m_guiHelper->GetText(found->second);
      if (!text.empty()) {
        target = text;
        return true;
      }
    }
  }
  return CXTPResourceManager::LoadString(target, id);
}

bool CVepResourceManager::LoadMenu(CXTPMenuTemplate& target, int id) {
  return CXTPResourceManager::LoadMenu(target, id);
}
