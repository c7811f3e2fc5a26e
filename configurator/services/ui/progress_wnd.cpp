// The progress window's layout and position memory, and the Escape key seen by an event filter while
// the caller pumps events.
#include "configurator/services/ui/progress_wnd.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>
#include <climits>

#include "configurator/services/ui/window_placement.h"

class CProgressWnd::EscapeFilter : public wxEventFilter {
 public:
  explicit EscapeFilter(CProgressWnd& window) : m_window(window) { wxEvtHandler::AddFilter(this); }
  ~EscapeFilter() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if ((type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN || type == wxEVT_CHAR) && !m_window.m_cancelled &&
        static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE)
      m_window.Cancel();
    return Event_Skip;
  }

 private:
  CProgressWnd& m_window;
};

namespace {

wxWindow* OwnerOf(wxWindow* parent) {
  if (parent) return parent;
  return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

int EdgeX() { return std::max(1, wxSystemSettings::GetMetric(wxSYS_EDGE_X)); }
int EdgeY() { return std::max(1, wxSystemSettings::GetMetric(wxSYS_EDGE_Y)); }

}  // namespace

CProgressWnd::CProgressWnd(wxWindow* parent, const wxString& caption, const wxString& cancel_text, bool smooth)
    : wxFrame(OwnerOf(parent), wxID_ANY, caption, wxPoint(0, 0), wxSize(390, 130),
              wxCAPTION | wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW | (OwnerOf(parent) ? wxFRAME_FLOAT_ON_PARENT : 0)),
      m_caption(caption),
      m_cancelText(cancel_text),
      m_font(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)) {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  m_text = new wxStaticText(this, kTextId, wxString(), wxPoint(0, 0), wxSize(10, 10),
                            wxST_NO_AUTORESIZE | wxALIGN_LEFT | wxST_ELLIPSIZE_END);
  m_text->SetFont(m_font);
  m_bar = new wxGauge(this, kBarId, 100, wxPoint(0, 0), wxSize(10, 10), wxGA_HORIZONTAL | (smooth ? wxGA_SMOOTH : 0));
  Bind(wxEVT_PAINT, &CProgressWnd::OnPaint, this);
  ComputeLayout(m_lines, 390);
  if (m_rememberPosition)
    RestorePosition();
  else
    Centre();
  ShowProgress();
}

CProgressWnd::~CProgressWnd() = default;

void CProgressWnd::ComputeLayout(int lines, int width) {
  wxClientDC dc(this);
  dc.SetFont(m_font);
  wxString sample = "M";
  for (int i = 1; i < lines; ++i) sample += "\nM";
  const wxSize text_size = dc.GetMultiLineTextExtent(sample);
  const wxRect text(10, 10, width, text_size.y);

  const wxSize cancel_size = dc.GetTextExtent(m_cancelText + "  ");
  const int cancel_width = cancel_size.x + 4 * EdgeX();
  const int cancel_height = cancel_size.y + 3 * EdgeY();
  const wxRect cancel(text.GetRight() + 1 - cancel_width, text.GetBottom() + 1 + 10, cancel_width, cancel_height);
  const wxRect bar(text.GetLeft(), cancel.GetTop() + EdgeY(), cancel.GetLeft() - 10 - text.GetLeft(),
                   cancel_height - 2 * EdgeY());

  SetClientSize(text.GetWidth() + 20, text.GetHeight() + cancel_height + 30);
  m_text->SetSize(text);
  m_bar->SetSize(bar);
}

bool CProgressWnd::SetText(const wxString& text) {
  if (IsBeingDeleted()) return false;
  m_text->SetLabel(text);
  return true;
}

void CProgressWnd::SetRange(int lower, int upper, int step) {
  if (IsBeingDeleted()) return;
  m_lower = lower;
  m_upper = upper;
  m_step = step;
  const long long span = static_cast<long long>(upper) - lower;
  m_bar->SetRange(static_cast<int>(std::clamp<long long>(span, 1, INT_MAX)));
}

int CProgressWnd::StepIt() {
  if (IsBeingDeleted()) return m_pos;
  return SetPos(m_pos + m_step);
}

int CProgressWnd::SetPos(int pos) {
  if (IsBeingDeleted()) return m_pos;
  ShowProgress();
  const int previous = m_pos;
  m_pos = pos;
  int percent = 0;
  if (m_lower < m_upper)
    percent =
        static_cast<int>((static_cast<double>(pos) - m_lower) * 100.0 / (static_cast<double>(m_upper) - m_lower) + 0.5);
  if (percent != m_percent) {
    m_percent = percent;
    SetTitle(wxString::Format("%s [%d%%]", m_caption, percent));
    ++m_captionUpdates;
  }
  const long long value = static_cast<long long>(pos) - m_lower;
  m_bar->SetValue(static_cast<int>(std::clamp<long long>(value, 0, m_bar->GetRange())));
  return previous;
}

bool CProgressWnd::PeekAndPump(bool cancel_on_escape) {
  if (m_cancelled) return true;
  if (!wxTheApp) return false;
  if (cancel_on_escape) {
    EscapeFilter filter(*this);
    wxTheApp->Yield(true);
  } else {
    wxTheApp->Yield(true);
  }
  return m_cancelled;
}

void CProgressWnd::Cancel() {
  if (m_rememberPosition) SavePosition();
  m_cancelled = true;
  Hide();
  if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr; top && top != this) top->Raise();
}

bool CProgressWnd::Destroy() {
  if (m_rememberPosition && !IsBeingDeleted()) SavePosition();
  return wxFrame::Destroy();
}

void CProgressWnd::ShowProgress() {
  if (IsShown()) {
    Raise();
    return;
  }
  ShowWithoutActivating();
  Update();
}

void CProgressWnd::SavePosition() {
  wxConfigBase* config = wxConfigBase::Get();
  if (!config) return;
  const wxPoint where = CWindowPlacement::OuterCorner(*this);
  config->Write("/Settings/X", where.x);
  config->Write("/Settings/Y", where.y);
  config->Flush();
}

void CProgressWnd::RestorePosition() {
  wxConfigBase* config = wxConfigBase::Get();
  const long x = config ? config->ReadLong("/Settings/X", -1) : -1;
  const long y = config ? config->ReadLong("/Settings/Y", -1) : -1;
  if (x < 0 || y < 0 || x >= wxSystemSettings::GetMetric(wxSYS_SCREEN_X) ||
      y >= wxSystemSettings::GetMetric(wxSYS_SCREEN_Y)) {
    Centre(wxBOTH);
    return;
  }
  Move(static_cast<int>(x), static_cast<int>(y));
  Raise();
}

void CProgressWnd::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
}
