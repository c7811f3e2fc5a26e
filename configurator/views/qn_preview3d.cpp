/*
 * Drives the kernel's interactive 3D preview and keeps the host's own record of assembly, axes,
 * colours and interaction mode. A turn of the view, ordered through SetViewMode or made by the
 * user inside the kernel window, ends in NoticeViewChange, which compares rotations and tells the
 * owner. GetProjectedScene reads the same rotation to fetch a projection of the kept assembly.
 * CreatePreview has to succeed before the kernel calls have a preview to act on, and captions go
 * into the shared table before each pop-up is built.
 */
#include "configurator/views/qn_preview3d.h"

#include "configurator/kernel_client/qn_api.h"
#include "configurator/views/dlg_color3d.h"

namespace {

// The order is that of the Caption enum. A text missing at the end would leave a null pointer in
// the array, and the constructor would assign it to a std::wstring, which is undefined behaviour.
const wchar_t* const kDefaultCaptions[qnPreview3D::CaptionCount] = {
    L"View", L"iso", L"top",    L"bottom", L"front", L"back",       L"left",  L"right",  L"Zoom", L"window", L"all",
    L"in",   L"out", L"Rotate", L"Pan",    L"",      L"Background", L"Apply", L"Cancel", L"OK",   L""};

// The standard views of the host's modes 2 to 7, as kernel calls.
using ViewCall = bool (qnlab::qnApi::*)(int);
constexpr ViewCall kViewCalls[] = {&qnlab::qnApi::qnApiPreView3D_View_Iso,    &qnlab::qnApi::qnApiPreView3D_View_Top,
                                   &qnlab::qnApi::qnApiPreView3D_View_Bottom, &qnlab::qnApi::qnApiPreView3D_View_Front,
                                   &qnlab::qnApi::qnApiPreView3D_View_Back,   &qnlab::qnApi::qnApiPreView3D_View_Left,
                                   &qnlab::qnApi::qnApiPreView3D_View_Right};

// The commands whose check mark follows the kernel's status. qnPreviewPopupMenu::IsCheckCommand
// must name them too, since SetChecked refuses an item that was not created checkable.
constexpr int kViewIds[] = {0x8024, 0x802D, 0x802E, 0x802F, 0x8030, 0x8031, 0x8032};

}  // namespace

qnPreview3D::qnPreview3D() {
  for (int i = 0; i < CaptionCount; ++i) m_captions[i] = kDefaultCaptions[i];
}

bool qnPreview3D::CreatePreview(qnHelper* client) {
  // This comes before m_client is replaced because Api() asks whichever client is stored; later,
  // the old handle would go to the new client's binding.
  if (m_client && m_preview != 0)
    if (qnlab::qnApi* api = Api()) api->qnApiPreView3D_Destroy(m_preview);
  // Cleared before the binding is looked up, so the early return below leaves no destroyed handle
  // that Live() would accept.
  m_preview = 0;
  m_client = client;
  qnlab::qnApi* api = Api();
  if (!api) return false;
  m_preview = api->qnApiPreView3D_Create(reinterpret_cast<std::intptr_t>(static_cast<wxWindow*>(this)), 0, 0, 10, 10);
  if (m_preview != 0) {
    const wxSize size = GetClientSize();
    if (size.x > 0 && size.y > 0) FitKernelWindow(size.x, size.y);
  }
  // The kernel window turns its view by itself, from its own menu and with the mouse; once it has done
  // what it does with the event, the view is looked at.
  if (wxWindow* kernel = GetKernelWindow()) {
    // Handlers bound later run first in wxWidgets, so reading the rotation here would be too
    // early. Skip() passes the event on to the kernel window's own handlers, and CallAfter queues
    // the check until this event is finished.
    const auto after = [this](wxEvent& event) {
      event.Skip();
      CallAfter(&qnPreview3D::NoticeViewChange);
    };
    for (const auto type : {wxEVT_LEFT_UP, wxEVT_MIDDLE_UP}) kernel->Bind(type, after);
    // Bound outside the loop because its event tag has another type than the mouse tags and cannot
    // share their list; the lambda takes a plain wxEvent to serve both.
    kernel->Bind(wxEVT_MENU, after);
  }
  return m_preview != 0;
}

void qnPreview3D::SetScene(std::intptr_t scene, int assembly) {
  // Kept even when the scene is 0 or no preview exists, because GetProjectedScene works from the
  // assembly and not from the scene.
  m_assembly = assembly;
  if (scene != 0 && Live()) {
    Api()->qnApiPreView3D_SetScene(m_preview, scene);
    Refresh();
  }
}

void qnPreview3D::ClearScene() {
  // m_assembly stays as it is, so GetProjectedScene still projects the last assembly after the
  // preview has been emptied.
  if (qnlab::qnApi* api = Api()) api->qnApiPreView3D_SetScene(m_preview, 0);
}

std::intptr_t qnPreview3D::GetProjectedScene(bool flag) {
  qnlab::qnApi* api = Api();
  if (!api) return 0;
  int view = 0;
  // Starts as the identity, with view 0: if the kernel wrote neither, the projection would be
  // taken along the unturned axes.
  double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  api->qnApiPreView3D_View_GetRotation(m_preview, &view, matrix);
  // The kernel argument is the inverse of the flag: true sends 0, false sends 1.
  const int fourth = flag ? 0 : 1;
  if (view == 0) return api->qnApiAssembly_GetScene_PHL_NonStandardView2(m_assembly, matrix, m_hiddenLines, fourth);
  if (view >= 1 && view <= 7)
    return api->qnApiAssembly_GetScene_PHL_StandardView2(m_assembly, view, m_hiddenLines, fourth);
  return 0;
}

void qnPreview3D::SetViewMode(int mode) {
  if (!Live()) return;
  // The table index is the mode minus one: mode 4 takes entry 3, the front view. Mode 1 and
  // out-of-range modes take entry 0, so the index cannot leave the table.
  const ViewCall call = kViewCalls[(mode >= 2 && mode <= 7) ? mode - 1 : 0];
  (Api()->*call)(m_preview);
  SetZoomMode(1);
  // This turn does not come from an event of the kernel window, so the handler has to be told from
  // here. A queued check that follows finds the same rotation and stays silent.
  NoticeViewChange();
}

void qnPreview3D::NoticeViewChange() {
  qnlab::qnApi* api = Api();
  // Without a handler nothing is recorded either, so a handler set later is still told of the
  // rotation at the next check.
  if (!m_onViewChanged || !api || m_preview == 0) return;
  int view = 0;
  std::array<double, 16> rotation{};
  api->qnApiPreView3D_View_GetRotation(m_preview, &view, rotation.data());
  // The comparison is exact. A click that turns nothing reads the same sixteen numbers and ends
  // here. m_toldRotation starts as zeros, which no rotation matrix equals, so the first rotation
  // read is reported.
  if (rotation == m_toldRotation) return;
  // Stored before the handler runs: a handler that leads back here without a further turn then
  // finds equal rotations, and the calls do not nest endlessly.
  m_toldRotation = rotation;
  m_onViewChanged();
}

// The numbers are not those of the 2D host: mode 3 zooms in here but pans there.
void qnPreview3D::SetZoomMode(int mode) {
  if (!Live()) return;
  qnlab::qnApi* api = Api();
  switch (mode) {
    case 1:
      api->qnApiPreView3D_Zoom_All(m_preview);
      break;
    case 2:
      api->qnApiPreView3D_Zoom_Window(m_preview);
      break;
    case 3:
      api->qnApiPreView3D_Zoom_In(m_preview);
      break;
    case 4:
      api->qnApiPreView3D_Zoom_Out(m_preview);
      break;
    default:
      break;
  }
  Refresh();
}

void qnPreview3D::SetInteractionMode(int mode) {
  m_interaction = mode;
  if (qnlab::qnApi* api = Api()) api->qnApiPreView3D_Zoom_Pan(m_preview);
}

void qnPreview3D::SetShowAxes(int show) {
  // The value is kept as given while the kernel gets a bool, so 2 shows the axes and GetShowAxes
  // still returns 2.
  m_axes = show;
  if (qnlab::qnApi* api = Api()) api->qnApiPreView3D_Set_Show_Coordinate_Axes(m_preview, show != 0);
}

void qnPreview3D::SetBackgroundColors(COLORREF top, COLORREF bottom) {
  // The pair is stored even without a binding, so GetBackgroundColors and the dialog use it
  // regardless.
  m_top = top;
  m_bottom = bottom;
  if (qnlab::qnApi* api = Api()) {
    api->qnApiPreView3D_Background_Colors(m_preview, top, bottom);
    Refresh();
  }
}

void qnPreview3D::GetBackgroundColors(COLORREF* top, COLORREF* bottom) const {
  if (top) *top = m_top;
  if (bottom) *bottom = m_bottom;
}

void qnPreview3D::ChooseBackgroundColors() {
  CDlgColor3D dialog;
  dialog.m_title = m_captions[CapBackground];
  dialog.m_applyText = m_captions[CapApply];
  dialog.m_cancelText = m_captions[CapCancel];
  dialog.m_okText = m_captions[CapOK];
  dialog.SetColors(m_top, m_bottom);
  if (!dialog.Create(this)) return;
  dialog.ShowModal();
  // Both start from the current pair, so a colour that GetColors left alone would stay unchanged.
  COLORREF top = m_top, bottom = m_bottom;
  dialog.GetColors(&top, &bottom);
  SetBackgroundColors(top, bottom);
}

int qnPreview3D::Print() {
  qnlab::qnApi* api = Api();
  return api ? api->qnApiPreView3D_Call_Menu_Command(m_preview, 0x8048) : 0;
}

// The host's captions by command, in the order the kernel is given them.
std::vector<std::pair<int, std::wstring>> qnPreview3D::CaptionList() const {
  const auto zoom = [this](Caption mode) { return ZoomCaption(m_captions[CapZoomTitle], m_captions[mode]); };
  return {{0x8023, m_captions[CapViewTitle]},
          {0x8024, m_captions[CapIso]},
          {0x802D, m_captions[CapTop]},
          {0x802E, m_captions[CapBottom]},
          {0x802F, m_captions[CapFront]},
          {0x8030, m_captions[CapBack]},
          {0x8031, m_captions[CapLeft]},
          {0x8032, m_captions[CapRight]},
          {0x8033, m_captions[CapZoomTitle]},
          {0x803A, zoom(CapWindow)},
          {0x8034, zoom(CapAll)},
          {0x8035, zoom(CapIn)},
          {0x8036, zoom(CapOut)},
          {0x8038, m_captions[CapRotate]},
          {0x8039, m_captions[CapPan]},
          {0x803B, m_captions[CapBackground]},
          {0x803C, m_captions[CapAxes]}};
}

void qnPreview3D::SetCaptionTable() {
  // The placeholder is not empty, so GetCommandText prefers it to a language text: 0x803D, which
  // CaptionList does not cover, reads "<>". The loop must run before the host's texts are written
  // or it would wipe them, and it starts at 0x8023 to leave the 2D captions alone.
  for (int id = 0x8023; id <= qnPreviewPopupMenu::kLastId; ++id) qnPreviewPopupMenu::SetCaption(id, L"<>");
  for (const auto& [id, caption] : CaptionList()) qnPreviewPopupMenu::SetCaption(id, caption);
}

void qnPreview3D::ApplyMenuCaptions() {
  SetCaptionTable();
  qnlab::qnApi* api = Api();
  if (!api) return;
  for (const auto& [id, caption] : CaptionList()) api->qnApiPreView3D_Set_Menu_Command_Caption(id, caption.c_str());
  // Print stands outside CaptionList, so this text goes to the kernel and not into the caption
  // table.
  api->qnApiPreView3D_Set_Menu_Command_Caption(0x8048, m_captions[CapPrint].c_str());
}

void qnPreview3D::UpdateCheckMarks() {
  qnlab::qnApi* api = Api();
  // In the full menu these items sit in the view sub-menu, which the lookup by id also searches;
  // in the zoom menu they are absent and the calls change nothing.
  for (int id : kViewIds) m_menu.SetChecked(id, api && api->qnApiPreView3D_Get_Menu_Command_Status(m_preview, id) == 1);
}

bool qnPreview3D::PrepareZoomMenu() {
  m_menu.SetResourceModule(m_module);
  SetCaptionTable();
  if (m_menu.RebuildAsZoomMenu()) qnPreviewPopupMenu::TidySeparators(m_menu.GetMenu(), true);
  UpdateCheckMarks();
  return m_menu.GetMenu() != nullptr;
}

bool qnPreview3D::PrepareViewMenu() {
  m_menu.SetResourceModule(m_module);
  SetCaptionTable();
  if (m_menu.RebuildAsViewMenu()) qnPreviewPopupMenu::TidySeparators(m_menu.GetMenu(), true);
  UpdateCheckMarks();
  return m_menu.GetMenu() != nullptr;
}

bool qnPreview3D::PrepareContextMenu() {
  m_menu.SetResourceModule(m_module);
  // The captions come before the build, so the items take them; the flags act on this build.
  SetCaptionTable();
  m_menu.SetCommandVisible(0x803B, m_menuBackground);
  m_menu.SetCommandVisible(0x803C, m_menuAxes);
  m_menu.BuildFull3DMenu();
  UpdateCheckMarks();
  return m_menu.GetMenu() != nullptr;
}

void qnPreview3D::ShowZoomMenu(int x, int y, wxWindow* target) {
  if (PrepareZoomMenu()) m_menu.Track(target ? target : this, x, y);
}

void qnPreview3D::ShowViewMenu(int x, int y, wxWindow* target) {
  if (PrepareViewMenu()) m_menu.Track(target ? target : this, x, y);
}

void qnPreview3D::ShowContextMenu(int x, int y, wxWindow* target) {
  if (PrepareContextMenu()) m_menu.Track(target ? target : this, x, y);
}

void qnPreview3D::OnPreviewCommand(int id) {
  switch (id) {
    case 0x8024:
      SetViewMode(1);
      break;
    case 0x802D:
    case 0x802E:
    case 0x802F:
    case 0x8030:
    case 0x8031:
    case 0x8032:
      // The six ids are consecutive and in mode order: 0x8030 gives 3 + 2 = 5, the back view.
      // Renumbering either side breaks this.
      SetViewMode(id - 0x802D + 2);
      break;
    case 0x8034:
      SetZoomMode(1);
      break;
    case 0x8035:
      SetZoomMode(3);
      break;
    case 0x8036:
      SetZoomMode(4);
      break;
    case 0x803A:
      SetZoomMode(2);
      break;
    case 0x8038:
      SetInteractionMode(0);
      break;
    case 0x8039:
      SetInteractionMode(1);
      break;
    case 0x803B:
      ChooseBackgroundColors();
      break;
    case 0x803C:
      // Toggles: 0 becomes 1, and a nonzero value becomes 0.
      SetShowAxes(m_axes == 0);
      break;
    default:
      break;
  }
}
