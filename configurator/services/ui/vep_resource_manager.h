// The application's resource manager: the tooltips of the docking panes' caption buttons come from the
// catalogue's GUI texts in the current language; everything else is the toolkit's own lookup.
#pragma once

#include "configurator/services/ui/xtp_resource_manager.h"

class CGUIHelper;

class CVepResourceManager : public CXTPResourceManager {
 public:
  void SetGUIHelper(CGUIHelper* helper) { m_guiHelper = helper; }
  CGUIHelper* GetGUIHelper() const { return m_guiHelper; }

  bool LoadString(wxString& target, int id) override;
  bool LoadMenu(CXTPMenuTemplate& target, int id) override;

 private:
  CGUIHelper* m_guiHelper = nullptr;
};
