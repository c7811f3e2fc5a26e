// SAT codec: demo solids written and read back keep volume, faces and validity; malformed and
// unsupported files end in a message that names the fault.
#include "outside/solid_modeller/sat_codec.h"

#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/demo_solids.h"

namespace {

// How many records of each type a SAT text holds.
std::map<std::string, int> record_types(const std::string& text) {
  // Counts by the first word of each line that ends in " #", so "body $-1 -1 ... #" adds one to
  // "body". Header lines and the end mark lack that ending and are left out. A record spread over
  // several lines would be counted under the first word of its last line, so this relies on one
  // record a line.
  std::map<std::string, int> counts;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.ends_with(" #")) ++counts[line.substr(0, line.find(' '))];
  return counts;
}

// Each demo solid goes through write, read and write again. The first pass is judged by geometry,
// the second by comparing record counts per type, so the two texts may differ in digits or record
// order and still pass.
TEST(SatCodec, DemoSolidsRoundTripWithVolumeFacesAndValidity) {
  for (const qn_test::demo_solid& demo : qn_test::demo_solids()) {
    SCOPED_TRACE(demo.name);
    const sat::write_result written = sat::write_sat({demo.shape}, "demo", 1.0);
    ASSERT_TRUE(written.ok) << written.error;
    const sat::read_result read = sat::read_sat(written.text);
    ASSERT_TRUE(read.ok) << read.error << "\n" << written.text;
    ASSERT_EQ(read.bodies.size(), 1u);
    const double expected = qn_test::volume_of(demo.shape);
    // The tolerance is a thousandth of the expected volume, so it grows with the solid instead of
    // being one fixed amount for large and small ones.
    EXPECT_NEAR(qn_test::volume_of(read.bodies[0]), expected, expected * 1e-3);
    EXPECT_EQ(qn_test::face_count(read.bodies[0]), qn_test::face_count(demo.shape));
    EXPECT_TRUE(BRepCheck_Analyzer(read.bodies[0]).IsValid());
    EXPECT_EQ(read.head.product_id, "demo");
    // A second round gives the same records: nothing is lost or added on the way.
    const sat::write_result again = sat::write_sat(read.bodies, "demo", 1.0);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(record_types(again.text), record_types(written.text));
  }
}

TEST(SatCodec, UnitsScaleTheBodyToMillimetres) {
  // The last argument is the length of one model unit in millimetres. A 1 x 2 x 3 box at 10 mm a
  // unit measures 10 x 20 x 30 mm once read, hence 6000 and not 6.
  const sat::write_result written = sat::write_sat({BRepPrimAPI_MakeBox(1, 2, 3).Shape()}, "", 10.0);
  ASSERT_TRUE(written.ok);
  const sat::read_result read = sat::read_sat(written.text);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_NEAR(qn_test::volume_of(read.bodies[0]), 6000.0, 1e-6);
}

// A block's SAT text with the first match of a pattern replaced, for the malformed cases.
std::string block_text() { return sat::write_sat({BRepPrimAPI_MakeBox(10, 10, 10).Shape()}, "t", 1.0).text; }

// Only the first match is replaced. A pattern that matches nothing gives back the intact block, so
// a malformed case whose pattern has gone stale shows up as a file that was read without error.
std::string block_with(const std::string& pattern, const std::string& replacement) {
  // A dollar sign is special in a regex replacement, and SAT references are full of them. Each one
  // is doubled here, the four in the format standing for two, and the second replacement turns the
  // pair back into one: "$-1" becomes "$$-1" and ends as "$-1".
  const std::string literal = std::regex_replace(replacement, std::regex("\\$"), "$$$$");
  return std::regex_replace(block_text(), std::regex(pattern), literal, std::regex_constants::format_first_only);
}

TEST(SatCodec, RefusesMalformedAndUnsupportedFilesWithAMessage) {
  // A well-formed three-line header. Cases that append their own records to it get past the
  // header, so the fault found is the one in the record.
  const std::string header = "700 0 1 0\n1 t 8 ACIS 7.0 1 d\n1 1e-06 1e-10\n";
  struct malformed_case {
    const char* name;
    std::string text;
    const char* message;
    bool unsupported;
  };
  // Kept once for the cases that cut the text short; block_with writes its own block for each
  // replacement.
  const std::string block = block_text();
  auto repeated = [](const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  // The message is a fragment looked for within the error, not the whole text. The flag parts
  // files in a form the reader does not handle (true) from broken ones (false). The binary case
  // passes its length, 15 letters and 3 zero bytes, because a plain C string would end at the
  // first zero.
  const malformed_case cases[] = {
      {"empty", "", "empty file", false},
      {"blank", "  \n\n", "empty file", false},
      {"garbage", "hello world, this is not a model", "bad version number", false},
      {"truncated in the header", "700 0 1 0\n12 abc", "past the end", false},
      {"truncated in a record", block.substr(0, block.size() / 2), "truncated", false},
      {"truncated before the end mark", block.substr(0, block.find("End-of-ACIS-data")), "end mark", false},
      {"reference out of range", block_with("body \\$-1 -1 \\$1", "body $-1 -1 $99999"), "out of range", false},
      {"reference to the wrong type", block_with("body \\$-1 -1 \\$1", "body $-1 -1 $2"), "where a lump belongs",
       false},
      {"looping face chain", block_with("face \\$-1 -1 \\$-1", "face $-1 -1 $3"), "looping chain", false},
      {"open coedge ring", block_with("coedge \\$-1 -1 \\$[0-9]+", "coedge $-1 -1 $-1"), "open", false},
      {"huge record count", "700 2147483647 1 0\n1 t 1 a 1 d\n1 1e-06 1e-10\nbody", "record count", false},
      {"huge string length", "700 0 1 0\n99999999999 t", "bad string length", false},
      {"deep nesting", header + "x-attrib " + repeated("{ ", 100) + " #\nEnd-of-ACIS-data\n", "nesting", false},
      {"infinite number", block_with("point \\$-1 -1 [^#]*", "point $-1 -1 0 inf 0 "), "bad number", false},
      {"number overflowing", block_with("point \\$-1 -1 [^#]*", "point $-1 -1 0 1e999 0 "), "bad number", false},
      {"zero direction", block_with("0 0 1 1 0 0 forward_v", "0 0 0 1 0 0 forward_v"), "zero normal", false},
      {"zero radius", header + "sphere-surface $-1 -1 0 0 0 0 1 0 0 0 0 1 forward_v I I I I #\nEnd-of-ACIS-data\n",
       "not above 0", false},
      {"no body", header + "point $-1 -1 0 0 0 #\nEnd-of-ACIS-data\n", "no body", false},
      {"B-spline surface", header + "spline-surface $-1 -1 forward { exactsur 3 } #\nEnd-of-ACIS-data\n", "B-spline",
       true},
      {"B-spline curve", header + "intcurve-curve $-1 -1 forward { exactcur } #\nEnd-of-ACIS-data\n", "B-spline", true},
      {"newer version", "21800 0 1 0\n1 t 1 a 1 d\n1 1e-06 1e-10\n", "version 21800", true},
      {"older version", "400 0 1 0\n1 t 1 a 1 d\n1 1e-06 1e-10\n", "version 400", true},
      {"binary form", std::string("ACIS BinaryFile\0\0\0", 18), "binary", true},
  };
  for (const malformed_case& c : cases) {
    SCOPED_TRACE(c.name);
    const sat::read_result read = sat::read_sat(c.text);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.error.find(c.message), std::string::npos) << read.error;
    EXPECT_EQ(read.unsupported, c.unsupported) << read.error;
  }
}

// A SAT cone whose cosine is negative has its normal towards the axis; its face's sense then says reversed
// to keep the solid's outside. The same truncated cone written both ways reads as the same solid with its
// conical face pointing outward.
TEST(SatCodec, AConeWithANegativeCosineIsReadWithItsFaceOutward) {
  // Radius 20 at the base and 10 at the top, 30 high: a truncated cone, so the solid has one
  // conical face between two flat ones.
  const std::string text = sat::write_sat({BRepPrimAPI_MakeCone(20, 10, 30).Shape()}, "cone", 1.0).text;
  // Records in order after the three header lines, one a line.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GT(lines.size(), 3u);
  // References count records from 0, so a record's number is its line index less these three
  // header lines. It also leaves index 0 free to mean that no cone was found.
  const std::size_t first = 3;
  std::size_t cone = 0;
  for (std::size_t i = first; i < lines.size(); ++i)
    if (lines[i].rfind("cone-surface ", 0) == 0) cone = i;
  ASSERT_NE(cone, 0u) << text;
  // cone-surface $-1 -1 origin(3) axis(3) major(3) ratio I I sine cosine radius sense I I I I #
  std::vector<std::string> fields;
  std::istringstream words(lines[cone]);
  for (std::string w; words >> w;) fields.push_back(w);
  // By the layout above, sine is field 15, cosine 16 and radius 17, so at least 18 fields must be
  // there before they are indexed.
  ASSERT_GE(fields.size(), 18u) << lines[cone];
  // The cosine has to start out positive, or turning its sign would not produce the negative case
  // under test.
  ASSERT_GT(std::stod(fields[16]), 0) << lines[cone];
  // Both signs turned, digits kept: the same half angle, the normal towards the axis.
  for (std::string* number : {&fields[15], &fields[16]})
    *number = number->front() == '-' ? number->substr(1) : "-" + *number;
  std::string flipped_cone;
  for (const std::string& w : fields) flipped_cone += (flipped_cone.empty() ? "" : " ") + w;
  lines[cone] = flipped_cone;
  // The blanks on both sides keep a reference to record 1 from matching inside one to record 12. A
  // cone on line index 9 is looked for as " $6 ".
  const std::string surface_ref = " $" + std::to_string(cone - first) + " ";
  int faces_turned = 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    std::string& line = lines[i];
    const std::size_t at = line.rfind("face ", 0) == 0 ? line.find(surface_ref) : std::string::npos;
    if (at == std::string::npos) continue;
    // The sense is the word right after the surface reference. It has to turn together with the
    // cone's signs, since turning only one of them would describe a solid whose conical face
    // points inward.
    const std::size_t sense = line.find_first_not_of(' ', at + surface_ref.size());
    if (line.compare(sense, 7, "forward") == 0)
      line.replace(sense, 7, "reversed");
    else if (line.compare(sense, 8, "reversed") == 0)
      line.replace(sense, 8, "forward");
    ++faces_turned;
  }
  // Exactly one face may lie on the cone. With none turned the text would contradict itself, and
  // the checks below would be judging another solid.
  ASSERT_EQ(faces_turned, 1) << text;
  std::string changed;
  for (const std::string& line : lines) changed += line + "\n";

  const sat::read_result read = sat::read_sat(changed);
  ASSERT_TRUE(read.ok) << read.error << "\n" << changed;
  ASSERT_EQ(read.bodies.size(), 1u);
  // Volume of a truncated cone, pi * h / 3 * (R*R + R*r + r*r): here pi * 10 * 700, about 21991.
  const double volume = std::numbers::pi * 30 / 3 * (20 * 20 + 20 * 10 + 10 * 10);
  EXPECT_NEAR(qn_test::volume_of(read.bodies[0]), volume, volume * 1e-3);
  EXPECT_TRUE(BRepCheck_Analyzer(read.bodies[0]).IsValid());
  // The conical face's normal halfway up points away from the axis (z), whatever the face's parameters.
  int cones = 0;
  for (TopExp_Explorer faces(read.bodies[0], TopAbs_FACE); faces.More(); faces.Next()) {
    const TopoDS_Face& face = TopoDS::Face(faces.Current());
    BRepAdaptor_Surface surface(face);
    if (surface.GetType() != GeomAbs_Cone) continue;
    ++cones;
    // The middle of the face's own parameter range lies inside the face and off its edges,
    // wherever the reader placed the seam or the origin of the parameters.
    const double u = (surface.FirstUParameter() + surface.LastUParameter()) / 2;
    const double v = (surface.FirstVParameter() + surface.LastVParameter()) / 2;
    BRepLProp_SLProps props(surface, u, v, 1, 1e-9);
    ASSERT_TRUE(props.IsNormalDefined());
    gp_Dir normal = props.Normal();
    // The adaptor gives the normal of the underlying surface and takes no account of the face's
    // orientation, so a reversed face needs it turned to get the side that faces out of the solid.
    if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
    const gp_Pnt p = props.Value();
    // The height is dropped, which leaves the direction straight away from the z axis. The cone's
    // normal also leans along z, but that part adds nothing to the product, so its sign tells
    // outward from inward.
    const gp_Vec outward(p.X(), p.Y(), 0);
    EXPECT_GT(gp_Vec(normal).Dot(outward), 0) << "normal at (" << p.X() << ", " << p.Y() << ", " << p.Z() << ")";
  }
  // Without this count the loop would pass on a body that had no conical face at all.
  EXPECT_EQ(cones, 1);
}

TEST(SatCodec, SkipsAttributeRecordsAndReadsSequenceNumbers) {
  // Puts a sequence number in front of the body record, so its type is no longer the first word on
  // the line.
  std::string text = block_with("body \\$-1 -1", "-0 body $-1 -1");
  // Inserted just before the end mark, the attribute comes after all other records and shifts no
  // reference. Its string "a # b" is announced as 5 characters long and holds a "#", so a reader
  // that ended the record at the first "#" would take the rest for a new one.
  text = text.replace(text.find("End-of-ACIS-data"), 0, "name_attrib-gen-attrib $-1 -1 $-1 $-1 $0 @5 a # b #\n");
  const sat::read_result read = sat::read_sat(text);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_NEAR(qn_test::volume_of(read.bodies[0]), 1000.0, 1e-6);
}

}  // namespace
