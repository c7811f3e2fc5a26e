// Session steps of the stand-in, its test switch, and the write of the files its translators make by name.
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "outside/occt_files/kept_write_reason.h"
#include "outside/solid_modeller/modeller_state.h"
#include "platform/replace_file.h"
#include "platform/write_failure.h"

modeller_state& modeller() {
  static modeller_state state = [] {
    modeller_state s;
    if (const char* step = std::getenv("QN_SOLID_MODELLER_FAIL_STEP")) s.fail_step = step;
    return s;
  }();
  return state;
}

outcome modeller_call(const char* name) {
  modeller_state& m = modeller();
  m.calls.emplace_back(name);
  if (const char* log = std::getenv("QN_SOLID_MODELLER_CALL_LOG"); log != nullptr && *log != '\0') {
    std::ofstream out(log, std::ios::app);
    out << name << '\n';
  }
  if (m.fail_step == name) return outcome(modeller_step_failed, std::string(name) + " failed (test switch)");
  return {};
}

void quiet_geometry_messages() {
  static const bool done = [] {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    return true;
  }();
  (void)done;
}

outcome api_start_modeller(int) {
  outcome result = modeller_call("api_start_modeller");
  if (result.ok()) {
    quiet_geometry_messages();
    modeller().kernel_started = true;
  }
  return result;
}
outcome api_initialize_kernel() { return modeller_call("api_initialize_kernel"); }
outcome api_initialize_faceter() { return modeller_call("api_initialize_faceter"); }
outcome api_initialize_xstep() { return modeller_call("api_initialize_xstep"); }
outcome api_initialize_xiges() { return modeller_call("api_initialize_xiges"); }
outcome api_terminate_xiges() { return modeller_call("api_terminate_xiges"); }
outcome api_terminate_xstep() { return modeller_call("api_terminate_xstep"); }
outcome api_terminate_faceter() { return modeller_call("api_terminate_faceter"); }
outcome api_terminate_kernel() { return modeller_call("api_terminate_kernel"); }
outcome api_stop_modeller() {
  outcome result = modeller_call("api_stop_modeller");
  if (result.ok()) modeller().kernel_started = false;
  return result;
}

void modeller_test_fail_step(const std::string& step_name) { modeller().fail_step = step_name; }
std::vector<std::string> modeller_test_calls() { return modeller().calls; }
void modeller_test_reset() { modeller() = modeller_state{}; }

outcome write_by_name(const std::string& kind, const std::string& target, modeller_error failure,
                      const std::function<bool(const std::string& name)>& write) {
  int error = 0;
  // OpenCASCADE keeps no reason of a failed write of its own: the file's calls are watched for it.
  const auto watched = [&write](const std::string& name) {
    return occt_files::write_keeping_reason(name, [&] { return write(name); });
  };
  if (platform::write_by_library(target, watched, &error)) return {};
  std::string message = kind + " file cannot be written: " + target;
  if (error != 0) message += ": " + platform::write_failure_reason(target, error);
  return outcome(failure, message);
}
