// Pane 226, the information view: the help picture of the current article or question (a metafile drawn
// into the pane, or a raster picture shrunk to fit), with a toolbar for docking and for the picture at
// full size, and the article's data beside or below the picture.
#pragma once

#include <wx/aui/auibar.h>
#include <wx/weakref.h>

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
  // The article's data, shown in the pane with the picture: taken into the pane and shown.
  void SetInfoWindow(wxWindow* info);
  wxWindow* GetInfoWindow() const { return m_info.get(); }

 protected:
  bool CreateContent() override;

 private:
  void LayoutPane();
  void ShowMaximised();

  wxAuiToolBar* m_toolbar = nullptr;
  CDockPaneWnd<CWMFDlg>* m_pictureWnd = nullptr;
  // Forgotten when the window goes; laid out only while it is this pane's child.
  wxWeakRef<wxWindow> m_info;
  int m_loads = 0;
  std::wstring m_picture;
  std::wstring m_title;
};
