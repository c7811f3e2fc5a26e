// What the configuration document needs of the application, the main window, its views and the user,
// as small interfaces: the shell implements them over its windows, tests fake them, and the document
// itself stays free of window code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CArtikelList;
class CGUIHelper;
class CNotifyClassHelper;
class CProductgroup;
class CSTLReferenceEntryList;
class qnHelper;

// The main window, as far as the document drives it. Every operation may do nothing.
class CVepDocumentFrame {
 public:
  virtual ~CVepDocumentFrame() = default;
  virtual void RefreshPreviews() {}
  virtual void ShowArticleList(bool /*show*/) {}
  virtual void SelectProductgroup(int /*groupId*/, int /*flag*/) {}
  virtual void RefreshConfigView(int /*flag*/) {}
  virtual void ShowHelpPicture(const std::wstring& /*text*/) {}
  virtual void SetCaption(const std::wstring& /*caption*/) {}
  // Asks for the quantity and adds the configuration to the bill.
  virtual void AddToBOM() {}
  // The product group of the item selected in the product tree; null when none.
  virtual CProductgroup* GetSelectedTreeProductgroup() { return nullptr; }
};

// A view of the document. The article view and the configuration view say so by their kind and offer
// the operations the document calls on them.
class CVepDocumentView {
 public:
  enum Kind { OtherView = 0, ArticleView = 1, ConfigView = 2 };
  virtual ~CVepDocumentView() = default;
  virtual int GetViewKind() const = 0;
  // Hint code and record as the document sends them; the record is null when there is none.
  virtual void OnDocumentUpdate(int hint, const CNotifyClassHelper* record) = 0;
  // Article view
  virtual void ShowProductGroup(CProductgroup* /*group*/) {}
  virtual void SetPageManagerValue(int /*value*/) {}
  // The list highlights the document's current article, or none when it does not list it.
  virtual void FollowDocumentArticle() {}
  virtual CSTLReferenceEntryList* GetReferenceEntries() { return nullptr; }
  // Configuration view
  virtual void ClearQuestions() {}
};

// File dialogs and message boxes. Without a user (tests, unattended runs) dialogs are cancelled and
// questions answered with No or Cancel.
class CVepDocumentUi {
 public:
  enum Buttons { Ok = 0, OkCancel = 1, YesNo = 4, RetryCancel = 5 };
  enum Answer { IdOk = 1, IdCancel = 2, IdRetry = 4, IdYes = 6, IdNo = 7 };
  virtual ~CVepDocumentUi() = default;
  // The name a file chosen is written under (its extension added), for the save dialog's replace question.
  using NameCompletion = std::function<std::wstring(const std::wstring& chosen)>;
  // The chosen path, or false when the dialog was cancelled. The filter is "text|pattern|" pairs. With
  // `complete`, the path is the completed name, and a file standing there is replaced only when the user says so.
  virtual bool AskSaveFile(const std::wstring& /*filter*/, std::wstring& /*path*/,
                           const NameCompletion& /*complete*/ = {}) {
    return false;
  }
  virtual bool AskOpenFile(const std::wstring& /*filter*/, std::wstring& /*path*/) { return false; }
  virtual int ShowMessage(const std::wstring& /*caption*/, const std::wstring& /*text*/, int buttons) {
    return buttons == Ok ? IdOk : buttons == YesNo ? IdNo : IdCancel;
  }
};

// The application: its helpers, which outlive the document, and the wait cursor.
class CVepDocumentApp {
 public:
  virtual ~CVepDocumentApp() = default;
  virtual CGUIHelper* GetGUIHelper() = 0;
  virtual qnHelper* GetQnHelper() = 0;
  // The "-f=" start-options file of the command line; empty when none.
  virtual std::wstring GetStartOptionsFile() { return {}; }
  virtual CArtikelList* GetArticleCache() { return nullptr; }
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  virtual void RunBatchGeneration() {}
  // Null while there is no main window.
  virtual CVepDocumentFrame* GetMainWindow() { return nullptr; }
  virtual CVepDocumentUi* GetUi() { return &NoUser; }
  // A path the framework keeps in its recent-file list.
  virtual void AddRecentFile(const std::wstring& /*path*/) {}
  // Opens a file with the program the desktop associates with it; empty when it did, else the reason.
  virtual std::wstring OpenWithAssociatedProgram(const std::wstring& path);
  // The main window as an opaque handle for the report engine; 0 without one.
  virtual std::uintptr_t GetMainWindowHandle() { return 0; }

 private:
  CVepDocumentUi NoUser;
};

// The application's wait cursor from construction to the end of the scope, on every path.
class CVepWaitCursor {
 public:
  explicit CVepWaitCursor(CVepDocumentApp& app) : App(app) { App.BeginWaitCursor(); }
  ~CVepWaitCursor() { App.EndWaitCursor(); }
  CVepWaitCursor(const CVepWaitCursor&) = delete;
  CVepWaitCursor& operator=(const CVepWaitCursor&) = delete;

 private:
  CVepDocumentApp& App;
};
