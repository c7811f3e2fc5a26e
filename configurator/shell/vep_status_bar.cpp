/*
 * Builds a status bar with a stretching prompt field and three lock-key fields whose texts are set
 * once and never change. UpdateIndicators polls the keys into m_on and invalidates the fields that
 * differ; DrawFieldText reads only m_on when the repaint comes. Until the first poll every
 * indicator therefore counts as off and is drawn grey.
 */
#include "configurator/shell/vep_status_bar.h"

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/utils.h>

namespace {

struct Indicator {
  int field;
  wxKeyCode key;
  const char* text;
};
constexpr Indicator kIndicators[] = {{CVepStatusBar::FieldCaps, WXK_CAPITAL, "CAP"},
                                     {CVepStatusBar::FieldNum, WXK_NUMLOCK, "NUM"},
                                     {CVepStatusBar::FieldScroll, WXK_SCROLL, "SCRL"}};

}  // namespace

CVepStatusBar::CVepStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : platform::clipped_status_bar(parent, id, style, name) {
  SetFieldsCount(FieldCount);
  // Each indicator is as wide as its text with a margin, measured in the bar's own font.
  int widths[FieldCount] = {-1, 0, 0, 0};
  for (const Indicator& indicator : kIndicators) {
    widths[indicator.field] = GetTextExtent(indicator.text).x + 16;
    SetStatusText(indicator.text, indicator.field);
  }
  // The size grip takes its room from the last field.
  if (HasFlag(wxSTB_SIZEGRIP)) widths[FieldCount - 1] += 2 * GetCharHeight();
  // The width of -1 gives the prompt whatever the three fixed fields leave over.
  SetStatusWidths(FieldCount, widths);
  SetStatusText(IdleText(), FieldPrompt);
}

wxString CVepStatusBar::IdleText() { return "Ready"; }

bool CVepStatusBar::UpdateIndicators() {
  bool changed = false;
  for (const Indicator& indicator : kIndicators) {
    const bool on = wxGetKeyState(indicator.key);
    if (on == m_on[indicator.field]) continue;
    // Stored before the repaint is requested, so a field without a rectangle still keeps its new
    // state.
    m_on[indicator.field] = on;
    changed = true;
    wxRect rect;
    if (GetFieldRect(indicator.field, rect)) RefreshRect(rect);
  }
  return changed;
}

// The prompt (0) and numbers from FieldCount (4) up give false without reading m_on.
bool CVepStatusBar::IsIndicatorOn(int field) const { return field > 0 && field < FieldCount && m_on[field]; }

void CVepStatusBar::DrawFieldText(wxDC& dc, const wxRect& rect, int field, int textHeight) {
  if (field == FieldPrompt || field >= FieldCount) return wxStatusBar::DrawFieldText(dc, rect, field, textHeight);
  const wxColour normal = dc.GetTextForeground();
  if (!m_on[field]) dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  wxStatusBar::DrawFieldText(dc, rect, field, textHeight);
  // The same dc may draw further fields, which would otherwise turn grey too.
  dc.SetTextForeground(normal);
}
