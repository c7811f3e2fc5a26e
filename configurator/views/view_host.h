// What the views need of the application and of its main window, as small interfaces: the shell's
// application and main frame implement them, tests record through them, and the views never reach the
// shell's classes. Without a host the views show nothing that needs the catalogue; without a main
// frame they refresh nothing around them.
#pragma once

#include <string>

class CGUIHelper;
class CVepImageListItemDlgBridge;
class qnHelper;

// The main window as the views drive it. Every operation may do nothing.
class CVepViewFrame {
 public:
  virtual ~CVepViewFrame() = default;
  // After a model change: the 3D pane and the other preview and information panes.
  virtual void RefreshPreviews() {}
  // The help-picture pane shows that picture; an empty name empties it.
  virtual void ShowHelpPicture(const std::wstring& /*name*/) {}
  // The graphical-selection pane that opens for a picture item; null when the frame has none.
  virtual CVepImageListItemDlgBridge* GetListBrowserBridge() { return nullptr; }
};

// The application as the views reach it.
class CVepViewHost {
 public:
  virtual ~CVepViewHost() = default;
  // Null before the helper exists.
  virtual CGUIHelper* GetGUIHelper() = 0;
  virtual qnHelper* GetQnHelper() = 0;
  // Null while there is no main window.
  virtual CVepViewFrame* GetMainFrame() { return nullptr; }
};
