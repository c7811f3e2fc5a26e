// qnlab_SatConverterExe run as a program: demo solids convert both ways, argument vectors give their exit
// codes, malformed inputs end in exit code 0 with no file written or left beside the target, outputs go into
// devices and FIFOs and keep a private mode, without its private folder the caller's files stay, and STEP texts
// beyond ASCII are written in the file format's character forms.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <APIHeaderSection_MakeHeader.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRep_Builder.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StepBasic_Product.hxx>
#include <StepData_StepModel.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS_Shell.hxx>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "outside/solid_modeller/sat_codec.h"
#include "qn_test_paths.h"
#include "support/child_end.h"
#include "support/demo_solids.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"

extern char** environ;

// The geometry library keeps some caches of its translators unreachable at exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libTK\n"; }

namespace {

namespace fs = std::filesystem;

const fs::path converter = fs::path(QN_BINARY_DIR) / "bin" / "qnlab_SatConverterExe";

struct run_result {
  int exit_code = -1;
  std::string out, err;
};

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::set<std::string> folder_listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Runs the converter in `folder` with the argument elements; standard output and error are kept. A converter still
// running after three minutes is ended and gives no exit code.
run_result run_converter(const std::vector<std::string>& arguments, const fs::path& folder) {
  std::vector<std::string> argv_text{converter.string()};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const fs::path out = folder.parent_path() / "stdout.txt", err = folder.parent_path() / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  run_result result;
  if (posix_spawn(&pid, converter.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    if (qn_test::ended_within(pid, std::chrono::minutes(3), status) && WIFEXITED(status))
      result.exit_code = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = read_text(out);
  result.err = read_text(err);
  return result;
}

void write_step(const TopoDS_Shape& shape, const fs::path& path) {
  STEPControl_Writer writer;
  writer.Transfer(shape, STEPControl_AsIs);
  writer.Write(path.c_str());
}

TopoDS_Shape read_step(const fs::path& path) {
  STEPControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return {};
  reader.TransferRoots();
  return reader.OneShape();
}

// IGES carries faces; they are sewn into a closed shell and made a solid again to measure the volume.
TopoDS_Shape read_iges_sewn(const fs::path& path) {
  IGESControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return {};
  reader.TransferRoots();
  BRepBuilderAPI_Sewing sewing;
  for (TopExp_Explorer f(reader.OneShape(), TopAbs_FACE); f.More(); f.Next()) sewing.Add(f.Current());
  sewing.Perform();
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  for (TopExp_Explorer f(sewing.SewedShape(), TopAbs_FACE); f.More(); f.Next()) builder.Add(shell, f.Current());
  return BRepBuilderAPI_MakeSolid(shell).Shape();
}

class ConverterProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    work = tmp.path() / "work";
    fs::create_directories(work);
  }
  fs::path write_demo_sat(const std::string& name, const TopoDS_Shape& shape, const std::string& product = "") {
    const fs::path path = work / (name + ".sat");
    write_text(path, sat::write_sat({shape}, product, 1.0).text);
    return path;
  }
  fs::path translator_folder() const { return tmp.path() / ("qnlab-" + std::to_string(geteuid())) / "satconverter"; }

  qn_test::scoped_tmpdir tmp;
  fs::path work;
};

class DemoSolidConversion : public ConverterProgram, public ::testing::WithParamInterface<int> {};

TEST_P(DemoSolidConversion, ConvertsBothWaysKeepingVolumeAndFaces) {
  const qn_test::demo_solid demo = qn_test::make_demo_solid(GetParam());
  const double volume = qn_test::volume_of(demo.shape);
  write_step(demo.shape, work / "demo.stp");

  run_result run = run_converter({"/COMMAND:STEP2SAT", "/INFILE:demo.stp", "/OUTFILE:demo.sat"}, work);
  ASSERT_EQ(run.exit_code, 1) << run.err;
  run = run_converter({"/COMMAND:SAT2STEP", "/INFILE:demo.sat", "/OUTFILE:back.stp"}, work);
  ASSERT_EQ(run.exit_code, 1) << run.err;
  const TopoDS_Shape back = read_step(work / "back.stp");
  EXPECT_NEAR(qn_test::volume_of(back), volume, volume * 1e-3);
  EXPECT_EQ(qn_test::face_count(back), qn_test::face_count(demo.shape));
  EXPECT_EQ(run.out, "") << "the geometry library's messages stay off standard output";

  run = run_converter({"/COMMAND:SAT2IGES", "/INFILE:demo.sat", "/OUTFILE:demo.igs"}, work);
  ASSERT_EQ(run.exit_code, 1) << run.err;
  EXPECT_NEAR(std::abs(qn_test::volume_of(read_iges_sewn(work / "demo.igs"))), volume, volume * 1e-3);
}

INSTANTIATE_TEST_SUITE_P(DemoSolids, DemoSolidConversion, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return qn_test::demo_solid_names()[info.param];
                         });

// What a run that cannot convert writes to standard error: its reason, then the keys.
std::string usage_text(const std::string& reason) {
  return "qnlab_SatConverterExe: " + reason +
         "\nkeys: /COMMAND:SAT2STEP|SAT2IGES|STEP2SAT /INFILE:<file> /OUTFILE:<file> [/STEP_AP:AP214|AP203] "
         "[/SAT_MAJOR:<n>] [/SAT_MINOR:<n>] [/IGES_MSBO:<v>] [/IGES_MSBOPARAM:<v>] [/IGES_SET4CATIA:<v>] "
         "[/PRINTINFO:]\n";
}

TEST_F(ConverterProgram, ArgumentVectorsGiveTheirExitCodes) {
  write_demo_sat("block", BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  fs::create_directories(work / "a b");
  fs::copy_file(work / "block.sat", work / "a b" / "block one.sat");
  struct argument_case {
    const char* name;
    std::vector<std::string> arguments;
    int exit_code;
    const char* output;  // written when the exit code is 1
    const char* reason;  // the line on standard error, empty when nothing is shown
  };
  const argument_case cases[] = {
      {"lower-case command", {"/COMMAND:sat2step", "/INFILE:block.sat", "/OUTFILE:o1.stp"}, 1, "o1.stp", ""},
      {"lower-case keys", {"/command:SAT2STEP", "/infile:block.sat", "/outfile:o2.stp"}, 1, "o2.stp", ""},
      {"no arguments", {}, 0, "", "no arguments"},
      {"no command", {"/INFILE:block.sat", "/OUTFILE:o3.stp"}, 0, "o3.stp", "no command given (/COMMAND:)"},
      {"unknown command",
       {"/COMMAND:SAT2DXF", "/INFILE:block.sat", "/OUTFILE:o4.stp"},
       0,
       "o4.stp",
       "unknown command: SAT2DXF"},
      {"second INFILE wins",
       {"/COMMAND:SAT2STEP", "/INFILE:none.sat", "/INFILE:block.sat", "/OUTFILE:o5.stp"},
       1,
       "o5.stp",
       ""},
      {"blanks in a path",
       {"/COMMAND:SAT2IGES", "/INFILE:a b/block one.sat", "/OUTFILE:a b/o 6.igs"},
       1,
       "a b/o 6.igs",
       ""},
      {"key and value apart",
       {"/COMMAND:SAT2STEP", "/INFILE:", "block.sat", "/OUTFILE:o7.stp"},
       0,
       "o7.stp",
       "no input file given (/INFILE:)"},
      {"network path",
       {"/COMMAND:SAT2STEP", "/INFILE:\\\\server\\share\\a.sat", "/OUTFILE:o8.stp"},
       0,
       "o8.stp",
       "the input file does not exist or cannot be read: \\\\server\\share\\a.sat"},
      {"missing input",
       {"/COMMAND:STEP2SAT", "/INFILE:none.stp", "/OUTFILE:o10.sat"},
       0,
       "o10.sat",
       "the input file does not exist or cannot be read: none.stp"},
      {"input is a folder",
       {"/COMMAND:SAT2STEP", "/INFILE:a b", "/OUTFILE:o11.stp"},
       0,
       "o11.stp",
       "the input file does not exist or cannot be read: a b"},
      {"no output", {"/COMMAND:SAT2STEP", "/INFILE:block.sat"}, 0, "", "no output file given (/OUTFILE:)"},
      {"IGES keys change nothing",
       {"/COMMAND:SAT2IGES", "/INFILE:block.sat", "/OUTFILE:o9.igs", "/IGES_MSBO:0", "/IGES_SET4CATIA:1"},
       1,
       "o9.igs",
       ""},
  };
  for (const argument_case& c : cases) {
    SCOPED_TRACE(c.name);
    const run_result run = run_converter(c.arguments, work);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    if (*c.output != '\0') {
      EXPECT_EQ(fs::exists(work / c.output), c.exit_code == 1);
    }
    EXPECT_EQ(run.err, *c.reason == '\0' ? std::string() : usage_text(c.reason));
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(ConverterProgram, PrintInfoAloneShowsTheInformationAndUnknownCommandBoxes) {
  const run_result run = run_converter({"/PRINTINFO:"}, work);
  EXPECT_EQ(run.exit_code, 0);
  const std::string bin = converter.parent_path().string();
  EXPECT_EQ(run.err, "INFO: command line: " + converter.string() + " /PRINTINFO:\nPATH=" + bin + ":" + bin +
                         "/ACIS:" + bin + "/ACIS/step:" + bin + "/ACIS/iges:" + bin + "/ACIS/Plugins\n" +
                         "unknown command: --\n" + usage_text("no command given (/COMMAND:)"));
  EXPECT_EQ(run.out, "");
}

TEST_F(ConverterProgram, StepHeaderNamesSchemaFileAndAuthor) {
  write_demo_sat("block", BRepPrimAPI_MakeBox(10, 20, 30).Shape(), "Maker CAD 3");
  write_demo_sat("anonymous", BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  fs::create_directories(work / "out");
  struct header_case {
    std::vector<std::string> arguments;
    const char* output;
    const char* expected[4];
  };
  // The product is named after the input, not after the translator.
  const header_case cases[] = {
      {{"/STEP_AP:ap214", "/INFILE:block.sat", "/OUTFILE:a.stp"},
       "a.stp",
       {"FILE_SCHEMA(('AUTOMOTIVE_DESIGN'))", "FILE_NAME('qnlab_stepfile.stp'", "('Maker CAD 3')",
        "PRODUCT('block','block',"}},
      {{"/STEP_AP:AP203", "/INFILE:block.sat", "/OUTFILE:" + (work / "out" / "part.stp").string()},
       "out/part.stp",
       {"FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'))", "FILE_NAME('part.stp'", "('unknown organization')",
        "PRODUCT('block','block',"}},
      {{"/INFILE:anonymous.sat", "/OUTFILE:out/c.stp"},
       "out/c.stp",
       {"FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'))", "('unknown author')", "'unknown preprocess','ACIS'",
        "PRODUCT('anonymous','anonymous',"}},
  };
  for (const header_case& c : cases) {
    SCOPED_TRACE(c.output);
    std::vector<std::string> arguments{"/COMMAND:SAT2STEP"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ASSERT_EQ(run_converter(arguments, work).exit_code, 1);
    std::string text = read_text(work / c.output);
    std::erase(text, '\n');
    std::erase(text, ' ');
    for (std::string expected : c.expected) {
      std::erase(expected, ' ');
      EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text.substr(0, 800);
    }
    EXPECT_EQ(text.find("STEPtranslator"), std::string::npos) << "the translator names no product";
  }
  EXPECT_FALSE(fs::exists(translator_folder() / "a.stp")) << "a relative output lands beside the caller";
}

// A STEP string holds the characters 0x20 to 0x7E: the products' names (the input's name), the header's file
// name (the output's) and author (the SAT file's) in any other script are written in the \X2\ (basic plane)
// and \X4\ forms, line breaks and tabs as blanks, apostrophes and backslashes doubled, and OpenCASCADE's reader
// gives the texts back.
TEST_F(ConverterProgram, StepTextsBeyondAsciiAreWrittenAsCharacterCodes) {
  // Longer than the writer's lines: it breaks the string inside a character.
  std::string long_name, long_codes;
  for (int i = 0; i < 40; ++i) {
    long_name += "\u00E4\u20AC";
    long_codes += "00E420AC";
  }
  fs::create_directories(work / "out");
  const struct {
    const char* label;
    std::string name;                  // of the SAT input and of the STEP output, without the extension
    std::string read;                  // the name as OpenCASCADE reads it back
    std::string author;                // the SAT file's product id
    std::vector<std::string> written;  // in the STEP file, its line breaks left out
  } cases[] = {
      {"umlaut and blank",
       "w\u00E4lle 1",
       "w\u00E4lle 1",
       "Maker CAD 3",
       {"PRODUCT('w\\X2\\00E4\\X0\\lle 1','w\\X2\\00E4\\X0\\lle 1',", "FILE_NAME('w\\X2\\00E4\\X0\\lle 1.stp'"}},
      {"beyond the basic plane, apostrophes and a backslash",
       "O'Neil \U0001D538 \u00DF",
       "O'Neil \U0001D538 \u00DF",
       "M\u00FCller's \u00DF\\CAD",
       {"PRODUCT('O''Neil \\X4\\0001D538\\X0\\ \\X2\\00DF\\X0\\',",
        "'M\\X2\\00FC\\X0\\ller''s \\X2\\00DF\\X0\\\\\\CAD'"}},
      {"tab and line break",
       "tab\there\nnext",
       "tab here next",
       "Maker CAD 3",
       {"PRODUCT('tab here next','tab here next',", "FILE_NAME('tab here next.stp'"}},
      {"long", long_name, long_name, "Maker CAD 3", {"PRODUCT('\\X2\\" + long_codes + "\\X0\\',"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    write_demo_sat(c.name, BRepPrimAPI_MakeBox(10, 20, 30).Shape(), c.author);
    const fs::path output = work / "out" / (c.name + ".stp");
    const run_result run =
        run_converter({"/COMMAND:SAT2STEP", "/INFILE:" + c.name + ".sat", "/OUTFILE:out/" + c.name + ".stp"}, work);
    ASSERT_EQ(run.exit_code, 1) << run.err;
    std::string text = read_text(output);
    const auto outside =
        std::find_if(text.begin(), text.end(), [](char ch) { return ch != '\n' && (ch < 0x20 || ch > 0x7E); });
    EXPECT_EQ(outside, text.end()) << "a byte beyond 0x20 to 0x7E: "
                                   << text.substr(std::max<std::ptrdiff_t>(outside - text.begin() - 40, 0), 80);
    std::erase(text, '\n');
    for (const std::string& expected : c.written)
      EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text.substr(0, 1500);

    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(output.c_str()), IFSelect_RetDone);
    const Handle(StepData_StepModel) model = reader.StepModel();
    std::vector<std::string> products;
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i)
      if (const auto product = Handle(StepBasic_Product)::DownCast(model->Value(i)); !product.IsNull())
        products.emplace_back(product->Name()->ToCString());
    EXPECT_EQ(products, std::vector<std::string>{c.read});
    APIHeaderSection_MakeHeader header(model);
    EXPECT_EQ(std::string(header.Name()->ToCString()), c.read + ".stp");
    EXPECT_EQ(std::string(header.AuthorValue(1)->ToCString()), c.author);
  }
}

TEST_F(ConverterProgram, StepToSatSavesVersion7WithTheStepAuthor) {
  write_step(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), work / "plain.stp");
  // The header's author list is rewritten by hand: once empty, once a name.
  const std::string plain = read_text(work / "plain.stp");
  const std::size_t file_name = plain.find("FILE_NAME(");
  const std::size_t author = plain.find("('", plain.find(",", plain.find(",", file_name) + 1));
  for (const auto& [file, name] : {std::pair{"empty.stp", "('')"}, std::pair{"named.stp", "('Jane Doe')"}}) {
    std::string text = plain;
    write_text(work / file, text.replace(author, plain.find(")", author) - author + 1, name));
  }
  struct version_case {
    std::vector<std::string> arguments;
    int exit_code;
    const char* product;
  };
  const version_case cases[] = {
      {{"/INFILE:empty.stp"}, 1, "unknown author"},
      {{"/INFILE:named.stp", "/SAT_MAJOR:20", "/SAT_MINOR:1"}, 1, "Jane Doe"},
      {{"/INFILE:plain.stp", "/SAT_MAJOR:-1"}, 0, nullptr},
      {{"/INFILE:empty.stp", "/SAT_MAJOR:x7"}, 1, "unknown author"},
  };
  for (const version_case& c : cases) {
    std::vector<std::string> arguments{"/COMMAND:STEP2SAT", "/OUTFILE:out.sat"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    fs::remove(work / "out.sat");
    ASSERT_EQ(run_converter(arguments, work).exit_code, c.exit_code);
    if (c.product == nullptr) {
      EXPECT_FALSE(fs::exists(work / "out.sat"));
      continue;
    }
    const std::string text = read_text(work / "out.sat");
    EXPECT_TRUE(text.starts_with("700 0 1 0\n")) << text.substr(0, 40);
    EXPECT_NE(text.find(std::to_string(std::string(c.product).size()) + " " + c.product + " "), std::string::npos);
    const sat::read_result read = sat::read_sat(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_NEAR(qn_test::volume_of(read.bodies[0]), 6000.0, 1e-6);
  }
}

TEST_F(ConverterProgram, TranslatorLogsGoAndTheIgesLogStaysInThePrivateFolder) {
  write_demo_sat("block", BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  fs::create_directories(translator_folder());
  write_text(translator_folder() / "tlkit_mesg.log", "old");
  write_text(translator_folder() / "TOOLKout.txt", "old");
  ASSERT_EQ(run_converter({"/COMMAND:SAT2STEP", "/INFILE:block.sat", "/OUTFILE:b.stp"}, work).exit_code, 1);
  EXPECT_FALSE(fs::exists(translator_folder() / "tlkit_mesg.log"));
  EXPECT_FALSE(fs::exists(translator_folder() / "TOOLKout.txt"));

  ASSERT_EQ(run_converter({"/COMMAND:SAT2IGES", "/INFILE:block.sat", "/OUTFILE:b.igs"}, work).exit_code, 1);
  const std::string log = read_text(translator_folder() / "iges_write.log");
  for (const char* line : {"end-of-line character length: 1", "trimmed curve preference: 2",
                           "write wires as copious data: 0", "transfer attributes: 1", "result: written"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  const std::string iges = read_text(work / "b.igs");
  for (const char* field : {"22Hsent system id unknown", "26Hreceived system id unknown", "14Hunknown author",
                            "20Hunknown organization", ",2,2HMM,"})
    EXPECT_NE(iges.find(field), std::string::npos) << field;
}

// The three outputs of one block, each command with its input and a text its output holds.
struct output_case {
  const char* command;
  const char* input;
  const char* target;
  const char* holds;
};
const output_case block_outputs[] = {{"SAT2STEP", "block.sat", "out.stp", "ISO-10303-21;"},
                                     {"SAT2IGES", "block.sat", "out.igs", "S      1"},
                                     {"STEP2SAT", "block.stp", "out.sat", "700 0 1 0"}};

// An output that names a device or a FIFO goes into it, as a shell's redirection does; the node stays. A FIFO
// that nobody reads is an error said at once, not a wait for a reader.
TEST_F(ConverterProgram, DevicesAndFifosAreWrittenIntoNeverReplaced) {
  write_demo_sat("block", BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  write_step(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), work / "block.stp");
  // As root a node of the test's own stands in for /dev/null, which a converter that replaces the node would
  // take from the whole machine; others cannot replace /dev/null.
  const fs::path null = geteuid() == 0 ? work / "null" : fs::path("/dev/null");
  if (geteuid() == 0) {
    ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  for (const output_case& c : block_outputs) {
    SCOPED_TRACE(c.command);
    const auto run = [&](const fs::path& target) {
      return run_converter(
          {std::string("/COMMAND:") + c.command, std::string("/INFILE:") + c.input, "/OUTFILE:" + target.string()},
          work);
    };
    run_result written = run(null);
    EXPECT_EQ(written.exit_code, 1) << written.err;
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(null)));

    const fs::path fifo = work / "fifo";
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const run_result unread = run(fifo);
    EXPECT_EQ(unread.exit_code, 0);
    EXPECT_NE(unread.err.find("No such device or address"), std::string::npos) << unread.err;
    // A reader that is there before the converter (the file is small enough for the pipe's buffer).
    const int reader = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    written = run(fifo);
    EXPECT_EQ(written.exit_code, 1) << written.err;
    std::string received;
    char piece[4096];
    for (ssize_t n; (n = read(reader, piece, sizeof piece)) > 0;) received.append(piece, static_cast<std::size_t>(n));
    close(reader);
    EXPECT_NE(received.find(c.holds), std::string::npos) << received.substr(0, 80);
    EXPECT_GT(received.size(), 500u);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
    std::set<std::string> expected{"block.sat", "block.stp", "fifo"};
    if (geteuid() == 0) expected.insert("null");
    EXPECT_EQ(folder_listing(work), expected) << "nothing beside the nodes";
  }
}

// An output the user made private stays private when it is replaced; a new one gets 0666 less the umask.
TEST_F(ConverterProgram, AReplacedOutputKeepsItsMode) {
  write_demo_sat("block", BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  write_step(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), work / "block.stp");
  const mode_t mask = umask(022);
  for (const output_case& c : block_outputs) {
    SCOPED_TRACE(c.command);
    const fs::path target = work / c.target;
    for (const auto& [earlier, mode] : {std::pair{true, 0600u}, std::pair{false, 0644u}}) {
      fs::remove(target);
      if (earlier) {
        write_text(target, "private");
        ASSERT_EQ(chmod(target.c_str(), 0600), 0);
      }
      const run_result run = run_converter({std::string("/COMMAND:") + c.command, std::string("/INFILE:") + c.input,
                                            "/OUTFILE:" + std::string(c.target)},
                                           work);
      EXPECT_EQ(run.exit_code, 1) << run.err;
      struct stat status {};
      ASSERT_EQ(stat(target.c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, mode) << (earlier ? "replaced" : "new");
      EXPECT_NE(read_text(target).find(c.holds), std::string::npos);
    }
  }
  umask(mask);
}

// When the private temporary folder cannot be had (another user made it first, or a link or a file stands in
// its place), the translators run in the caller's folder: files of the translators' log names there are the
// caller's and stay, the converter says why in one line and converts all the same.
TEST_F(ConverterProgram, WithoutItsPrivateFolderTheCallersFilesStay) {
  write_demo_sat("block", BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  const fs::path folder = tmp.path() / ("qnlab-" + std::to_string(geteuid()));
  const fs::path elsewhere = tmp.path() / "elsewhere";
  fs::create_directories(elsewhere);
  struct taken_case {
    const char* what;
    void (*take)(const fs::path& folder, const fs::path& elsewhere);
    const char* reason;
  };
  std::vector<taken_case> cases = {
      {"a link", [](const fs::path& f, const fs::path& e) { fs::create_directory_symlink(e, f); },
       "it is a symbolic link"},
      {"a file", [](const fs::path& f, const fs::path&) { write_text(f, "a file"); }, "it is not a folder"},
  };
  if (geteuid() == 0) {
    cases.push_back({"another user's folder",
                     [](const fs::path& f, const fs::path&) {
                       fs::create_directory(f);
                       ASSERT_EQ(chown(f.c_str(), 65534, 65534), 0);
                     },
                     "it belongs to another user"});
  }
  for (const taken_case& c : cases) {
    for (const char* command : {"SAT2STEP", "SAT2IGES"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + command);
      fs::remove_all(folder);
      c.take(folder, elsewhere);
      write_text(work / "TOOLKout.txt", "the caller's own log");
      write_text(work / "tlkit_mesg.log", "another");
      const run_result run =
          run_converter({std::string("/COMMAND:") + command, "/INFILE:block.sat", "/OUTFILE:out.res"}, work);
      EXPECT_EQ(run.exit_code, 1) << run.err;
      EXPECT_EQ(run.err, "qnlab_SatConverterExe: the private temporary folder " + folder.string() +
                             " cannot be used (" + c.reason +
                             "): the translators' logs are neither written nor removed\n");
      EXPECT_EQ(read_text(work / "TOOLKout.txt"), "the caller's own log");
      EXPECT_EQ(read_text(work / "tlkit_mesg.log"), "another");
      EXPECT_TRUE(fs::is_empty(elsewhere));
    }
  }
}

// Where the temporary folder is one others may move names in and no folder only the user reaches can be had
// elsewhere, the converter makes nothing there, not even to find out why, and says the reason the look gave.
TEST_F(ConverterProgram, WhereNoPrivateFolderCanBeHadNothingIsMadeInASharedTemporaryFolder) {
  write_demo_sat("block", BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  const fs::path shared = tmp.path() / "shared-tmp";
  fs::create_directories(shared);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  const fs::path no_cache = tmp.path() / "cache-is-a-file";
  write_text(no_cache, "");
  run_result run;
  {
    const qn_test::scoped_env kept({"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"});
    setenv("TMPDIR", shared.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    setenv("XDG_CACHE_HOME", no_cache.c_str(), 1);
    run = run_converter({"/COMMAND:SAT2STEP", "/INFILE:block.sat", "/OUTFILE:out.stp"}, work);
  }
  EXPECT_TRUE(fs::is_empty(shared)) << run.err;
  EXPECT_NE(run.err.find("cannot be used ("), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("No such file or directory"), std::string::npos) << run.err;
}

TEST_F(ConverterProgram, StepTranslatorStartFailureStopsTheStartWithoutAStop) {
  write_demo_sat("block", BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  const fs::path calls = tmp.path() / "calls.txt";
  setenv("QN_SOLID_MODELLER_FAIL_STEP", "api_initialize_xstep", 1);
  setenv("QN_SOLID_MODELLER_CALL_LOG", calls.c_str(), 1);
  const run_result run = run_converter({"/COMMAND:SAT2STEP", "/INFILE:block.sat", "/OUTFILE:b.stp"}, work);
  unsetenv("QN_SOLID_MODELLER_FAIL_STEP");
  unsetenv("QN_SOLID_MODELLER_CALL_LOG");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "") << "a start failure is silent";
  EXPECT_EQ(read_text(calls),
            "api_start_modeller\napi_initialize_kernel\napi_initialize_faceter\napi_initialize_xstep\n");
  EXPECT_FALSE(fs::exists(work / "b.stp"));
}

struct malformed_case {
  const char* name;
  const char* command;
  std::string input;
  bool missing = false;  // no input file at all
  const char* output = "out.res";
};

class MalformedInput : public ConverterProgram {
 protected:
  // Each case: exit code 0, nothing new in the folder, an earlier output file untouched.
  void expect_nothing_written(const std::vector<malformed_case>& cases) {
    for (const malformed_case& c : cases) {
      SCOPED_TRACE(c.name);
      fs::remove_all(work);
      fs::create_directories(work);
      if (!c.missing) write_text(work / "input.txt", c.input);
      const fs::path output = work / c.output;
      if (fs::is_directory(output.parent_path())) write_text(output, "earlier");
      const std::set<std::string> before = folder_listing(work);
      const run_result run = run_converter(
          {std::string("/COMMAND:") + c.command, "/INFILE:input.txt", "/OUTFILE:" + std::string(c.output)}, work);
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(folder_listing(work), before) << "nothing new beside the target";
      if (fs::is_regular_file(output)) {
        EXPECT_EQ(read_text(output), "earlier");
      }
      EXPECT_EQ(run.out, "");
      // A conversion that writes nothing says why, with or without /PRINTINFO:.
      EXPECT_TRUE(run.err.starts_with("qnlab_SatConverterExe: ")) << run.err;
    }
  }
};

TEST_F(MalformedInput, SatFilesWriteNothing) {
  const std::string block = sat::write_sat({BRepPrimAPI_MakeBox(10, 10, 10).Shape()}, "", 1.0).text;
  const std::size_t first_ref = block.find("$1");
  expect_nothing_written({
      {"empty", "SAT2STEP", ""},
      {"truncated", "SAT2STEP", block.substr(0, block.size() / 2)},
      {"garbage", "SAT2IGES", "Lorem ipsum dolor sit amet"},
      {"bad reference", "SAT2STEP", block.substr(0, first_ref) + "$4242" + block.substr(first_ref + 2)},
      {"B-spline", "SAT2IGES",
       "700 0 1 0\n1 t 1 a 1 d\n1 1e-06 1e-10\nbody $-1 -1 $-1 $-1 $-1 #\n"
       "spline-surface $-1 -1 forward { exactsur } #\nEnd-of-ACIS-data\n"},
      {"newer version", "SAT2STEP", "21800 0 1 0\n1 t 1 a 1 d\n1 1e-06 1e-10\n"},
      {"binary", "SAT2STEP", std::string("ACIS BinaryFile\0\x01\x02", 18)},
  });
}

TEST_F(MalformedInput, StepFilesAndUnusablePathsWriteNothing) {
  write_step(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), tmp.path() / "good.stp");
  const std::string step = read_text(tmp.path() / "good.stp");
  const std::string block = sat::write_sat({BRepPrimAPI_MakeBox(10, 10, 10).Shape()}, "", 1.0).text;
  expect_nothing_written({
      {"STEP garbage", "STEP2SAT", "no step here"},
      {"STEP empty", "STEP2SAT", ""},
      {"STEP header only", "STEP2SAT", step.substr(0, step.find("DATA;")) + "DATA;\nENDSEC;\nEND-ISO-10303-21;\n"},
      {"STEP truncated mid-record", "STEP2SAT", step.substr(0, step.find("#20") + 12)},
      {"missing SAT input", "SAT2STEP", "", true},
      {"missing STEP input", "STEP2SAT", "", true},
      {"output folder not writable", "SAT2STEP", block, false, "input.txt/out.res"},
      {"STEP to SAT output folder not writable", "STEP2SAT", step, false, "input.txt/out.res"},
  });
}

TEST_F(ConverterProgram, UnreadableSatInputSaysWhyOnStandardError) {
  write_text(work / "bad.sat", "Lorem ipsum dolor sit amet");
  const std::string input = (work / "bad.sat").string();
  struct said_case {
    std::vector<std::string> arguments;
    std::string before;  // what comes before the reason on standard error
  };
  const std::string bin = converter.parent_path().string();
  const std::string info = "INFO: command line: " + converter.string() +
                           " /COMMAND:SAT2STEP /INFILE:bad.sat /OUTFILE:out.stp /PRINTINFO:\nPATH=" + bin + ":" + bin +
                           "/ACIS:" + bin + "/ACIS/step:" + bin + "/ACIS/iges:" + bin + "/ACIS/Plugins\n";
  const said_case cases[] = {
      {{"/COMMAND:SAT2STEP", "/INFILE:bad.sat", "/OUTFILE:out.stp"}, ""},
      {{"/COMMAND:SAT2IGES", "/INFILE:bad.sat", "/OUTFILE:out.igs"}, ""},
      {{"/COMMAND:SAT2STEP", "/INFILE:bad.sat", "/OUTFILE:out.stp", "/PRINTINFO:"}, info},
  };
  for (const said_case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + (c.before.empty() ? "" : " /PRINTINFO:"));
    const run_result run = run_converter(c.arguments, work);
    EXPECT_EQ(run.exit_code, 0);
    const std::string reason = "qnlab_SatConverterExe: cannot read " + input + ": ";
    ASSERT_TRUE(run.err.starts_with(c.before + reason)) << run.err;
    EXPECT_GT(run.err.size(), c.before.size() + reason.size() + 1) << "the reader's own message follows";
    EXPECT_TRUE(run.err.ends_with("\n"));
    EXPECT_EQ(std::count(run.err.begin() + c.before.size(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_FALSE(fs::exists(work / "out.stp"));
  EXPECT_FALSE(fs::exists(work / "out.igs"));
}

// A STEP input that cannot be read, and a SAT output that cannot be written, are said as a SAT input that
// cannot be read is: with or without /PRINTINFO:, which adds the failing call's box before it.
TEST_F(ConverterProgram, StepToSatFailuresSayWhyOnStandardError) {
  write_text(work / "garbage.stp", "no step here");
  write_text(work / "empty.stp", "");
  write_step(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), work / "good.stp");
  const std::string bin = converter.parent_path().string();
  const std::string path =
      "\nPATH=" + bin + ":" + bin + "/ACIS:" + bin + "/ACIS/step:" + bin + "/ACIS/iges:" + bin + "/ACIS/Plugins\n";
  const std::string unreadable = "STEP file cannot be read";
  const std::string cannot_read = "qnlab_SatConverterExe: cannot read " + (work / "garbage.stp").string() + ": ";
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"/INFILE:garbage.stp", "/OUTFILE:out.sat"}, cannot_read + unreadable + "\n"},
      {{"/INFILE:empty.stp", "/OUTFILE:out.sat"},
       "qnlab_SatConverterExe: cannot read " + (work / "empty.stp").string() + ": " + unreadable + "\n"},
      {{"/INFILE:garbage.stp", "/OUTFILE:out.sat", "/PRINTINFO:"},
       "INFO: command line: " + converter.string() +
           " /COMMAND:STEP2SAT /INFILE:garbage.stp /OUTFILE:out.sat /PRINTINFO:" + path +
           "api_xstep_read_header: " + unreadable + "\n" + cannot_read + unreadable + "\n"},
      {{"/INFILE:good.stp", "/OUTFILE:gone/out.sat"},
       "qnlab_SatConverterExe: cannot write " + (work / "gone" / "out.sat").string() + ": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"/COMMAND:STEP2SAT"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    const run_result run = run_converter(arguments, work);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(work / "out.sat"));
  }
}

TEST_F(ConverterProgram, StepToSatErrorsShowTheFailingCallWithPrintInfo) {
  write_text(work / "bad.stp", "no step here");
  const run_result run =
      run_converter({"/COMMAND:STEP2SAT", "/INFILE:bad.stp", "/OUTFILE:out.sat", "/PRINTINFO:"}, work);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.err.find("\napi_xstep_read_header: "), std::string::npos) << run.err;
}

}  // namespace
