// English texts of the toolkit's own strings and the registered menus.
#include "configurator/services/ui/xtp_resource_manager.h"

namespace {

CXTPResourceManager g_plain;
CXTPResourceManager* g_installed = &g_plain;

}  // namespace

bool CXTPResourceManager::LoadString(wxString& target, int id) {
  static const std::map<int, const char*> english = {
      {IdsAutoHide, "Auto Hide"},
      {IdsClose, "Close"},
      {IdsMaximize, "Maximize"},
      {IdsRestore, "Restore"},
      {IdsMenu, "Menu"},
      {IdsCustomize, "Customize..."},
      {IdsAddOrRemove, "Add or Remove Buttons"},
      {IdsToolbarOptions, "Toolbar Options"},
  };
  const auto found = english.find(id);
  if (found == english.end()) return false;
  target = found->second;
  return true;
}

bool CXTPResourceManager::LoadMenu(CXTPMenuTemplate& target, int id) {
  const auto found = m_menus.find(id);
  if (found == m_menus.end()) return false;
  target = found->second;
  return true;
}

CXTPResourceManager* XTPResourceManager() { return g_installed; }

void SetResourceManager(CXTPResourceManager* manager) { g_installed = manager ? manager : &g_plain; }
