// STEP output over OpenCASCADE, built from the feature records rather than the meshes, so cylinders stay
// cylinders. Profiles follow the feature conventions: local x-y, centred on the origin, extruded along
// local z from 0 to h; a polygon has flats parallel to local y.
#include "outside/kernel_library/step/step_writer.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <StepBasic_Product.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepBasic_ProductDefinitionFormation.hxx>
#include <StepRepr_CharacterizedDefinition.hxx>
#include <StepRepr_PropertyDefinition.hxx>
#include <StepRepr_RepresentedDefinition.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Wire.hxx>
#include <TransferBRep.hxx>
#include <TransferBRep_ShapeMapper.hxx>
#include <Transfer_FinderProcess.hxx>
#include <XSControl_TransferWriter.hxx>
#include <XSControl_WorkSession.hxx>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/step/step_strings.h"
#include "kernel/base/qn_utf.h"
#include "kernel/scene/qn_geom_assembly.h"
#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_feature.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "outside/occt_files/kept_write_reason.h"

namespace qnlab {
namespace {

constexpr double pi = std::numbers::pi;

TopoDS_Wire circle_wire(double x, double y, double radius) {
  const gp_Circ circle(gp_Ax2(gp_Pnt(x, y, 0), gp::DZ()), radius);
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle)).Wire();
}

// A rectangle centred on the origin, with its corners rounded when radius > 0.
TopoDS_Wire rectangle_wire(double dx, double dy, double radius) {
  const double hx = dx / 2, hy = dy / 2;
  radius = std::clamp(radius, 0.0, std::min(hx, hy));
  if (radius <= 0) {
    BRepBuilderAPI_MakePolygon polygon(gp_Pnt(-hx, -hy, 0), gp_Pnt(hx, -hy, 0), gp_Pnt(hx, hy, 0), gp_Pnt(-hx, hy, 0),
                                       true);
    return polygon.Wire();
  }
  BRepBuilderAPI_MakeWire wire;
  // Corners counter-clockwise from bottom right; each side, then the arc to the next side.
  const double cx[4] = {hx - radius, hx - radius, -hx + radius, -hx + radius};
  const double cy[4] = {-hy + radius, hy - radius, hy - radius, -hy + radius};
  for (int k = 0; k < 4; ++k) {
    const double start = (k * 90.0 - 90.0) * pi / 180, end = k * 90.0 * pi / 180;
    const gp_Pnt p0(cx[k] + radius * std::cos(start), cy[k] + radius * std::sin(start), 0);
    const gp_Pnt mid(cx[k] + radius * std::cos((start + end) / 2), cy[k] + radius * std::sin((start + end) / 2), 0);
    const gp_Pnt p1(cx[k] + radius * std::cos(end), cy[k] + radius * std::sin(end), 0);
    if (k > 0) {
      const double prev_end = (k - 1) * 90.0 * pi / 180;
      const gp_Pnt q(cx[k - 1] + radius * std::cos(prev_end), cy[k - 1] + radius * std::sin(prev_end), 0);
      if (q.Distance(p0) > 1e-9) wire.Add(BRepBuilderAPI_MakeEdge(q, p0).Edge());
    }
    wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(p0, mid, p1).Value()).Edge());
  }
  const gp_Pnt last(cx[3], cy[3] - radius, 0), first(cx[0], cy[0] - radius, 0);
  if (last.Distance(first) > 1e-9) wire.Add(BRepBuilderAPI_MakeEdge(last, first).Edge());
  return wire.Wire();
}

TopoDS_Wire polygon_wire(int corners, double across_flats) {
  const double circumradius = across_flats / (2 * std::cos(pi / corners));
  BRepBuilderAPI_MakePolygon polygon;
  for (int k = 0; k < corners; ++k) {
    const double a = pi / corners + 2 * pi * k / corners;  // a flat faces +x: flats parallel to y
    polygon.Add(gp_Pnt(circumradius * std::cos(a), circumradius * std::sin(a), 0));
  }
  polygon.Close();
  return polygon.Wire();
}

std::optional<TopoDS_Shape> feature_solid(const qnGeomFeature& feature) {
  if (!feature.is_valid_extrusion()) return std::nullopt;
  const qnGeomFeatureParams& p = feature.params;
  TopoDS_Wire outer;
  switch (feature.kind) {
    case qnGeomFeatureKind::box:
      outer = rectangle_wire(p.dx, p.dy, p.r);
      break;
    case qnGeomFeatureKind::cylinder:
    case qnGeomFeatureKind::tube:
      outer = circle_wire(0, 0, p.d / 2);
      break;
    case qnGeomFeatureKind::polygon:
      outer = polygon_wire(p.n, p.s);
      break;
    default:
      return std::nullopt;
  }
  BRepBuilderAPI_MakeFace face(outer, true);
  if (!face.IsDone()) return std::nullopt;
  auto add_hole = [&](double x, double y, double radius) {
    TopoDS_Wire hole = circle_wire(x, y, radius);
    hole.Reverse();  // inner wires run clockwise
    face.Add(hole);
  };
  if (feature.kind == qnGeomFeatureKind::tube) add_hole(0, 0, p.di / 2);
  for (const qnGeomFeatureHole& hole : feature.holes) add_hole(hole.x, hole.y, hole.d / 2);
  BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(0, 0, p.h));
  if (!prism.IsDone()) return std::nullopt;

  const qnGeomMatrix4x4& m = feature.matrix;
  gp_Trsf placement;
  placement.SetValues(m.get(0), m.get(1), m.get(2), m.get(3), m.get(4), m.get(5), m.get(6), m.get(7), m.get(8),
                      m.get(9), m.get(10), m.get(11));
  return BRepBuilderAPI_Transform(prism.Shape(), placement, true).Shape();
}

std::string utf8(std::u16string_view text) {
  const std::u16string copy(text);
  const std::unique_ptr<char[]> narrow = qn_wide_to_utf8(copy.c_str());
  return narrow ? std::string(narrow.get()) : std::string();
}

// Switches of the model that the configuration record carries beside the questions; they say nothing of
// the part's size.
constexpr std::u16string_view internal_questions[] = {u"DrawingMode", u"DimSketch", u"SaveConfig", u"Details",
                                                      u"InternalParameters"};

// What the file's product says of the configured article: its number, its name and its dimensions.
struct product_texts {
  std::string id, name, description;
};

// The configuration record's answers as "name=value": the switches, headings, the markers ("==", "==i") that
// announce a heading or a remark, and empty answers say nothing of the part. The record has no captions;
// the library hands the captioned form when it has the question list.
std::string recorded_answers(qnGeomQuestAnswerConfiguration& configuration) {
  std::string description;
  const std::vector<qnGeomQuestAnswerEntry>& entries = configuration.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const qnGeomQuestAnswerEntry& answer = entries[i];
    std::u16string_view question = answer.get_name();
    question = question.substr(question.find_last_of(u'.') + 1);  // "table.DN" is DN
    const std::u16string_view value = answer.get_value();
    if (value == u"==" || value == u"==i") {
      ++i;
      continue;
    }
    const std::string kind = answer.get_type();
    if (question.empty() || value.empty() || kind == "4" || kind == "5" ||
        std::find(std::begin(internal_questions), std::end(internal_questions), question) !=
            std::end(internal_questions))
      continue;
    if (!description.empty()) description += ", ";
    description += utf8(question) + "=" + utf8(value);
  }
  return description;
}

// The article of the scene's first root product that has an order number: the number is the product's id,
// number and description its name (what a CAD program shows for the part), the configuration's answers
// ("Diameter=20, Length=500") its description. A scene without either names its product after its model
// file.
product_texts article_texts(const qnGeomScene& scene, const char* description) {
  auto& source = const_cast<qnGeomScene&>(scene);
  product_texts texts;
  std::string article;
  qnGeomAssemblyChildList* roots = source.get_component_list();
  for (std::int32_t i = 0; roots != nullptr && i < roots->size() && texts.id.empty(); ++i) {
    const qnGeomAssemblyEntry* entry = roots->get_assembly_entry(i);
    qnGeomProduct* product = entry != nullptr ? entry->get_product() : nullptr;
    if (product == nullptr) continue;
    if (const qnGeomAttribute* number = product->find_attribute(u"ORDERNO", true)) texts.id = utf8(number->get_value());
    if (const qnGeomAttribute* name = product->find_attribute(u"DESCRIPTION", true)) article = utf8(name->get_value());
  }
  texts.name = texts.id.empty() ? article : article.empty() ? texts.id : texts.id + " " + article;
  if (texts.name.empty())
    texts.name = std::filesystem::path(utf8(source.get_configuration().get_file())).stem().string();
  if (texts.name.empty()) texts.name = "part";
  if (texts.id.empty()) texts.id = texts.name;
  texts.description = description != nullptr && *description != 0 ? std::string(description)
                                                                  : recorded_answers(source.get_configuration());
  for (std::string* text : {&texts.id, &texts.name, &texts.description}) step_strings::to_one_line(*text);
  return texts;
}

// The writer names its product after itself ("Open CASCADE STEP translator 7.6 1"), and a CAD program
// importing the file shows that as the part's name: the product takes the article's texts instead.
void name_product(STEPControl_Writer& writer, const TopoDS_Shape& shape, const product_texts& texts) {
  const Handle(Transfer_FinderProcess) process = writer.WS()->TransferWriter()->FinderProcess();
  Handle(StepShape_ShapeDefinitionRepresentation) representation;
  if (process.IsNull() ||
      !process->FindTypedTransient(TransferBRep::ShapeMapper(process, shape),
                                   STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation), representation))
    return;
  const Handle(StepRepr_PropertyDefinition) property = representation->Definition().PropertyDefinition();
  if (property.IsNull()) return;
  const Handle(StepBasic_ProductDefinition) definition = property->Definition().ProductDefinition();
  if (definition.IsNull() || definition->Formation().IsNull() || definition->Formation()->OfProduct().IsNull()) return;
  const Handle(StepBasic_Product) product = definition->Formation()->OfProduct();
  product->SetId(new TCollection_HAsciiString(texts.id.c_str()));
  product->SetName(new TCollection_HAsciiString(texts.name.c_str()));
  product->SetDescription(new TCollection_HAsciiString(texts.description.c_str()));
}

bool write_step(const qnGeomScene& scene, const std::filesystem::path& target, const std::string& scheme,
                const char* description) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  int solids = 0;
  qnGeomProductList* products = const_cast<qnGeomScene&>(scene).get_product_list();
  for (std::int32_t i = 0; products != nullptr && i < products->size(); ++i) {
    auto* part = geom_cast<qnGeomPart>(products->get_product(i));
    if (part == nullptr) continue;
    qnGeomSceneEntriesList& geometry = part->get_geometry();
    for (std::int32_t k = 0; k < geometry.size(); ++k) {
      auto* entry = geom_cast<qnGeomEntry3D>(geometry.get_item(k));
      if (entry == nullptr) continue;
      if (std::optional<TopoDS_Shape> solid = feature_solid(entry->get_feature())) {
        builder.Add(compound, *solid);
        ++solids;
      }
    }
  }
  if (solids == 0) return false;

  // OpenCASCADE prints its transfer banners to standard output, in among the output lines of the program that
  // writes STEP through this plugin: its standard-output printers go, once for the process.
  static const bool quiet = [] {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    return true;
  }();
  (void)quiet;
  // The STEP statics get their defaults when the controller is first made: set before that, the first
  // file of a process would fall back to AP214.
  STEPControl_Controller::Init();
  Interface_Static::SetCVal("write.step.schema", scheme == "AP203" ? "AP203" : "AP214IS");
  Interface_Static::SetCVal("write.step.unit", "MM");
  // The solids of an article of several features are parts of its product; the writer names them after
  // the setting, numbered below the product ("W-2030 Shaft 1.2").
  product_texts texts = article_texts(scene, description);
  for (auto [what, text] :
       {std::pair{"number", &texts.id}, {"name", &texts.name}, {"description", &texts.description}}) {
    if (const step_strings::shortened cut = step_strings::shorten(*text); cut.had != 0)
      // The target is the write path's temporary name, which means nothing to the user; the caller names
      // the file when it reports it written.
      std::fprintf(stderr,
                   "qnApi: the Step export cut the product's %s to its first %zu of %zu characters: OpenCASCADE "
                   "reads no longer STEP string\n",
                   what, cut.kept, cut.had);
  }
  Interface_Static::SetCVal("write.step.product.name", texts.name.c_str());
  STEPControl_Writer writer;
  if (writer.Transfer(compound, STEPControl_AsIs) != IFSelect_RetDone) return false;
  name_product(writer, compound, texts);

  // The target is the name the library's write path hands its writers (inside a private folder of the write),
  // so OpenCASCADE writes it by name and the path renames it into place once whole.
  // OpenCASCADE keeps no reason of a failed write of its own: the file's calls are watched for it.
  return occt_files::write_keeping_reason(target, [&] { return writer.Write(target.c_str()) == IFSelect_RetDone; }) &&
         step_strings::encode_file(target);
}

}  // namespace
}  // namespace qnlab

extern "C" __attribute__((visibility("default"))) int qnApi_step_write(const qnlab::qnGeomScene* scene,
                                                                       const char* target_utf8, const char* scheme,
                                                                       const char* description_utf8) {
  if (scene == nullptr || target_utf8 == nullptr || target_utf8[0] == '\0') return 0;
  try {
    return qnlab::write_step(*scene, std::filesystem::path(target_utf8), scheme != nullptr ? scheme : "",
                             description_utf8)
               ? 1
               : 0;
  } catch (const Standard_Failure&) {
    return 0;
  } catch (const std::exception&) {
    return 0;
  }
}
