// A small topmost window with a caption, a text line and a progress bar, shown during long window-side
// jobs. The caller alternates work with StepIt and PeekAndPump; Escape cancels while PeekAndPump runs.
// The window remembers its screen position in the application profile ("Settings", "X" and "Y").
#pragma once

#include <wx/font.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

class CProgressWnd : public wxFrame {
 public:
  static constexpr int kTextId = 11;
  static constexpr int kBarId = 12;
  static constexpr int kCancelId = 10;

  CProgressWnd(wxWindow* parent, const wxString& caption, const wxString& cancel_text, bool smooth = false);
  ~CProgressWnd() override;

  // The text is shown as given (never used as a format).
  bool SetText(const wxString& text);
  void SetRange(int lower, int upper, int step = 1);
  // Both answer the bar's previous position.
  int StepIt();
  int SetPos(int pos);
  // Handles what waits in the event queue; true once cancelled. Escape cancels only when let to.
  bool PeekAndPump(bool cancel_on_escape = true);
  void Cancel();
  bool Destroy() override;

  bool IsCancelled() const { return m_cancelled; }
  int GetPercent() const { return m_percent; }
  void SetRememberPosition(bool remember) { m_rememberPosition = remember; }
  // How often the caption was set with a percent: a position giving the same percent does not set it.
  int GetCaptionUpdates() const { return m_captionUpdates; }

 private:
  class EscapeFilter;

  void ComputeLayout(int lines, int width);
  void ShowProgress();
  void SavePosition();
  void RestorePosition();
  void OnPaint(wxPaintEvent& event);

  bool m_cancelled = false;
  bool m_rememberPosition = true;
  int m_pos = 0;
  int m_percent = 0;
  int m_step = 1;
  int m_upper = 100;
  int m_lower = 0;
  int m_lines = 4;
  int m_captionUpdates = 0;
  wxStaticText* m_text = nullptr;
  wxGauge* m_bar = nullptr;
  wxString m_caption = "Progress";
  wxString m_cancelText = " Cancel ";
  wxFont m_font;
};
