// The progress bar placed in a flat field, 150 pixels wide, added at the end of the frame's status bar;
// the caption is the status bar's text. Finish takes the field away again.
#pragma once

#include <wx/statusbr.h>

#include "configurator/services/ui/vep_progress_ctrl_progress_util.h"

class CVepXTPStatusBarProgressUtil : public CVepProgressCtrlProgressUtil {
 public:
  static constexpr int kFieldWidth = 150;

  ~CVepXTPStatusBarProgressUtil() override;
  bool Start() override;
  bool Finish() override;
  void SetCaption(const std::wstring& caption) override;

  // The status bar becomes the bar's parent as well.
  void SetStatusBar(wxStatusBar* status_bar);
  wxStatusBar* GetStatusBar() const { return m_statusBar; }
  // The status bar field holding the bar, -1 when none was added.
  int GetField() const { return m_field; }

 private:
  void PlaceBar();
  void OnStatusBarSize(wxSizeEvent& event);
  void RemoveField();

  wxWeakRef<wxStatusBar> m_statusBar;
  int m_field = -1;
};
