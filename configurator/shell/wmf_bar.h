// Pane 226: the help picture of the current article or question (a metafile drawn into the pane, or a
// raster picture shrunk to fit), with a toolbar for docking and for the picture at full size.
#pragma once

#include <wx/aui/auibar.h>

#include <string>

#include "configurator/shell/pane_window.h"
#include "configurator/views/dock_pane_wnd.h"
#include "configurator/views/meta_static.h"

class CWMFBar : public CVepPaneWindow {
 public:
  static constexpr int kPaneId = 226;
  enum Command { IdMaximised = 32826, IdToggleDocking = 32827 };

  // Nothing happens for the path shown already, in any letter case.
  void SetPicture(const std::wstring& path);
  const std::wstring& GetPicture() const { return m_picture; }
  const std::wstring& GetTitle() const { return m_title; }
  void RefreshTexts() override;
  void OnCommand(int id);
  CWMFDlg* GetPictureWindow() const { return m_pictureWnd; }
  // How often a picture was handed to the picture window.
  int GetLoads() const { return m_loads; }
  wxAuiToolBar* ToolBar() const { return m_toolbar; }

 protected:
  bool CreateContent() override;

 private:
  void LayoutPane();
  void ShowMaximised();

  wxAuiToolBar* m_toolbar = nullptr;
  CDockPaneWnd<CWMFDlg>* m_pictureWnd = nullptr;
  int m_loads = 0;
  std::wstring m_picture;
  std::wstring m_title;
};
