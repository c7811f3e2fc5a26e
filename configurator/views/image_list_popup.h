// The picture pop-up of a picture choice: a grid of cells, each a picture with its caption, opened at the
// mouse. A click (or Enter on the cell chosen with the arrow keys) makes that cell the selection and runs
// the selection operation; closing in any way tells the owner window the selected index through an
// EVT_VEP_IMAGE_POPUP event (its integer is the index).
#pragma once

#include <wx/bitmap.h>
#include <wx/popupwin.h>

#include <vector>

class qnPropertyGridItemGraphicalSelection;
class wxPropertyGrid;

wxDECLARE_EVENT(EVT_VEP_IMAGE_POPUP, wxCommandEvent);

class qnImageListPopUp : public wxPopupTransientWindow {
 public:
  // Opens and shows the window at (x, y) in screen coordinates; columns below 1 become 3. The owner
  // (not owned, may be null) hears of the close; the font may be invalid for the window's own.
  qnImageListPopUp(wxWindow* parent, int x, int y, int cellWidth, int cellHeight, int columns,
                   const std::vector<wxBitmap>& pictures, const wxArrayString& captions, int selected,
                   bool showCaptions, wxWindow* owner, const wxFont& font);
  ~qnImageListPopUp() override;

  int GetColumns() const { return Columns; }
  int GetRows() const { return Rows; }
  int GetSelected() const { return Selected; }
  const std::vector<wxRect>& GetCells() const { return Cells; }
  // A key as the window handles it: arrows move the selection, Enter applies it, Escape closes.
  void HandleKey(int keyCode);
  // A left-button release at a point in client coordinates.
  void HandleClick(const wxPoint& point);
  // Tells the owner (once) and closes the window; it deletes itself afterwards.
  void Close();

 protected:
  // Runs for a chosen cell; the base does nothing more.
  virtual void OnSelect(int /*index*/) {}
  const wxArrayString& GetCaptions() const { return Captions; }

 private:
  void PlaceCells(int x, int y);
  int CellAt(const wxPoint& point, int grow) const;
  void Choose(int index);
  void NotifyOwner();
  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnDismiss() override;

  std::vector<wxBitmap> Pictures;
  wxArrayString Captions;
  wxWindow* Owner = nullptr;
  wxFont Font;
  int Selected = 0;
  int Hot = -1;
  int CellWidth = 0;
  int CellHeight = 0;
  int PictureHeight = 0;
  int Columns = 3;
  int Rows = 0;
  int Margin = 10;
  int Spacing = 10;
  bool ShowCaptions = true;
  bool Told = false;
  bool Closing = false;
  std::vector<wxRect> Cells;
};

// The pop-up of a grid picture choice: the chosen caption becomes the item's value.
class qnPropertyGridImagePopup : public qnImageListPopUp {
 public:
  qnPropertyGridImagePopup(wxPropertyGrid* grid, int x, int y, qnPropertyGridItemGraphicalSelection* item);

 protected:
  void OnSelect(int index) override;

 private:
  wxPropertyGrid* Grid;
  wxString Name;  // the item is found again by name: a refill may have replaced it
};
