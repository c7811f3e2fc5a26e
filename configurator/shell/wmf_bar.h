// Pane 226: the help picture of the current article or question, with a toolbar for docking and for the
// picture at full size.
#pragma once

#include <wx/aui/auibar.h>

#include <string>

#include "configurator/shell/pane_window.h"
#include "configurator/views/dock_pane_wnd.h"

// The picture control of the pane: the picture scaled into the client area, keeping its proportions.
class CWMFDlgPicture : public wxPanel {
 public:
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
  void SetPicture(const std::wstring& path);
  const std::wstring& GetPath() const { return m_path; }
  int GetLoads() const { return m_loads; }

 private:
  void OnPaint(wxPaintEvent& event);
  std::wstring m_path;
  wxImage m_image;
  int m_loads = 0;
};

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
  CWMFDlgPicture* GetPictureWindow() const { return m_pictureWnd; }
  wxAuiToolBar* ToolBar() const { return m_toolbar; }

 protected:
  bool CreateContent() override;

 private:
  void LayoutPane();
  void ShowMaximised();

  wxAuiToolBar* m_toolbar = nullptr;
  CDockPaneWnd<CWMFDlgPicture>* m_pictureWnd = nullptr;
  std::wstring m_picture;
  std::wstring m_title;
};
