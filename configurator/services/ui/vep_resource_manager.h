// The application's resource manager: the tooltips of the docking panes' caption buttons come from the
// catalogue's GUI texts in the current language; everything else is the toolkit's own lookup.
#pragma once

#include "configurator/services/ui/xtp_resource_manager.h"

class CVepUiTextHost;

class CVepResourceManager : public CXTPResourceManager {
 public:
  void SetGUIHelper(CVepUiTextHost* helper) { m_guiHelper = helper; }
  CVepUiTextHost* GetGUIHelper() const { return m_guiHelper; }

  bool LoadString(wxString& target, int id) override;
  bool LoadMenu(CXTPMenuTemplate& target, int id) override;

 private:
  CVepUiTextHost* m_guiHelper = nullptr;
};
