// The 2D preview host: the window into which the kernel library draws its 2D preview of a projected
// scene. It hands the kernel scenes, zoom and pan (capturing the mouse for the kernel window while the
// user draws), the background colour, the captions of the kernel's menu, shows the 2D pop-up menus and
// starts the kernel's measuring.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "configurator/views/qn_preview_host.h"
#include "configurator/views/qn_preview_popup_menu.h"

class qnPreview2D : public qnPreviewHost {
 public:
  qnPreview2D();

  // Creates a kernel preview (0, 0, 10, 10) fitted to the client area and builds the full menu; false
  // without a binding or when the kernel gives no preview. The kernel has no 2D destroy call.
  bool CreatePreview(qnHelper* client);
  // The assembly is accepted for symmetry with the 3D host and not used.
  void SetScene(std::intptr_t scene, int assembly);
  void ClearScene();
  // 1 all, 2 window, 3 pan, 4 in, 5 out; window and pan capture the mouse for the kernel window.
  void SetZoomMode(int mode);

  virtual bool SetBackgroundColor(COLORREF colour);
  virtual COLORREF GetBackgroundColor() const { return m_background; }
  // The system colour dialog; only OK applies.
  virtual void ChooseBackgroundColor();
  // The kernel's measuring command (32779); 0 without a client.
  int Measure();
  void SetMenuFlag(const bool* value) { m_menuFlag = *value; }

  enum Caption {
    CapZoomTitle,
    CapWindow,
    CapAll,
    CapIn,
    CapOut,
    CapBackground,
    CapHiddenLines,
    CapPrint,
    CaptionCount
  };
  std::array<std::wstring, CaptionCount> m_captions;
  void ApplyMenuCaptions();
  void SetCaptionTable();

  virtual void ShowContextMenu(int x, int y, wxWindow* target = nullptr);
  virtual void ShowZoomMenu(int x, int y, wxWindow* target = nullptr);
  qnPreviewPopupMenu2D& GetPopupMenu() { return m_menu; }
  bool PrepareContextMenu();
  bool PrepareZoomMenu();

 protected:
  void OnPreviewCommand(int id) override;

 private:
  std::vector<std::pair<int, std::wstring>> CaptionList() const;
  void UpdateCheckMarks();

  qnPreviewPopupMenu2D m_menu;
  COLORREF m_background = 0xFFFFFF;
  bool m_menuFlag = true;
};
