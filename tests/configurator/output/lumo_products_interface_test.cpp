// The customer program hand-over against the stand-in calculation program, with a kernel that hands out
// a question list built here.
#include "configurator/output/lumo_products_interface.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_attribute.h"
#include "configurator/output/lumo_products_writer.h"
#include "configurator/output/output_kernel.h"
#include "configurator/services/vep_utils.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "platform/text_conversion.h"
#include "qn_test_paths.h"
#include "support/message_recorder.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

qnlab::qn_string_translation Translation(const char16_t* text) {
  qnlab::qn_string_translation out;
  out.text.assign(text);
  return out;
}

// The plain text is what a marker question is recognised by, while the German text is what appears
// in the hand-over. The answer is used both as the plain one and as the translated one.
qnQuestAnswItem Question(const char16_t* plain, const char16_t* german, const char16_t* answer) {
  qnQuestAnswItem item;
  item.init_text(plain, qn_wstring(answer), qn_answer_lists(), Translation(german), Translation(answer));
  return item;
}

// Hands out the list of the clone; records what was asked of it.
class FakeKernel : public COutputKernel {
 public:
  // This method and the four after it are not part of the hand-over and answer with zero, nothing
  // or false.
  std::intptr_t GetScenePhlStandardView2(std::int32_t, std::int32_t, bool, std::int32_t) override { return 0; }
  std::optional<std::u16string> ExportsGetValue(const std::u16string&, const std::u16string&) override {
    return std::nullopt;
  }
  bool ExportsSetValue(const std::u16string&, const std::u16string&, const std::u16string&) override { return false; }
  bool ExportsWriteOptions(const std::u16string&, const std::u16string&, bool) override { return false; }
  bool CreateFileXmlOpts(std::intptr_t, const std::u16string&) override { return false; }
  std::int32_t AssemblyClone(std::int32_t assembly) override {
    cloned_from = assembly;
    return clone_result;
  }
  // The list is given out for the clone's number alone, so asking the original assembly for its
  // questions yields null. The pointer leads to the kernel's own member and stays valid as long as
  // the kernel does.
  qnQuestAnswList* AssemblyGetQuestAnswList(std::int32_t assembly) override {
    return assembly == clone_result ? &list : nullptr;
  }
  bool AssemblyDestroy(std::int32_t assembly) override {
    destroyed = assembly;
    return true;
  }
  bool SetAssemblyLanguage(int code, std::int32_t assembly) override {
    language = code;
    language_assembly = assembly;
    return true;
  }

  qnQuestAnswList list;
  // Differs from the 4 that the tests pass in, so that the clone and the original can be told
  // apart. A test sets it to -1 to let cloning fail.
  std::int32_t clone_result = 9;
  // Starts at -1, which stands for a call that was not made.
  std::int32_t cloned_from = -1, destroyed = -1, language_assembly = -1;
  int language = 0;
};

// Sets up a catalogue with one article and a kernel with four questions, enough for a complete
// hand-over. Tests then change or remove single pieces.
class LumoProducts : public testing::Test {
 protected:
  void SetUp() override {
    CArticle article;
    article.SetArtikelNr(L"F-80");
    ASSERT_TRUE(container.AddArticle(&article, true));
    CArticleAttribute attribute;
    attribute.SetArtikelNr(L"F-80");
    // The attribute of this type supplies the ArticleID of the parameter file. Its value holds
    // markup characters to show that they are escaped.
    attribute.SetTypId(24);
    attribute.SetWert(L"LP-F80 <a&b>");
    ASSERT_TRUE(container.AddArticleAttribute(&attribute, true));
    container.SetLumoProductsPath(ToWide(program.string()));
    // The order matters: what stands before InternalParameters is left out, so DrawingMode is
    // dropped and Length and Colour are handed over.
    for (const auto& item :
         {Question(u"DrawingMode", u"Zeichnung", u"0"), Question(u"InternalParameters", u"InternalParameters", u""),
          Question(u"Length", u"L\u00e4nge <mm>", u"500"), Question(u"Colour", u"Farbe", u"r&d")}) {
      kernel.list.add(item);
    }
  }

  // Polls for the report the stand-in program writes once it has read the parameter file.
  static std::string WaitForReport(const fs::path& parameters) {
    const fs::path report = parameters.string() + ".report";
    // Waits at most 500 times 20 ms, that is ten seconds. If no report appears, the text returned
    // is empty and the caller's check fails instead of hanging.
    for (int i = 0; i < 500 && !fs::exists(report); ++i) std::this_thread::sleep_for(20ms);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  qn_test::scoped_tmpdir tmp;
  CDataContainer container{true, L""};
  FakeKernel kernel;
  fs::path program = fs::path(QN_BINARY_DIR) / "bin" / "lumo_products";
  // The account's name is part of the file name and of the Job line, so the expectations have to
  // be built from it.
  std::string user = ToNarrow(CVepUtils().GetUserName());
};

TEST_F(LumoProducts, StartsTheProgramWithTheParameterFileItExpects) {
  qn_test::message_recorder messages;
  // The original assembly is 4 and the clone 9. The language is set on the clone, and the clone is
  // destroyed afterwards, so the original keeps its own language.
  ASSERT_TRUE(CLUMOProductsInterface().Start(&container, L"F-80", &kernel, 4));
  EXPECT_EQ(kernel.cloned_from, 4);
  EXPECT_EQ(kernel.language, 106);
  EXPECT_EQ(kernel.language_assembly, 9) << "only the clone speaks German";
  EXPECT_EQ(kernel.destroyed, 9);

  // Without an output folder the file lies in a private folder of its own below the user's one.
  fs::path parameters;
  // The name of the private folder is not known here, so the file is looked for by its own name.
  for (const auto& entry : fs::recursive_directory_iterator(tmp.path())) {
    if (entry.path().filename() == "Lumo.Products.Parameters." + user + ".xml") parameters = entry.path();
  }
  ASSERT_FALSE(parameters.empty());
  struct stat info {};
  ASSERT_EQ(stat(parameters.parent_path().c_str(), &info), 0);
  // Only the permission bits are compared; 0700 gives access to the owner and to no one else.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const std::string report = WaitForReport(parameters);
  // A match at position 0 means that the report starts with this text: the program got one
  // argument, the path of the parameter file.
  EXPECT_EQ(report.rfind("arguments: 1\nfile: " + parameters.string() + "\n", 0), 0u) << report;
  EXPECT_NE(report.find("<ArticleID>LP-F80 &#60;a&#38;b&#62;</ArticleID>\n"), std::string::npos) << report;
  // A dot joins question and answer, and a bar separates the pairs. The bytes C3 A4 are the umlaut
  // in UTF-8. Markup characters are written as numeric references.
  EXPECT_NE(report.find("<Variants>L\xC3\xA4nge &#60;mm&#62;.500|Farbe.r&#38;d</Variants>\n"), std::string::npos)
      << report;
  // The time comes from the clock, so only its form is checked: eight digits, a blank, six digits
  // and a blank before the bracket.
  EXPECT_TRUE(std::regex_search(report, std::regex("<Job>" + user + " \\[\\d{8} \\d{6} \\]</Job>"))) << report;
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(LumoProducts, WritesIntoTheCataloguesOutputFolderGivenWithBackslashes) {
  const fs::path out = tmp.path() / "out";
  fs::create_directory(out);
  std::wstring folder = ToWide(out.string());
  // Turns the path into the spelling with backslashes; the file must still land in the folder made
  // above.
  for (auto& c : folder) {
    if (c == L'/') c = L'\\';
  }
  container.SetLumoProductsOutputPath(folder);
  ASSERT_TRUE(CLUMOProductsInterface().Start(&container, L"F-80", &kernel, 4));
  // A report beside the file shows both that the file was written there and that the program was
  // started with it.
  EXPECT_FALSE(WaitForReport(out / ("Lumo.Products.Parameters." + user + ".xml")).empty());
}

TEST_F(LumoProducts, EndsQuietlyWhenThereIsNothingToHandOver) {
  qn_test::message_recorder messages;
  // Points the output into the empty temporary folder, so that a file written in one of the cases
  // would be found at the end.
  container.SetLumoProductsOutputPath(ToWide(tmp.path().string()));
  // Each case takes away one requirement. The change is null where the arguments already make the
  // difference. Cutting the list to two questions leaves the marker last, with nothing after it to
  // hand over.
  const struct {
    const char* name;
    std::function<void(CDataContainer&, FakeKernel&)> change;
    const wchar_t* article;
    std::int32_t assembly;
    bool with_kernel;
  } cases[] = {
      {"no kernel", nullptr, L"F-80", 4, false},
      {"no assembly", nullptr, L"F-80", -1, true},
      {"no article number", nullptr, L"", 4, true},
      {"unknown article", nullptr, L"X-1", 4, true},
      {"no program", [](CDataContainer& c, FakeKernel&) { c.SetLumoProductsPath(L""); }, L"F-80", 4, true},
      {"clone fails", [](CDataContainer&, FakeKernel& k) { k.clone_result = -1; }, L"F-80", 4, true},
      {"internal parameters last", [](CDataContainer&, FakeKernel& k) { k.list.truncate(2); }, L"F-80", 4, true},
  };
  for (const auto& c : cases) {
    // The cases share one kernel and one container, so each puts back what it may have changed
    // before the next one runs.
    const auto savedList = kernel.list;
    const auto savedProgram = container.GetLumoProductsPath();
    if (c.change) c.change(container, kernel);
    EXPECT_FALSE(CLUMOProductsInterface().Start(&container, c.article, c.with_kernel ? &kernel : nullptr, c.assembly))
        << c.name;
    kernel.list = savedList;
    kernel.clone_result = 9;
    container.SetLumoProductsPath(savedProgram);
  }
  EXPECT_FALSE(CLUMOProductsInterface().Start(nullptr, L"F-80", &kernel, 4));
  EXPECT_TRUE(fs::is_empty(tmp.path()));
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(LumoProducts, ShowsWhyAProgramCouldNotBeStarted) {
  const fs::path plain = tmp.path() / "not executable";
  // Created without the right to execute, which makes the start fail with code 13.
  std::ofstream(plain) << "#!/bin/sh\n";
  // The codes are the system's error numbers: 2 for a path that does not exist, 13 for a refused
  // execution, which a folder gets as well.
  const struct {
    std::wstring configured;
    const wchar_t* code;
  } cases[] = {
      {L"no/such/program", L"2"},  // relative: below the program folder, where it is not
      {ToWide(plain.string()), L"13"},
      {ToWide(tmp.path().string()), L"13"},
  };
  container.SetLumoProductsOutputPath(ToWide(tmp.path().string()));
  for (const auto& c : cases) {
    qn_test::message_recorder messages;
    container.SetLumoProductsPath(c.configured);
    EXPECT_FALSE(CLUMOProductsInterface().Start(&container, L"F-80", &kernel, 4));
    ASSERT_EQ(messages.texts().size(), 1u);
    // The message shows the path as it was configured, also for the relative one.
    EXPECT_EQ(messages.texts()[0], L"Couldn't start \"" + c.configured + L"\nError Code: " + c.code);
  }
  // The parameter file was written before the start failed, and stays.
  EXPECT_TRUE(fs::exists(tmp.path() / ("Lumo.Products.Parameters." + user + ".xml")));
}

// A parameter file that cannot be written is said with the writer's reason, in the box and on standard error, and no
// program is started on it.
TEST_F(LumoProducts, ShowsWhyTheParameterFileCouldNotBeWritten) {
  const fs::path plain = tmp.path() / "a file";
  std::ofstream(plain) << "not a folder";
  // The first folder is in fact a plain file, the second does not exist, so the system gives a
  // different reason for each.
  const struct {
    fs::path folder;
    const char* reason;
  } cases[] = {
      {plain, "Not a directory"},
      {tmp.path() / "no such folder", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    qn_test::message_recorder messages;
    container.SetLumoProductsOutputPath(ToWide(c.folder.string()));
    // Capturing has to begin before the call and end before the checks, so that the text holds
    // just what the call printed.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CLUMOProductsInterface().Start(&container, L"F-80", &kernel, 4));
    const std::string said = testing::internal::GetCapturedStderr();
    const fs::path file = c.folder / ("Lumo.Products.Parameters." + user + ".xml");
    const std::string text = "The parameter file " + file.string() + " could not be written: " + c.reason;
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(ToNarrow(messages.texts()[0]), text);
    EXPECT_EQ(messages.captions()[0], container.GetApplicationTitle());
    // Searched for rather than compared, so other output on standard error does no harm.
    EXPECT_NE(said.find(text + "\n"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(file));
  }
}

TEST(LumoProductsWriter, WritesTheTenLines) {
  // The time is passed in, so the whole document can be compared. Quotes in the variants become
  // numeric references, while the dot and the bar stay as they are.
  EXPECT_EQ(CLUMOProductsWriter::Document(L"A.1|B.\"x\"", L"ID", L"user1", "20261213 040506"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!-- Product Name=\"Lumo.Products\" Version=\"1\" -->\n"
            "<!-- Document Name=\"Motrivex control parameters\" Version=\"1\" -->\n"
            "<ProductDescription>\n<Job>user1 [20261213 040506 ]</Job>\n<Host>LUMODrawings</Host>\n"
            "<Dialog>true</Dialog>\n<ArticleID>ID</ArticleID>\n<Variants>A.1|B.&#34;x&#34;</Variants>\n"
            "</ProductDescription>\n");
  qn_test::scoped_tmpdir tmp;
  const std::wstring path = ToWide((tmp.path() / "p.xml").string());
  // Leaves one of the three values empty each time; any of them being empty makes the writer
  // refuse.
  for (const auto& [variants, id, job] :
       {std::tuple{L"", L"i", L"j"}, std::tuple{L"v", L"", L"j"}, std::tuple{L"v", L"i", L""}}) {
    EXPECT_FALSE(CLUMOProductsWriter().Write(path, variants, id, job));
  }
  EXPECT_FALSE(CLUMOProductsWriter().Write(L"", L"v", L"i", L"j"));
  // Has to be checked before the last write, which creates this very file. That write uses the
  // same path and so shows that the empty values were the reason for the refusals.
  EXPECT_FALSE(fs::exists(tmp.path() / "p.xml"));
  EXPECT_TRUE(CLUMOProductsWriter().Write(path, L"v", L"i", L"j"));
}

// Without a marker all questions are listed. Once the marker is added as the third, the list
// begins after it: Breite and Tiefe now lie before it, nothing follows, and the text is empty. The
// marker is found by its plain text in any letter case, not by the German "x".
TEST(LumoProductsQuestions, ListsEveryQuestionWithoutTheMarkerAndNothingAfterALastMarker) {
  qnQuestAnswList list;
  EXPECT_EQ(CLUMOProductsInterface::VariantsText(list), L"");
  list.add(Question(u"Width", u"Breite", u"20"));
  list.add(Question(u"Depth", u"Tiefe", u"30"));
  EXPECT_EQ(CLUMOProductsInterface::VariantsText(list), L"Breite.20|Tiefe.30");
  list.add(Question(u"internalPARAMETERS", u"x", u""));
  EXPECT_EQ(CLUMOProductsInterface::VariantsText(list), L"");
}

}  // namespace
