// The bar follows the kept values: its range is upper - lower and its value position - lower, so the
// whole 32-bit range reaches it (wxGauge counts from 0).
#include "configurator/services/ui/vep_progress_ctrl_progress_util.h"

#include <algorithm>
#include <climits>

namespace {

int ClampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX)); }

}  // namespace

CVepProgressCtrlProgressUtil::~CVepProgressCtrlProgressUtil() {
  // The parent destroys its children; a bar already gone with its parent is seen through the weak reference.
  if (m_owned && m_ctrl) m_ctrl->Destroy();
}

wxGauge* CVepProgressCtrlProgressUtil::GetBar() const {
  wxGauge* bar = m_ctrl.get();
  return bar && bar->GetHandle() ? bar : nullptr;
}

bool CVepProgressCtrlProgressUtil::Start() {
  if (GetBar()) return false;
  if (!m_parent) return false;
  auto* bar = new wxGauge(m_parent, m_controlId, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
  m_ctrl = bar;
  m_owned = true;
  ShowRange();
  ShowPos();
  return true;
}

void CVepProgressCtrlProgressUtil::StepIt() {
  CVepProgressUtil::StepIt();
  ShowPos();
}

int CVepProgressCtrlProgressUtil::AddToPos(int amount) {
  const int result = CVepProgressUtil::AddToPos(amount);
  ShowPos();
  return result;
}

void CVepProgressCtrlProgressUtil::SetLower(int lower) {
  CVepProgressUtil::SetLower(lower);
  ShowRange();
}

void CVepProgressCtrlProgressUtil::SetUpper(int upper) {
  CVepProgressUtil::SetUpper(upper);
  ShowRange();
}

void CVepProgressCtrlProgressUtil::SetPos(float pos) {
  CVepProgressUtil::SetPos(pos);
  ShowPos();
}

void CVepProgressCtrlProgressUtil::ShowRange() {
  wxGauge* bar = GetBar();
  if (!bar) return;
  bar->SetRange(std::max(1, ClampToInt(static_cast<long long>(GetUpper()) - GetLower())));
  ShowPos();
}

void CVepProgressCtrlProgressUtil::ShowPos() {
  wxGauge* bar = GetBar();
  if (!bar) return;
  const long long value = static_cast<long long>(GetPos()) - GetLower();
  bar->SetValue(std::min(ClampToInt(value), bar->GetRange()));
}
