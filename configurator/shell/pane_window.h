// Common to the windows of the main frame's docking panes: the GUI helper, the frame's icon id, a re-texting
// operation, and what the panes' toolbars ask of the main frame.
#pragma once

#include <wx/panel.h>

#include <cstdint>

class CGUIHelper;
class qnHelper;

// The main frame as the pane windows reach it. Every operation may do nothing.
class CPaneFrame {
 public:
  virtual ~CPaneFrame() = default;
  // Floats a docked pane or docks a floating one.
  virtual void ToggleDocking(int /*paneId*/) {}
  // The frame's 2D CAD export and its print command.
  virtual void ExportCAD2D() {}
  virtual void PrintPane() {}
  // The dimension drawing dialog of the configured article, dimensioned as the frame's own command shows it.
  virtual void ShowDimensionalDrawing() {}
  // A projected view of the 3D pane's current view (0: none); hidden lines drawn or left out.
  virtual std::intptr_t ProjectedScene(bool /*withHiddenLines*/) { return 0; }
  // The frame's command-bar pictures; false when the frame keeps none.
  virtual bool RegisterCommandImage(int /*command*/, int /*bitmapId*/) { return false; }
  virtual qnHelper* GetKernelClient() { return nullptr; }
};

class CVepPaneWindow : public wxPanel {
 public:
  bool Create(wxWindow* parent, int id);
  void SetGUIHelper(CGUIHelper* helper) { m_guiHelper = helper; }
  void SetIconId(int id) { m_iconId = id; }
  int GetIconId() const { return m_iconId; }
  void SetPaneFrame(CPaneFrame* frame) { m_paneFrame = frame; }
  virtual void RefreshTexts() { ++m_retexts; }
  int GetRetextCount() const { return m_retexts; }

 protected:
  // The pane's content, made once the window exists; false leaves the pane empty.
  virtual bool CreateContent() { return true; }

  CGUIHelper* m_guiHelper = nullptr;
  CPaneFrame* m_paneFrame = nullptr;

 private:
  int m_iconId = 0;
  int m_retexts = 0;
};
