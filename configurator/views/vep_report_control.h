// The picture report control: rows of records with one item per column, a tree column whose records
// hold child records, rows as high as their tallest picture, a preview text below a row's items, a focus
// rectangle, in-place editing (text, constraint list, number) and item clicks. It tells its parent of a
// changed value, a new focused row, a click on a row and a double click through EVT_VEP_REPORT_NOTIFY
// events with the codes of the Windows report control (-57, -52, -2, -3). Used by the configuration view's report
// presentation, the article list and the bill-of-materials dialogs.
#pragma once

#include <wx/imaglist.h>
#include <wx/vscroll.h>

#include <memory>
#include <vector>

#include "configurator/catalogue/records/status_entry.h"

class CVepReportControl;
class CVepReportRecord;
class CVepReportRow;
class CVepReportRecordItem;
class wxTextCtrl;
class wxChoice;

// What an item is drawn with; items and records adjust it before drawing.
struct CVepReportItemMetrics {
  wxColour text;
  wxColour back;
  bool bold = false;
  int format = 0x14;  // 0x14: vertically centred, word break; 0x11: centred; 0x16: right-aligned
};

// One cell being drawn or clicked.
struct CVepReportDrawArgs {
  wxDC* dc = nullptr;
  wxRect rect;
  CVepReportControl* control = nullptr;
  CVepReportRow* row = nullptr;
  CVepReportRecordItem* item = nullptr;
  int column = -1;  // the column's item index
};

class CVepReportNotifyEvent : public wxCommandEvent {
 public:
  enum Code { ValueChanged = -57, FocusChanged = -52, DoubleClick = -3, Click = -2 };
  CVepReportNotifyEvent(int code, CVepReportRecord* record, CVepReportRecordItem* item, int column);
  wxEvent* Clone() const override { return new CVepReportNotifyEvent(*this); }
  int GetCode() const { return Code; }
  CVepReportRecord* GetRecord() const { return Record; }
  CVepReportRecordItem* GetItem() const { return Item; }
  int GetColumn() const { return Column; }

 private:
  int Code;
  CVepReportRecord* Record;
  CVepReportRecordItem* Item;
  int Column;
};
wxDECLARE_EVENT(EVT_VEP_REPORT_NOTIFY, CVepReportNotifyEvent);

class CVepReportRecordItem {
 public:
  struct Constraint {
    wxString text;
    int data = 0;
  };
  explicit CVepReportRecordItem(const wxString& caption = wxString());
  virtual ~CVepReportRecordItem() = default;

  virtual wxString GetCaption() const { return Caption; }
  void SetCaption(const wxString& caption) { Caption = caption; }
  void SetBold(bool bold) { Bold = bold; }
  bool IsBold() const { return Bold; }
  void SetEditable(bool editable) { Editable = editable; }
  bool IsEditable() const { return Editable; }
  void SetBackgroundColor(const wxColour& colour) { Back = colour; }
  void SetTextColor(const wxColour& colour) { Text = colour; }
  void SetIconIndex(int index) { Icon = index; }
  int GetIconIndex() const { return Icon; }
  // A number edit accepts what reads as a number; a constraint list gives a choice.
  virtual bool IsNumber() const { return false; }
  // The least height of a row that shows the item (a picture choice's cell height); 0 for text.
  virtual int GetMinimumRowHeight() const { return 0; }
  std::vector<Constraint>& GetConstraints() { return Constraints; }
  const std::vector<Constraint>& GetConstraints() const { return Constraints; }
  CVepReportRecord* GetRecord() const { return Record; }
  // The item's column index within its record.
  int GetIndex() const;

  virtual void GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics);
  // Draws the caption into args.rect; pictures and icons come first where an item has them.
  virtual void OnDrawCaption(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics);
  // A click on the item; true when the item handled it (no in-place edit then).
  virtual bool OnClick(CVepReportDrawArgs& /*args*/, const wxPoint& /*point*/) { return false; }
  // The text of a finished in-place edit.
  virtual void OnEditChanged(CVepReportDrawArgs& args, const wxString& text);

 protected:
  void DrawText(CVepReportDrawArgs& args, const CVepReportItemMetrics& metrics, const wxRect& rect) const;
  // The caption in the metrics' colour and the item's font; wrapped to the rectangle's width when asked,
  // else on one line, cut with "..." where it does not fit.
  void DrawText(CVepReportDrawArgs& args, const CVepReportItemMetrics& metrics, const wxRect& rect, bool wrap) const;

 private:
  friend class CVepReportRecord;
  wxString Caption;
  wxColour Back;
  wxColour Text;
  bool Bold = false;
  bool Editable = true;
  int Icon = -1;
  std::vector<Constraint> Constraints;
  CVepReportRecord* Record = nullptr;
};

// The text shown below a record's items across the row.
class CVepReportRecordItemPreview : public CVepReportRecordItem {
 public:
  using CVepReportRecordItem::CVepReportRecordItem;
  wxString GetPreviewText() const { return GetCaption(); }
  void SetPreviewText(const wxString& text) { SetCaption(text); }
};

class CVepReportRecord {
 public:
  CVepReportRecord() = default;
  virtual ~CVepReportRecord();
  CVepReportRecord(const CVepReportRecord&) = delete;
  CVepReportRecord& operator=(const CVepReportRecord&) = delete;

  CVepReportRecordItem* AddItem(std::unique_ptr<CVepReportRecordItem> item);
  int GetItemCount() const { return static_cast<int>(Items.size()); }
  CVepReportRecordItem* GetItem(int index) const;
  int IndexOf(const CVepReportRecordItem* item) const;
  void SetPreviewItem(std::unique_ptr<CVepReportRecordItemPreview> item);
  CVepReportRecordItemPreview* GetPreviewItem() const { return Preview.get(); }

  CVepReportRecord* AddChild(std::unique_ptr<CVepReportRecord> record);
  bool HasChildren() const { return !Children.empty(); }
  const std::vector<std::unique_ptr<CVepReportRecord>>& GetChildren() const { return Children; }
  CVepReportRecord* GetParentRecord() const { return Parent; }
  bool IsExpanded() const { return Expanded; }
  void SetExpanded(bool expanded) { Expanded = expanded; }

  // Adjusts how an item of this record is drawn.
  virtual void GetItemMetrics(CVepReportDrawArgs& /*args*/, CVepReportItemMetrics& /*metrics*/) {}

 private:
  std::vector<std::unique_ptr<CVepReportRecordItem>> Items;
  std::unique_ptr<CVepReportRecordItemPreview> Preview;
  std::vector<std::unique_ptr<CVepReportRecord>> Children;
  CVepReportRecord* Parent = nullptr;
  bool Expanded = false;
};

// The paint manager: colours, the preview margins and the focused row's frame.
class CVepReportPaintManager {
 public:
  CVepReportPaintManager();
  virtual ~CVepReportPaintManager() = default;
  virtual void RefreshMetrics();
  // Draws the focused row's frame; the base draws a dotted focus rectangle.
  virtual void DrawFocusedRow(wxDC& dc, const wxRect& row);
  void SetColumnStyle(int style) { ColumnStyle = style; }
  int GetColumnStyle() const { return ColumnStyle; }
  int GetRowHeight() const { return RowHeight; }

  wxColour BackColour, TextColour, HighlightColour, HighlightTextColour, GridColour, GroupBackColour;
  int PreviewIndent = 10;
  int TreeIndent = 16;
  wxFont Font;

 private:
  int ColumnStyle = 2;
  int RowHeight = 20;
};

// Our paint manager: grey for out-of-order records, and a focus frame that the article list's picture
// grid turns off.
class CVepRecordPaintManager : public CVepReportPaintManager {
 public:
  void DrawFocusedRow(wxDC& dc, const wxRect& row) override;
  wxColour FocusColour = wxColour(128, 128, 128);
  wxColour FocusedCellColour;
  bool HideFocus = false;
};

struct CVepReportColumn {
  int itemIndex = 0;
  wxString caption;
  int width = 100;
  bool autoSize = true;
  int icon = -1;
  bool visible = true;
  bool tree = false;
  int alignment = wxALIGN_LEFT;  // of the column's texts: wxALIGN_LEFT, wxALIGN_RIGHT or wxALIGN_CENTRE
};

class CVepReportRow {
 public:
  CVepReportRow(CVepReportControl* control, CVepReportRecord* record, int depth)
      : Control(control), Record(record), Depth(depth) {}
  virtual ~CVepReportRow() = default;
  CVepReportRecord* GetRecord() const { return Record; }
  CVepReportControl* GetControl() const { return Control; }
  int GetDepth() const { return Depth; }
  // The row's height at that width: the control's row height, grown to the tallest picture item and
  // to the preview text.
  virtual int GetHeight(wxDC& dc, int width);
  // The part of the height that the preview text takes below the items.
  int GetPreviewHeight(wxDC& dc, int width) const;
  virtual void GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics);

 private:
  CVepReportControl* Control;
  CVepReportRecord* Record;
  int Depth;
};

// The caption broken at blanks into lines that fit the width (its own line breaks kept); only a word wider
// than the width is cut with "...".
wxString WrapCaption(wxDC& dc, const wxString& caption, int width);

// An item that draws a picture of an image list beside (placement 0) or above (1) its caption; a caption
// below its picture wraps to the cell's width, and its row grows to hold the lines.
class CVepImageItem : public CVepReportRecordItem {
 public:
  CVepImageItem(const wxString& caption, int width, int height, int imageIndex, wxImageList* images, int placement);
  int GetPictureHeight() const { return Height; }
  int GetPictureWidth() const { return Width; }
  int GetPlacement() const { return Placement; }
  int GetImageIndex() const { return ImageIndex; }
  void SetSpacing(int spacing) { Spacing = spacing; }
  // Where the caption goes within the cell: moved past the picture when there is one.
  wxRect CaptionRect(const wxRect& cell) const;
  void GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) override;
  void OnDrawCaption(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) override;

 private:
  wxImageList* Images;
  int ImageIndex;
  int Width;
  int Height;
  int Placement;
  int Spacing = 0;
};

// A record with the catalogue status of its entry: out-of-order entries (status 4) are drawn grey under
// our paint manager.
class CVepXTPReportRecordBase : public CVepReportRecord {
 public:
  virtual CStatusEntry GetStatus() const { return Status; }
  void SetStatus(const CStatusEntry& status) { Status = status; }
  void GetItemMetrics(CVepReportDrawArgs& args, CVepReportItemMetrics& metrics) override;

 private:
  CStatusEntry Status;
};

class CVepReportControl : public wxVScrolledWindow {
 public:
  explicit CVepReportControl(wxWindow* parent, wxWindowID id = 100);
  ~CVepReportControl() override;

  CVepReportColumn* AddColumn(const CVepReportColumn& column);
  int GetColumnCount() const { return static_cast<int>(Columns.size()); }
  CVepReportColumn* GetColumn(int index) const;
  // Removes every column (the records stay).
  void RemoveColumns();
  // The drawn width of each column in column order (0 for a hidden one).
  std::vector<int> GetColumnWidths() const { return ColumnPositions(); }
  CVepReportColumn* GetColumnAt(int position) const;
  CVepReportRecord* AddRecord(std::unique_ptr<CVepReportRecord> record);
  const std::vector<std::unique_ptr<CVepReportRecord>>& GetRecords() const { return Records; }
  // Removes every record and row.
  void ResetContent();
  // Rebuilds the rows from the records: children follow their expanded parents.
  void Populate();
  // Expands every top-level record (recursive: every record) and repopulates.
  void ExpandAll(bool recursive);
  int GetRowCount() const { return static_cast<int>(Rows.size()); }
  CVepReportRow* GetRow(int index) const;
  CVepReportRow* GetFocusedRow() const { return GetRow(Focused); }
  int GetFocusedRowIndex() const { return Focused; }
  int GetFocusedColumn() const { return FocusedColumn; }
  // Moves the focus; the parent hears of a new focused row.
  void SetFocusedRow(int index);
  // Moves the focus to a cell without telling the parent: the caller has made its record current already.
  // The rows scroll only when the row is not shown at all, and then only until it is: a list just filled
  // keeps its first row at the top while the focused row is in sight. Without `bringIntoView` they do not
  // scroll at all.
  void SetFocusedCell(int row, int column, bool bringIntoView = true);
  // The colours and format a cell is drawn with: the row's, the record's, then the item's say.
  CVepReportItemMetrics GetCellMetrics(int row, int column);
  CVepReportRow* GetRowAtCursor();
  CVepReportRow* HitTest(const wxPoint& point, int* column = nullptr);

  void SetImageList(wxImageList* images) { Images = images; }
  wxImageList* GetImageList() const { return Images; }
  // Not owned; the control's own until one is set.
  void SetPaintManager(CVepReportPaintManager* manager);
  CVepReportPaintManager* GetPaintManager() const { return PaintManager; }

  // The cell of a row and column in client coordinates.
  wxRect GetCellRect(int row, int column);
  // Tells the parent that an item's value changed.
  void NotifyValueChanged(CVepReportRecord* record, CVepReportRecordItem* item, int column);
  // Starts the in-place edit of an item in the focused row; false when it is not editable.
  bool StartEdit(int column);
  // Ends an in-place edit, taking its text when commit is set.
  void EndEdit(bool commit);
  wxWindow* GetEditor() const { return Editor; }

 protected:
  virtual std::unique_ptr<CVepReportRow> CreateRow(CVepReportRecord* record, int depth);
  wxCoord OnGetRowHeight(size_t row) const override;

 private:
  void AddRows(CVepReportRecord* record, int depth);
  // A row above the view comes to the top, one below it to the bottom; a row shown, even in part, stays.
  void BringRowIntoView(size_t row);
  void Notify(int code, CVepReportRecord* record, CVepReportRecordItem* item, int column);
  std::vector<int> ColumnPositions() const;
  CVepReportItemMetrics MetricsOf(CVepReportDrawArgs& args, const CVepReportColumn* column);
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnDoubleClick(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);

  std::vector<std::unique_ptr<CVepReportColumn>> Columns;
  std::vector<std::unique_ptr<CVepReportRecord>> Records;
  std::vector<std::unique_ptr<CVepReportRow>> Rows;
  wxImageList* Images = nullptr;
  CVepReportPaintManager OwnPaintManager;
  CVepReportPaintManager* PaintManager = &OwnPaintManager;
  int Focused = -1;
  int FocusedColumn = -1;
  wxWindow* Editor = nullptr;
  int EditColumn = -1;
};
