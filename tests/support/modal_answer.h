// Answering a modal dialog as a user would, from inside the dialog's own loop, and reading what its text
// fields show.
#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

namespace qn_test {

// The text fields of a window, its children's too, that are on the screen: what the user reads.
inline void shown_text_fields(wxWindow& window, std::vector<wxTextCtrl*>& fields) {
  for (wxWindow* child : window.GetChildren()) {
    if (auto* field = dynamic_cast<wxTextCtrl*>(child); field != nullptr && field->IsShownOnScreen())
      fields.push_back(field);
    shown_text_fields(*child, fields);
  }
}

// Answers the first modal dialog of its kind that `mine` takes, from inside the dialog's own loop, once the
// dialog has been on the screen for some turns of that loop: drawn, and what the toolkit queued while
// showing it handled. Dialogs are seen as they go modal, the toolkit's own choosers too, which are no
// top-level windows of wx's list.
template <class Dialog>
class modal_answer : public wxModalDialogHook {
 public:
  modal_answer(std::function<bool(Dialog&)> mine, std::function<void(Dialog&)> answer) {
    Register();
    timer_.Bind(wxEVT_TIMER, [this, mine, answer](wxTimerEvent&) {
      if (answered_) return;
      for (wxDialog* modal : std::vector<wxDialog*>(modal_)) {
        auto* dialog = dynamic_cast<Dialog*>(modal);
        if (dialog == nullptr || !dialog->IsModal() || !dialog->IsShownOnScreen() || !mine(*dialog)) continue;
        if (++turns_ < 4) return;
        answered_ = true;
        answer(*dialog);
        return;
      }
    });
    timer_.Start(50);
  }
  modal_answer(const modal_answer&) = delete;
  modal_answer& operator=(const modal_answer&) = delete;

  bool answered() const { return answered_; }

 protected:
  int Enter(wxDialog* dialog) override {
    modal_.push_back(dialog);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override { std::erase(modal_, dialog); }

 private:
  std::vector<wxDialog*> modal_;
  wxTimer timer_;
  int turns_ = 0;
  bool answered_ = false;
};

}  // namespace qn_test
