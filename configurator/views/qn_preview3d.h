// The 3D preview host: the window into which the kernel library draws its interactive 3D preview. It
// hands the kernel scenes, standard views, zoom and pan, the background gradient and the axes, gives the
// kernel's own menu its captions, shows the zoom, view and full pop-up menus, opens the background
// dialog and asks the kernel for the hidden-line projection of the view the user sees.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "configurator/views/qn_preview_host.h"
#include "configurator/views/qn_preview_popup_menu.h"

class qnPreview3D : public qnPreviewHost {
 public:
  qnPreview3D();

  // Destroys an earlier kernel preview through the earlier client, then creates one (0, 0, 10, 10) and
  // fits it to the client area; false without a binding or when the kernel gives no preview.
  bool CreatePreview(qnHelper* client);
  // Keeps the assembly; hands a non-zero scene to a live preview and repaints.
  void SetScene(std::intptr_t scene, int assembly);
  void ClearScene();
  // The hidden-line projection of the current view: a standard view's, or along the free rotation.
  // 0 when the kernel reports a view outside 0..7 or there is no binding.
  std::intptr_t GetProjectedScene(bool flag);
  void SetShowHiddenLines(int value) { m_hiddenLines = (value == 1); }
  bool GetShowHiddenLines() const { return m_hiddenLines; }
  int GetAssembly() const { return m_assembly; }

  // 1 iso, 2 top, 3 bottom, 4 front, 5 back, 6 left, 7 right; others iso. Then zoom all.
  void SetViewMode(int mode);
  // Called once the view has turned: by a view command, the kernel preview's own menu or a drag with the
  // mouse. Zooming and panning leave the view as it is.
  void SetViewChangedHandler(std::function<void()> handler) { m_onViewChanged = std::move(handler); }
  // 1 all, 2 window, 3 in, 4 out.
  void SetZoomMode(int mode);
  // 0 rotate, 1 pan: both arm the kernel's one interaction call.
  void SetInteractionMode(int mode);
  int GetInteractionMode() const { return m_interaction; }
  void SetShowAxes(int show);
  int GetShowAxes() const { return m_axes; }

  virtual void SetBackgroundColors(COLORREF top, COLORREF bottom);
  // Runs the background dialog and applies the pair it gives back, whatever closed it.
  virtual void ChooseBackgroundColors();
  virtual void GetBackgroundColors(COLORREF* top, COLORREF* bottom) const;
  // The kernel's print command (32840); 0 without a client.
  int Print();

  // Whether the background (0x803B) and axes (0x803C) commands stay in the full menu.
  void SetMenuFlagA(const bool* value) { m_menuBackground = *value; }
  void SetMenuFlagB(const bool* value) { m_menuAxes = *value; }

  // Captions; owners overwrite them and call ApplyMenuCaptions.
  enum Caption {
    CapViewTitle,
    CapIso,
    CapTop,
    CapBottom,
    CapFront,
    CapBack,
    CapLeft,
    CapRight,
    CapZoomTitle,
    CapWindow,
    CapAll,
    CapIn,
    CapOut,
    CapRotate,
    CapPan,
    CapAxes,
    CapBackground,
    CapApply,
    CapCancel,
    CapOK,
    CapPrint,
    CaptionCount
  };
  std::array<std::wstring, CaptionCount> m_captions;
  void ApplyMenuCaptions();
  // Fills the in-program caption table (every 3D id "<>" first, then the host's texts).
  void SetCaptionTable();

  // Pop-ups at (x, y) in screen coordinates; the command goes to `target`, or to the host.
  virtual void ShowContextMenu(int x, int y, wxWindow* target = nullptr);
  virtual void ShowZoomMenu(int x, int y, wxWindow* target = nullptr);
  virtual void ShowViewMenu(int x, int y, wxWindow* target = nullptr);
  qnPreviewPopupMenu3D& GetPopupMenu() { return m_menu; }
  // Builds the menus as the pop-ups do, without showing them.
  bool PrepareContextMenu();
  bool PrepareZoomMenu();
  bool PrepareViewMenu();

 protected:
  void OnPreviewCommand(int id) override;

 private:
  std::vector<std::pair<int, std::wstring>> CaptionList() const;
  void UpdateCheckMarks();
  // Tells the handler when the kernel's rotation is no longer the one last told.
  void NoticeViewChange();

  qnPreviewPopupMenu3D m_menu;
  bool m_menuBackground = true;
  bool m_menuAxes = true;
  int m_axes = 0;
  bool m_hiddenLines = true;
  int m_assembly = -1;
  int m_interaction = 0;
  COLORREF m_top = 0xFFFFFF;
  COLORREF m_bottom = 0xFFFFFF;
  std::function<void()> m_onViewChanged;
  std::array<double, 16> m_toldRotation{};
};
