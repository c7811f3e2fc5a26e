/*
 * Drives the kernel's 2D preview through a borrowed client: the methods look up the binding with
 * Api() and pass it the handle that CreatePreview stored, so creation has to come first. Pop-up
 * commands 0x8001 to 0x8005 arrive in OnPreviewCommand and end in SetZoomMode. The texts in
 * m_captions go two ways, into the caption table that the pop-up menus read and to the kernel's
 * own menu. A pop-up is rebuilt from that table before it is shown.
 */
#include "configurator/views/qn_preview2d.h"

#include <wx/colordlg.h>

#include "configurator/kernel_client/qn_api.h"
#include "configurator/views/dlg_color3d.h"

// The texts stand in the order of the Caption enum: the fifth, "out", is CapOut. A new enumerator
// needs its text at the same position here.
qnPreview2D::qnPreview2D()
    : m_captions{L"Zoom", L"window", L"all", L"in", L"out", L"Background color", L"Show hidden lines", L""} {}

bool qnPreview2D::CreatePreview(qnHelper* client) {
  m_client = client;
  qnlab::qnApi* api = Api();
  if (!api) return false;
  m_preview = api->CreatePreview2D(reinterpret_cast<std::intptr_t>(static_cast<wxWindow*>(this)), 0, 0, 10, 10);
  if (m_preview != 0) {
    const wxSize size = GetClientSize();
    // A host that has not been laid out yet can have an empty client area; the kernel window then
    // keeps its first size until OnSize fits it.
    if (size.x > 0 && size.y > 0) FitKernelWindow(size.x, size.y);
  }
  m_menu.BuildFull2DMenu(m_menuFlag);
  return m_preview != 0;
}

void qnPreview2D::SetScene(std::intptr_t scene, int /*assembly*/) {
  // Scene 0 is ignored here; emptying the preview goes through ClearScene.
  if (scene != 0 && Live()) Api()->SetPreview2DScene(m_preview, scene, true);
}

void qnPreview2D::ClearScene() {
  if (qnlab::qnApi* api = Api()) api->SetPreview2DScene(m_preview, 0, true);
}

void qnPreview2D::SetZoomMode(int mode) {
  if (!Live()) return;
  qnlab::qnApi* api = Api();
  switch (mode) {
    case 1:
      api->qnApiPreView2D_Zoom_All(m_preview);
      break;
    case 2:
    case 3:
      if (mode == 2)
        api->qnApiPreView2D_Zoom_Window(m_preview);
      else
        api->qnApiPreView2D_Zoom_Pan(m_preview);
      // The kernel window gets the mouse until the user has drawn the rectangle or the pan.
      if (wxWindow* kernel = GetKernelWindow(); kernel && !kernel->HasCapture()) kernel->CaptureMouse();
      break;
    case 4:
      api->qnApiPreView2D_Zoom_In(m_preview);
      break;
    case 5:
      api->qnApiPreView2D_Zoom_Out(m_preview);
      break;
    // An unknown mode reaches no kernel call, though the repaint below still happens.
    default:
      break;
  }
  Refresh();
}

bool qnPreview2D::SetBackgroundColor(COLORREF colour) {
  // The colour is kept even without a binding, so the colour dialog opens with it later; the
  // result tells whether the kernel took it.
  m_background = colour;
  qnlab::qnApi* api = Api();
  return api && api->qnApiPreView2D_Background_Color(m_preview, colour);
}

void qnPreview2D::ChooseBackgroundColor() {
  wxColourData data;
  data.SetChooseFull(true);
  data.SetColour(ColourFromRef(m_background));
  wxColourDialog dialog(this, &data);
  if (dialog.ShowModal() == wxID_OK) SetBackgroundColor(RefFromColour(dialog.GetColourData().GetColour()));
}

int qnPreview2D::Measure() {
  qnlab::qnApi* api = Api();
  return api ? api->qnApiPreView2D_Call_Menu_Command(m_preview, 0x800B) : 0;
}

// The host's captions by command, in the order the kernel is given them.
std::vector<std::pair<int, std::wstring>> qnPreview2D::CaptionList() const {
  const auto zoom = [this](Caption mode) { return ZoomCaption(m_captions[CapZoomTitle], m_captions[mode]); };
  return {{0x8001, zoom(CapWindow)},
          {0x8003, zoom(CapAll)},
          {0x8004, zoom(CapIn)},
          {0x8005, zoom(CapOut)},
          {0x8006, m_captions[CapPrint]}};
}

void qnPreview2D::SetCaptionTable() {
  for (const auto& [id, caption] : CaptionList()) qnPreviewPopupMenu::SetCaption(id, caption);
}

void qnPreview2D::ApplyMenuCaptions() {
  SetCaptionTable();
  qnlab::qnApi* api = Api();
  if (!api) return;
  // The call carries no preview handle, so this step needs a client but not a created preview.
  for (const auto& [id, caption] : CaptionList()) api->qnApiPreView2D_Set_Menu_Command_Caption(id, caption.c_str());
}

void qnPreview2D::UpdateCheckMarks() {
  qnlab::qnApi* api = Api();
  // Without a binding both marks are cleared. The zoom menu has no 0x8002 item, and SetChecked
  // simply returns false for it.
  for (int id : {0x8001, 0x8002})
    m_menu.SetChecked(id, api && api->qnApiPreView2D_Get_Menu_Command_Status(m_preview, id) == 1);
}

bool qnPreview2D::PrepareContextMenu() {
  m_menu.SetResourceModule(m_module);
  // Captions come before the build because items copy their text when they are made; check marks
  // come after it because they need existing items.
  SetCaptionTable();
  m_menu.BuildFull2DMenu(m_menuFlag);
  UpdateCheckMarks();
  return m_menu.GetMenu() != nullptr;
}

bool qnPreview2D::PrepareZoomMenu() {
  m_menu.SetResourceModule(m_module);
  SetCaptionTable();
  // The zoom menu is built with a separator before 0x8001; passing true takes it out, leaving four
  // plain neighbours.
  if (m_menu.RebuildAsZoomMenu()) qnPreviewPopupMenu::TidySeparators(m_menu.GetMenu(), true);
  UpdateCheckMarks();
  return m_menu.GetMenu() != nullptr;
}

void qnPreview2D::ShowContextMenu(int x, int y, wxWindow* target) {
  if (PrepareContextMenu()) m_menu.Track(target ? target : this, x, y);
}

void qnPreview2D::ShowZoomMenu(int x, int y, wxWindow* target) {
  if (PrepareZoomMenu()) m_menu.Track(target ? target : this, x, y);
}

void qnPreview2D::OnPreviewCommand(int id) {
  // Command order and mode order differ: 0x8003 becomes mode 1, zoom all, while 0x8001 becomes
  // mode 2, the window zoom.
  switch (id) {
    case 0x8001:
      SetZoomMode(2);
      break;
    case 0x8002:
      SetZoomMode(3);
      break;
    case 0x8003:
      SetZoomMode(1);
      break;
    case 0x8004:
      SetZoomMode(4);
      break;
    case 0x8005:
      SetZoomMode(5);
      break;
    default:
      break;
  }
}
