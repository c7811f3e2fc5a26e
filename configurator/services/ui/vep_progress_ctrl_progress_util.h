// A progress reporter that also drives a progress bar (wxGauge) created as a child of a parent window.
#pragma once

#include <wx/gauge.h>
#include <wx/weakref.h>

#include "configurator/services/vep_progress_util.h"

class CVepProgressCtrlProgressUtil : public CVepProgressUtil {
 public:
  CVepProgressCtrlProgressUtil() = default;
  ~CVepProgressCtrlProgressUtil() override;
  CVepProgressCtrlProgressUtil(const CVepProgressCtrlProgressUtil&) = delete;
  CVepProgressCtrlProgressUtil& operator=(const CVepProgressCtrlProgressUtil&) = delete;

  // Creates the bar in the parent; false without a parent or when the bar's window already exists.
  bool Start() override;
  void StepIt() override;
  int AddToPos(int amount) override;
  void SetLower(int lower) override;
  void SetUpper(int upper) override;
  void SetPos(float pos) override;
  virtual wxWindow* GetParentWnd() const { return m_parent; }

  void SetParentWnd(wxWindow* parent) { m_parent = parent; }
  void SetControlId(int id) { m_controlId = id; }
  int GetControlId() const { return m_controlId; }
  // The bar when its window exists, else none.
  wxGauge* GetBar() const;

 protected:
  wxWeakRef<wxGauge> m_ctrl;

 private:
  void ShowRange();
  void ShowPos();

  wxWindow* m_parent = nullptr;
  bool m_owned = false;
  int m_controlId = -1;
};
