// What the views need of the application and of its main window, as small interfaces: the shell's
// application and main frame implement them, tests record through them, and the views never reach the
// shell's classes. Without a host the views show nothing that needs the catalogue; without a main
// frame they refresh nothing around them.
#pragma once

#include <string>

class CGUIHelper;
class CVepImageListItemDlgBridge;
class CVepResourceModule;
class CVepViewer_Doc;
class qnHelper;

// The main window as the views drive it. Every operation may do nothing.
class CVepViewFrame {
 public:
  virtual ~CVepViewFrame() = default;
  // After a model change: the 3D pane and the other preview and information panes.
  virtual void RefreshPreviews() {}
  // The 3D pane's view has turned: the panes that show its view follow.
  virtual void Preview3DViewChanged() {}
  // The help-picture pane shows that picture; an empty name empties it.
  virtual void ShowHelpPicture(const std::wstring& /*name*/) {}
  // The graphical-selection pane that opens for a picture item; null when the frame has none.
  virtual CVepImageListItemDlgBridge* GetListBrowserBridge() { return nullptr; }

  // What the previews and their dialogs ask of the frame.
  // The document the frame shows; null when none is active.
  virtual CVepViewer_Doc* GetActiveDocument() { return nullptr; }
  // Rebuilds the document with a detail level (3 high, 2 medium, 1 low).
  virtual void RefreshDocument(int /*level*/) {}
  // Offers the configured article to the bill of materials (it may ask for a quantity).
  virtual void AddToBOM() {}
  // The options dialog on a page: 0 common, 1 CAD, 2 prices, 3 order.
  virtual void OnOptions(int /*page*/) {}
  // The CAD export of the configuration in the 3D format.
  virtual void ExportCAD() {}
  // Tells where a CAD export in the format went, or which file could not be written and why (error is the
  // errno the kernel library left); a save dialog the user cancelled is no failure.
  virtual void ReportExport(bool /*written*/, const std::wstring& /*format*/, int /*error*/) {}
  // The "PDF 3D" data sheet, and whether it is offered now.
  virtual void OnSavePdf3D() {}
  virtual bool CanSavePdf3D() { return false; }
  // The dimension drawing, and whether it is allowed now.
  virtual void OnDimensionalDrawing() {}
  virtual bool CanDimensionalDrawing() { return false; }
  // Docks or floats a docking pane by id.
  virtual void ToggleDocking(int /*paneId*/) {}
  // Gives a command its picture in the frame's menus and toolbars.
  virtual void SetCommandImage(int /*command*/, int /*bitmapId*/) {}

  // What the article list and its dialogs ask of the frame (the rest goes through the document's frame).
  // Marks the article in the products tree; notify 0 leaves the document alone.
  virtual void SelectArticle(const std::wstring& /*number*/, int /*notify*/) {}
  // The article information dialog for that article.
  virtual void ShowArticleInfo(const std::wstring& /*number*/) {}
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
  // The program's picture table; null when it has none.
  virtual const CVepResourceModule* GetResourceModule() { return nullptr; }
  // The print program that prints drawing lists; empty when the application has none.
  virtual std::string GetPrintProgramPath() { return {}; }
};
