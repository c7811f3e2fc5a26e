// A stand-in application, main window, user and views for the configuration document: everything the
// document asks of them is recorded, dialogs and questions are answered from a script.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "configurator/document/document_host.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/services/notify_class_helper.h"

namespace qn_test {

// Lets a test drive the configuration document without any window. The application object owns the
// helpers, the frame and the scripted user and hands out pointers to them, while views are made by
// the test and added to the document separately. A test fills the queues of paths and answers,
// runs a command, then reads the call strings, filters and messages. The records only grow, so a
// test that checks several steps clears them in between.
struct view_update {
  int hint;
  std::optional<CNotifyClassHelper> record;
};

class recording_view : public CVepDocumentView {
 public:
  explicit recording_view(int kind) : kind_(kind) {}
  int GetViewKind() const override { return kind_; }
  void OnDocumentUpdate(int hint, const CNotifyClassHelper* record) override {
    // The record is copied because the pointer need not outlive the call; a null record becomes an
    // empty optional.
    updates.push_back({hint, record != nullptr ? std::optional<CNotifyClassHelper>(*record) : std::nullopt});
  }
  void ShowProductGroup(CProductgroup*) override { calls += "ShowProductGroup;"; }
  void SetPageManagerValue(int value) override { calls += "PageManager" + std::to_string(value) + ";"; }
  void ClearQuestions() override { calls += "ClearQuestions;"; }

  std::vector<view_update> updates;
  // Calls are joined in order, each closed by a semicolon, so comparing the whole string also
  // catches an extra or misplaced call.
  std::string calls;

 private:
  int kind_;
};

class recording_frame : public CVepDocumentFrame {
 public:
  void RefreshPreviews() override { calls += "RefreshPreviews;"; }
  void ShowArticleList(bool show) override { calls += show ? "ShowArticleList1;" : "ShowArticleList0;"; }
  // Only the id is recorded; the second argument is dropped, so a test cannot check it here.
  void SelectProductgroup(int id, int) override { calls += "SelectProductgroup" + std::to_string(id) + ";"; }
  void RefreshConfigView(int) override { calls += "RefreshConfigView;"; }
  void ShowHelpPicture(const std::wstring&) override { calls += "ShowHelpPicture;"; }
  std::string calls;
};

// Dialogs give the scripted paths in turn (none left: cancelled), messages the scripted answers.
class scripted_ui : public CVepDocumentUi {
 public:
  bool AskSaveFile(const std::wstring& filter, std::wstring& path, const NameCompletion& complete) override {
    if (!Next(filter, path)) return false;
    // Completion runs only on a name that is not empty. An empty scripted path is returned as
    // accepted, which lets a test see how the caller refuses it.
    if (complete && !path.empty()) path = complete(path);
    return true;
  }
  bool AskOpenFile(const std::wstring& filter, std::wstring& path) override { return Next(filter, path); }
  int ShowMessage(const std::wstring&, const std::wstring& text, int buttons) override {
    messages.push_back(text);
    // With no scripted answer left, the base class decides. The text is recorded in either case.
    if (answers.empty()) return CVepDocumentUi::ShowMessage(L"", text, buttons);
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<std::wstring> paths;
  std::deque<int> answers;
  std::vector<std::wstring> filters;
  std::vector<std::wstring> messages;

 private:
  bool Next(const std::wstring& filter, std::wstring& path) {
    // The filter is noted before the queue is looked at, so a cancelled dialog still counts as one
    // that was shown.
    filters.push_back(filter);
    if (paths.empty()) return false;
    path = paths.front();
    paths.pop_front();
    return true;
  }
};

class test_app : public CVepDocumentApp {
 public:
  test_app(const std::filesystem::path& dataFolder, const wchar_t* library)
      : helper(dataFolder), api(library), qn(&api) {}
  CGUIHelper* GetGUIHelper() override { return &helper; }
  qnHelper* GetQnHelper() override { return &qn; }
  void BeginWaitCursor() override { ++waiting; }
  void EndWaitCursor() override { --waiting; }
  // Setting withFrame to false makes the document run as if there were no main window.
  CVepDocumentFrame* GetMainWindow() override { return withFrame ? &frame : nullptr; }
  CVepDocumentUi* GetUi() override { return &ui; }

  CGUIHelper helper;
  // Must stay declared before qn: members are built in this order, and qn is given the address of
  // api.
  qnlab::qnApi api;
  qnHelper qn;
  recording_frame frame;
  scripted_ui ui;
  bool withFrame = true;
  // Goes up and down with the wait cursor, so 0 after a command means each begin had its end.
  int waiting = 0;
};

}  // namespace qn_test
