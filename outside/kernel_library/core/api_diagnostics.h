// Fault injection for tests and the call log.
//
// QNLAB_API_FAULTS, read again whenever its text changes, e.g.
//   hide:STL,PNG;fail:Step;partial:PDF 3D;call:qnApiAssembly_Clone,qnApiPreView3D_Create
// hide     the format is left out of the listing and reported as not existing
// fail     the format is listed, but writing it returns 0 and leaves no file
// partial  writing leaves a truncated target and returns 0
// call     the export returns its failure value without doing anything
// rotation a 3D preview reports this standard view number (any integer) whatever it shows
// Format names compare without regard to ASCII case and go through the format table's aliases.
//
// QNLAB_API_LOG=<file> appends one line per call (arguments, result, injected fault) and the ERROR
// lines of each evaluation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qnlab::qnapi {

enum class format_fault { hide, fail, partial };

// The names listed for that fault, as written.
std::vector<std::string> fault_format_names(format_fault fault);
bool call_fault(std::string_view export_name);
// The view number of a "rotation:<n>" entry; false without one.
bool rotation_fault(int& view);

// Whether QNLAB_API_LOG names a file.
bool log_enabled();
void log_line(std::string_view line);
// Why the library refuses to do what it was asked, where the caller's user sees it: one line on standard
// error ("qnApi: <what> refused: <reason>"), and in the call log. The exports' results carry no text.
void report_refusal(std::string_view what, std::string_view reason);

// One call's log line: "name(arg, arg) = result", with " [fault]" when the call was injected to fail.
class call_logger {
 public:
  explicit call_logger(const char* name) : name_(name) {}
  call_logger& arg(std::string_view text);
  call_logger& arg(const char16_t* text);
  call_logger& arg(long long value);
  call_logger& arg(double value);
  void result(long long value, bool faulted = false);

 private:
  const char* name_;
  std::string args_;
};

}  // namespace qnlab::qnapi
