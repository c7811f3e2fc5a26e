// STEP reading and writing of the stand-in through OpenCASCADE. The header the converter hands over
// replaces OpenCASCADE's own, its schema name included, so the file names exactly the chosen protocol.
#include <APIHeaderSection_MakeHeader.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_HArray1OfHAsciiString.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <StepData_StepModel.hxx>
#include <TCollection_HAsciiString.hxx>
#include <memory>

#include "outside/solid_modeller/entity_shapes.h"
#include "outside/solid_modeller/modeller_state.h"

namespace {

Handle(TCollection_HAsciiString) text(const std::string& value) { return new TCollection_HAsciiString(value.c_str()); }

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

struct step_write_job {
  STEPControl_Writer* writer;
};

bool write_step_file(const std::string& temporary, void* context) {
  return static_cast<step_write_job*>(context)->writer->Write(temporary.c_str()) == IFSelect_RetDone;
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

outcome api_xstep_write(const ENTITY_LIST& list, const std::string& path, bool) {
  if (outcome called = modeller_call("api_xstep_write"); !called.ok()) return called;
  if (list.count() == 0) return outcome(step_write_failed, "nothing to write");
  modeller_state& m = modeller();
  const bool ap214 = m.step_options["write_ap214"] != 0;
  try {
    quiet_geometry_messages();
    Interface_Static::SetCVal("write.step.schema", ap214 ? "AP214IS" : "AP203");
    STEPControl_Writer writer;
    // Each body stays a product of its own, but the model's entity graph is computed once, after the last
    // body: computed after every body, the whole model is walked again each time, the square of the bodies.
    const std::vector<TopoDS_Shape>& bodies = list.content().bodies;
    for (std::size_t i = 0; i < bodies.size(); ++i)
      if (writer.Transfer(bodies[i], STEPControl_AsIs, i + 1 == bodies.size()) != IFSelect_RetDone)
        return outcome(step_write_failed, "a body cannot be written as STEP");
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
    step_write_job job{&writer};
    if (!write_beside_and_rename(path, write_step_file, &job))
      return outcome(step_write_failed, "STEP file cannot be written: " + path);
  } catch (const Standard_Failure& f) {
    return outcome(step_write_failed, std::string("STEP writing failed: ") + f.GetMessageString());
  }
  return {};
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
