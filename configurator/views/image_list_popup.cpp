/*
 * Lays out, paints and runs a pop-up grid of pictures. The constructor copies the pictures and
 * captions, lets PlaceCells compute one rectangle per picture and then shows the window; painting
 * and hit testing both read those rectangles. Mouse and key events go through HandleClick and
 * HandleKey, which meet in Choose for a selection and in Close for the end. Two flags, Told and
 * Closing, keep the owner's event and the scheduled destruction to a single run, whichever way the
 * window ends. The property grid variant takes its contents from a grid item and writes the chosen
 * caption back in OnSelect.
 */
#include "configurator/views/image_list_popup.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/propgrid/propgrid.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

#include "configurator/views/property_grid_items.h"

wxDEFINE_EVENT(EVT_VEP_IMAGE_POPUP, wxCommandEvent);

namespace {

// A raised or sunken edge of two shades, as a 3-D frame.
void DrawEdge(wxDC& dc, const wxRect& rect, bool raised) {
  const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
  const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  dc.SetPen(wxPen(raised ? light : dark));
  dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetLeft(), rect.GetTop());
  dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetTop());
  dc.SetPen(wxPen(raised ? dark : light));
  dc.DrawLine(rect.GetRight(), rect.GetTop(), rect.GetRight(), rect.GetBottom());
  // DrawLine leaves out its end point, so the line runs one pixel further to cover the bottom left
  // corner.
  dc.DrawLine(rect.GetRight(), rect.GetBottom(), rect.GetLeft() - 1, rect.GetBottom());
}

}  // namespace

qnImageListPopUp::qnImageListPopUp(wxWindow* parent, int x, int y, int cellWidth, int cellHeight, int columns,
                                   const std::vector<wxBitmap>& pictures, const wxArrayString& captions, int selected,
                                   bool showCaptions, wxWindow* owner, const wxFont& font)
    : wxPopupTransientWindow(parent, wxBORDER_NONE),
      Pictures(pictures),
      Captions(captions),
      Owner(owner),
      Font(font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)),
      Selected(selected),
      CellWidth(cellWidth),
      CellHeight(cellHeight),
      PictureHeight(cellHeight),
      Columns(columns < 1 ? 3 : columns),
      ShowCaptions(showCaptions) {
  // wxAutoBufferedPaintDC in OnPaint requires this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &qnImageListPopUp::OnPaint, this);
  Bind(wxEVT_MOTION, &qnImageListPopUp::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &qnImageListPopUp::OnLeftUp, this);
  Bind(wxEVT_KEY_DOWN, &qnImageListPopUp::OnKey, this);
  Bind(wxEVT_CHAR_HOOK, &qnImageListPopUp::OnKey, this);
  // Size and position must be settled before Popup shows the window.
  PlaceCells(x, y);
  Popup();
}

// Covers a window destroyed without Close or OnDismiss, for example along with its parent; after
// either of them Told makes this do nothing.
qnImageListPopUp::~qnImageListPopUp() { NotifyOwner(); }

void qnImageListPopUp::PlaceCells(int x, int y) {
  const int count = static_cast<int>(Pictures.size());
  if (count > 0) Columns = std::min(Columns, count);
  // Rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows. Without pictures the grid keeps
  // a square of empty cells, which leaves room for the "No Images." text.
  Rows = count > 0 ? (count + Columns - 1) / Columns : Columns;
  if (ShowCaptions) {
    wxClientDC dc(this);
    dc.SetFont(Font);
    int captionHeight = 0;
    // The widest caption widens all cells alike. An empty caption is measured as "Ag", so that it
    // still reserves the height of a text line.
    for (const wxString& caption : Captions) {
      const wxSize extent = dc.GetTextExtent(caption.IsEmpty() ? wxString("Ag") : caption);
      CellWidth = std::max(CellWidth, extent.x);
      captionHeight = std::max(captionHeight, extent.y);
    }
    CellHeight = PictureHeight + captionHeight;
  }
  // Spacing lies only between cells: 3 columns of 50 pixels take 2 * 10 + 150 + 2 * 10 = 190.
  wxSize size(2 * Margin + Columns * CellWidth + (Columns - 1) * Spacing,
              2 * Margin + Rows * CellHeight + (Rows - 1) * Spacing);
  // Back inside the screen: right and bottom edges first, then left and top.
  const int display = wxDisplay::GetFromPoint(wxPoint(x, y));
  const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0 : static_cast<unsigned>(display)).GetClientArea();
  if (x + size.x > screen.GetRight()) x = screen.GetRight() - size.x;
  if (y + size.y > screen.GetBottom()) y = screen.GetBottom() - size.y;
  // Coming last, this keeps the top left corner in view when the window is larger than the screen.
  x = std::max(x, screen.GetLeft());
  y = std::max(y, screen.GetTop());
  SetSize(x, y, size.x, size.y);
  Cells.clear();
  for (int index = 0; index < count; ++index) {
    const int row = index / Columns;
    const int column = index % Columns;
    Cells.emplace_back(Margin + column * (CellWidth + Spacing), Margin + row * (CellHeight + Spacing), CellWidth,
                       CellHeight);
  }
}

// Returns the index of the first cell that, widened by grow pixels on each side, holds the point,
// or -1 for a gap or the margin. Clicks pass 3 so that the frame around a cell counts too; with a
// spacing of 10 the widened cells still do not overlap.
int qnImageListPopUp::CellAt(const wxPoint& point, int grow) const {
  for (std::size_t index = 0; index < Cells.size(); ++index) {
    if (wxRect(Cells[index]).Inflate(grow).Contains(point)) return static_cast<int>(index);
  }
  return -1;
}

// A miss (-1) is ignored here, so callers can pass the result of CellAt unchecked. Selected is set
// before OnSelect runs, and the owner's event later carries the same index.
void qnImageListPopUp::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(Cells.size())) return;
  Selected = index;
  OnSelect(index);
}

// The event is queued, not sent, so the owner handles it after the current handler has returned;
// wxQueueEvent takes over the heap object. It carries Selected as it stands, including a move by
// arrow keys that Enter did not confirm.
void qnImageListPopUp::NotifyOwner() {
  if (Told || Owner == nullptr) return;
  Told = true;
  wxCommandEvent* event = new wxCommandEvent(EVT_VEP_IMAGE_POPUP, Owner->GetId());
  event->SetInt(Selected);
  wxQueueEvent(Owner, event);
}

void qnImageListPopUp::Close() {
  if (Closing) return;
  // Set before Dismiss, so that an OnDismiss arriving meanwhile returns at once and destruction is
  // scheduled a single time.
  Closing = true;
  NotifyOwner();
  Dismiss();
  // Deleted once the events now queued for it are handled.
  wxTheApp != nullptr ? wxTheApp->ScheduleForDestruction(this) : delete this;
}

// Reached when the pop-up is dismissed from outside, such as by a click elsewhere; it is already
// going away, so Dismiss is not called again.
void qnImageListPopUp::OnDismiss() {
  if (Closing) return;
  Closing = true;
  NotifyOwner();
  if (wxTheApp != nullptr) wxTheApp->ScheduleForDestruction(this);
}

// A click between the cells or outside the window closes it without choosing.
void qnImageListPopUp::HandleClick(const wxPoint& point) {
  if (wxRect(GetClientSize()).Contains(point)) Choose(CellAt(point, 3));
  Close();
}

// Up and Down stay put when the target row has no cell: with 7 cells in 3 columns, Down goes from
// 3 to 6 but not from 5. Arrow moves do not run OnSelect.
void qnImageListPopUp::HandleKey(int keyCode) {
  const int count = static_cast<int>(Cells.size());
  int next = Selected;
  switch (keyCode) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      // The cell chosen with the arrow keys counts as clicked.
      Choose(Selected);
      Close();
      return;
    case WXK_ESCAPE:
      Close();
      return;
    case WXK_LEFT:
      next = std::max(Selected - 1, 0);
      break;
    case WXK_RIGHT:
      next = std::min(Selected + 1, count - 1);
      break;
    case WXK_UP:
      if (Selected >= Columns) next = Selected - Columns;
      break;
    case WXK_DOWN:
      if (Selected + Columns < count) next = Selected + Columns;
      break;
    default:
      return;
  }
  // Right in an empty grid yields -1, which must not become the selection.
  if (next >= 0 && next != Selected) {
    Selected = next;
    Refresh();
  }
}

// Without Skip, a key taken by the char hook does not come again as a key-down event.
void qnImageListPopUp::OnKey(wxKeyEvent& event) { HandleKey(event.GetKeyCode()); }

void qnImageListPopUp::OnLeftUp(wxMouseEvent& event) { HandleClick(event.GetPosition()); }

void qnImageListPopUp::OnMotion(wxMouseEvent& event) {
  const int cell = CellAt(event.GetPosition(), 0);
  if (cell == Hot) return;
  Hot = cell;
  SetToolTip(cell >= 0 && cell < static_cast<int>(Captions.size()) ? Captions[cell] : wxString());
  Refresh();
}

void qnImageListPopUp::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE)));
  dc.Clear();
  dc.SetFont(Font);
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  if (Cells.empty()) {
    const wxString text = "No Images.";
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
  }
  for (std::size_t index = 0; index < Cells.size(); ++index) {
    const wxRect& cell = Cells[index];
    // Hover wins over selection, so the selected cell loses its hatching while the mouse is on it.
    if (static_cast<int>(index) == Hot) {
      DrawEdge(dc, wxRect(cell).Inflate(2), true);
    } else if (static_cast<int>(index) == Selected) {
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT), wxBRUSHSTYLE_CROSSDIAG_HATCH));
      dc.DrawRectangle(wxRect(cell).Inflate(2));
      DrawEdge(dc, wxRect(cell).Inflate(3), false);
    }
    const wxBitmap& picture = Pictures[index];
    if (picture.IsOk()) {
      // A narrower picture is centred; a wider one starts at the cell's left edge, unscaled.
      const int offset = cell.width > picture.GetWidth() ? (cell.width - picture.GetWidth()) / 2 : 0;
      dc.DrawBitmap(picture, cell.x + offset, cell.y, true);
    }
    if (ShowCaptions && index < Captions.size()) {
      const wxRect text(cell.x, cell.y + PictureHeight, cell.width, cell.height - PictureHeight);
      const wxString shown = wxControl::Ellipsize(Captions[index], dc, wxELLIPSIZE_END, text.width);
      dc.DrawLabel(shown, text, wxALIGN_CENTRE_HORIZONTAL | wxALIGN_BOTTOM);
    }
  }
  DrawEdge(dc, wxRect(size), true);
}

// No owner is passed, so no close event is sent; the result travels through OnSelect alone.
qnPropertyGridImagePopup::qnPropertyGridImagePopup(wxPropertyGrid* grid, int x, int y,
                                                   qnPropertyGridItemGraphicalSelection* item)
    : qnImageListPopUp(
          grid, x, y, item->GetImageWidth(), item->GetImageHeight(), 3,
          [item] {
            std::vector<wxBitmap> pictures;
            for (unsigned index = 0; index < item->GetChoices().GetCount(); ++index)
              pictures.push_back(item->GetPicture(static_cast<int>(index)));
            return pictures;
          }(),
          item->GetCaptions(), item->GetSelected(), true, nullptr, grid->GetFont()),
      Grid(grid),
      Name(item->GetName()) {}

void qnPropertyGridImagePopup::OnSelect(int index) {
  auto* item = dynamic_cast<qnPropertyGridItemGraphicalSelection*>(Grid->GetPropertyByName(Name));
  // Cells follow the item's choices while captions are a separate list, hence the range check. An
  // item that is gone or of another type is left alone.
  if (item != nullptr && index < static_cast<int>(GetCaptions().size())) item->OnValueChanged(GetCaptions()[index]);
}
