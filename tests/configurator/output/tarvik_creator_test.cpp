// The dimension-drawing run with a kernel that writes small stand-in view files and a generator script
// that keeps the control file it was given and makes the outputs it names.
#include "configurator/output/tarvik_creator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "configurator/output/output_kernel.h"
#include "formats/layout/tarvik_lite_interface.h"
#include "formats/layout/tarvik_lite_reader.h"
#include "kernel/base/qn_utf.h"
#include "support/scoped_tmpdir.h"

namespace {

namespace fs = std::filesystem;

std::string Narrow(const std::u16string& text) { return qn_wide_to_utf8(text.c_str()).get(); }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ViewKernel : public COutputKernel {
 public:
  std::intptr_t GetScenePhlStandardView2(std::int32_t assembly, std::int32_t view, bool hiddenLines,
                                         std::int32_t flag) override {
    EXPECT_EQ(assembly, 3);
    EXPECT_FALSE(hiddenLines);
    EXPECT_EQ(flag, 1);
    return views.count(view) != 0 ? 1000 + view : 0;
  }
  std::optional<std::u16string> ExportsGetValue(const std::u16string& format, const std::u16string& key) override {
    EXPECT_EQ(format, u"DXF");
    const auto found = store.find(key);
    return found == store.end() ? std::nullopt : std::optional<std::u16string>(found->second);
  }
  bool ExportsSetValue(const std::u16string& format, const std::u16string& key, const std::u16string& value) override {
    EXPECT_EQ(format, u"DXF");
    keys += Narrow(key) + ";";
    store[key] = value;
    if (key == u"TARGETFILE") target = Narrow(value);
    return true;
  }
  bool ExportsWriteOptions(const std::u16string&, const std::u16string& file, bool) override {
    if (optionsError != 0) {
      errno = optionsError;
      return false;
    }
    std::ofstream(Narrow(file)) << target;
    return true;
  }
  // As the library does: an options file that is not there is a file that cannot be opened.
  bool CreateFileXmlOpts(std::intptr_t scene, const std::u16string& optionsFile) override {
    if (!fs::exists(Narrow(optionsFile))) {
      errno = ENOENT;
      return false;
    }
    EXPECT_EQ(ReadAll(Narrow(optionsFile)), target);
    std::ofstream(target) << "view " << scene - 1000;
    return true;
  }
  std::int32_t AssemblyClone(std::int32_t) override { return -1; }
  qnQuestAnswList* AssemblyGetQuestAnswList(std::int32_t) override { return nullptr; }
  bool AssemblyDestroy(std::int32_t) override { return false; }
  bool SetAssemblyLanguage(int, std::int32_t) override { return false; }

  std::set<int> views{1, 2, 3, 7};
  std::string keys;
  std::string target;
  // The library's option store of the format, as the user's exports left it.
  std::map<std::u16string, std::u16string> store{{u"TARGETFILE_ASK", u"true"}};
  int optionsError = 0;
};

class TarvikCreator : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work / "templates");
    fs::create_directories(work / "out");
    std::ofstream(work / "templates" / "frame.dxf") << "frame";
    // The generator keeps the control file and writes "made" into every output it names.
    generator = work / "generator.sh";
    std::ofstream(generator) << "#!/bin/sh\ncp \"$1\" '" << (work / "control.xml").string() << "'\n"
                             << "printf '%s' \"$1\" > '" << (work / "control-path").string() << "'\n"
                             << "sed -n 's/.*<output file=\"\\([^\"]*\\)\".*/\\1/p' \"$1\" | "
                                "while read -r f; do echo made > \"$f\"; done\n"
                             << "exit ${EXIT:-0}\n";
    fs::permissions(generator, fs::perms::owner_all);
  }

  void WriteTemplate(const std::string& operations) {
    std::ofstream(work / "templates" / "a3.xml")
        << "<caddata><control>" << operations << "</control><params/></caddata>";
  }

  void Prepare(qnTarvikCreator& creator, const std::string& output) {
    creator.SetApi(&kernel);
    creator.SetAssembly(3);
    creator.SetLayoutXmlFile((work / "out" / "drawing.pdf.xml").string());
    creator.SetProgramPath(generator.string());
    creator.SetTemplate((work / "templates" / "a3.xml").string());
    creator.SetOutputFile(output);
    for (int view : {3, 2, 1, 7}) creator.AddView(view, "");
    creator.GetTextParams().AddNameValue(L"Title", L"Flange");
  }

  // The completed layout the generator received.
  CTarvikLiteOperationLayout& Control() {
    CTarvikLiteReader reader;
    EXPECT_TRUE(reader.Read(&control, (work / "control.xml").string(), ""));
    return dynamic_cast<CTarvikLiteOperationLayout&>(*control.GetOperations().at(0));
  }

  qn_test::scoped_tmpdir tmp;
  fs::path work = tmp.path() / "work dir";
  fs::path generator;
  ViewKernel kernel;
  CTarvikLiteInterface control;
};

TEST_F(TarvikCreator, FillsTheTemplateAndMovesTheOutputsIntoPlace) {
  WriteTemplate(
      "<operation type='layout'><output type='pdf'/><output type='dxf'/><base file='C:\\nowhere\\base.dxf'/>"
      "<layout><frame file='D:\\old\\frame.dxf' infofile='gone.txt'/><grids><grid id='g' rows='2' cols='2'><views>"
      "<view id='iso' type='file'/><view id='ISO' type='file'/><view id='front' type='file'/>"
      "<view id='side' type='file' file='frame.dxf'/><view id='kept' type='file' file='missing.dxf'/>"
      "<view id='top' type='projection'/></views></grid></grids>"
      "<textparams><textParam id='Scale' value='1:1'/></textparams></layout></operation>");
  const fs::path output = work / "out" / "drawing";
  std::ofstream(output.string() + ".pdf") << "stale";
  std::string files;
  {
    qnTarvikCreator creator;
    Prepare(creator, output.string());
    ASSERT_TRUE(creator.ProcessTvLite());
    EXPECT_EQ(kernel.keys,
              "TARGETFILE_ASK;DXF_DWG_VERSION;ENABLE_MAPPING;STRUCTURE_MAPPING;CREATE_BLOCK;TARGETFILE;"
              "TARGETFILE_ASK;DXF_DWG_VERSION;ENABLE_MAPPING;STRUCTURE_MAPPING;CREATE_BLOCK;TARGETFILE;"
              "TARGETFILE_ASK;DXF_DWG_VERSION;ENABLE_MAPPING;STRUCTURE_MAPPING;CREATE_BLOCK;TARGETFILE;"
              "TARGETFILE_ASK;DXF_DWG_VERSION;ENABLE_MAPPING;STRUCTURE_MAPPING;CREATE_BLOCK;TARGETFILE;"
              "TARGETFILE_ASK;TARGETFILE;");
    // The user's DXF exports ask for their file again, and have no target of the views'.
    EXPECT_EQ(kernel.store[u"TARGETFILE_ASK"], u"true");
    EXPECT_EQ(kernel.store[u"TARGETFILE"], u"");
    // Outputs: the generator's, moved over the stale file; the last one assigned is the result.
    EXPECT_EQ(ReadAll(output.string() + ".pdf"), "made\n");
    EXPECT_EQ(ReadAll(output.string() + ".dxf"), "made\n");
    EXPECT_EQ(creator.GetOutputFile(), output.string() + ".dxf");
    // The generator read the layout file the caller named; it is gone after the run.
    EXPECT_EQ(ReadAll(work / "control-path"), (work / "out" / "drawing.pdf.xml").string());
    EXPECT_FALSE(fs::exists(work / "out" / "drawing.pdf.xml"));

    CTarvikLiteOperationLayout& layout = Control();
    EXPECT_EQ(layout.GetBaseFile(), "");
    EXPECT_EQ(layout.GetFrame().File, (work / "templates" / "frame.dxf").string());
    EXPECT_EQ(layout.GetFrame().InfoFile, "");
    const auto& views = layout.GetGrids().at(0).GetViews();
    EXPECT_EQ(views[0].GetFile(), creator.GetViewFile(7));
    EXPECT_EQ(ReadAll(views[0].GetFile()), "view 7");
    EXPECT_EQ(views[1].GetFile(), "") << "projection names compare with case";
    EXPECT_EQ(ReadAll(views[2].GetFile()), "view 2");
    EXPECT_EQ(views[3].GetFile(), (work / "templates" / "frame.dxf").string());
    EXPECT_EQ(views[4].GetFile(), "missing.dxf");
    EXPECT_EQ(views[5].GetFile(), "");
    ASSERT_EQ(layout.GetTextParams().GetCount(), 2);
    EXPECT_EQ(layout.GetTextParams().GetAt(1)->GetValue(), L"Flange");
    // The view files lie in a folder of the process, not beside the user's drawing, while the creator lives.
    for (const auto& entry : fs::directory_iterator(work / "out")) files += entry.path().extension().string();
    EXPECT_EQ(files.size(), std::string(".pdf.dxf").size()) << files;
    EXPECT_EQ(fs::path(creator.GetViewFile(7)).parent_path().parent_path(),
              tmp.path() / ("qnlab-" + std::to_string(getuid())));
    EXPECT_FALSE(fs::exists(work / "control.xml.part"));
  }
  // The creator deletes its view files; the outputs stay.
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(work / "out")) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"drawing.pdf", "drawing.dxf"}));
}

TEST_F(TarvikCreator, NamesOutputsWithoutAnOutputFileAndApartForSeveralOperations) {
  WriteTemplate(
      "<operation type='layout'><output type='pdf'/></operation>"
      "<operation type='create'/><operation type='layout'><output type='pdf'/></operation>");
  qnTarvikCreator creator;
  Prepare(creator, "");
  ASSERT_TRUE(creator.ProcessTvLite());
  const std::string base = (work / "out" / "drawing.pdf_dimdraw").string();
  EXPECT_EQ(creator.GetOutputNames(), (std::vector<std::string>{base + "_1.pdf", base + "_2.pdf"}));
  EXPECT_TRUE(fs::exists(base + "_1.pdf"));
  EXPECT_EQ(creator.GetOutputFile(), base + "_2.pdf");
}

TEST_F(TarvikCreator, AFailedRunLeavesTheUsersFilesAlone) {
  WriteTemplate("<operation type='layout'><output type='pdf'/></operation>");
  const fs::path output = work / "out" / "drawing";
  std::ofstream(output.string() + ".pdf") << "the user's";
  // The generator ends by a signal before making anything.
  std::ofstream(generator) << "#!/bin/sh\nkill -9 $$\n";
  qnTarvikCreator creator;
  Prepare(creator, output.string());
  EXPECT_FALSE(creator.ProcessTvLite());
  EXPECT_EQ(creator.GetOutputFile(), "");
  EXPECT_EQ(ReadAll(output.string() + ".pdf"), "the user's");
}

// On a full disk the files made for the drawing cannot be written: the run names the file and the system's
// reason, whether the options file beside the views was refused (the view is then not written, for want of it)
// or the drawing generator could not write its output (told by its exit code).
TEST_F(TarvikCreator, AWriteThatTheSystemRefusesNamesItsFileAndReason) {
  WriteTemplate("<operation type='layout'><output type='pdf'/></operation>");
  const fs::path output = work / "out" / "drawing";
  {
    kernel.optionsError = ENOSPC;
    qnTarvikCreator creator;
    Prepare(creator, output.string());
    EXPECT_FALSE(creator.ProcessTvLite());
    EXPECT_EQ(creator.GetWriteError(), ENOSPC);
    EXPECT_EQ(fs::path(creator.GetFailedFile()).extension(), ".xml");
    EXPECT_EQ(fs::path(creator.GetFailedFile()).parent_path().parent_path(),
              tmp.path() / ("qnlab-" + std::to_string(getuid())));
    kernel.optionsError = 0;
  }
  {
    std::ofstream(generator) << "#!/bin/sh\nexit " << CTarvikLiteInterface::kExitWriteRefused + ENOSPC << "\n";
    qnTarvikCreator creator;
    Prepare(creator, output.string());
    EXPECT_TRUE(creator.ProcessTvLite());
    EXPECT_EQ(creator.GetOutputFile(), "");
    EXPECT_EQ(creator.GetWriteError(), ENOSPC);
    EXPECT_EQ(creator.GetFailedFile(), output.string() + ".pdf");
  }
}

TEST_F(TarvikCreator, StopsEarlyWithoutWhatARunNeeds) {
  WriteTemplate("<operation type='batch'/>");
  const struct {
    const char* name;
    std::function<void(qnTarvikCreator&)> change;
  } cases[] = {
      {"no layout path", [](qnTarvikCreator& c) { c.SetLayoutXmlFile(""); }},
      {"no program", [](qnTarvikCreator& c) { c.SetProgramPath(""); }},
      {"no kernel", [](qnTarvikCreator& c) { c.SetApi(nullptr); }},
      {"no assembly", [](qnTarvikCreator& c) { c.SetAssembly(-1); }},
      {"no template file", [this](qnTarvikCreator& c) { c.SetTemplate((work / "none.xml").string()); }},
      {"no layout operation", nullptr},
  };
  for (const auto& c : cases) {
    qnTarvikCreator creator;
    Prepare(creator, (work / "out" / "x").string());
    if (c.change) c.change(creator);
    EXPECT_FALSE(creator.ProcessTvLite()) << c.name;
  }
  kernel.views.clear();
  qnTarvikCreator creator;
  Prepare(creator, "");
  EXPECT_FALSE(creator.CreateViewFiles()) << "no view could be made";
  EXPECT_FALSE(fs::exists(work / "control.xml"));
}

TEST_F(TarvikCreator, KeepsOneEntryPerViewAndNamesProjections) {
  qnTarvikCreator creator;
  EXPECT_TRUE(creator.AddView(2, ""));
  EXPECT_FALSE(creator.AddView(2, "x"));
  EXPECT_TRUE(creator.HasView(2));
  EXPECT_EQ(creator.GetViewFile(2), "");
  const std::pair<const wchar_t*, int> names[] = {{L"top", 1},  {L"front", 2}, {L"right", 3}, {L"bottom", 4},
                                                  {L"back", 5}, {L"left", 6},  {L"iso", 7},   {L"Iso", 0}};
  for (const auto& [name, number] : names) EXPECT_EQ(qnTarvikCreator::ViewNumber(name), number);
}

// The views and their options file are the generator's inputs, never the user's: they lie in a folder of the
// process in the private temporary folder, which goes with the creator, or with the process when a signal ends it.
TEST_F(TarvikCreator, PutsItsTemporaryFilesInAFolderOfItsOwnInThePrivateTemporaryFolder) {
  WriteTemplate("<operation type='layout'/>");
  fs::path folder;
  {
    qnTarvikCreator creator;
    Prepare(creator, "");
    creator.SetLayoutXmlFile("drawing.xml");
    ASSERT_TRUE(creator.CreateViewFiles());
    folder = fs::path(creator.GetViewFile(7)).parent_path();
    EXPECT_EQ(folder.parent_path(), tmp.path() / ("qnlab-" + std::to_string(getuid())));
  }
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
