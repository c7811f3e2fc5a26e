// STEP reading and writing of the stand-in through OpenCASCADE. The header the converter hands over
// replaces OpenCASCADE's own, its schema name included, so the file names exactly the chosen protocol.
#include <APIHeaderSection_MakeHeader.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_HArray1OfHAsciiString.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <StepBasic_HArray1OfProductContext.hxx>
#include <StepBasic_Product.hxx>
#include <StepBasic_ProductContext.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepBasic_ProductDefinitionContext.hxx>
#include <StepBasic_ProductDefinitionFormation.hxx>
#include <StepBasic_UncertaintyMeasureWithUnit.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_GeomRepContextAndGlobUnitAssCtxAndGlobUncertaintyAssCtx.hxx>
#include <StepRepr_CharacterizedDefinition.hxx>
#include <StepRepr_ProductDefinitionShape.hxx>
#include <StepRepr_PropertyDefinition.hxx>
#include <StepRepr_RepresentedDefinition.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepShape_ShapeRepresentation.hxx>
#include <TColStd_MapOfTransient.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS_Compound.hxx>
#include <TransferBRep.hxx>
#include <TransferBRep_ShapeMapper.hxx>
#include <Transfer_FinderProcess.hxx>
#include <XSControl_TransferWriter.hxx>
#include <XSControl_WorkSession.hxx>
#include <map>
#include <memory>
#include <unordered_map>

#include "formats/step/step_strings.h"
#include "outside/solid_modeller/entity_shapes.h"
#include "outside/solid_modeller/modeller_state.h"

namespace {

// A text written into the file: file names and a SAT file's texts may hold line breaks and tabs.
Handle(TCollection_HAsciiString) text(std::string value) {
  step_strings::to_one_line(value);
  return new TCollection_HAsciiString(value.c_str());
}

std::string text_of(const Handle(TCollection_HAsciiString) & value) {
  return value.IsNull() ? std::string() : std::string(value->ToCString());
}

// The file read for its header stays open for the entity read that follows it.
struct step_read_cache {
  std::string path;
  std::unique_ptr<STEPControl_Reader> reader;
};
step_read_cache& read_cache() {
  static step_read_cache cache;
  return cache;
}

outcome open_step(const std::string& path, STEPControl_Reader*& reader) {
  step_read_cache& cache = read_cache();
  if (cache.reader && cache.path == path) {
    reader = cache.reader.get();
    return {};
  }
  cache.reader.reset();
  auto fresh = std::make_unique<STEPControl_Reader>();
  if (fresh->ReadFile(path.c_str()) != IFSelect_RetDone) return outcome(step_read_failed, "STEP file cannot be read");
  Handle(StepData_StepModel) model = fresh->StepModel();
  if (model.IsNull() || model->NbEntities() == 0) return outcome(step_read_failed, "STEP file holds no entity");
  cache.path = path;
  cache.reader = std::move(fresh);
  reader = cache.reader.get();
  return {};
}

// Gives a translator setting its earlier text back at the end of the scope, also when the translator throws.
class static_restore {
 public:
  explicit static_restore(const char* name) : name_(name), earlier_(Interface_Static::CVal(name)) {}
  ~static_restore() { Interface_Static::SetCVal(name_, earlier_.c_str()); }
  static_restore(const static_restore&) = delete;
  static_restore& operator=(const static_restore&) = delete;

 private:
  const char* name_;
  std::string earlier_;
};

// The shapes transferred for the bodies: a body whose geometry (its TShape) no other body holds is
// transferred as it is; one that shares it goes in a compound of its own, as a placed instance.
std::vector<TopoDS_Shape> shared_as_instances(const std::vector<TopoDS_Shape>& bodies) {
  std::unordered_map<const TopoDS_TShape*, int> holders;
  for (const TopoDS_Shape& body : bodies) ++holders[body.TShape().get()];
  std::vector<TopoDS_Shape> result;
  result.reserve(bodies.size());
  BRep_Builder builder;
  for (const TopoDS_Shape& body : bodies) {
    if (holders[body.TShape().get()] < 2) {
      result.push_back(body);
      continue;
    }
    TopoDS_Compound instance;
    builder.MakeCompound(instance);
    builder.Add(instance, body);
    result.push_back(instance);
  }
  return result;
}

// The STEP product that the translator made for a shape, or null.
Handle(StepBasic_Product) product_of(const Handle(Transfer_FinderProcess) & process, const TopoDS_Shape& shape) {
  Handle(StepShape_ShapeDefinitionRepresentation) representation;
  const Handle(TransferBRep_ShapeMapper) mapper = TransferBRep::ShapeMapper(process, shape);
  if (!process->FindTypedTransient(mapper, STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation), representation))
    return nullptr;
  const Handle(StepRepr_PropertyDefinition) property = representation->Definition().PropertyDefinition();
  if (property.IsNull()) return nullptr;
  const Handle(StepBasic_ProductDefinition) definition = property->Definition().ProductDefinition();
  if (definition.IsNull() || definition->Formation().IsNull()) return nullptr;
  return definition->Formation()->OfProduct();
}

void set_product_name(const Handle(StepBasic_Product) & product, const std::string& name) {
  if (product.IsNull()) return;
  product->SetId(text(name));
  product->SetName(text(name));
}

// The products of the bodies take the given name, numbered when there are several.
void name_bodies(STEPControl_Writer& writer, const std::vector<TopoDS_Shape>& written, const std::string& name) {
  const Handle(Transfer_FinderProcess) process = writer.WS()->TransferWriter()->FinderProcess();
  if (process.IsNull()) return;
  for (std::size_t i = 0; i < written.size(); ++i)
    set_product_name(product_of(process, written[i]), written.size() == 1 ? name : name + " " + std::to_string(i + 1));
}

// The translator gives every body's product, product definition and shape representation contexts of their
// own, all alike: a product context, a definition context, and a 3D context with its three units and its
// uncertainty, some 40 % of what a placed body adds to the file. Each kind is kept once (3D contexts once
// per uncertainty) and the copies leave the model.
void share_contexts(const Handle(StepData_StepModel) & model) {
  Handle(StepBasic_ProductContext) product_context;
  Handle(StepBasic_ProductDefinitionContext) definition_context;
  std::map<double, Handle(StepGeom_GeomRepContextAndGlobUnitAssCtxAndGlobUncertaintyAssCtx)> space_contexts;
  TColStd_MapOfTransient dropped;
  const int count = model->NbEntities();
  for (int i = 1; i <= count; ++i) {
    const Handle(Standard_Transient) entity = model->Value(i);
    if (const auto product = Handle(StepBasic_Product)::DownCast(entity)) {
      const Handle(StepBasic_HArray1OfProductContext) frames = product->FrameOfReference();
      if (frames.IsNull() || frames->Length() != 1 || frames->First().IsNull()) continue;
      if (product_context.IsNull()) {
        product_context = frames->First();
      } else if (frames->First() != product_context) {
        dropped.Add(frames->First());
        frames->ChangeFirst() = product_context;
      }
    } else if (const auto definition = Handle(StepBasic_ProductDefinition)::DownCast(entity)) {
      const Handle(StepBasic_ProductDefinitionContext) frame = definition->FrameOfReference();
      if (frame.IsNull()) continue;
      if (definition_context.IsNull()) {
        definition_context = frame;
      } else if (frame != definition_context) {
        dropped.Add(frame);
        definition->SetFrameOfReference(definition_context);
      }
    } else if (const auto representation = Handle(StepShape_ShapeRepresentation)::DownCast(entity)) {
      const auto space = Handle(StepGeom_GeomRepContextAndGlobUnitAssCtxAndGlobUncertaintyAssCtx)::DownCast(
          representation->ContextOfItems());
      if (space.IsNull() || space->NbUncertainty() != 1 || space->UncertaintyValue(1).IsNull()) continue;
      const auto [kept, added] = space_contexts.emplace(space->UncertaintyValue(1)->ValueComponent(), space);
      if (added || kept->second == space) continue;
      representation->SetContextOfItems(kept->second);
      dropped.Add(space);
      dropped.Add(space->UncertaintyValue(1));
      for (int u = 1; u <= space->NbUnits(); ++u) {
        bool shared = false;
        for (int k = 1; k <= kept->second->NbUnits(); ++k)
          shared = shared || kept->second->UnitsValue(k) == space->UnitsValue(u);
        if (!shared) dropped.Add(space->UnitsValue(u));
      }
    }
  }
  if (dropped.IsEmpty()) return;
  std::vector<Handle(Standard_Transient)> kept;
  kept.reserve(static_cast<std::size_t>(count - dropped.Extent()));
  for (int i = 1; i <= count; ++i)
    if (!dropped.Contains(model->Value(i))) kept.push_back(model->Value(i));
  model->ClearEntities();
  for (const Handle(Standard_Transient) & entity : kept) model->AddEntity(entity);
}

}  // namespace

outcome api_xstep_set_option(const std::string& name, int value) {
  if (outcome called = modeller_call("api_xstep_set_option"); !called.ok()) return called;
  modeller().step_options[name] = value;
  return {};
}

outcome api_xstep_set_header(const St_HeaderProxy& header) {
  if (outcome called = modeller_call("api_xstep_set_header"); !called.ok()) return called;
  modeller().step_header = header;
  modeller().step_header_set = true;
  return {};
}

outcome api_xstep_set_product_name(const std::string& name) {
  if (outcome called = modeller_call("api_xstep_set_product_name"); !called.ok()) return called;
  modeller().step_product_name = name;
  return {};
}

outcome api_xstep_write(const ENTITY_LIST& list, const std::string& path, bool) {
  if (outcome called = modeller_call("api_xstep_write"); !called.ok()) return called;
  if (list.count() == 0) return outcome(step_write_failed, "nothing to write");
  modeller_state& m = modeller();
  const bool ap214 = m.step_options["write_ap214"] != 0;
  try {
    quiet_geometry_messages();
    Interface_Static::SetCVal("write.step.schema", ap214 ? "AP214IS" : "AP203");
    STEPControl_Writer writer;
    const std::vector<TopoDS_Shape>& bodies = list.content().bodies;
    const std::vector<TopoDS_Shape> written = shared_as_instances(bodies);
    // The translator names every product after itself ("Open CASCADE STEP translator 7.6 1"), which a CAD
    // program shows as the part's name: the products are named after the input instead, the parts that a
    // body holds numbered below it ("name 2.1").
    std::string name = m.step_product_name.empty() ? "body" : m.step_product_name;
    step_strings::to_one_line(name);
    const static_restore product_name("write.step.product.name"), assembly_setting("write.step.assembly");
    Interface_Static::SetCVal("write.step.product.name", name.c_str());
    const int assembly_mode = Interface_Static::IVal("write.step.assembly");
    // Each body stays a product of its own. The model's entity graph, which the file writer needs, is
    // computed once, for the finished model: computed after every body, the whole model is walked again
    // each time, the square of the bodies.
    for (std::size_t i = 0; i < written.size(); ++i) {
      // A body whose geometry others share is an assembly of one placed instance: the translator writes
      // the shared geometry once, as the instance's product, and refers to it from every body.
      Interface_Static::SetIVal("write.step.assembly", written[i].IsSame(bodies[i]) ? assembly_mode : 1);
      if (writer.Transfer(written[i], STEPControl_AsIs, false) != IFSelect_RetDone)
        return outcome(step_write_failed, "a body cannot be written as STEP");
    }
    name_bodies(writer, written, name);
    // What the transfer recorded is not written: it goes before the file is made, and so do the copies of
    // the contexts.
    writer.WS()->TransferWriter()->Clear(-1);
    share_contexts(writer.Model());
    writer.WS()->ComputeGraph(true);
    APIHeaderSection_MakeHeader header(writer.Model());
    if (m.step_header_set) {
      const St_HeaderFilePropProxy& p = m.step_header.getFileProperty();
      header.SetAuthorValue(1, text(p.getAuthorName()));
      header.SetName(text(p.getFileName()));
      header.SetOrganizationValue(1, text(p.getOrganizationName()));
      header.SetPreprocessorVersion(text(p.getPreprocessorVersion()));
      header.SetOriginatingSystem(text(p.getOriginatingSystem()));
      header.SetAuthorisation(text(p.getAuthorization()));
      header.SetDescriptionValue(1, text(m.step_header.getFileDescription().getDescription()));
      header.SetImplementationLevel(text(m.step_header.getFileDescription().getImplementationLevel()));
    }
    Handle(Interface_HArray1OfHAsciiString) schema = new Interface_HArray1OfHAsciiString(1, 1);
    schema->SetValue(1, text(ap214 ? "AUTOMOTIVE_DESIGN" : "CONFIG_CONTROL_DESIGN"));
    header.SetSchemaIdentifiers(schema);
    // The products' names and the header's texts come from file names and the SAT file: their characters
    // beyond ASCII are put into the file format's forms before the file takes the target's place.
    return write_by_name("STEP", path, step_write_failed, [&writer](const std::string& name) {
      return writer.Write(name.c_str()) == IFSelect_RetDone && step_strings::encode_file(name);
    });
  } catch (const Standard_Failure& f) {
    return outcome(step_write_failed, std::string("STEP writing failed: ") + f.GetMessageString());
  }
}

outcome api_xstep_read_header(const std::string& path, St_HeaderProxy& header) {
  if (outcome called = modeller_call("api_xstep_read_header"); !called.ok()) return called;
  try {
    quiet_geometry_messages();
    STEPControl_Reader* reader = nullptr;
    if (outcome opened = open_step(path, reader); !opened.ok()) return opened;
    APIHeaderSection_MakeHeader made(reader->StepModel());
    if (!made.IsDone()) return outcome(step_read_failed, "STEP file has no header");
    St_HeaderFilePropProxy property;
    if (made.NbAuthor() > 0) property.setAuthorName(text_of(made.AuthorValue(1)));
    property.setFileName(text_of(made.Name()));
    if (made.NbOrganization() > 0) property.setOrganizationName(text_of(made.OrganizationValue(1)));
    property.setPreprocessorVersion(text_of(made.PreprocessorVersion()));
    property.setOriginatingSystem(text_of(made.OriginatingSystem()));
    property.setAuthorization(text_of(made.Authorisation()));
    St_HeaderFileSchemaProxy schema;
    if (made.NbSchemaIdentifiers() > 0) schema.setSchema(text_of(made.SchemaIdentifiersValue(1)));
    header.setFileProperty(property);
    header.setFileSchema(schema);
  } catch (const Standard_Failure& f) {
    return outcome(step_read_failed, std::string("STEP header cannot be read: ") + f.GetMessageString());
  }
  return {};
}

outcome api_xstep_read(const std::string& path, ENTITY_LIST& list) {
  if (outcome called = modeller_call("api_xstep_read"); !called.ok()) return called;
  try {
    quiet_geometry_messages();
    STEPControl_Reader* reader = nullptr;
    if (outcome opened = open_step(path, reader); !opened.ok()) return opened;
    reader->TransferRoots();
    for (int i = 1; i <= reader->NbShapes(); ++i)
      if (!reader->Shape(i).IsNull()) list.content().bodies.push_back(reader->Shape(i));
    read_cache() = {};
  } catch (const Standard_Failure& f) {
    read_cache() = {};
    return outcome(step_read_failed, std::string("STEP file cannot be read: ") + f.GetMessageString());
  }
  if (list.count() == 0) return outcome(step_read_failed, "no shape in the STEP file transfers");
  return {};
}
