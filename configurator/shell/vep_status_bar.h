// The main frame's status bar: the prompt field with the idle text "Ready", and the three lock-key
// indicators. An indicator keeps its text and is drawn greyed while its key is off, as desktop programs
// show them, so the fields never stand blank.
#pragma once

#include <array>

#include "platform/clipped_status_bar.h"

// Its refreshes stay within the bar: the frame squeezed to a few pixels shows menu help in it.
class CVepStatusBar : public platform::clipped_status_bar {
 public:
  // The fields: the prompt, then the indicators caps lock, num lock and scroll lock.
  enum Field { FieldPrompt = 0, FieldCaps, FieldNum, FieldScroll, FieldCount };

  CVepStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);

  // The text the prompt field shows while no command prompt is shown.
  static wxString IdleText();
  // Reads the lock keys; a field whose state changed is drawn again. True when something changed.
  bool UpdateIndicators();
  bool IsIndicatorOn(int field) const;

 protected:
  void DrawFieldText(wxDC& dc, const wxRect& rect, int field, int textHeight) override;

 private:
  std::array<bool, FieldCount> m_on{};
};
