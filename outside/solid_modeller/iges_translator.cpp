// IGES writing of the stand-in through OpenCASCADE: the header values fill the global section, and the
// options with the result go to the IGES log.
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_HAsciiString.hxx>

#include "outside/solid_modeller/entity_shapes.h"
#include "outside/solid_modeller/modeller_state.h"
#include "platform/replace_file.h"

namespace {

Handle(TCollection_HAsciiString) text(const std::string& value) { return new TCollection_HAsciiString(value.c_str()); }

void write_log(const std::string& log_path, const std::string& target, const outcome& result) {
  if (log_path.empty()) return;
  const modeller_state& m = modeller();
  std::string log = "IGES write: " + target + "\n";
  log += "end-of-line character length: " + std::to_string(m.iges_eol_length) + "\n";
  log += "trimmed curve preference: " + std::to_string(m.iges_trimmed_curve_preference) + "\n";
  log += "write wires as copious data: " + std::to_string(m.iges_wire_as_copious) + "\n";
  log += "transfer attributes: " + std::to_string(m.iges_transfer_attributes) + "\n";
  log += result.ok() ? "result: written\n" : "result: failed: " + result.error_message() + "\n";
  platform::replace_file(log_path, log, platform::private_mode{0600});
}

outcome write_iges(const ENTITY_LIST& list, const std::string& path) {
  if (list.count() == 0) return outcome(iges_write_failed, "nothing to write");
  const modeller_state& m = modeller();
  try {
    quiet_geometry_messages();
    IGESControl_Controller::Init();
    IGESControl_Writer writer("MM", 1);
    for (const TopoDS_Shape& body : list.content().bodies)
      if (!writer.AddShape(body)) return outcome(iges_write_failed, "a body cannot be written as IGES");
    writer.ComputeModel();
    IGESData_GlobalSection global = writer.Model()->GlobalSection();
    global.SetAuthorName(text(m.iges_author));
    global.SetCompanyName(text(m.iges_organization));
    global.SetSendName(text(m.iges_sending_system));
    global.SetReceiveName(text(m.iges_receiving_system));
    global.SetUnitFlag(m.iges_unit_flag);
    global.SetUnitName(text(m.iges_unit_flag == 2 ? "MM" : "IN"));
    global.SetScale(m.iges_scale);
    writer.Model()->SetGlobalSection(global);
    return write_by_name("IGES", path, iges_write_failed,
                         [&writer](const std::string& name) { return writer.Write(name.c_str()); });
  } catch (const Standard_Failure& f) {
    return outcome(iges_write_failed, std::string("IGES writing failed: ") + f.GetMessageString());
  }
}

}  // namespace

outcome api_xiges_set_header(const std::string& author, const std::string& organization,
                             const std::string& sending_system, const std::string& receiving_system, int unit_flag,
                             double scale) {
  if (outcome called = modeller_call("api_xiges_set_header"); !called.ok()) return called;
  modeller_state& m = modeller();
  m.iges_author = author;
  m.iges_organization = organization;
  m.iges_sending_system = sending_system;
  m.iges_receiving_system = receiving_system;
  m.iges_unit_flag = unit_flag;
  m.iges_scale = scale;
  return {};
}

outcome api_xiges_Ac2Ig_EOLcharLenForWrite_Set(int length) {
  modeller().iges_eol_length = length;
  return modeller_call("api_xiges_Ac2Ig_EOLcharLenForWrite_Set");
}
outcome api_xiges_Ac2Ig_ConvTrimmedCrvPref_Set(int preference) {
  modeller().iges_trimmed_curve_preference = preference;
  return modeller_call("api_xiges_Ac2Ig_ConvTrimmedCrvPref_Set");
}
outcome set_xiges_write_wire_as_copious_opt(int value) {
  modeller().iges_wire_as_copious = value;
  return modeller_call("set_xiges_write_wire_as_copious_opt");
}
outcome api_xiges_Ac2Ig_TransferAttrib_Set(int value) {
  // The bodies the converter handles carry no attributes, so the transfer changes nothing.
  modeller().iges_transfer_attributes = value;
  return modeller_call("api_xiges_Ac2Ig_TransferAttrib_Set");
}

outcome api_xiges_write(const ENTITY_LIST& list, const std::string& path, const std::string& log_path) {
  if (outcome called = modeller_call("api_xiges_write"); !called.ok()) return called;
  const outcome result = write_iges(list, path);
  write_log(log_path, path, result);
  return result;
}

outcome api_close_xiges() { return modeller_call("api_close_xiges"); }
