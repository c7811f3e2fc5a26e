// The format table, option store, options files and the write path with its injected faults.
#include "outside/kernel_library/core/export_formats.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <sstream>

#include "kernel/scene/qn_export_options.h"
#include "outside/kernel_library/core/mesh_writers.h"
#include "support/scoped_tmpdir.h"
#include "support/stl_mesh.h"
#include "tests/outside/kernel_library/core/scene_fixture.h"

namespace qnlab::qnapi {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Files in the folder, hidden ones (temporary names) included.
std::size_t file_count(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// The corners of each facet as the file writes them: x, y and z of three corners.
using written_facet = std::array<std::string, 9>;

std::vector<written_facet> written_facets(const std::string& format, const std::string& text) {
  std::vector<written_facet> facets;
  std::istringstream in(text);
  if (format == "STL") {
    std::string word;
    written_facet facet;
    int corner = 0;
    while (in >> word) {
      if (word != "vertex") continue;
      in >> facet[corner * 3] >> facet[corner * 3 + 1] >> facet[corner * 3 + 2];
      if (++corner == 3) facets.push_back(facet), corner = 0;
    }
  } else if (format == "OBJ") {
    std::vector<std::array<std::string, 3>> vertices;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string kind;
      words >> kind;
      if (kind == "v") {
        auto& v = vertices.emplace_back();
        words >> v[0] >> v[1] >> v[2];
      } else if (kind == "f") {
        written_facet facet;
        for (int corner = 0; corner < 3; ++corner) {
          std::size_t index = 0;
          words >> index;
          for (int axis = 0; axis < 3; ++axis) facet[corner * 3 + axis] = vertices.at(index - 1)[axis];
        }
        facets.push_back(facet);
      }
    }
  } else {  // DXF 3D: groups 10/20/30 to 12/22/32 of each 3DFACE are its three corners
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
      const int group = std::stoi(code);
      if (group == 0 && value == "3DFACE") facets.emplace_back();
      if (group >= 10 && group <= 32 && group % 10 <= 2 && !facets.empty())
        facets.back()[(group % 10) * 3 + group / 10 - 1] = value;
    }
  }
  return facets;
}

// A written number in whole units of its tenth decimal, exactly as the text says.
std::int64_t tenth_decimal_units(const std::string& text) {
  const std::size_t point = text.find('.');
  std::string digits = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  fraction.resize(10, '0');
  digits += fraction;
  const bool negative = digits[0] == '-';
  const std::int64_t units = std::stoll(digits.substr(negative ? 1 : 0));
  return negative ? -units : units;
}

// The facet as written has an area and faces away from the point: outward, for a point inside a convex
// solid. Computed on whole units of the tenth decimal, exactly.
bool faces_away_from(const written_facet& facet, const std::array<double, 3>& inside) {
  std::array<__int128, 9> c;
  for (std::size_t i = 0; i < 9; ++i) c[i] = tenth_decimal_units(facet[i]);
  const __int128 u[3] = {c[3] - c[0], c[4] - c[1], c[5] - c[2]};
  const __int128 v[3] = {c[6] - c[0], c[7] - c[1], c[8] - c[2]};
  const __int128 n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  long double facing = 0;
  for (std::size_t axis = 0; axis < 3; ++axis)
    facing += static_cast<long double>(n[axis]) * (static_cast<long double>(c[axis]) - inside[axis] * 1e10L);
  return facing > 0;
}

std::unique_ptr<qnGeomScene> cylinder_scene(double d, double h) {
  qnGeomFeature shaft;
  shaft.kind = qnGeomFeatureKind::cylinder;
  shaft.params.d = d;
  shaft.params.h = h;
  return qn_test::part_scene("shaft", {shaft});
}

bool failing_writer(const qnGeomScene&, const option_map&, const std::filesystem::path& target) {
  std::ofstream(target) << "half";
  return false;
}

class ExportFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("QNLAB_API_FAULTS");
    unsetenv("VRD_INIT_FILENAME");
    reset_option_store();
    set_format_writer("STL", write_stl);
    set_format_writer("OBJ", write_obj);
    set_format_writer("DXF 3D", write_dxf_3d);
    set_format_writer("XML", write_scene_xml);
  }
  void TearDown() override {
    unsetenv("QNLAB_API_FAULTS");
    unsetenv("VRD_INIT_FILENAME");
  }
  qn_test::scoped_tmpdir tmp;
  std::unique_ptr<qnGeomScene> scene = qn_test::flange_scene();
};

TEST_F(ExportFormats, NamesAndAliasesIgnoreCase) {
  const struct {
    const char* name;
    const char* canonical;
  } cases[] = {{"stl", "Stereolithography (STL)"},
               {"STEREOLITHOGRAPHY (STL)", "Stereolithography (STL)"},
               {"Dxf", "DXF"},
               {"dxf3d", "DXF 3D"},
               {"DXF 3D", "DXF 3D"},
               {"alias/wavefront obj", "OBJ"},
               {"PDF", "Pdf"},
               {"pdf 3d", "PDF 3D"}};
  for (const auto& c : cases) {
    const export_format* format = find_format(c.name);
    ASSERT_NE(format, nullptr) << c.name;
    EXPECT_EQ(format->name, c.canonical);
  }
  for (const char* unknown : {"DWG", "Iges", "Sat", "BMP", "DataSheet", "", "STL "}) {
    EXPECT_EQ(find_format(unknown), nullptr) << unknown;
  }
  EXPECT_EQ(find_format_by_number(23), find_format("STL"));
  EXPECT_EQ(find_format_by_number(0), nullptr);
}

TEST_F(ExportFormats, ListingFollowsWritersHideFaultsAndInternalSwitch) {
  auto names = [] {
    std::vector<std::string> out;
    for (const auto* format : listed_formats()) out.push_back(format->name);
    return out;
  };
  // Only formats with a writer exist; table order.
  EXPECT_EQ(names(), (std::vector<std::string>{"DXF 3D", "Stereolithography (STL)", "OBJ", "XML"}));
  set_hide_internal_formats(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"DXF 3D", "Stereolithography (STL)", "OBJ"}));
  setenv("QNLAB_API_FAULTS", "hide:stl,Dxf3D", 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"OBJ"}));
  EXPECT_FALSE(format_exists(*find_format("STL")));
  // The variable is read again when it changes.
  setenv("QNLAB_API_FAULTS", "fail:STL", 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"DXF 3D", "Stereolithography (STL)", "OBJ"}));
  EXPECT_FALSE(format_exists(*find_format("Step")));
}

TEST_F(ExportFormats, StoreStartsAskingAndSharesAliases) {
  option_map& stl = format_options(*find_format("STL"));
  EXPECT_EQ(option_text(stl, "TARGETFILE_ASK"), "true");
  format_options(*find_format("stereolithography (stl)"))["targetfile"] = "a.stl";
  EXPECT_EQ(option_text(stl, "TARGETFILE"), "a.stl");
  EXPECT_TRUE(format_options(*find_format("OBJ")).find("TARGETFILE") == format_options(*find_format("OBJ")).end());
}

// Options files and callers write the flag in any letter case; only "true" and "1" ask.
TEST_F(ExportFormats, TargetQuestionFlagIgnoresLetterCase) {
  const struct {
    const char* value;
    bool asks;
  } cases[] = {{"true", true},   {"TRUE", true}, {"True", true}, {"1", true},    {"false", false},
               {"FALSE", false}, {"0", false},   {"", false},    {"yes", false}, {"true ", false}};
  for (const auto& [value, asks] : cases) {
    option_map options;
    options["TARGETFILE_ASK"] = value;
    EXPECT_EQ(asks_for_target(options), asks) << '"' << value << '"';
  }
  EXPECT_FALSE(asks_for_target(option_map{})) << "no flag";
}

TEST_F(ExportFormats, DefaultsFileSetsLayoutFileRelativeToItsFolder) {
  std::ofstream(tmp.path() / "qnApi.defaults.xml")
      << "<qnApiDefaults><format name=\"PDF 3D\"><option key=\"LAYOUT_FILE\" value=\"sheet.xml\"/></format>"
         "<format name=\"nonsense\"><option key=\"A\" value=\"1\"/></format></qnApiDefaults>";
  load_option_defaults(tmp.path());
  EXPECT_EQ(option_text(format_options(*find_format("PDF 3D")), "LAYOUT_FILE"), (tmp.path() / "sheet.xml").string());
  // A reset store starts again from the defaults.
  reset_option_store();
  EXPECT_EQ(option_text(format_options(*find_format("PDF 3D")), "LAYOUT_FILE"), (tmp.path() / "sheet.xml").string());
}

TEST_F(ExportFormats, OptionsFileRoundTripsAndRefusesBrokenFiles) {
  const auto file = tmp.path() / "opts.xml";
  option_map written = {{"TARGETFILE", "out/a&b <1>.dxf"}, {"DXF_DWG_VERSION", "12"}, {"EMPTY", ""}};
  ASSERT_TRUE(write_options_file(*find_format("Dxf"), written, file));
  export_format* format = nullptr;
  option_map read;
  ASSERT_TRUE(read_options_file(file, format, read));
  EXPECT_EQ(format, find_format("DXF"));
  EXPECT_EQ(read, written);

  const char* broken[] = {
      "",
      "<qnExportOptionsFile version=\"1\"><format name=\"DXF\">",  // not closed
      "<other/>",
      "<qnExportOptionsFile version=\"1\"><format name=\"DWG\"/></qnExportOptionsFile>",
      "<qnExportOptionsFile version=\"1\"/>",
      // One document, split over two lines.
      ("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><qnExportOptionsFile><format name=\"STL\">"
       "<option key=\"TARGETFILE\" value=\"&e;\"/></format></qnExportOptionsFile>"),
  };
  for (const char* text : broken) {
    std::ofstream(file, std::ios::trunc) << text;
    const bool ok = read_options_file(file, format, read);
    // An outside entity is never fetched: the file is refused or the value stays empty.
    if (ok) {
      EXPECT_EQ(option_text(read, "TARGETFILE"), "") << text;
    }
    if (std::string(text).find("DOCTYPE") == std::string::npos) {
      EXPECT_FALSE(ok) << text;
    }
  }
  EXPECT_FALSE(read_options_file(tmp.path() / "missing.xml", format, read));
}

TEST_F(ExportFormats, OptionsObjectGivesItsValuesByKey) {
  qnExportOptions object;
  ASSERT_TRUE(object.create_format_options(u"STL"));
  object.set_option(qn_wstring(u"TARGETFILE"), qn_wstring(u"x.stl"));
  object.set_option(qn_wstring(u"ASCII_OUTPUT"), qn_wstring(u"false"));
  object.set_option(qn_wstring(u"SEGMENTS_PER_PI"), qn_wstring(u"9"));
  option_map options;
  EXPECT_EQ(options_from_object(object, options), find_format("STL"));
  EXPECT_EQ(option_text(options, "TARGETFILE"), "x.stl");
  EXPECT_FALSE(option_switch(options, "ASCII_OUTPUT", true));
  EXPECT_EQ(option_int(options, "SEGMENTS_PER_PI", 18, 4, 128), 9);

  qnExportOptions none;
  EXPECT_EQ(options_from_object(none, options), nullptr);
  qnExportOptions dwg;
  ASSERT_TRUE(dwg.create_format_options(u"Dwg"));
  EXPECT_EQ(options_from_object(dwg, options), nullptr);
}

TEST_F(ExportFormats, WritePathTargetsAndFaults) {
  const export_format& stl = *find_format("STL");
  const auto folder = tmp.path() / "out";
  std::filesystem::create_directory(folder);

  // The extension is added to a target without one.
  EXPECT_TRUE(write_scene(*scene, stl, {{"TARGETFILE", (folder / "a").string()}}));
  EXPECT_TRUE(std::filesystem::exists(folder / "a.stl"));
  // The override wins over TARGETFILE; VRD_INIT_FILENAME stands in for a missing target.
  EXPECT_TRUE(write_scene(*scene, stl, {{"TARGETFILE", (folder / "a").string()}}, (folder / "b.stl").string()));
  EXPECT_TRUE(std::filesystem::exists(folder / "b.stl"));
  setenv("VRD_INIT_FILENAME", (folder / "c").c_str(), 1);
  EXPECT_TRUE(write_scene(*scene, stl, {}));
  EXPECT_TRUE(std::filesystem::exists(folder / "c.stl"));
  unsetenv("VRD_INIT_FILENAME");
  EXPECT_FALSE(write_scene(*scene, stl, {}));
  EXPECT_EQ(file_count(folder), 3u);

  // fail: nothing written; partial: a truncated file and a failure.
  setenv("QNLAB_API_FAULTS", "fail:stl;partial:Stereolithography (STL)", 1);
  EXPECT_FALSE(write_scene(*scene, stl, {{"TARGETFILE", (folder / "d.stl").string()}}));
  EXPECT_FALSE(std::filesystem::exists(folder / "d.stl"));
  setenv("QNLAB_API_FAULTS", "partial:STL", 1);
  EXPECT_FALSE(write_scene(*scene, stl, {{"TARGETFILE", (folder / "a.stl").string()}}));
  EXPECT_LT(std::filesystem::file_size(folder / "a.stl"), std::filesystem::file_size(folder / "b.stl"));
  unsetenv("QNLAB_API_FAULTS");

  // A failing writer leaves neither its half file nor the old target changed.
  set_format_writer("OBJ", failing_writer);
  std::ofstream(folder / "e.obj") << "old";
  EXPECT_FALSE(write_scene(*scene, *find_format("OBJ"), {{"TARGETFILE", (folder / "e.obj").string()}}));
  EXPECT_EQ(read_file(folder / "e.obj"), "old");
  // A format without a writer does not exist and writes nothing; neither does a folder that is missing.
  EXPECT_FALSE(write_scene(*scene, *find_format("PNG"), {{"TARGETFILE", (folder / "f.png").string()}}));
  EXPECT_FALSE(write_scene(*scene, stl, {{"TARGETFILE", (folder / "missing" / "g.stl").string()}}));
  EXPECT_EQ(file_count(folder), 4u);
}

// A failed write leaves the system's reason in errno for the caller to say; a refusal of the library's own
// leaves 0.
TEST_F(ExportFormats, AFailedWriteLeavesItsReasonInErrno) {
  const export_format& stl = *find_format("STL");
  std::filesystem::create_directory(tmp.path() / "folder.stl");
  std::filesystem::create_directory(tmp.path() / "folder");
  std::ofstream(tmp.path() / "afile") << "a file, no folder";
  const struct {
    const char* name;
    std::filesystem::path target;
    int error;
  } cases[] = {
      {"a folder at the target", tmp.path() / "folder.stl", EISDIR},
      {"a folder named without extension", tmp.path() / "folder", EISDIR},
      {"a missing folder", tmp.path() / "missing" / "a.stl", ENOENT},
      {"below a regular file", tmp.path() / "afile" / "a.stl", ENOTDIR},
      {"no target", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errno = EPERM;
    EXPECT_FALSE(write_scene(*scene, stl, {{"TARGETFILE", c.target.string()}}));
    EXPECT_EQ(errno, c.error) << std::strerror(errno);
  }
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path() / "folder.stl"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "folder.stl.stl"));
}

// The format's extension completes a file's name; a device, FIFO, socket or descriptor keeps the name given, so
// that nothing is made beside it (in /dev) and its bytes go where the user sent them.
TEST_F(ExportFormats, TheExtensionCompletesAFileNameButNoDeviceName) {
  const export_format& stl = *find_format("STL");
  const auto fifo = tmp.path() / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string descriptor = "/dev/fd/" + std::to_string(ends[1]);
  const struct {
    const char* name;
    std::filesystem::path target;
    std::filesystem::path written;
  } cases[] = {
      {"a file named without extension", tmp.path() / "keepme", tmp.path() / "keepme.stl"},
      {"a file named with an extension", tmp.path() / "keepme.step", tmp.path() / "keepme.step"},
      {"standard output", "/dev/stdout", "/dev/stdout"},
      {"a device", "/dev/full", "/dev/full"},
      {"a FIFO", fifo, fifo},
      {"a descriptor", descriptor, descriptor},
      {"a descriptor by its /proc name", "/proc/self/fd/1", "/proc/self/fd/1"},
      {"a name below /dev that nothing holds yet", "/dev/qn-no-such-device", "/dev/qn-no-such-device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(export_target(stl, {{"TARGETFILE", c.target.string()}}), c.written);
  }
  close(ends[0]);
  close(ends[1]);

  // Written into as named: a full device says so, a FIFO's reader gets the file.
  errno = 0;
  EXPECT_FALSE(write_scene(*scene, stl, {{"TARGETFILE", "/dev/full"}}));
  EXPECT_EQ(errno, ENOSPC) << std::strerror(errno);
  // The reader is there before the write (a FIFO nobody reads fails at once) and reads until the writer is done.
  // A read with no writer yet would be an end of file at once: the test holds a writing end of its own until the
  // write is over, so the reader waits for the writer however the two are scheduled.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(fcntl(reader, F_SETFL, 0), 0);
  const int held = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(held, 0);
  auto read = std::async(std::launch::async, [reader] {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
    return bytes;
  });
  const bool written = write_scene(*scene, stl, {{"TARGETFILE", fifo.string()}});
  EXPECT_TRUE(written) << std::strerror(errno);
  close(held);  // the reader's end of file
  EXPECT_EQ(read.get().empty(), !written);
  close(reader);
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "pipe.stl"));
}

TEST_F(ExportFormats, StlFacetsAndVolumeMatchTheFeatures) {
  const export_format& stl = *find_format("STL");
  const struct {
    const char* ascii;
    const char* segments;
    int sides;
  } cases[] = {{"true", "", 36}, {"false", "18", 36}, {"1", "64", 128}, {"0", "2", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ascii) + " " + c.segments);
    const auto target = tmp.path() / "m.stl";
    ASSERT_TRUE(write_scene(*scene, stl,
                            {{"TARGETFILE", target.string()},
                             {"ASCII_OUTPUT", c.ascii},
                             {"SEGMENTS_PER_PI", c.segments},
                             {"DECIMAL_PLACES", "6"}}));
    bool ascii = false;
    const auto triangles = qn_test::read_stl(target.string(), &ascii);
    EXPECT_EQ(ascii, option_switch({{"A", c.ascii}}, "A", true));
    const int n = c.sides;
    // Disc: 6 circles with 5 holes; neck: 2 circles with its bore.
    const std::size_t disc = 2 * (6 * n + 10 - 2) + 2 * 6 * n;
    const std::size_t neck = 2 * (2 * n) + 2 * 2 * n;
    EXPECT_EQ(triangles.size(), disc + neck);
    EXPECT_NEAR(qn_test::volume_of(triangles), qn_test::flange_mesh_volume(n), 1e-4 * qn_test::flange_mesh_volume(n));
  }
}

// Every facet of a mesh written as text keeps an area, facing outward, at the decimals it is written with: a
// part of a few micrometres, or a fine circle at three decimals, would otherwise lose its end faces to
// rounding or fold them. Parts the asked decimals resolve keep them.
TEST_F(ExportFormats, MeshesWrittenAsTextKeepEveryFacetAnArea) {
  const struct {
    const char* label;
    const char* format;
    double d, h;
    const char* segments;
    int sides;
  } cases[] = {
      {"micrometre shaft as STL", "STL", 0.001, 500, "", 36},
      {"micrometre shaft as OBJ", "OBJ", 0.001, 500, "", 36},
      {"micrometre shaft as DXF 3D at fine segments", "DXF 3D", 0.001, 500, "128", 256},
      {"1 mm pin as STL at fine segments", "STL", 1, 10, "128", 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto target = tmp.path() / "m.out";
    ASSERT_TRUE(write_scene(*cylinder_scene(c.d, c.h), *find_format(c.format),
                            {{"TARGETFILE", target.string()}, {"SEGMENTS_PER_PI", c.segments}}));
    const auto facets = written_facets(c.format, read_file(target));
    ASSERT_EQ(facets.size(), 2 * (c.sides - 2) + 2 * static_cast<std::size_t>(c.sides));
    const std::array<double, 3> centre = {0, 0, c.h / 2};
    EXPECT_EQ(std::count_if(facets.begin(), facets.end(),
                            [&](const written_facet& facet) { return !faces_away_from(facet, centre); }),
              0);
  }
  const auto target = tmp.path() / "flange.stl";
  ASSERT_TRUE(write_scene(*scene, *find_format("STL"), {{"TARGETFILE", target.string()}}));
  const std::string stl = read_file(target);
  EXPECT_NE(stl.find("      vertex 82.500 0.000 0.000\n"), std::string::npos) << stl.substr(0, 300);
  for (const auto& facet : written_facets("STL", stl)) {
    for (const std::string& number : facet) ASSERT_EQ(number.size() - number.find('.'), 4u) << number;
  }
}

TEST_F(ExportFormats, ObjWritesMaterialsBesideTheTarget) {
  const auto target = tmp.path() / "flange.obj";
  ASSERT_TRUE(write_scene(*scene, *find_format("OBJ"), {{"TARGETFILE", target.string()}}));
  const std::string obj = read_file(target);
  const std::string mtl = read_file(tmp.path() / "flange.mtl");
  EXPECT_NE(obj.find("mtllib flange.mtl\n"), std::string::npos);
  EXPECT_NE(obj.find("o disc\nusemtl material_1\n"), std::string::npos);
  EXPECT_NE(obj.find("o neck\nusemtl material_2\n"), std::string::npos);
  EXPECT_NE(mtl.find("newmtl material_1\nKa 0 0 0\nKd 0.7843 0.0392 0.0000\nd 1.0000\n"), std::string::npos) << mtl;
  EXPECT_NE(mtl.find("newmtl material_2\nKa 0 0 0\nKd 0.5098 0.5098 0.5882\nd 0.5000\n"), std::string::npos) << mtl;
  std::size_t faces = 0, vertices = 0;
  for (std::size_t at = 0; (at = obj.find("\nf ", at)) != std::string::npos; ++at) ++faces;
  for (std::size_t at = 0; (at = obj.find("\nv ", at)) != std::string::npos; ++at) ++vertices;
  EXPECT_EQ(faces, (2 * (6 * 36 + 8) + 12 * 36) + 8 * 36u);
  EXPECT_EQ(vertices, 2 * 6 * 36 + 2 * 2 * 36u);
}

// A link or a FIFO planted at the material file's name beside the target: the file a link points to stays as
// it was, the export does not wait on the FIFO, and the material file is a file of its own.
// The material file is written as every output is: a link in its place is replaced, never followed; a FIFO
// there is written into, as a shell's redirection would, and one that nobody reads fails the export at once.
TEST_F(ExportFormats, ObjMaterialFileNeverFollowsALinkNorWaitsOnAFifo) {
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "link" : "FIFO");
    const auto folder = tmp.path() / (link ? "link" : "fifo");
    std::filesystem::create_directory(folder);
    const auto victim = tmp.path() / (link ? "victim-link.txt" : "victim-fifo.txt");
    std::ofstream(victim) << "precious";
    const auto material = folder / "flange.mtl";
    if (link)
      std::filesystem::create_symlink(victim, material);
    else
      ASSERT_EQ(mkfifo(material.c_str(), 0600), 0);
    auto written = std::async(std::launch::async, [&] {
      const bool done = write_scene(*scene, *find_format("OBJ"), {{"TARGETFILE", (folder / "flange.obj").string()}});
      return std::pair{done, errno};
    });
    if (written.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the export still waits on a FIFO";
      close(open(material.c_str(), O_RDONLY | O_NONBLOCK));
    }
    const auto [done, error] = written.get();
    EXPECT_EQ(read_file(victim), "precious");
    if (link) {
      EXPECT_TRUE(done);
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(material)));
      EXPECT_NE(read_file(material).find("newmtl material_1\n"), std::string::npos);
    } else {
      EXPECT_FALSE(done);
      EXPECT_EQ(error, ENXIO) << "no program reads the FIFO";
      EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(material)));
      EXPECT_FALSE(std::filesystem::exists(folder / "flange.obj"));
    }
  }
}

TEST_F(ExportFormats, Dxf3DHasOneLayerPerFeatureAndOneFacePerTriangle) {
  const auto target = tmp.path() / "flange.dxf";
  ASSERT_TRUE(write_scene(*scene, *find_format("Dxf3D"), {{"TARGETFILE", target.string()}}));
  const std::string dxf = read_file(target);
  EXPECT_EQ(dxf.rfind("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n", 0), 0u);
  EXPECT_NE(dxf.find("0\nLAYER\n2\nDISC\n"), std::string::npos);
  EXPECT_NE(dxf.find("0\nLAYER\n2\nNECK\n"), std::string::npos);
  std::size_t faces = 0;
  for (std::size_t at = 0; (at = dxf.find("0\n3DFACE\n", at)) != std::string::npos; ++at) ++faces;
  EXPECT_EQ(faces, (2 * (6 * 36 + 8) + 12 * 36) + 8 * 36u);
  EXPECT_EQ(dxf.substr(dxf.size() - 6), "0\nEOF\n");
}

TEST_F(ExportFormats, XmlIsTheSceneDocument) {
  const auto target = tmp.path() / "scene.xml";
  ASSERT_TRUE(write_scene(*scene, *find_format("XML"), {{"TARGETFILE", target.string()}}));
  const std::string xml = read_file(target);
  EXPECT_NE(xml.find("<feature kind=\"cylinder\" name=\"disc\""), std::string::npos);
  EXPECT_NE(xml.find("<feature kind=\"tube\" name=\"neck\""), std::string::npos);
}

}  // namespace
}  // namespace qnlab::qnapi
