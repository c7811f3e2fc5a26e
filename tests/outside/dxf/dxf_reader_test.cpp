// The DXF reader: a fixture with every collected entity kind, polylines of both forms, and a table of
// malformed files that must give an error and an empty drawing.
#include "outside/dxf/dxf_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "outside/dxf/dxf_test_text.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace qndxf {
namespace {

using test::block;
using test::entities_file;
using test::groups;
using test::section;

// The fixture holds one or two of each collected kind, so the checks can name elements by index.
// Each ASSERT on a size or a pointer stands before the indexing or dereferencing it guards,
// because an EXPECT would go on and read past the end or through null.
TEST(DxfReader, ReadsEveryEntityKindOfTheFixture) {
  dxf_drawing drawing;
  const dxf_read_result result = read_dxf_file(QN_TEST_DATA_DIR "/dxf/sample_r12.dxf", drawing);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(drawing.version, "AC1009");

  ASSERT_EQ(drawing.line_types.size(), 2u);
  // Asked for in lower case, while the layer and the line checked below name the type DASHED: the
  // lookup must ignore case for both spellings to reach the same entry.
  const dxf_line_type* dashed = drawing.find_line_type("dashed");
  ASSERT_NE(dashed, nullptr);
  // The signs carry the meaning: 6 units drawn, then a gap of 3. Dropping the minus would turn the
  // gap into a second dash.
  EXPECT_EQ(dashed->pattern, (std::vector<double>{6.0, -3.0}));

  ASSERT_EQ(drawing.layers.size(), 3u);
  EXPECT_EQ(drawing.find_layer("HIDDEN")->line_type, "DASHED");
  EXPECT_EQ(drawing.find_layer("HIDDEN")->color, 8);
  EXPECT_TRUE(drawing.find_layer("OFFLAYER")->off);
  // DXF marks a layer as off by a negative color number. The reader must split that into the flag
  // and the positive number, so the color is 3 here and not -3.
  EXPECT_EQ(drawing.find_layer("OFFLAYER")->color, 3);

  const dxf_entities& e = drawing.entities;
  ASSERT_EQ(e.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(e.lines[0].end.x, 100.0);
  EXPECT_DOUBLE_EQ(e.lines[0].end.y, 50.0);
  EXPECT_EQ(e.lines[1].layer, "HIDDEN");
  EXPECT_EQ(e.lines[1].line_type, "DASHED");
  EXPECT_EQ(e.lines[1].color, 5);
  EXPECT_EQ(e.lines[0].color, 256);  // by layer when the file gives none

  ASSERT_EQ(e.arcs.size(), 1u);
  EXPECT_DOUBLE_EQ(e.arcs[0].radius, 5.0);
  EXPECT_DOUBLE_EQ(e.arcs[0].end_angle, 90.0);
  ASSERT_EQ(e.circles.size(), 1u);
  EXPECT_DOUBLE_EQ(e.circles[0].center.x, -5.0);
  ASSERT_EQ(e.texts.size(), 1u);
  EXPECT_EQ(e.texts[0].text, "Flange DN 50");
  EXPECT_DOUBLE_EQ(e.texts[0].height, 3.5);
  EXPECT_DOUBLE_EQ(e.texts[0].angle, 90.0);

  // The outline and its vertices arrive as separate records in an R12 file, yet must end up as one
  // polyline that owns three vertices.
  ASSERT_EQ(e.polylines.size(), 1u);
  EXPECT_TRUE(e.polylines[0].closed);
  ASSERT_EQ(e.polylines[0].vertices.size(), 3u);
  // A bulge is the tangent of a quarter of the arc's included angle, so 1.0 is a half circle:
  // tan(180 / 4 degrees) = 1. It belongs to the segment that starts at this vertex.
  EXPECT_DOUBLE_EQ(e.polylines[0].vertices[1].bulge, 1.0);

  ASSERT_EQ(e.inserts.size(), 1u);
  // An insert refers to its block by name and keeps its own scale and angle; the block's contents
  // stay in the block, where the lookup below finds them.
  EXPECT_EQ(e.inserts[0].block, "BOLT");
  EXPECT_DOUBLE_EQ(e.inserts[0].scale.x, 2.0);
  EXPECT_DOUBLE_EQ(e.inserts[0].angle, 45.0);

  const dxf_block* bolt = drawing.find_block("BOLT");
  ASSERT_NE(bolt, nullptr);
  EXPECT_DOUBLE_EQ(bolt->base.y, 2.0);
  EXPECT_EQ(bolt->entities.circles.size(), 1u);
  // 2 lines, 1 arc, 1 circle, 1 text, 1 polyline and 1 insert make 7; the polyline counts once,
  // whatever its number of vertices.
  EXPECT_EQ(e.count(), 7u);  // the block's circle is not a drawing entity
}

// A carriage return left on the end of a value would spoil every comparison with a name such as
// SECTION, so a reader that splits at line feeds alone fails here before it reaches the polyline.
TEST(DxfReader, ReadsLightweightPolylinesAndCrLfLineEnds) {
  std::string text = entities_file(groups({{0, "LWPOLYLINE"},
                                           {8, "0"},
                                           {90, "3"},
                                           {70, "0"},
                                           {10, "0"},
                                           {20, "0"},
                                           {10, "5"},
                                           {20, "0"},
                                           {42, "0.5"},
                                           {10, "5"},
                                           {20, "5"}}));
  std::string crlf;
  // Only the line ends change: each line feed gains a carriage return before it, and the codes and
  // values stay byte for byte the same.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  dxf_drawing drawing;
  const dxf_read_result result = read_dxf_text(crlf, drawing);
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_EQ(drawing.entities.polylines.size(), 1u);
  const dxf_polyline& p = drawing.entities.polylines[0];
  EXPECT_FALSE(p.closed);
  // Each group 10 opens a new vertex, and the 42 between the second and the third adds to the
  // second without opening one. The result agrees with the count of 3 announced in group 90.
  ASSERT_EQ(p.vertices.size(), 3u);
  EXPECT_DOUBLE_EQ(p.vertices[2].point.y, 5.0);
}

TEST(DxfReader, RefusesMalformedFiles) {
  const std::string line = groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
  // A well-formed file that several cases damage. Taking 4 characters off its end removes "EOF"
  // and its line feed, which leaves the last group code without a value; cutting at "0\nEOF"
  // removes the whole last group instead.
  const std::string whole = entities_file(line);
  struct bad_case {
    const char* name;
    // Texts with a NUL byte are built with an explicit length, since a plain literal would end at
    // the NUL: the binary header is 18 letters and blanks, CR, LF, 0x1A and NUL, 22 bytes.
    std::string text;
    // Searched for inside the message, so the wording around it may change, but this part must
    // stay. The huge counts must be refused as counts: a file of a few lines cannot hold
    // 2000000000 vertices.
    const char* error_part;
  } cases[] = {
      {"empty", "", "empty"},
      {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), "binary"},
      {"no value after the last code", whole.substr(0, whole.size() - 4), "truncated"},
      {"cut off before EOF", whole.substr(0, whole.find("0\nEOF")), "EOF"},
      {"code is no number", "zero\nSECTION\n" + whole, "bad group code"},
      {"code out of range", "5000\nX\n" + whole, "bad group code"},
      {"no section", groups({{0, "LINE"}, {0, "EOF"}}), "SECTION"},
      {"line too long", entities_file(groups({{0, "TEXT"}, {1, std::string(5000, 'x')}})), "too long"},
      {"nul byte", entities_file(groups({{0, "TEXT"}, {1, std::string("a\0b", 3)}})), "not a text"},
      {"vertex count past the file", entities_file(groups({{0, "LWPOLYLINE"}, {90, "2000000000"}, {10, "0"}})),
       "count"},
      {"negative vertex count", entities_file(groups({{0, "LWPOLYLINE"}, {90, "-4"}})), "count"},
      {"spline knot count past the file", entities_file(groups({{0, "SPLINE"}, {72, "99999999"}})), "count"},
      {"insert of a missing block", entities_file(groups({{0, "INSERT"}, {8, "0"}, {2, "NOPE"}, {10, "0"}})),
       "undefined block"},
      {"dimension of a missing block", entities_file(groups({{0, "DIMENSION"}, {8, "0"}, {2, "*D9"}, {10, "0"}})),
       "undefined block"},
  };
  for (const bad_case& c : cases) {
    dxf_drawing drawing;
    // Filled beforehand so that the check below proves a failed read clears what the caller passed
    // in, and does not merely leave an untouched drawing empty.
    drawing.version = "stale";
    const dxf_read_result result = read_dxf_text(c.text, drawing);
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_NE(result.error.find(c.error_part), std::string::npos) << c.name << ": " << result.error;
    EXPECT_EQ(drawing.entities.count(), 0u) << c.name;
    EXPECT_TRUE(drawing.version.empty()) << c.name;
  }
}

// The reader holds only a window of the file: a NUL byte is found, with its line, wherever the window
// stands, also in the last line of a file without a final line feed.
TEST(DxfReader, NamesTheLineOfANulByteAnywhereInTheFile) {
  const std::string line = groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
  // From no entities to 40000 of them, so that the NUL lies at very different distances from the
  // start and the line count has to survive the window moving on.
  for (const std::size_t lines_before : {0u, 3000u, 21000u, 40000u}) {
    std::string text = groups({{0, "SECTION"}, {2, "ENTITIES"}});
    for (std::size_t i = 0; i < lines_before; ++i) text += line;
    // Counted from 1, two lines a group: the section opening takes 4 lines, each LINE has 6 groups
    // and so 12 lines, and the NUL is in the fourth line of the TEXT. With 3000 entities before it
    // that is 4 + 36000 + 4 = 36008.
    const std::size_t nul_line = 4 + lines_before * 12 + 4;  // the value line of the TEXT's group 1
    text += groups({{0, "TEXT"}, {1, std::string("a\0b", 3)}}) + groups({{0, "ENDSEC"}, {0, "EOF"}});
    for (const bool cut : {false, true}) {
      // Cut: the NUL line is the file's last, without a line feed.
      const std::string file = cut ? text.substr(0, text.find(std::string("a\0b", 3)) + 3) : text;
      dxf_drawing drawing;
      const dxf_read_result result = read_dxf_text(file, drawing);
      // Compared whole, since the line number is the point; the cut file must name the same line
      // as the full one, and not complain of a missing EOF first.
      EXPECT_EQ(result.error, "not a text file (line " + std::to_string(nul_line) + ")") << lines_before << cut;
    }
  }
}

TEST(DxfReader, ReadsPointsSolidsDimensionsAndTextDetails) {
  const std::string header = section(
      "HEADER",
      groups({{9, "$ACADVER"}, {1, "AC1009"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}, {9, "$LTSCALE"}, {40, "2.5"}}));
  // The dimension in the body names *D1, and a dimension of an undefined block is an error, so the
  // block has to be there for the read to succeed.
  const std::string blocks =
      section("BLOCKS", block("*D1", groups({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "0"}})));
  // In the TEXT the literal is split after \xdf because the following "e" is a hex digit and would
  // be taken into the escape. MLINE comes twice, with IMAGE between, to show how repeated skipped
  // kinds are listed.
  const std::string body = groups({{0, "POINT"}, {8, "0"}, {10, "1"}, {20, "2"}}) +
                           groups({{0, "SOLID"},
                                   {8, "0"},
                                   {62, "3"},
                                   {10, "0"},
                                   {20, "0"},
                                   {11, "4"},
                                   {21, "0"},
                                   {12, "0"},
                                   {22, "4"},
                                   {13, "4"},
                                   {23, "4"}}) +
                           groups({{0, "TRACE"},
                                   {8, "0"},
                                   {10, "0"},
                                   {20, "0"},
                                   {11, "1"},
                                   {21, "0"},
                                   {12, "0"},
                                   {22, "1"},
                                   {13, "1"},
                                   {23, "1"}}) +
                           groups({{0, "TEXT"},
                                   {8, "0"},
                                   {48, "0.5"},
                                   {10, "0"},
                                   {20, "0"},
                                   {40, "2"},
                                   {1,
                                    "Gr\xfc\xdf"
                                    "e \\U+2300"},
                                   {51, "15"},
                                   {71, "2"}}) +
                           groups({{0, "DIMENSION"},
                                   {8, "0"},
                                   {2, "*D1"},
                                   {10, "5"},
                                   {20, "0"},
                                   {70, "0"},
                                   {13, "0"},
                                   {23, "0"},
                                   {14, "5"},
                                   {24, "0"}}) +
                           groups({{0, "MLINE"}, {8, "0"}, {10, "0"}, {20, "0"}}) + groups({{0, "IMAGE"}, {8, "0"}}) +
                           groups({{0, "MLINE"}, {8, "0"}, {10, "0"}, {20, "0"}});
  dxf_drawing drawing;
  const std::string text = entities_file(body, header + blocks);
  std::istringstream stream(text);
  const dxf_read_result result = read_dxf_stream(stream, text.size(), drawing);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(drawing.code_page, "ANSI_1252");
  EXPECT_DOUBLE_EQ(drawing.line_type_scale, 2.5);
  const dxf_entities& e = drawing.entities;
  ASSERT_EQ(e.points.size(), 1u);
  EXPECT_DOUBLE_EQ(e.points[0].position.y, 2.0);
  // SOLID and TRACE share one list, in file order, and only the trace flag tells them apart.
  ASSERT_EQ(e.solids.size(), 2u);
  EXPECT_FALSE(e.solids[0].trace);
  EXPECT_TRUE(e.solids[1].trace);
  EXPECT_EQ(e.solids[0].color, 3);
  // Corners stay in the order of their groups 10 to 13, which zigzags: (0,0), (4,0), (0,4), (4,4).
  // A reader that swapped the last two to run round the outline would give 0 here.
  EXPECT_DOUBLE_EQ(e.solids[0].corners[3].x, 4.0);
  ASSERT_EQ(e.texts.size(), 1u);
  EXPECT_EQ(e.texts[0].text, "Gr\u00fc\u00dfe \u2300");  // code page 1252 and the \U+ escape decoded
  EXPECT_DOUBLE_EQ(e.texts[0].oblique, 15.0);
  EXPECT_EQ(e.texts[0].generation, 2);
  EXPECT_DOUBLE_EQ(e.texts[0].line_type_scale, 0.5);
  ASSERT_EQ(e.dimensions.size(), 1u);
  EXPECT_EQ(e.dimensions[0].block, "*D1");
  // Kinds the reader does not collect do not fail the read. Each is listed once, in order of first
  // appearance, so the second MLINE adds nothing.
  EXPECT_EQ(drawing.skipped, (std::vector<std::string>{"MLINE", "IMAGE"}));
}

TEST(DxfReader, KeepsUtf8TextsOfNewerFilesWhateverTheirCodePage) {
  // Up to AC1018 texts are in the header's code page; from AC1021 (2007) on they are UTF-8.
  struct version_case {
    const char* version;
    std::string text;  // as the file holds it
  } cases[] = {
      {"AC1018",
       "Gr\xfc\xdf"
       "e"},
      {"AC1021", "Gr\u00fc\u00dfe"},
      {"AC1027", "Gr\u00fc\u00dfe"},
  };
  for (const version_case& c : cases) {
    // Every case declares ANSI_1252, so only the version can decide the decoding. Reading the
    // UTF-8 bytes of the newer files by that code page would turn each of the two accented letters
    // into two characters.
    const std::string header =
        section("HEADER", groups({{9, "$ACADVER"}, {1, c.version}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}}));
    dxf_drawing drawing;
    const dxf_read_result result = read_dxf_text(
        entities_file(groups({{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, c.text}}), header), drawing);
    ASSERT_TRUE(result.ok) << c.version << ": " << result.error;
    EXPECT_EQ(drawing.entities.texts.at(0).text, "Gr\u00fc\u00dfe") << c.version;
  }
}

TEST(DxfReader, ReportsAMissingFile) {
  qn_test::scoped_tmpdir tmp;
  dxf_drawing drawing;
  const dxf_read_result result = read_dxf_file(tmp.path() / "none.dxf", drawing);
  EXPECT_FALSE(result.ok);
  // The message has to name the file that could not be read, so that a caller can show it as it
  // is.
  EXPECT_NE(result.error.find("none.dxf"), std::string::npos);
}

}  // namespace
}  // namespace qndxf
