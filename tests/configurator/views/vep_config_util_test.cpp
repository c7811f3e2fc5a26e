// The question builder's plan, without windows: question lists set into a document (through the
// recording stand-in of the kernel library) and the rows the builder makes of them: kinds, captions,
// values, parents, colours, icons, question indexes, expanded states, and the pictures of choices.
#include "configurator/views/vep_config_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "configurator/bom/qn_bom_util.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/kernel_client/vep_assembler.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "platform/text_codec.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"
#include "tests/configurator/kernel_client/stub_library.h"

namespace {

namespace fs = std::filesystem;

// The kernel's items take UTF-16 text. The result is a temporary, so a pointer from its c_str() is
// valid only until the end of the full expression that uses it.
std::u16string U16(const std::wstring& text) { return platform::wide_to_utf16(text); }

qnlab::qn_string_translation Translated(const std::wstring& text) {
  qnlab::qn_string_translation translation;
  translation.text = qn_wstring(U16(text).c_str());
  return translation;
}

// An ordinary question, which the builder turns into an edit row unless its name or value has a
// special role, such as InternalParameters or the value "==". The group part of its name is empty.
qnQuestAnswItem Value(const std::wstring& question, const std::wstring& value) {
  qnQuestAnswItem item;
  item.init_value(U16(question).c_str(), qn_wstring(U16(value).c_str()), {}, Translated(question), Translated(value),
                  false);
  item.set_name(u"", U16(question).c_str());
  return item;
}

// Adds bounds to an ordinary question. Passing -1e60 as minimum or 1e60 as maximum means that this
// side has no bound, so Ranged(L"B", L"5", -1e60, 10) is described as [-,10].
qnQuestAnswItem Ranged(const std::wstring& question, const std::wstring& value, double minimum, double maximum) {
  qnQuestAnswItem item = Value(question, value);
  item.set_range(minimum, 1, maximum);
  return item;
}

// The number picks the initialiser: 3 makes a text (a readonly row), 4 a group (a heading row) and
// 5 an information heading (a hint row). Another number would leave the item without question or
// answer. The group name "grp" becomes part of the full name, so the heading "One" is addressed as
// "grp.One" when it is toggled.
qnQuestAnswItem Kind(int kind, const std::wstring& question, const std::wstring& value, bool expanded = false) {
  qnQuestAnswItem item;
  const qn_wstring answer(U16(value).c_str());
  if (kind == 3) item.init_text(U16(question).c_str(), answer, {}, Translated(question), Translated(value));
  if (kind == 4) item.init_group(U16(question).c_str(), answer, {}, Translated(question), Translated(value));
  if (kind == 5) item.init_info_heading(U16(question).c_str(), answer, {}, Translated(question), Translated(value));
  item.set_name(u"grp", U16(question).c_str());
  item.set_expanded(expanded);
  return item;
}

// The choice picture comes before the help picture, so {text, picture} sets list 2. An answer with
// only a help picture needs an empty string in between, as in {L"One", L"", L"steel.png"}.
struct Answer {
  std::wstring text;
  std::wstring list2 = {};  // choice picture
  std::wstring list1 = {};  // help picture
};

// Builds a choice question from its answers. The argument selected is an index into them, and -1
// stands for a current answer that matches none.
qnQuestAnswItem Choice(const std::wstring& question, const std::vector<Answer>& answers, int selected) {
  qn_answer_vector vector;
  for (const Answer& answer : answers) {
    qnQuestAnswer entry;
    entry.set(qn_wstring(U16(answer.text).c_str()), Translated(answer.text));
    // An empty name adds nothing to its list, so the answer has no entry there at all, which
    // differs from an entry naming a file that does not exist.
    if (!answer.list1.empty()) entry.add_to_list(1, qn_wstring(U16(answer.list1).c_str()));
    if (!answer.list2.empty()) entry.add_to_list(2, qn_wstring(U16(answer.list2).c_str()));
    vector.push_back(entry);
  }
  qnQuestAnswItem item;
  item.init_choice(U16(question).c_str(), vector, selected, Translated(question));
  item.set_name(u"", U16(question).c_str());
  return item;
}

std::string Narrow(const std::wstring& text) { return platform::wide_to_utf8(text); }

// One row as a line: item, caption, value, parent, question index, icon, state, choices.
std::string Describe(const CVepConfigEntry& entry, const fs::path& data) {
  // Indexed by the item kind, so the strings must stay in the order of the kinds' values. A new
  // kind needs its string at the same position.
  static const char* const kItems[] = {"cat", "readonly", "edit", "minmax", "choice", "pictures", "hint"};
  std::string line = std::string(kItems[entry.item]) + " '" + Narrow(entry.caption) + "'";
  // A row without a value gets no "=" part. This is how a choice whose current answer matches
  // nothing, described as 'M' alone, differs from one with a value.
  if (!entry.value.empty()) line += "=" + Narrow(entry.value);
  // The parent is an index into the plan itself, with -1 for the top level. The question index
  // counts in the document's list, with -1 for a row that stands for no question.
  line += " ^" + std::to_string(entry.parent) + " #" + std::to_string(entry.questionIndex);
  if (entry.icon == 1) line += " i";
  if (entry.item == CVepConfigEntry::CategoryItem) line += entry.expanded ? " open" : " shut";
  if (entry.item == CVepConfigEntry::MinMaxItem) {
    // Bounds are cut to whole numbers for the description, so a case should use whole bounds; a
    // missing one is written as "-".
    line += " [" + (entry.hasMin ? std::to_string(static_cast<int>(entry.minimum)) : std::string("-")) + "," +
            (entry.hasMax ? std::to_string(static_cast<int>(entry.maximum)) : std::string("-")) + "]";
  }
  if (!entry.choices.empty()) {
    line += " {";
    for (std::size_t index = 0; index < entry.choices.size(); ++index) {
      line += (index ? "," : "") + Narrow(entry.choices[index]);
      if (static_cast<int>(index) == entry.selected) line += "*";
      // A plain choice has no pictures, so its entries end without a colon part. The check also
      // keeps the index inside a shorter picture list.
      if (index < entry.pictures.size()) {
        const std::wstring& path = entry.pictures[index];
        // Paths are written relative to the data folder and with forward slashes, so the expected
        // rows depend neither on the temporary folder nor on the platform's separator.
        line += ":" + (path.empty() ? std::string("-") : fs::relative(fs::path(path), data).generic_string());
      }
    }
    line += "}";
  }
  return line;
}

// Each test gets its own data folder, catalogue, document and builder. Plan() is the usual way
// through them: questions go into the document, the builder reads them from there, and the rows
// come back as text.
class ConfigUtilPlan : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data / "CAD" / "pictures");
    fs::create_directories(data / "Previews" / "CAD");
    for (const char* file :
         {"Previews/CAD/steel.png", "Previews/CAD/brass.png", "Previews/CAD/empty.png", "Previews/CAD/old.wmf",
          "Previews/CAD/help.png", "Previews/CAD/steel_qnb.png", "CAD/pictures/rf.png"}) {
      // The files hold a word and no image data, which is enough because the plan only works out
      // paths. Only steel.png has a "_qnb.png" companion, and gold.png and missing.png are left
      // out on purpose for the cases that fall back to empty.png.
      std::ofstream(data / file) << "picture";
    }
    fs::create_directories(tmp.path() / "outside");
    // This file really exists, so the case that names it shows that a picture is refused for where
    // it lies and not because it is absent.
    std::ofstream(tmp.path() / "outside" / "stolen.png") << "picture";
    // Must come before the first call of container(), which dereferences the pointer to the loaded
    // container.
    ASSERT_TRUE(app.helper.LoadDataContainer());
    container().SetVisualCombos(true);
    // Rows are made only for a group with this kind set; with it off, the plan runs but stays
    // empty.
    group.SetKind(true);
    // The document refers to the fixture's own group, so a test can change the group later and the
    // next plan follows.
    doc.GetBomUtil()->SetProductgroup(&group);
    util.SetDocument(&doc);
    util.SetGUIHelper(&app.helper);
    util.LoadTexts();
    // While filling is suppressed, Plan returns false and makes no rows, so each builder that
    // should plan needs this call.
    util.SetFillSuppressed(false);
  }
  CDataContainer& container() { return *app.helper.GetDataContainer(); }

  std::vector<std::string> Plan(const std::vector<qnQuestAnswItem>& questions) {
    qnQuestAnswList list;
    for (const qnQuestAnswItem& question : questions) list.add(question);
    // A non-fatal check is used because a fatal assertion cannot return from a function that has a
    // result.
    EXPECT_TRUE(doc.SetQuestAnswList(&list));
    std::vector<std::string> lines;
    // The single line "skipped" keeps a refused plan apart from one that ran and found nothing to
    // show, which gives an empty list.
    if (!util.Plan(0)) return {"skipped"};
    for (const CVepConfigEntry& entry : util.GetPlan()) lines.push_back(Describe(entry, data));
    return lines;
  }

  // The members build on each other: data needs tmp, app needs data and doc needs app, so their
  // order must stay.
  qn_test::scoped_tmpdir tmp;
  fs::path data = tmp.path() / "data";
  qn_test::test_app app{data, qn_test::kRecorderWide.c_str()};
  CVepViewer_Doc doc{app};
  CProductgroup group;
  CVep_ConfigUtil util;
};

// In the expected rows ^ is a plan index and # a question index, and the two drift apart. In the
// second case InternalParameters is question 0 and makes no row, so 'early' is row 0 with #1,
// 'Size' is row 1 with #2, and 'L' below it reads ^1 #3. The cases also show the default states:
// the first heading is open, later ones are shut unless the question itself is marked as expanded,
// as 'Coat' is.
TEST_F(ConfigUtilPlan, QuestionListsBecomeRows) {
  // Both paths are absolute, unlike the bare file names of the other cases, and both files exist;
  // only their place differs.
  const std::wstring resolved = (data / "CAD" / "pictures" / "rf.png").wstring();
  const std::wstring outside = (tmp.path() / "outside" / "stolen.png").wstring();
  const struct {
    // The label states the rule that the case checks. The setup may be null and changes the
    // catalogue for this case alone; rows are compared in full and in order.
    const char* label;
    std::function<void(CDataContainer&)> setup;
    // A marker uses up the question after it. With "==" at index 0 and "Sealing face" at index 1,
    // one heading results, and it carries #1, the index of the question that gave the caption.
    std::vector<qnQuestAnswItem> questions;
    std::vector<std::string> rows;
  } cases[] = {
      {"without InternalParameters one open root holds everything in list order",
       nullptr,
       {Value(L"L", L"500"), Kind(4, L"Size", L""), Kind(5, L"remark", L"Mind the gap"), Kind(3, L"Mass", L"2.5")},
       {"cat '' ^-1 #-1 open", "edit 'L'=500 ^0 #0", "cat 'Size' ^0 #1 open", "hint 'Mind the gap' ^0 #2",
        "readonly 'Mass'=2.5 ^0 #3"}},
      {"InternalParameters first: headings at the top, the rest under the heading before",
       nullptr,
       {Value(L"InternalParameters", L""), Value(L"early", L"1"), Kind(4, L"Size", L""), Value(L"L", L"500"),
        Kind(5, L"remark", L"Note"), Kind(4, L"Finish", L""), Kind(4, L"Coat", L"", true), Value(L"C", L"red")},
       {"edit 'early'=1 ^-1 #1", "cat 'Size' ^-1 #2 open", "edit 'L'=500 ^1 #3", "hint 'Note' ^1 #4",
        "cat 'Finish' ^-1 #5 shut", "cat 'Coat' ^-1 #6 open", "edit 'C'=red ^5 #7"}},
      {"markers take the following question; a marker at the end makes nothing",
       nullptr,
       {Value(L"MARK", L"=="), Value(L"FACEHEAD", L"Sealing face"), Value(L"MARK2", L"=="), Kind(4, L"Group", L"g"),
        Value(L"NOTE", L"==i"), Value(L"TEXT", L"A remark"), Value(L"LAST", L"==i")},
       {"cat '' ^-1 #-1 open", "cat 'Sealing face' ^0 #1 open", "cat 'Group' ^0 #3 shut", "hint 'A remark' ^0 #5"}},
      {"a heading marker at the very end makes nothing",
       nullptr,
       {Value(L"L", L"1"), Value(L"MARK", L"==")},
       {"cat '' ^-1 #-1 open", "edit 'L'=1 ^0 #0"}},
      {"values with two, one or no bounds; the none sentinels count as no bound",
       nullptr,
       {Ranged(L"A", L"5", 1, 10), Ranged(L"B", L"5", -1e60, 10), Ranged(L"C", L"5", 1, 1e60),
        Ranged(L"D", L"5", -1e60, 1e60)},
       {"cat '' ^-1 #-1 open", "minmax 'A'=5 ^0 #0 [1,10]", "minmax 'B'=5 ^0 #1 [-,10]", "minmax 'C'=5 ^0 #2 [1,-]",
        "edit 'D'=5 ^0 #3"}},
      {"choice pictures from list 2; a missing one shows empty.png; a name climbing out counts as missing",
       nullptr,
       {Choice(L"M",
               {{L"Steel", L"steel.png"},
                {L"Brass", L"brass.png"},
                {L"Gold", L"gold.png"},
                {L"Tin", L"..\\Previews\\CAD\\steel.png"}},
               1)},
       {"cat '' ^-1 #-1 open",
        "pictures 'M'=Brass ^0 #0 {Steel:Previews/CAD/steel.png,Brass*:Previews/CAD/brass.png,"
        "Gold:Previews/CAD/empty.png,Tin:Previews/CAD/empty.png}"}},
      {"only .wmf pictures make a plain list; so does a catalogue without picture choices",
       nullptr,
       {Choice(L"W", {{L"One", L"old.wmf"}, {L"Two", L"old.wmf"}}, 0)},
       {"cat '' ^-1 #-1 open", "choice 'W'=One ^0 #0 {One*,Two}"}},
      {"list 1 stands in for list 2 only where the catalogue allows it",
       [](CDataContainer& c) { c.SetConfigViewFlag(true); },
       {Choice(L"H", {{L"One", L"", L"steel.png"}, {L"Two", L"", L"missing.png"}}, 0)},
       {"cat '' ^-1 #-1 open",
        "pictures 'H'=One ^0 #0 i {One*:Previews/CAD/steel_qnb.png,Two:Previews/CAD/empty.png}"}},
      {"without that flag list 1 makes no pictures",
       nullptr,
       {Choice(L"H", {{L"One", L"", L"steel.png"}}, 0)},
       {"cat '' ^-1 #-1 open", "choice 'H'=One ^0 #0 i {One*}"}},
      {"resolved paths: below the catalogue's CAD folder shown, outside it missing",
       nullptr,
       {Choice(L"F", {{L"Raised", resolved}, {L"Stolen", outside}}, 0)},
       {"cat '' ^-1 #-1 open",
        "pictures 'F'=Raised ^0 #0 {Raised*:CAD/pictures/rf.png,Stolen:Previews/CAD/empty.png}"}},
      {"no answer matches the current one: entry 0 is selected",
       nullptr,
       {Choice(L"M", {{L"Steel"}, {L"Brass"}}, -1)},
       {"cat '' ^-1 #-1 open", "choice 'M' ^0 #0 {Steel*,Brass}"}},
      {"table choices and unknown kinds make nothing",
       nullptr,
       {qnQuestAnswItem(), Value(L"L", L"1")},
       {"cat '' ^-1 #-1 open", "edit 'L'=1 ^0 #1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The catalogue and the builder are shared by all cases. Without this reset, the flag set by
    // one case's setup would still hold for the cases after it.
    container().SetConfigViewFlag(false);
    if (c.setup) c.setup(container());
    // Empties the pictures the builder holds, so each case starts without those of the case
    // before.
    util.GetPictures().Clear();
    EXPECT_EQ(Plan(c.questions), c.rows);
  }
}

// InternalParameters is question 4. The four switches before it steer the document and make no
// rows, while the same names after it are ordinary questions and appear as rows with #5 and #6.
// Switch names are matched without regard to case.
TEST_F(ConfigUtilPlan, SwitchesBeforeTheMarkerGoToTheDocument) {
  const std::vector<std::string> rows =
      Plan({Value(L"DimSketch", L"1"), Value(L"savecfg", L"0"), Value(L"SAVECONFIG", L"1"), Value(L"Details", L"3"),
            Value(L"InternalParameters", L""), Value(L"DimSketch", L"0"), Value(L"Details", L"7")});
  EXPECT_EQ(rows, (std::vector<std::string>{"edit 'DimSketch'=0 ^-1 #5", "edit 'Details'=3 ^-1 #6"}));
  // Both flags end as 1 although zeros were given too: the 0 of savecfg is followed by the 1 of
  // SAVECONFIG, and the 0 of the second DimSketch comes after the marker, where it no longer
  // steers anything.
  EXPECT_EQ(doc.GetConfigViewValue(), 1);
  EXPECT_EQ(doc.GetConfigViewValue2(), 1);
  // The level answers every "Details" question, those after the marker too.
  EXPECT_EQ(doc.GetDetailLevel(), 3);
  qnQuestAnswItem details;
  // Question 6 was given the value 7. Reading it back from the document's list shows that the
  // level 3 was written into the question itself, not just into the row.
  ASSERT_TRUE(doc.GetKernelQuestAnswList()->get_item(6, details));
  EXPECT_EQ(platform::utf16_to_wide(details.get_answer_text(false).c_str()), L"3");

  // Without switches the flags go back to off.
  Plan({Value(L"L", L"1")});
  EXPECT_EQ(doc.GetConfigViewValue(), 0);
  EXPECT_EQ(doc.GetConfigViewValue2(), 0);
}

// Colours are given as red;green;blue and packed with red in the lowest byte. So 1;2;3 becomes
// 0x030201, and 300;0;16 is first limited to 255;0;16 and then becomes 0x1000FF.
TEST_F(ConfigUtilPlan, ColoursComeFromTheCatalogueGridColours) {
  CGUIConfig& config = *container().GetGUIConfig();
  // The colours are set before planning because the builder copies them into the rows it makes;
  // the rows are what is checked below.
  config.SetGridColor2Text(L"1;2;3");
  config.SetGridColor3Back(L"300;0;16");
  Plan({Kind(4, L"Head", L""), Value(L"V", L"1"), Choice(L"C", {{L"a"}}, 0), Kind(3, L"T", L"t"),
        Kind(5, L"r", L"remark")});
  const std::vector<CVepConfigEntry>& plan = util.GetPlan();
  // One root and five questions: row 1 is the heading, 2 the value, 3 the choice, 4 the text and 5
  // the hint. The size is asserted fatally because the checks below index into the plan.
  ASSERT_EQ(plan.size(), 6u);
  EXPECT_EQ(plan[1].backColour, 0xC0C0C0u);  // category: 192;192;192
  EXPECT_EQ(plan[2].textColour, 0x030201u);
  EXPECT_EQ(plan[2].backColour, 0xFFFFFBu);  // values: 251;255;255
  EXPECT_EQ(plan[3].backColour, 0x1000FFu);  // a part above 255 counts as 255
  EXPECT_EQ(plan[4].backColour, 0xEEEEEEu);
  EXPECT_TRUE(plan[4].readOnly);
  EXPECT_EQ(plan[5].backColour, 0xC08080u);
  for (const CVepConfigEntry& entry : plan) EXPECT_TRUE(entry.coloured);

  // Without a GUI helper nothing is coloured and choices have no pictures, but rows are still made.
  CVep_ConfigUtil bare;
  // The document still holds the five questions from the plan above, so this second builder needs
  // no list of its own.
  bare.SetDocument(&doc);
  bare.SetFillSuppressed(false);
  ASSERT_TRUE(bare.Plan(0));
  ASSERT_EQ(bare.GetPlan().size(), 6u);
  for (const CVepConfigEntry& entry : bare.GetPlan()) EXPECT_FALSE(entry.coloured);
}

// The root is row 0, so One is row 1, A row 2, Two row 3 and Three, made from the marker, row 4.
TEST_F(ConfigUtilPlan, HeadingStatesSurviveRefillsAndToggles) {
  const std::vector<qnQuestAnswItem> questions = {Kind(4, L"One", L""), Value(L"A", L"1"), Kind(4, L"Two", L""),
                                                  Value(L"MARK", L"=="), Value(L"H", L"Three")};
  EXPECT_EQ(Plan(questions)[1], "cat 'One' ^0 #0 open");
  // Planning the same list again must not change a state by itself; without a toggle, Two is still
  // shut the second time.
  EXPECT_EQ(Plan(questions)[3], "cat 'Two' ^0 #2 shut");
  // The user collapses the first heading and opens the second.
  EXPECT_TRUE(util.ToggleExpanded(L"grp.One"));
  EXPECT_TRUE(util.ToggleExpanded(L"grp.Two"));
  // A name that belongs to no heading is reported with false.
  EXPECT_FALSE(util.ToggleExpanded(L"grp.None"));
  // The toggled states win over the defaults: One would open as the first heading, and Two would
  // be shut. Three was not toggled and keeps its default.
  const std::vector<std::string> rows = Plan(questions);
  EXPECT_EQ(rows[1], "cat 'One' ^0 #0 shut");
  EXPECT_EQ(rows[3], "cat 'Two' ^0 #2 open");
  EXPECT_EQ(rows[4], "cat 'Three' ^0 #4 shut");
}

// Two outcomes are kept apart here. Without a suitable group the plan runs and gives no rows,
// whereas a suppressed fill does not run and gives "skipped".
TEST_F(ConfigUtilPlan, NothingIsShownWithoutAGroupWhoseArticlesAreConfigured) {
  group.SetKind(false);
  EXPECT_EQ(Plan({Value(L"L", L"1")}), std::vector<std::string>{});
  doc.GetBomUtil()->SetProductgroup(nullptr);
  EXPECT_EQ(Plan({Value(L"L", L"1")}), std::vector<std::string>{});
  // A suppressed fill plans nothing at all.
  util.SetFillSuppressed(true);
  EXPECT_EQ(Plan({Value(L"L", L"1")}), std::vector<std::string>{"skipped"});
}

// The name is found from the question alone by a static function, so no plan is made. Null and a
// question that is not a choice both give an empty name.
TEST_F(ConfigUtilPlan, HelpPictureNames) {
  const qnQuestAnswItem value = Value(L"L", L"1");
  EXPECT_EQ(CVep_ConfigUtil::GetHelpPictureName(&value), L"");
  EXPECT_EQ(CVep_ConfigUtil::GetHelpPictureName(nullptr), L"");
  // A choice names the picture of the answer it has now; one that selects nothing its first answer's.
  const struct {
    int selected;
    const wchar_t* picture;
  } cases[] = {{1, L"second.png"}, {0, L"first.png"}, {2, L""}, {-1, L"first.png"}};
  // Falling back to the first answer is only for a choice that selects nothing. Selecting index 2,
  // an answer without a picture, gives an empty name and not first.png.
  for (const auto& c : cases) {
    const qnQuestAnswItem choice =
        Choice(L"M", {{L"a", L"", L"first.png"}, {L"b", L"", L"second.png"}, {L"c", L"", L""}}, c.selected);
    EXPECT_EQ(CVep_ConfigUtil::GetHelpPictureName(&choice), c.picture) << "selected " << c.selected;
  }
}

// These rows come from an assembler's entries and not from the document's questions, so each has
// the question index -1. The parameters of both entries stand under one root, in the order in
// which the entries were added.
TEST_F(ConfigUtilPlan, ModelParametersAreReadOnlyRows) {
  CVepAssembler assembler;
  CVepAssemblerModelEntry first;
  // The first string becomes the row's caption and the second its value.
  first.GetParams().push_back({L"D", L"20", L"", 0, 0});
  first.GetParams().push_back({L"L", L"500", L"", 0, 0});
  CVepAssemblerModelEntry second;
  second.GetParams().push_back({L"TYPE", L"UCP205", L"", 0, 0});
  // The parameters are filled in before the entry is handed over, so the assembler receives a
  // complete one.
  assembler.AddModelEntry(first, false);
  assembler.AddModelEntry(second, false);
  // Fills the same plan that Plan() would fill, so the rows can be read back through GetPlan()
  // without setting any questions.
  util.ShowModelParameters(&assembler);
  std::vector<std::string> rows;
  for (const CVepConfigEntry& entry : util.GetPlan()) rows.push_back(Describe(entry, data));
  EXPECT_EQ(rows, (std::vector<std::string>{"cat '' ^-1 #-1 open", "readonly 'D'=20 ^0 #-1", "readonly 'L'=500 ^0 #-1",
                                            "readonly 'TYPE'=UCP205 ^0 #-1"}));
}

}  // namespace
