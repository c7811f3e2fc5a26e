/*
 * Implements a scrolled report in which records own their items and child records, and rows are a
 * flat list that Populate derives from the expanded records. Adding a record or changing its
 * expansion shows only after Populate, which replaces every row but leaves the records alone.
 * Painting, hit testing and cell placement share the column widths from ColumnPositions and the
 * row heights from OnGetRowHeight. Notifications are handled synchronously by the listener, which
 * may refill the control, so row and record pointers must be checked again or dropped after one.
 * At most one editor is open, and it belongs to the focused row and EditColumn.
 */
#include "configurator/views/vep_report_control.h"

#include <wx/arrstr.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>

wxDEFINE_EVENT(EVT_VEP_REPORT_NOTIFY, CVepReportNotifyEvent);

// The event borrows the record and item pointers. They are good while the event is being handled,
// and a handler that refills the control must not use them afterwards.
CVepReportNotifyEvent::CVepReportNotifyEvent(int code, CVepReportRecord* record, CVepReportRecordItem* item, int column)
    : wxCommandEvent(EVT_VEP_REPORT_NOTIFY), Code(code), Record(record), Item(item), Column(column) {}

// ---- items ----

CVepReportRecordItem::CVepReportRecordItem(const wxString& caption) : Caption(caption) {}

// Gives -1 for an item without a record, and also for a preview item, which knows its record but
// is not in the record's list.
int CVepReportRecordItem::GetIndex() const { return Record != nullptr ? Record->IndexOf(this) : -1; }

// Only properties that were set on the item are written, so whatever the column, the row and the
// record chose before shows through for the rest.
void CVepReportRecordItem::GetItemMetrics(CVepReportDrawArgs&, CVepReportItemMetrics& metrics) {
  if (Back.IsOk()) metrics.back = Back;
  if (Text.IsOk()) metrics.text = Text;
  if (Bold) metrics.bold = true;
}

// Breaks each paragraph greedily at blanks, measuring with the font currently selected in dc, so
// the caller sets the font first. With characters 8 pixels wide and a width of 80, "Solid oak
// door" gives "Solid oak" (72) and "door", because all three words would need 112. Runs of blanks
// shrink to one.
wxString WrapCaption(wxDC& dc, const wxString& caption, int width) {
  width = std::max(1, width);
  wxArrayString lines;
  // The zero escape character switches off the backslash handling of wxSplit, so a backslash in a
  // caption stays as it is. The join at the end does the same.
  for (const wxString& paragraph : wxSplit(caption, '\n', '\0')) {
    wxString line;
    for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
      if (word.IsEmpty()) continue;
      if (line.IsEmpty()) {
        line = word;
      } else if (dc.GetTextExtent(line + " " + word).x <= width) {
        line += " " + word;
      } else {
        lines.Add(line);
        line = word;
      }
    }
    lines.Add(line);
  }
  for (wxString& line : lines)
    if (dc.GetTextExtent(line).x > width) line = wxControl::Ellipsize(line, dc, wxELLIPSIZE_END, width);
  return wxJoin(lines, '\n', '\0');
}

void CVepReportRecordItem::DrawText(CVepReportDrawArgs& args, const CVepReportItemMetrics& metrics,
                                    const wxRect& rect) const {
  DrawText(args, metrics, rect, false);
}

void CVepReportRecordItem::DrawText(CVepReportDrawArgs& args, const CVepReportItemMetrics& metrics, const wxRect& rect,
                                    bool wrap) const {
  wxDC& dc = *args.dc;
  dc.SetTextForeground(metrics.text);
  // The font is a copy, so making it bold does not touch the paint manager's font.
  wxFont font = args.control->GetPaintManager()->Font;
  if (metrics.bold) font.MakeBold();
  dc.SetFont(font);
  // Only the two lowest bits of the format count here: 0x01 centres and is tested first, 0x02
  // aligns right, and neither means left. So 0x11 and 0x15 centre, 0x16 goes right and 0x14 goes
  // left.
  const int alignment = (metrics.format & 0x01) != 0   ? wxALIGN_CENTRE
                        : (metrics.format & 0x02) != 0 ? wxALIGN_CENTRE_VERTICAL | wxALIGN_RIGHT
                                                       : wxALIGN_CENTRE_VERTICAL | wxALIGN_LEFT;
  // Wrapped text is always centred and starts at the top; the alignment worked out above applies
  // to single-line text only. The 4 pixels taken off the width are the 2 pixel margin on each
  // side.
  if (wrap) {
    dc.DrawLabel(WrapCaption(dc, GetCaption(), rect.width - 4), wxRect(rect).Deflate(2, 0),
                 wxALIGN_CENTRE_HORIZONTAL | wxALIGN_TOP);
    return;
  }
  // Ellipsize measures with the font in dc, so it has to come after SetFont. The width is kept at
  // 1 or more for very narrow cells.
  dc.DrawLabel(wxControl::Ellipsize(GetCaption(), dc, wxELLIPSIZE_END, std::max(1, rect.width - 4)),
               wxRect(rect).Deflate(2, 0), alignment);
}

void CVepReportRecordItem::OnDrawCaption(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) {
  // The rectangle is a copy, so moving it past the icon leaves args.rect unchanged for the caller.
  wxRect rect = args.rect;
  wxImageList* images = args.control->GetImageList();
  if (Icon != -1 && images != nullptr && Icon < images->GetImageCount()) {
    int width = 0;
    int height = 0;
    images->GetSize(Icon, width, height);
    images->Draw(Icon, *args.dc, rect.x + 1, rect.y + (rect.height - height) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
    // The text starts after the icon and one pixel on each side of it: a 16 pixel icon moves it 18
    // pixels to the right. With no usable icon the text gets the whole cell.
    rect.x += width + 2;
    rect.width -= width + 2;
  }
  DrawText(args, metrics, rect);
}

// The base item keeps the edited text as its caption. EndEdit calls this before it notifies, so
// the listener already finds the new value.
void CVepReportRecordItem::OnEditChanged(CVepReportDrawArgs&, const wxString& text) { Caption = text; }

// ---- records ----

CVepReportRecord::~CVepReportRecord() = default;

// Takes ownership and sets the back pointer that GetIndex relies on; the item must not be null.
// The returned pointer stays valid when more items are added, since the vector moves only the
// owning pointers.
CVepReportRecordItem* CVepReportRecord::AddItem(std::unique_ptr<CVepReportRecordItem> item) {
  item->Record = this;
  Items.push_back(std::move(item));
  return Items.back().get();
}

// An index out of range gives null rather than an error. Callers depend on this, for instance when
// a click lands beside the columns and the column is -1.
CVepReportRecordItem* CVepReportRecord::GetItem(int index) const {
  return index >= 0 && index < GetItemCount() ? Items[static_cast<std::size_t>(index)].get() : nullptr;
}

int CVepReportRecord::IndexOf(const CVepReportRecordItem* item) const {
  for (std::size_t index = 0; index < Items.size(); ++index)
    if (Items[index].get() == item) return static_cast<int>(index);
  return -1;
}

// The preview is kept apart from the items, so it takes up no column. Passing null removes it.
void CVepReportRecord::SetPreviewItem(std::unique_ptr<CVepReportRecordItemPreview> item) {
  if (item) item->Record = this;
  Preview = std::move(item);
}

// The child is owned by this record and gets a row only when this record is expanded at the next
// Populate.
CVepReportRecord* CVepReportRecord::AddChild(std::unique_ptr<CVepReportRecord> record) {
  record->Parent = this;
  Children.push_back(std::move(record));
  return Children.back().get();
}

// ---- paint managers ----

CVepReportPaintManager::CVepReportPaintManager() { RefreshMetrics(); }

// The system colours and font are copied, not looked up while painting, so a change of desktop
// theme shows only after another call. The row height leaves 8 pixels around the font: a 13 pixel
// font gives 21, and a 9 pixel font gives 18, the minimum, instead of 17.
void CVepReportPaintManager::RefreshMetrics() {
  BackColour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  TextColour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  HighlightColour = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  HighlightTextColour = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
  GridColour = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  GroupBackColour = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  Font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  RowHeight = std::max(18, Font.GetPixelSize().y + 8);
}

void CVepReportPaintManager::DrawFocusedRow(wxDC& dc, const wxRect& row) {
  dc.SetPen(wxPen(TextColour, 1, wxPENSTYLE_DOT));
  // Without the transparent brush the rectangle would be filled and cover the cells that were
  // painted before it.
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(wxRect(row).Deflate(1));
}

void CVepRecordPaintManager::DrawFocusedRow(wxDC& dc, const wxRect& row) {
  // With HideFocus the dotted frame is left out, and CVepReportRow::GetItemMetrics marks the
  // focused row with the highlight background instead.
  if (!HideFocus) CVepReportPaintManager::DrawFocusedRow(dc, row);
}

// ---- rows ----

int CVepReportRow::GetHeight(wxDC& dc, int width) {
  // Starts from the manager's standard height and lets every item raise it, so the tallest item
  // decides. The preview height is added at the end because that text lies below the items, not
  // beside them.
  int height = Control->GetPaintManager()->GetRowHeight();
  if (Record == nullptr) return height;
  for (int index = 0; index < Record->GetItemCount(); ++index) {
    if (auto* picture = dynamic_cast<CVepImageItem*>(Record->GetItem(index))) {
      height = std::max(height, picture->GetPictureHeight());
      if (picture->GetPlacement() == 1) {
        const CVepReportColumn* column = Control->GetColumn(index);
        const int textWidth = (column != nullptr ? column->width : width) - 4;
        dc.SetFont(Control->GetPaintManager()->Font);
        const wxString wrapped = WrapCaption(dc, picture->GetCaption(), textWidth);
        const int lines = static_cast<int>(wrapped.Freq('\n')) + 1;
        // With the caption below the picture both heights add up: a picture 48 pixels high with
        // two text lines of 13 gives 48 + 26 + 2 = 76.
        height = std::max(height, picture->GetPictureHeight() + lines * dc.GetCharHeight() + 2);
      }
      // An item may have an icon from the control's own list besides its picture; OnDrawCaption
      // falls back to it, so the row has to be high enough for it as well.
      wxImageList* images = Control->GetImageList();
      if (picture->GetIconIndex() != -1 && images != nullptr && picture->GetIconIndex() < images->GetImageCount()) {
        int iconWidth = 0;
        int iconHeight = 0;
        images->GetSize(picture->GetIconIndex(), iconWidth, iconHeight);
        height = std::max(height, iconHeight);
      }
    }
    if (const CVepReportRecordItem* item = Record->GetItem(index))
      height = std::max(height, item->GetMinimumRowHeight());
  }
  return height + GetPreviewHeight(dc, width);
}

int CVepReportRow::GetPreviewHeight(wxDC& dc, int width) const {
  const CVepReportRecordItemPreview* preview = Record != nullptr ? Record->GetPreviewItem() : nullptr;
  // A zero height here also keeps OnPaint from reserving a strip below the items.
  if (preview == nullptr || preview->GetPreviewText().IsEmpty()) return 0;
  // The preview text wraps below the items, across the row less the margins.
  const CVepReportPaintManager& manager = *Control->GetPaintManager();
  dc.SetFont(manager.Font);
  // The lower limit of 20 keeps the divisor below positive when the report is very narrow.
  const int textWidth = std::max(20, width - 2 * manager.PreviewIndent - 20);
  // The line count is an estimate from the text's width on a single line, rounded down plus one. A
  // text 700 pixels wide in a space of 340 counts as 3 lines, and with 13 pixel characters the
  // preview is 43 high.
  const int lines = std::max(1, dc.GetTextExtent(preview->GetPreviewText()).x / textWidth + 1);
  return lines * dc.GetCharHeight() + 4;
}

void CVepReportRow::GetItemMetrics(CVepReportDrawArgs&, CVepReportItemMetrics& metrics) {
  // Applies only to a CVepRecordPaintManager with HideFocus set. The row is asked before its
  // record and items, so a background of their own still replaces the highlight.
  auto* manager = dynamic_cast<CVepRecordPaintManager*>(Control->GetPaintManager());
  if (manager != nullptr && manager->HideFocus && Control->GetFocusedRow() == this) {
    metrics.back = manager->HighlightColour;
  }
}

// ---- picture item ----

CVepImageItem::CVepImageItem(const wxString& caption, int width, int height, int imageIndex, wxImageList* images,
                             int placement)
    : CVepReportRecordItem(caption),
      Images(images),
      ImageIndex(imageIndex),
      Width(width),
      Height(height),
      Placement(placement) {}

// Takes the picture's space and the spacing off the cell: from the top for placement 1, otherwise
// from the left. An item without a picture gives its caption the whole cell.
wxRect CVepImageItem::CaptionRect(const wxRect& cell) const {
  wxRect rect = cell;
  if (ImageIndex == -1) return rect;
  if (Placement == 1) {
    rect.y += Spacing + Height;
    rect.height -= Spacing + Height;
  } else {
    rect.x += Spacing + Width;
    rect.width -= Spacing + Width;
  }
  return rect;
}

void CVepImageItem::GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) {
  CVepReportRecordItem::GetItemMetrics(args, metrics);
  // The format is overwritten, so the column's alignment has no effect on picture items: placement
  // 1 centres the caption, any other placement aligns it left.
  metrics.format = Placement == 1 ? 0x11 : 0x14;
}

void CVepImageItem::OnDrawCaption(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) {
  const wxRect& cell = args.rect;
  if (ImageIndex != -1) {
    if (Images != nullptr && ImageIndex < Images->GetImageCount()) {
      const int offset = Width < cell.width ? (cell.width - Width) / 2 : 0;
      Images->Draw(ImageIndex, *args.dc, cell.x + offset, cell.y, wxIMAGELIST_DRAW_TRANSPARENT);
    } else if (wxImageList* own = args.control->GetImageList();
               own != nullptr && GetIconIndex() >= 0 && GetIconIndex() < own->GetImageCount()) {
      // Reached when the item has no picture list or its index lies past the end of that list; the
      // icon from the control's list then stands in for the picture.
      own->Draw(GetIconIndex(), *args.dc, cell.x, cell.y, wxIMAGELIST_DRAW_TRANSPARENT);
    }
  }
  if (GetCaption().IsEmpty()) return;
  const wxRect caption = CaptionRect(cell);
  // A focused cell that its record draws in a highlight of its own needs no box behind its caption.
  if (args.control->GetFocusedRow() == args.row && args.control->GetFocusedColumn() == args.column &&
      metrics.back == args.control->GetPaintManager()->BackColour) {
    args.dc->SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    args.dc->SetPen(*wxTRANSPARENT_PEN);
    args.dc->DrawRectangle(caption);
  }
  DrawText(args, metrics, caption, Placement == 1);
}

// ---- record with status ----

void CVepXTPReportRecordBase::GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) {
  auto* manager = dynamic_cast<CVepRecordPaintManager*>(args.control->GetPaintManager());
  // Status 4 changes the text colour only. The item is asked after the record, so a text colour
  // set on the item still wins.
  if (manager != nullptr && GetStatus().GetStatus() == 4) metrics.text = manager->FocusColour;
}

// ---- the control ----

CVepReportControl::CVepReportControl(wxWindow* parent, wxWindowID id)
    : wxVScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxWANTS_CHARS) {
  // Painting through wxAutoBufferedPaintDC needs this style; it also stops the system from erasing
  // the background first, which would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CVepReportControl::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CVepReportControl::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CVepReportControl::OnDoubleClick, this);
  Bind(wxEVT_KEY_DOWN, &CVepReportControl::OnKey, this);
  SetRowCount(0);
}

CVepReportControl::~CVepReportControl() = default;

// The column is copied and held by pointer, so the returned address stays valid as further columns
// are added.
CVepReportColumn* CVepReportControl::AddColumn(const CVepReportColumn& column) {
  Columns.push_back(std::make_unique<CVepReportColumn>(column));
  return Columns.back().get();
}

// Looks a column up by the item index it shows, not by its place in the report; GetColumnAt does
// the latter. The first match is returned.
CVepReportColumn* CVepReportControl::GetColumn(int index) const {
  for (const auto& column : Columns)
    if (column->itemIndex == index) return column.get();
  return nullptr;
}

void CVepReportControl::RemoveColumns() {
  Columns.clear();
  Refresh();
}

CVepReportColumn* CVepReportControl::GetColumnAt(int position) const {
  return position >= 0 && position < GetColumnCount() ? Columns[static_cast<std::size_t>(position)].get() : nullptr;
}

// The record gets no row yet. Adding many and calling Populate once avoids rebuilding the rows for
// each of them.
CVepReportRecord* CVepReportControl::AddRecord(std::unique_ptr<CVepReportRecord> record) {
  Records.push_back(std::move(record));
  return Records.back().get();
}

void CVepReportControl::ResetContent() {
  // An open editor is dropped without committing, since the item it edits is about to be deleted.
  if (Editor != nullptr) {
    Editor->Destroy();
    Editor = nullptr;
  }
  // The rows hold plain pointers to the records, so they go first. The focus is cleared without a
  // notification.
  Rows.clear();
  Records.clear();
  Focused = -1;
  SetRowCount(0);
  Refresh();
}

std::unique_ptr<CVepReportRow> CVepReportControl::CreateRow(CVepReportRecord* record, int depth) {
  return std::make_unique<CVepReportRow>(this, record, depth);
}

// Walks depth first, so children follow directly below their parent. An expanded record with two
// children gives rows of depth 0, 1 and 1; collapsed, it gives one row, and nothing below it is
// visited.
void CVepReportControl::AddRows(CVepReportRecord* record, int depth) {
  Rows.push_back(CreateRow(record, depth));
  if (!record->IsExpanded()) return;
  for (const auto& child : record->GetChildren()) AddRows(child.get(), depth + 1);
}

// Rebuilds all rows, which invalidates every row pointer held outside. The focus follows its
// record to the new position and becomes -1 if that record no longer has a row, as when its parent
// was collapsed; no notification is sent in either case.
void CVepReportControl::Populate() {
  CVepReportRecord* focused = Focused >= 0 && Focused < GetRowCount() ? Rows[Focused]->GetRecord() : nullptr;
  Rows.clear();
  for (const auto& record : Records) AddRows(record.get(), 0);
  Focused = -1;
  for (int index = 0; index < GetRowCount(); ++index)
    if (Rows[index]->GetRecord() == focused) Focused = index;
  SetRowCount(Rows.size());
  RefreshAll();
}

void CVepReportControl::ExpandAll(bool recursive) {
  // A lambda cannot name itself, so it receives itself as an argument in order to recurse.
  auto expand = [recursive](auto& self, CVepReportRecord* record) -> void {
    record->SetExpanded(true);
    if (!recursive) return;
    for (const auto& child : record->GetChildren()) self(self, child.get());
  };
  for (const auto& record : Records) expand(expand, record.get());
  Populate();
}

CVepReportRow* CVepReportControl::GetRow(int index) const {
  return index >= 0 && index < GetRowCount() ? Rows[static_cast<std::size_t>(index)].get() : nullptr;
}

// Null brings back the control's own manager. A manager passed in is only referenced and has to
// outlive its use here.
void CVepReportControl::SetPaintManager(CVepReportPaintManager* manager) {
  PaintManager = manager != nullptr ? manager : &OwnPaintManager;
  RefreshAll();
}

void CVepReportControl::Notify(int code, CVepReportRecord* record, CVepReportRecordItem* item, int column) {
  CVepReportNotifyEvent event(code, record, item, column);
  event.SetEventObject(this);
  event.SetId(GetId());
  event.SetInt(code);
  // ProcessEvent returns only after the handlers have run. One of them may have called Populate or
  // ResetContent, so a caller must treat its rows, records and items as possibly gone.
  GetEventHandler()->ProcessEvent(event);
}

void CVepReportControl::NotifyValueChanged(CVepReportRecord* record, CVepReportRecordItem* item, int column) {
  Notify(CVepReportNotifyEvent::ValueChanged, record, item, column);
}

void CVepReportControl::SetFocusedRow(int index) {
  // The index -1 is allowed and clears the focus. Setting the row that already has it does
  // nothing, so the listener hears of real changes only.
  if (index < -1 || index >= GetRowCount() || index == Focused) return;
  // The focus is stored before the notification, because the listener asks GetFocusedRow for the
  // new row.
  Focused = index;
  if (index >= 0) ScrollToRow(static_cast<size_t>(index));
  Refresh();
  CVepReportRow* row = GetRow(index);
  Notify(CVepReportNotifyEvent::FocusChanged, row != nullptr ? row->GetRecord() : nullptr, nullptr, FocusedColumn);
}

// Unlike SetFocusedRow this sends no notification and scrolls only on request, which suits
// restoring a position from code.
void CVepReportControl::SetFocusedCell(int row, int column, bool bringIntoView) {
  if (row < -1 || row >= GetRowCount()) return;
  Focused = row;
  FocusedColumn = column;
  if (row >= 0 && bringIntoView) BringRowIntoView(static_cast<size_t>(row));
  Refresh();
}

void CVepReportControl::BringRowIntoView(size_t row) {
  const size_t first = GetVisibleRowsBegin();
  if (row < first) {
    ScrollToRow(row);
    return;
  }
  const int height = GetClientSize().y;
  int top = 0;
  // Adds up heights from the first visible row to find where the wanted row begins, and stops as
  // soon as that is below the window.
  for (size_t index = first; index < row && top < height; ++index) top += OnGetRowHeight(index);
  // A row that starts inside the window counts as visible even if its lower part is cut off. With
  // rows of 20 pixels in a window of 100 and row 0 on top, row 4 starts at 80 and nothing moves;
  // row 5 starts at 100 and is scrolled in as the last row.
  if (top < height) return;
  ScrollToRow(FindFirstVisibleFromLast(row, true));
}

CVepReportItemMetrics CVepReportControl::GetCellMetrics(int row, int column) {
  CVepReportRow* shown = GetRow(row);
  if (shown == nullptr) return CVepReportItemMetrics{PaintManager->TextColour, PaintManager->BackColour};
  // There is no device context here, so a metrics method reached through this call must not use
  // args.dc.
  CVepReportDrawArgs args{nullptr, GetCellRect(row, column), this, shown, shown->GetRecord()->GetItem(column), column};
  return MetricsOf(args, GetColumn(column));
}

// Builds the look of a cell in layers: manager colours, column alignment, row, record, item. Each
// layer may overwrite the one before, so changing the order changes which colour wins.
CVepReportItemMetrics CVepReportControl::MetricsOf(CVepReportDrawArgs& args, const CVepReportColumn* column) {
  CVepReportItemMetrics metrics{PaintManager->TextColour, PaintManager->BackColour};
  if (column != nullptr && column->alignment == wxALIGN_RIGHT) metrics.format = 0x16;
  if (column != nullptr && column->alignment == wxALIGN_CENTRE) metrics.format = 0x15;
  args.row->GetItemMetrics(args, metrics);
  args.row->GetRecord()->GetItemMetrics(args, metrics);
  if (args.item != nullptr) args.item->GetItemMetrics(args, metrics);
  return metrics;
}

wxCoord CVepReportControl::OnGetRowHeight(size_t row) const {
  // Populate and ResetContent clear Rows before they set the new row count, so the scrolling base
  // class may ask for a row that no longer exists; it gets the standard height.
  if (row >= Rows.size()) return PaintManager->GetRowHeight();
  wxClientDC dc(const_cast<CVepReportControl*>(this));
  // The height is measured anew on each call and not stored. It therefore follows changes to
  // captions and widths, at the cost of a text measurement each time.
  return Rows[row]->GetHeight(dc, GetClientSize().x);
}

std::vector<int> CVepReportControl::ColumnPositions() const {
  // Auto-sized columns share the width the fixed ones leave, in the ratio of their own widths, shrinking
  // below their widths where the report is narrower: the report has no horizontal scrolling, so a column
  // pushed past the right edge could not be seen at all.
  const int client = std::max(1, GetClientSize().x);
  int fixed = 0;
  int automatic = 0;
  for (const auto& column : Columns) {
    if (!column->visible) continue;
    (column->autoSize ? automatic : fixed) += column->width;
  }
  std::vector<int> widths;
  for (const auto& column : Columns) {
    if (!column->visible) {
      // A hidden column still gets an entry, so that an index into the result matches the same
      // index in Columns.
      widths.push_back(0);
    } else if (column->autoSize && automatic > 0) {
      // In a client width of 500 with 40 taken by fixed columns, two automatic columns of 300 each
      // get 460 * 300 / 600 = 230. If the fixed ones leave nothing, each automatic column still
      // keeps 4 pixels.
      widths.push_back(std::max(column->width * std::max(client - fixed, 0) / automatic, 4));
    } else {
      widths.push_back(column->width);
    }
  }
  return widths;
}

wxRect CVepReportControl::GetCellRect(int row, int column) {
  if (row < 0 || row >= GetRowCount()) return wxRect();
  int y = 0;
  // Heights are added from the first visible row, which makes the result client coordinates. With
  // row 3 on top, and rows 3 and 4 being 21 and 40 high, row 5 starts at 61.
  for (size_t index = GetVisibleRowsBegin(); index < static_cast<size_t>(row); ++index) y += OnGetRowHeight(index);
  const std::vector<int> widths = ColumnPositions();
  int x = 0;
  for (std::size_t index = 0; index < Columns.size(); ++index) {
    // The column argument is an item index, while widths are stored by position, so both are
    // matched here. An unknown row or column gives an empty rectangle.
    if (Columns[index]->itemIndex == column) return wxRect(x, y, widths[index], OnGetRowHeight(row));
    x += widths[index];
  }
  return wxRect();
}

// The column result is an item index, or -1 when the point lies right of the last column. It is
// left untouched when no row is hit, so callers set it beforehand.
CVepReportRow* CVepReportControl::HitTest(const wxPoint& point, int* column) {
  const int row = VirtualHitTest(point.y);
  if (row == wxNOT_FOUND) return nullptr;
  if (column != nullptr) {
    const std::vector<int> widths = ColumnPositions();
    int x = 0;
    *column = -1;
    for (std::size_t index = 0; index < Columns.size(); ++index) {
      // The right edge belongs to the next column, so a point on a border matches just one. Hidden
      // columns have zero width and cannot be hit.
      if (widths[index] > 0 && point.x >= x && point.x < x + widths[index]) *column = Columns[index]->itemIndex;
      x += widths[index];
    }
  }
  return GetRow(row);
}

CVepReportRow* CVepReportControl::GetRowAtCursor() { return HitTest(ScreenToClient(wxGetMousePosition())); }

void CVepReportControl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(PaintManager->BackColour));
  dc.Clear();
  const std::vector<int> widths = ColumnPositions();
  int y = 0;
  // The second limit guards against a visible range that still refers to more rows than exist.
  for (size_t index = GetVisibleRowsBegin(); index < GetVisibleRowsEnd() && index < Rows.size(); ++index) {
    CVepReportRow* row = Rows[index].get();
    CVepReportRecord* record = row->GetRecord();
    const int height = OnGetRowHeight(index);
    const wxRect rowRect(0, y, size.x, height);
    int x = 0;
    int firstWidth = 0;
    const int itemsHeight = height - row->GetPreviewHeight(dc, size.x);
    CVepReportRecordItemPreview* preview = record->GetPreviewItem();
    for (std::size_t column = 0; column < Columns.size(); ++column) {
      if (widths[column] <= 0) continue;
      // Remembers the width of the first visible column; the preview text below is indented past
      // it.
      if (firstWidth == 0) firstWidth = widths[column];
      const int itemIndex = Columns[column]->itemIndex;
      CVepReportDrawArgs args{
          &dc, wxRect(x, y, widths[column], itemsHeight), this, row, record->GetItem(itemIndex), itemIndex};
      CVepReportItemMetrics metrics = MetricsOf(args, Columns[column].get());
      dc.SetBrush(wxBrush(metrics.back));
      dc.SetPen(*wxTRANSPARENT_PEN);
      // The background covers the full row height, including the preview strip, whereas the item
      // itself is limited to itemsHeight.
      dc.DrawRectangle(wxRect(x, y, widths[column], height));
      if (Columns[column]->tree) {
        // The button is 12 pixels wide, 2 pixels in from the indent, and the content starts 16
        // pixels in. With an indent of 32 the button begins at 34 and the text at 48. OnLeftDown
        // uses the same 16 to recognise a click on the button, so both must change together.
        const int indent = row->GetDepth() * PaintManager->TreeIndent;
        if (record->HasChildren()) {
          wxRendererNative::Get().DrawTreeItemButton(this, dc,
                                                     wxRect(x + indent + 2, y + (itemsHeight - 12) / 2, 12, 12),
                                                     record->IsExpanded() ? int(wxCONTROL_EXPANDED) : 0);
        }
        args.rect.x += indent + 16;
        args.rect.width -= indent + 16;
      }
      if (args.item != nullptr && args.rect.width > 0) {
        // Keeps an item from drawing into its neighbours; the clipping ends with this block.
        wxDCClipper clip(dc, args.rect);
        args.item->OnDrawCaption(args, metrics);
      }
      x += widths[column];
    }
    if (preview != nullptr && !preview->GetPreviewText().IsEmpty()) {
      CVepReportDrawArgs args{&dc,
                              wxRect(firstWidth + PaintManager->PreviewIndent, y + itemsHeight,
                                     size.x - firstWidth - 2 * PaintManager->PreviewIndent, height - itemsHeight),
                              this,
                              row,
                              preview,
                              -1};
      CVepReportItemMetrics metrics{PaintManager->TextColour, PaintManager->BackColour};
      preview->OnDrawCaption(args, metrics);
    }
    dc.SetPen(wxPen(PaintManager->GridColour));
    dc.DrawLine(0, y + height - 1, size.x, y + height - 1);
    // Drawn last, so that neither the cell backgrounds nor the grid line cover the focus frame.
    if (static_cast<int>(index) == Focused) PaintManager->DrawFocusedRow(dc, rowRect);
    y += height;
  }
}

void CVepReportControl::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  // An open edit is committed before the hit test, because the listener may refill the control and
  // the click must be matched against the rows that exist afterwards.
  EndEdit(true);
  int column = -1;
  CVepReportRow* row = HitTest(event.GetPosition(), &column);
  if (row == nullptr) return;
  // The row came from HitTest and so is in the list, which is what makes this search end.
  int index = 0;
  while (GetRow(index) != row) ++index;
  CVepReportRecord* record = row->GetRecord();
  const CVepReportColumn* clicked = GetColumn(column);
  if (clicked != nullptr && clicked->tree && record->HasChildren()) {
    const wxRect cell = GetCellRect(index, column);
    // Everything left of the content, indent included, toggles the record. Populate then replaces
    // the rows, so the handler leaves at once, without changing the focus or sending a click.
    if (event.GetPosition().x < cell.x + row->GetDepth() * PaintManager->TreeIndent + 16) {
      record->SetExpanded(!record->IsExpanded());
      Populate();
      return;
    }
  }
  // Must be read before the focus moves. The first click on a cell only focuses it, and a further
  // click on the same cell opens the editor.
  const bool wasFocused = index == Focused && column == FocusedColumn;
  // Set before SetFocusedRow, whose notification carries the focused column.
  FocusedColumn = column;
  SetFocusedRow(index);
  row = GetRow(index);  // the focus handler may have repopulated
  if (row == nullptr || row->GetRecord() != record) return;
  Notify(CVepReportNotifyEvent::Click, record, record->GetItem(column), column);
  row = GetRow(index);  // and so may the click's
  if (row == nullptr || row->GetRecord() != record) return;
  CVepReportRecordItem* item = record->GetItem(column);
  if (item == nullptr) return;
  CVepReportDrawArgs args{nullptr, GetCellRect(index, column), this, row, item, column};
  // An item that returns true has dealt with the click itself, so no editor is opened and nothing
  // of the row is used any more.
  if (item->OnClick(args, event.GetPosition())) return;
  if (wasFocused) StartEdit(column);
  Refresh();
}

void CVepReportControl::OnDoubleClick(wxMouseEvent& event) {
  int column = -1;
  CVepReportRow* row = HitTest(event.GetPosition(), &column);
  if (row == nullptr) return;
  // The control only reports the double click; expanding or collapsing the record is left to the
  // listener.
  Notify(CVepReportNotifyEvent::DoubleClick, row->GetRecord(), row->GetRecord()->GetItem(column), column);
}

void CVepReportControl::OnKey(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_UP:
      // At the first or last row the arrow key is consumed without effect.
      if (Focused > 0) SetFocusedRow(Focused - 1);
      break;
    case WXK_DOWN:
      if (Focused + 1 < GetRowCount()) SetFocusedRow(Focused + 1);
      break;
    case WXK_RETURN:
    case WXK_F2:
      StartEdit(FocusedColumn);
      break;
    default:
      event.Skip();
  }
}

bool CVepReportControl::StartEdit(int column) {
  CVepReportRow* row = GetFocusedRow();
  CVepReportRecordItem* item = row != nullptr ? row->GetRecord()->GetItem(column) : nullptr;
  if (item == nullptr || !item->IsEditable()) return false;
  // Discards an editor still open. Since nothing is committed, no notification goes out and the
  // item found above stays valid.
  EndEdit(false);
  const wxRect cell = GetCellRect(Focused, column);
  EditColumn = column;
  if (!item->GetConstraints().empty()) {
    auto* choice = new wxChoice(this, wxID_ANY, cell.GetPosition(), cell.GetSize());
    for (const auto& constraint : item->GetConstraints()) {
      choice->Append(constraint.text);
      // The entry just appended is the last one, hence the count less 1. A caption that matches no
      // constraint leaves the choice without a selection.
      if (constraint.text == item->GetCaption()) choice->SetSelection(choice->GetCount() - 1);
    }
    // EndEdit destroys the editor, which must not happen inside the editor's own event, so it is
    // put off until that event is over. The text field below does the same.
    choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { CallAfter([this] { EndEdit(true); }); });
    Editor = choice;
  } else {
    auto* text =
        new wxTextCtrl(this, wxID_ANY, item->GetCaption(), cell.GetPosition(), cell.GetSize(), wxTE_PROCESS_ENTER);
    text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CallAfter([this] { EndEdit(true); }); });
    text->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& key) {
      if (key.GetKeyCode() == WXK_ESCAPE) {
        // Escape closes the field without committing; every other key is passed on so that typing
        // works.
        CallAfter([this] { EndEdit(false); });
      } else {
        key.Skip();
      }
    });
    Editor = text;
  }
  Editor->SetFocus();
  return true;
}

void CVepReportControl::EndEdit(bool commit) {
  if (Editor == nullptr) return;
  wxString text;
  // The value has to be read before the editor is destroyed below.
  if (auto* choice = dynamic_cast<wxChoice*>(Editor)) {
    text = choice->GetStringSelection();
  } else if (auto* field = dynamic_cast<wxTextCtrl*>(Editor)) {
    text = field->GetValue();
  }
  Editor->Destroy();
  // Cleared before anything is notified, so a listener that refills the control or ends the edit
  // again finds no editor to destroy twice.
  Editor = nullptr;
  CVepReportRow* row = GetFocusedRow();
  // The item is found again through the focused row instead of a stored pointer, so a row that has
  // gone in the meantime simply ends the edit.
  CVepReportRecordItem* item = row != nullptr ? row->GetRecord()->GetItem(EditColumn) : nullptr;
  // An unchanged text sends no notification, so opening and leaving an editor does not count as an
  // answer.
  if (!commit || item == nullptr || text == item->GetCaption()) {
    Refresh();
    return;
  }
  CVepReportDrawArgs args{nullptr, GetCellRect(Focused, EditColumn), this, row, item, EditColumn};
  item->OnEditChanged(args, text);
  Refresh();
  // The parent may refill the control; nothing of the row is used after this.
  NotifyValueChanged(row->GetRecord(), item, EditColumn);
}
