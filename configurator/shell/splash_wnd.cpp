// The splash paints its bitmap and can be dragged; it refuses to close until the start-up allows it.
#include "configurator/shell/splash_wnd.h"

#include <wx/app.h>
#include <wx/dcclient.h>

#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/shell/shell_ids.h"

// Shows a borderless picture window during start-up and manages its life.
// CSplashThreadStarter::Start wraps a factory in a CSplashThread, whose InitInstance gets the
// window from it, creates it and keeps a plain pointer to it. The picture source must be set
// before Create, which loads the bitmap and takes its size from it. Closing runs the other way:
// the starter has CloseSplash destroy the window, then drops the thread object.
CSplashWnd::~CSplashWnd() = default;

bool CSplashWnd::LoadBitmap() {
  if (m_fromFile) {
    wxImage image;
    if (!image.LoadFile(wxString(m_path))) {
      m_bitmap = wxBitmap();
      return false;
    }
    m_bitmap = wxBitmap(image);
  } else {
    m_bitmap = CVepResourceModule::Program().LoadBitmap(m_resourceId);
  }
  return m_bitmap.IsOk();
}

bool CSplashWnd::Create() {
  LoadBitmap();
  // A picture that fails to load doesn't stop the start: the window is made with size 0 x 0 and
  // OnPaint draws nothing.
  const wxSize size = m_bitmap.IsOk() ? m_bitmap.GetSize() : wxSize(0, 0);
  if (!wxFrame::Create(nullptr, wxID_ANY, wxString(), wxPoint(0, 0), size,
                       wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE))
    return false;
  SetClientSize(size);
  Bind(wxEVT_PAINT, &CSplashWnd::OnPaint, this);
  Bind(wxEVT_CLOSE_WINDOW, &CSplashWnd::OnClose, this);
  Bind(wxEVT_LEFT_DOWN, &CSplashWnd::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CSplashWnd::OnMotion, this);
  Centre(wxBOTH);
  Show();
  Update();
  return true;
}

void CSplashWnd::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (m_bitmap.IsOk()) dc.DrawBitmap(m_bitmap, 0, 0);
}

void CSplashWnd::OnClose(wxCloseEvent& event) {
  // A close that can't be vetoed destroys the window even before AllowClose.
  if (!m_closeAllowed && event.CanVeto()) {
    event.Veto();
    return;
  }
  Destroy();
}

// The splash can be dragged by any point.
void CSplashWnd::OnLeftDown(wxMouseEvent& event) { m_dragFrom = event.GetPosition(); }

void CSplashWnd::OnMotion(wxMouseEvent& event) {
  // Keeps the grabbed point under the pointer: grabbed at (10,5) in a window at (100,100), a
  // pointer now at client (14,8) is at screen (114,108), so the window moves to (104,103).
  if (event.Dragging() && event.LeftIsDown()) Move(ClientToScreen(event.GetPosition()) - m_dragFrom);
}

CVepSplashWnd::CVepSplashWnd() { SetBitmapResource(shell_ids::IDB_SPLASH); }

CCustomerSplashWnd::CCustomerSplashWnd() { SetBitmapResource(shell_ids::IDB_CUSTOMER_SPLASH); }

bool CSplashThread::InitInstance() {
  CSplashWnd* splash = m_factory ? m_factory() : nullptr;
  if (!splash) return false;
  if (!splash->Create()) {
    delete splash;
    return false;
  }
  m_splash = splash;
  // Paint it now: the start-up steps that follow keep the main thread busy.
  if (wxTheApp) wxTheApp->Yield(true);
  return true;
}

void CSplashThread::CloseSplash() {
  if (!m_splash) return;
  m_splash->AllowClose();
  m_splash->Destroy();
  // Cleared because the window is going away; a second call then returns at the top.
  m_splash = nullptr;
}

bool CSplashThreadStarter::Start(CSplashThread::Factory factory) {
  m_thread = std::make_unique<CSplashThread>(std::move(factory));
  m_thread->InitInstance();
  return true;
}

bool CSplashThreadStarter::Close(wxWindow* activate) {
  if (!m_thread) return false;
  m_thread->CloseSplash();
  m_thread.reset();
  if (!activate && wxTheApp) activate = wxTheApp->GetTopWindow();
  if (activate && activate->IsShown()) {
    activate->Raise();
    activate->SetFocus();
  }
  return true;
}
