// The question builder of the configuration view: turns the document's question list into the items of
// the property grid (or the records of the report presentation). It reads the switch questions that
// steer the document instead of being shown, decides per question whether it is a heading, a remark or
// a question, picks the item per question kind, attaches choice pictures, colours everything from the
// catalogue's grid colours and keeps each heading's expanded state across refills.
//
// A fill is planned first (CVepConfigEntry, free of windows, so the rules are testable as data) and then
// made into grid items or report records.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "configurator/views/picture_cache.h"

class CGUIHelper;
class CVepAssembler;
class CVepImageListItemDlgBridge;
class CVepReportControl;
class CVepReportRecord;
class CVepViewer_Doc;
class qnQuestAnswItem;
class wxPGProperty;
class wxPropertyGrid;

// One row of a planned fill.
struct CVepConfigEntry {
  enum Type { Category = 0, Question = 1, Remark = 2 };
  // The grid item that shows it.
  enum Item { CategoryItem, ReadOnlyItem, EditItem, MinMaxItem, ChoiceItem, PictureItem, HintItem };

  int type = Question;
  int item = EditItem;
  int parent = -1;  // index of the parent entry in the plan; -1 at the top level
  int questionIndex = -1;
  std::wstring caption;
  std::wstring value;
  bool coloured = false;         // without a GUI helper nothing is coloured
  std::uint32_t textColour = 0;  // 0x00BBGGRR
  std::uint32_t backColour = 0;
  int icon = 0;  // 1: the information sign of a question with a help picture
  bool expanded = false;
  bool readOnly = false;
  bool hasMin = false;
  bool hasMax = false;
  double minimum = 0;
  double maximum = 0;
  double number = 0;                   // the initial value of a min/max item
  std::vector<std::wstring> choices;   // entry texts of a choice
  std::vector<std::wstring> pictures;  // of a picture choice, parallel to choices; "" when missing
  int selected = 0;
  int pictureWidth = 0;
  int pictureHeight = 0;
};

class CVep_ConfigUtil {
 public:
  CVep_ConfigUtil();
  virtual ~CVep_ConfigUtil();
  CVep_ConfigUtil(const CVep_ConfigUtil&) = delete;
  CVep_ConfigUtil& operator=(const CVep_ConfigUtil&) = delete;

  // The document whose questions are shown and the controls that show them (either may be null).
  void SetDocument(CVepViewer_Doc* document) { Document = document; }
  void SetControls(wxPropertyGrid* grid, CVepReportControl* report);
  void SetGUIHelper(CGUIHelper* helper) { GUIHelper = helper; }
  // The range-error message and the catalogue's picture cell size.
  void LoadTexts();
  // Empties whichever control exists.
  void Clear();
  // The whole refresh; position 0 forgets the answers text of the last fill.
  void Fill(int position, int start, int third);
  // The planning half of a fill: reads the switches (and hands them to the document) and plans the rows.
  // False when the fill is skipped; the plan is then left as it was.
  bool Plan(int position);
  const std::vector<CVepConfigEntry>& GetPlan() const { return Entries; }
  // Read-only rows of name and value for an assembler's parameters.
  void ShowModelParameters(const CVepAssembler* assembler);

  bool IsFilling() const { return Filling; }
  bool IsFillSuppressed() const { return FillSuppressed; }
  void SetFillSuppressed(bool suppressed) { FillSuppressed = suppressed; }
  // Flips the saved expanded state of a heading (its full name); false when it is not known.
  bool ToggleExpanded(const std::wstring& key);
  // The first list-1 entry of a choice's first answer, else of the current answer; empty when none.
  static std::wstring GetHelpPictureName(const qnQuestAnswItem* question);
  // The report row that shows the record; 0 when none.
  int FindRowIndex(const CVepReportRecord* record) const;
  const std::wstring& GetRangeErrorMessage() const { return RangeErrorMessage; }
  int GetPictureWidth() const { return PictureWidth; }
  int GetPictureHeight() const { return PictureHeight; }
  CVepPictureCache& GetPictures() { return Pictures; }
  // The file that shows a choice picture named by a kernel answer list: a name below the catalogue's
  // CAD preview folder, or a resolved path inside the catalogue's model or picture folders. Empty when
  // the name is empty or may not be followed (climbs out of its folder, or a path outside the catalogue).
  static std::wstring ResolvePicture(const CGUIHelper* helper, const std::wstring& name);
  // The picture of every answer of a choice (parallel to its answers; "" where none can be shown), from
  // the answers' list 2, or list 1 where the catalogue allows it; false when no answer has a picture
  // that can be shown (then the choice is a plain list).
  static bool ChoicePictures(const CGUIHelper* helper, const qnQuestAnswItem& question,
                             std::vector<std::wstring>& paths);
  // The picture browser that report picture items open; null: they open the pop-up.
  void SetListBrowserBridge(CVepImageListItemDlgBridge* bridge) { Bridge = bridge; }

 private:
  struct Colours {
    std::uint32_t text = 0;
    std::uint32_t back = 0;
  };
  // Plans one row; returns its index, -1 when the question makes nothing.
  int CreateItems(int type, const qnQuestAnswItem* question, int parent, int index, bool pictures);
  void PlanChoice(CVepConfigEntry& entry, const qnQuestAnswItem& question, bool pictures) const;
  void ReadColours();
  void Colour(CVepConfigEntry& entry, const Colours& colours) const;
  void MakeGridItems();
  // When the plan shows the rows the grid shows, with only values, choices or expanded states
  // changed: those are set on the items in place and true is returned; false leaves the grid as it is.
  bool UpdateGridItems();
  void ForgetGridItems();
  void MakeReportRecords();
  void ClearReport();

  wxPropertyGrid* Grid = nullptr;
  CVepReportControl* Report = nullptr;
  CVepViewer_Doc* Document = nullptr;
  CGUIHelper* GUIHelper = nullptr;
  bool InternalParameters = false;
  std::wstring RangeErrorMessage;
  bool Filling = false;
  bool FillSuppressed = true;
  std::wstring LastAnswers;
  int PictureWidth = 60;
  int PictureHeight = 45;
  std::map<std::wstring, bool> SavedExpanded;
  std::map<std::wstring, bool> NewExpanded;
  bool FirstCategory = true;
  std::vector<CVepConfigEntry> Entries;
  // The plan the grid's items were made from, and the items, in plan order.
  std::vector<CVepConfigEntry> ShownEntries;
  std::vector<wxPGProperty*> ShownItems;
  Colours ValueColours, ChoiceColours, TextColours, CategoryColours, RemarkColours;
  bool HaveColours = false;
  CVepPictureCache Pictures;
  CVepImageListItemDlgBridge* Bridge = nullptr;
};
