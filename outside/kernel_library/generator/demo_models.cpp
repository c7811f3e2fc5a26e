// The demo catalogue's models: shafts, flanges, brackets, bolts and bearings, one part document per
// article family with its value table (one line per article, selected by the catalogue's parameters).
#include "outside/kernel_library/generator/demo_models.h"

#include <cairo.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "outside/kernel_library/generator/document_builder.h"

namespace qnlab::demo {

namespace {

using assignments = std::vector<std::pair<std::u16string, std::u16string>>;

// The bill of materials finds the order number by this identifier; the other internal parameters
// (description, length, quantity, tmpnr, parent, isleaf) by their names.
constexpr const char16_t* order_number_id = u"u42e403df_2548_4d0c_853c_27043f1ce463";
// Steel in kg per mm³.
constexpr const char16_t* steel = u"0.00000785";

// A value-table column: its variable, the captions of its question, whether its values are texts, and
// its question text when that is not the variable's name.
struct column {
  column(std::u16string variable, caption captions = {}, bool texts = false, std::u16string asked = {})
      : name(std::move(variable)), question(std::move(captions)), text(texts), question_text(std::move(asked)) {}
  std::u16string name;
  caption question;
  bool text = false;
  std::u16string question_text;
};

class model_writer {
 public:
  explicit model_writer(std::filesystem::path cad) : folder(std::move(cad)) {}

  void save(document_builder& builder, const std::u16string& file) {
    const auto path = folder / std::filesystem::path(file);
    if (!builder.save(path)) {
      std::fprintf(stderr, "make_models: cannot write %s\n", path.c_str());
      failed = true;
    }
  }

  const std::filesystem::path folder;
  bool failed = false;
};

// The variables of a value-table document, the selector first; the question text is the variable's
// name (so answers name their questions), its captions are the translations.
void table_columns(document_builder& table, const std::vector<column>& columns) {
  for (const column& item : columns) {
    table.variable(item.name, item.text ? u"\"\"" : u"0", false,
                   item.question_text.empty() ? item.name : item.question_text, item.question);
  }
}

// A value-table document of the columns and lines given.
void write_table(model_writer& out, const std::u16string& file, const std::vector<column>& columns,
                 const std::vector<std::vector<cell>>& lines) {
  document_builder table(4);
  table_columns(table, columns);
  for (const auto& cells : lines) table.line(cells);
  out.save(table, file);
}

// A part document on its value table: one variable per column (their values come from the line and
// the answers) and the switches the library reads.
void part_start(document_builder& part, const std::u16string& table_file, const std::vector<column>& columns) {
  for (const column& item : columns) part.variable(item.name, item.text ? u"\"\"" : u"0", true);
  part.variable(u"DimSketch", u"1");
  part.variable(u"SaveConfig", u"1");
  part.variable(u"Details", u"1");
  part.use_value_table(part.insert(u"table", 3, table_file));
}

// Order number and description open a product's attributes, weight and quantity close it: the bill of
// materials closes a part at its quantity.
void first_attributes(document_builder& part, const caption& description) {
  part.attribute(u"ORDERNO", u"=ORDERNO", order_number_id);
  part.attribute(u"DESCRIPTION", u"\"" + description.english + u"\"", {}, -1, description);
}

void last_attributes(document_builder& part, const std::u16string& weight) {
  part.attribute(u"WEIGHT", u"=" + weight, {}, 3);
  part.attribute(u"QUANTITY", u"1");
}

// A feature drawn by its entity, with an optional placement.
void feature(document_builder& part, const std::u16string& name, const assignments& assigned, int32_t material,
             const std::u16string& condition = {}, int32_t placement = -1) {
  part.entity(name, part.feature_insert(name, assigned, material), condition, placement);
}

// ---- shafts ----

void shaft_plain(model_writer& out) {
  const std::vector<column> columns = {
      {u"D", {u"Diameter", u"Durchmesser"}}, {u"ORDERNO", {}, true}, {u"L", {u"Length", u"L\u00e4nge"}}};
  write_table(out, u"shaft_plain.qnv", columns,
              {{number_cell(20), text_cell(u"W-1020"), range_cell(50, 500, 3000)},
               {number_cell(25), text_cell(u"W-1025"), range_cell(50, 500, 3000)}});

  document_builder part(1);
  part_start(part, u"shaft_plain.qnv", columns);
  const int32_t metal = part.material(u"steel", 170, 170, 180);
  feature(part, u"body", {{u"Feature", u"\"cylinder\""}, {u"d", u"=D"}, {u"h", u"=L"}}, metal);
  first_attributes(part, {u"Plain shaft", u"Glatte Welle"});
  part.attribute(u"LENGTH", u"=L");
  last_attributes(part, std::u16string(steel) + u"*pi()/4*sqr(D)*L");
  out.save(part, u"shaft_plain.qn3");
}

void shaft_stepped(model_writer& out) {
  const std::vector<column> columns = {{u"D1", {u"Diameter D1", u"Durchmesser D1"}},
                                       {u"ORDERNO", {}, true},
                                       {u"D2", {u"Diameter D2", u"Durchmesser D2"}},
                                       {u"L", {u"Length", u"L\u00e4nge"}}};
  write_table(out, u"shaft_stepped.qnv", columns,
              {{number_cell(30), text_cell(u"W-2030"), range_cell(5, 25, 30), range_cell(100, 400, 3000)},
               {number_cell(35), text_cell(u"W-2035"), range_cell(5, 30, 35), range_cell(100, 400, 3000)}});

  document_builder part(1);
  part_start(part, u"shaft_stepped.qnv", columns);
  const int32_t metal = part.material(u"steel", 170, 170, 180);
  feature(part, u"collar", {{u"Feature", u"\"cylinder\""}, {u"d", u"=D1"}, {u"h", u"=L/2"}}, metal);
  feature(part, u"journal", {{u"Feature", u"\"cylinder\""}, {u"d", u"=D2"}, {u"h", u"=L/2"}}, metal, {},
          part.transformation(u"0", u"0", u"=L/2"));
  first_attributes(part, {u"Stepped shaft", u"Abgesetzte Welle"});
  part.attribute(u"LENGTH", u"=L");
  last_attributes(part, std::u16string(steel) + u"*pi()/4*(sqr(D1)+sqr(D2))*L/2");
  out.save(part, u"shaft_stepped.qn3");
}

// ---- flange: a nested table for the pressure rating and a face choice with pictures ----

// A small picture of a flange's section: the disc, the neck and, for a raised face, the face ring.
bool face_picture(const std::filesystem::path& path, bool raised) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 96, 96);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.45, 0.47, 0.55);
  for (const double side : {-1.0, 1.0}) {
    const double x = 48 + side * 24;
    cairo_rectangle(cr, side < 0 ? 8 : x, 40, 40 - 24, 16);  // disc beside the bore
    cairo_rectangle(cr, side < 0 ? 30 : 56, 16, 10, 24);     // neck
    if (raised) cairo_rectangle(cr, side < 0 ? 24 : 56, 56, 16, 4);
  }
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 8, raised ? 62 : 58);
  cairo_line_to(cr, 88, raised ? 62 : 58);
  cairo_stroke(cr);
  cairo_destroy(cr);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

void flange(model_writer& out) {
  std::error_code error;
  std::filesystem::create_directories(out.folder / "pictures", error);
  for (const auto& [file, raised] : {std::pair{"flange_rf.png", true}, std::pair{"flange_ff.png", false}}) {
    if (!face_picture(out.folder / "pictures" / file, raised)) {
      std::fprintf(stderr, "make_models: cannot write picture %s\n", file);
      out.failed = true;
    }
  }
  // The pictures of the face choice: one input field per face, listing its picture.
  document_builder pictures(6);
  pictures.input_field(u"RF", pictures.insert(u"raised", 9, u"pictures/flange_rf.png"));
  pictures.input_field(u"FF", pictures.insert(u"flat", 9, u"pictures/flange_ff.png"));
  out.save(pictures, u"flange_face.qni");

  document_builder faces(4);
  table_columns(faces, {{u"FACE", {u"Face", u"Form"}, true}});
  const int32_t raised_pictures = faces.insert(u"raised", 6, u"flange_face.qni", u"RF");
  const int32_t flat_pictures = faces.insert(u"flat", 6, u"flange_face.qni", u"FF");
  cell raised = text_cell(u"RF", {u"Raised face", u"Dichtleiste"});
  raised.input_fields = raised_pictures;
  cell flat = text_cell(u"FF", {u"Flat face", u"Glatte Dichtfl\u00e4che"});
  flat.input_fields = flat_pictures;
  faces.line({raised});
  faces.line({flat});
  out.save(faces, u"flange_face.qnv");

  document_builder ratings(4);
  table_columns(ratings, {{u"PN", {u"Pressure rating", u"Druckstufe"}, true}});
  ratings.line({text_cell(u"16")});
  ratings.line({text_cell(u"40")});
  out.save(ratings, u"flange_pn.qnv");

  // DN chooses the line; PN comes from its own table; "==" and a heading open the face group.
  const std::vector<column> columns = {{u"DN", {u"Nominal size", u"Nennweite"}},
                                       {u"ORDERNO", {}, true},
                                       {u"D", {}},
                                       {u"k", {}},
                                       {u"d2", {}},
                                       {u"n", {}},
                                       {u"b", {}},
                                       {u"d1", {}},
                                       {u"h1", {}},
                                       {u"l", {}},
                                       {u"rf", {}},
                                       {u"PN", {u"Pressure rating", u"Druckstufe"}, true},
                                       {u"MARK", {}, true, u"=="},
                                       {u"FACEHEAD", {u"Sealing face", u"Dichtfl\u00e4che"}, true, u"Sealing face"},
                                       {u"FACE", {u"Face", u"Form"}, true}};
  document_builder table(4);
  table_columns(table, columns);
  const int32_t rating_table = table.insert(u"pn", 3, u"flange_pn.qnv");
  const int32_t face_table = table.insert(u"face", 3, u"flange_face.qnv");
  auto nested = [](int32_t insert) {
    cell out;
    out.type = 2;
    out.value_table = insert;
    return out;
  };
  cell mark = text_cell(u"==");
  mark.type = 3;
  cell heading = text_cell(u"Sealing face", {u"Sealing face", u"Dichtfl\u00e4che"});
  heading.type = 4;
  // DN, ORDERNO, D, k, d2, n, b, d1, h1, l, rf
  const std::vector<std::pair<std::u16string, std::vector<double>>> sizes = {
      {u"F-3050", {50, 165, 125, 18, 4, 20, 55, 75, 45, 102}},
      {u"F-3080", {80, 200, 160, 18, 8, 20, 90, 105, 50, 138}}};
  for (const auto& [order_number, values] : sizes) {
    std::vector<cell> cells{number_cell(values[0]), text_cell(order_number)};
    for (size_t i = 1; i < values.size(); ++i) cells.push_back(number_cell(values[i]));
    cells.push_back(nested(rating_table));
    cells.push_back(mark);
    cells.push_back(heading);
    cells.push_back(nested(face_table));
    table.line(cells);
  }
  out.save(table, u"flange.qnv");

  document_builder part(1);
  part_start(part, u"flange.qnv", columns);
  // A higher pressure rating takes a thicker disc: PN 40 adds 4 mm to the table's thickness for PN 16.
  part.variable(u"bt", u"=b+4*strcmp(PN,\"40\")");
  const int32_t metal = part.material(u"steel", 150, 155, 170);
  feature(part, u"disc", {{u"Feature", u"\"cylinder\""}, {u"d", u"=D"}, {u"h", u"=bt"}}, metal);
  feature(part, u"bore",
          {{u"Feature", u"\"hole\""},
           {u"d", u"=d1"},
           {u"n", u"1"},
           {u"x", u"0"},
           {u"y", u"0"},
           {u"px", u"0"},
           {u"py", u"0"}},
          metal);
  feature(part, u"bolts",
          {{u"Feature", u"\"holecircle\""},
           {u"d", u"=d2"},
           {u"r", u"=k/2"},
           {u"n", u"=n"},
           {u"a", u"0"},
           {u"x", u"0"},
           {u"y", u"0"}},
          metal);
  feature(part, u"neck", {{u"Feature", u"\"tube\""}, {u"d", u"=h1"}, {u"di", u"=d1"}, {u"h", u"=l"}}, metal, {},
          part.transformation(u"0", u"0", u"=bt"));
  feature(part, u"face", {{u"Feature", u"\"tube\""}, {u"d", u"=rf"}, {u"di", u"=d1"}, {u"h", u"2"}}, metal,
          u"strcmp(FACE,\"RF\")", part.transformation(u"0", u"0", u"-2"));
  first_attributes(part, {u"Weld-neck flange", u"Vorschwei\u00dfflansch"});
  last_attributes(part, std::u16string(steel) + u"*pi()/4*((sqr(D)-sqr(d1)-n*sqr(d2))*bt+(sqr(h1)-sqr(d1))*l)");
  out.save(part, u"flange.qn3");
}

// ---- bracket: two plates at a right angle, each with a row of two holes ----

void bracket(model_writer& out) {
  const std::vector<column> columns = {{u"A", {u"Leg length", u"Schenkell\u00e4nge"}},
                                       {u"ORDERNO", {}, true},
                                       {u"B", {u"Width", u"Breite"}},
                                       {u"T", {u"Thickness", u"Dicke"}},
                                       {u"hd", {}}};
  write_table(
      out, u"bracket.qnv", columns,
      {{number_cell(40), text_cell(u"B-4040"), range_cell(30, 40, 200), range_cell(3, 5, 10), number_cell(11)},
       {number_cell(60), text_cell(u"B-4060"), range_cell(40, 80, 200), range_cell(4, 6, 12), number_cell(13)}});

  document_builder part(1);
  part_start(part, u"bracket.qnv", columns);
  const int32_t metal = part.material(u"galvanised", 190, 195, 200);
  const assignments row = {{u"Feature", u"\"hole\""}, {u"d", u"=hd"}, {u"y", u"=-B/4"}, {u"n", u"2"}, {u"px", u"0"},
                           {u"py", u"=B/2"}};
  auto holes_at = [&](const char16_t* x) {
    assignments holes = row;
    holes.emplace_back(u"x", x);
    return holes;
  };
  feature(part, u"base", {{u"Feature", u"\"box\""}, {u"dx", u"=A"}, {u"dy", u"=B"}, {u"h", u"=T"}, {u"r", u"0"}},
          metal);
  feature(part, u"base_holes", holes_at(u"=A/4"), metal);
  // The upright stands on the base's edge: turned about Y, its thickness runs along X. Its holes share its
  // placement, so that they are drilled in its own plane.
  const int32_t upright = part.transformation(u"=-A/2", u"0", u"=T+(A-T)/2", u"0", u"90");
  feature(part, u"upright", {{u"Feature", u"\"box\""}, {u"dx", u"=A-T"}, {u"dy", u"=B"}, {u"h", u"=T"}, {u"r", u"0"}},
          metal, {}, upright);
  feature(part, u"upright_holes", holes_at(u"0"), metal, {}, upright);
  first_attributes(part, {u"Angle bracket", u"Winkel"});
  last_attributes(part, std::u16string(steel) + u"*((A+A-T)*B*T-4*pi()/4*sqr(hd)*T)");
  out.save(part, u"bracket.qn3");
}

// ---- hexagon bolt: head and shank; the thread end only at detail level 2 and above ----

void hex_bolt(model_writer& out) {
  const std::vector<column> columns = {{u"M", {u"Thread", u"Gewinde"}},
                                       {u"ORDERNO", {}, true},
                                       {u"L", {u"Length", u"L\u00e4nge"}},
                                       {u"s", {}},
                                       {u"k", {}}};
  write_table(out, u"hex_bolt.qnv", columns,
              {{number_cell(8), text_cell(u"S-5008"), range_cell(10, 40, 200), number_cell(13), number_cell(5.3)},
               {number_cell(10), text_cell(u"S-5010"), range_cell(10, 50, 200), number_cell(16), number_cell(6.4)},
               {number_cell(12), text_cell(u"S-5012"), range_cell(10, 60, 200), number_cell(18), number_cell(7.5)}});

  document_builder part(1);
  part_start(part, u"hex_bolt.qnv", columns);
  const int32_t metal = part.material(u"zinc plated", 200, 200, 190);
  feature(part, u"head", {{u"Feature", u"\"polygon\""}, {u"n", u"6"}, {u"s", u"=s"}, {u"h", u"=k"}}, metal);
  feature(part, u"shank", {{u"Feature", u"\"cylinder\""}, {u"d", u"=M"}, {u"h", u"=L"}}, metal, {},
          part.transformation(u"0", u"0", u"=k"));
  feature(part, u"thread_end", {{u"Feature", u"\"cylinder\""}, {u"d", u"=M*0.8"}, {u"h", u"1"}}, metal, u"Details>=2",
          part.transformation(u"0", u"0", u"=k+L"));
  first_attributes(part, {u"Hexagon bolt", u"Sechskantschraube"});
  part.attribute(u"LENGTH", u"=L");
  last_attributes(part, std::u16string(steel) + u"*(sqrt(3)/2*sqr(s)*k+pi()/4*sqr(M)*L)");
  out.save(part, u"hex_bolt.qn3");
}

// ---- bearings: rings; the pillow block UCP205 is a housing holding a bearing sub-product ----

// The two rings of a bearing of bore d, outside diameter D and width B.
void rings(document_builder& part, int32_t metal, const std::u16string& condition) {
  feature(part, u"outer_ring", {{u"Feature", u"\"tube\""}, {u"d", u"=D"}, {u"di", u"=D-(D-d)/2"}, {u"h", u"=B"}}, metal,
          condition);
  feature(part, u"inner_ring", {{u"Feature", u"\"tube\""}, {u"d", u"=d+(D-d)/2"}, {u"di", u"=d"}, {u"h", u"=B"}}, metal,
          condition);
}

constexpr const char16_t* ring_weight = u"*pi()/4*(sqr(D)-sqr(D-(D-d)/2)+sqr(d+(D-d)/2)-sqr(d))*B";

// The group tree: each product names its node (TMPNR) and its parent's; is-leaf closes the node.
void tree_attributes(document_builder& part, const std::u16string& leaf) {
  part.attribute(u"TMPNR", u"=TMPNR");
  part.attribute(u"PARENT", u"=PARENT");
  part.attribute(u"ISLEAF", leaf);
}

void bearing(model_writer& out) {
  // The sub-product of the pillow block: a bearing whose sizes, order number and node the block assigns.
  document_builder insert(1);
  const std::pair<const char16_t*, const char16_t*> assigned[] = {
      {u"d", u"25"}, {u"D", u"52"}, {u"B", u"15"}, {u"ORDERNO", u"\"L-6205\""}, {u"TMPNR", u"2"}, {u"PARENT", u"1"}};
  for (const auto& [name, value] : assigned) insert.variable(name, value, true);
  rings(insert, insert.material(u"bearing steel", 120, 125, 135), {});
  first_attributes(insert, {u"Insert bearing", u"Einsatzlager"});
  last_attributes(insert, std::u16string(steel) + ring_weight);
  tree_attributes(insert, u"1");
  out.save(insert, u"bearing_insert.qn3");

  const std::vector<column> columns = {{u"TYPE", {u"Bearing", u"Lager"}, true},
                                       {u"ORDERNO", {}, true},
                                       {u"d", {}},
                                       {u"D", {}},
                                       {u"B", {}},
                                       {u"housing", {}}};
  write_table(
      out, u"bearing.qnv", columns,
      {{text_cell(u"6204"), text_cell(u"L-6204"), number_cell(20), number_cell(47), number_cell(14), number_cell(0)},
       {text_cell(u"6205"), text_cell(u"L-6205"), number_cell(25), number_cell(52), number_cell(15), number_cell(0)},
       {text_cell(u"UCP205"), text_cell(u"L-3020"), number_cell(25), number_cell(52), number_cell(15),
        number_cell(1)}});

  document_builder part(1);
  part_start(part, u"bearing.qnv", columns);
  part.variable(u"TMPNR", u"1", true);
  part.variable(u"PARENT", u"0", true);
  const int32_t metal = part.material(u"bearing steel", 120, 125, 135);
  const int32_t cast = part.material(u"cast iron", 70, 80, 95);
  rings(part, metal, u"housing==0");
  // The housing: a foot with two bolt holes and a ring around the bearing, whose axis runs along Y.
  feature(part, u"foot", {{u"Feature", u"\"box\""}, {u"dx", u"140"}, {u"dy", u"38"}, {u"h", u"15"}, {u"r", u"0"}}, cast,
          u"housing==1");
  feature(part, u"foot_holes",
          {{u"Feature", u"\"hole\""},
           {u"d", u"14"},
           {u"x", u"-52"},
           {u"y", u"0"},
           {u"n", u"2"},
           {u"px", u"104"},
           {u"py", u"0"}},
          cast, u"housing==1");
  feature(part, u"ring", {{u"Feature", u"\"tube\""}, {u"d", u"=D+20"}, {u"di", u"=D"}, {u"h", u"38"}}, cast,
          u"housing==1", part.transformation(u"0", u"19", u"=15+(D+20)/2", u"90"));
  const int32_t held = part.insert(u"bearing", 1, u"bearing_insert.qn3");
  part.assign_to(held, part.assignment_set(u"bearing", {{u"d", u"=d"},
                                                        {u"D", u"=D"},
                                                        {u"B", u"=B"},
                                                        {u"ORDERNO", u"\"L-6205\""},
                                                        {u"TMPNR", u"2"},
                                                        {u"PARENT", u"=TMPNR"}}));
  part.entity(u"bearing", held, u"housing==1", part.transformation(u"0", u"=B/2", u"=15+(D+20)/2", u"90"));
  first_attributes(part, {u"Bearing", u"Lager"});
  last_attributes(part, u"ifelse(housing==1," + std::u16string(u"0.0000072") +
                            u"*(140*38*15-2*pi()/4*sqr(14)*15+pi()/4*(sqr(D+20)-sqr(D))*38)," + steel + ring_weight +
                            u")");
  tree_attributes(part, u"=1-housing");
  out.save(part, u"bearing.qn3");
}

}  // namespace

bool write_demo_models(const std::filesystem::path& cad) {
  model_writer out(cad);
  shaft_plain(out);
  shaft_stepped(out);
  flange(out);
  bracket(out);
  hex_bolt(out);
  bearing(out);
  return !out.failed;
}

}  // namespace qnlab::demo
