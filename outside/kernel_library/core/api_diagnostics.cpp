// Fault variable parsing and the call log.
#include "outside/kernel_library/core/api_diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "outside/kernel_library/core/api_text.h"

namespace qnlab::qnapi {
namespace {

// Lets two environment variables steer the library's diagnostics: one lists faults to simulate,
// the other names a log file. The fault queries all go through faults(), which turns the
// variable's text into one list of names per kind and keeps it in a table they share. A
// call_logger gathers arguments as text, and its result call writes the finished line through
// log_line. Both variables are read at each use, so a change made while the process runs takes
// effect at the next query or line.
struct fault_table {
  std::string source;
  std::vector<std::string> hide, fail, partial, call, rotation;
};

// Strips spaces and tabs at the ends only: for " a b " first is 1 and last is 3, which leaves the
// three characters "a b". Blank text gives an empty string.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Parsed again only when the variable's text differs from the last one read.
const fault_table& faults() {
  static fault_table table;
  const char* value = std::getenv("QNLAB_API_FAULTS");
  const std::string text = value == nullptr ? std::string() : std::string(value);
  // The table starts with an empty source, so an unset or empty variable matches at once and
  // leaves all lists empty.
  if (text == table.source) return table;
  table = fault_table{text, {}, {}, {}, {}, {}};
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto semicolon = rest.find(';');
    // Without a semicolon find gives npos and substr takes all that is left, so the last entry
    // needs no terminator.
    const std::string_view entry = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string kind = ascii_lower(trimmed(entry.substr(0, colon)));
    std::vector<std::string>* names = kind == "hide"       ? &table.hide
                                      : kind == "fail"     ? &table.fail
                                      : kind == "partial"  ? &table.partial
                                      : kind == "call"     ? &table.call
                                      : kind == "rotation" ? &table.rotation
                                                           : nullptr;
    // An entry of unknown kind is skipped like one without a colon; the others still count.
    if (names == nullptr) continue;
    std::string_view list = entry.substr(colon + 1);
    while (!list.empty()) {
      const auto comma = list.find(',');
      std::string name = trimmed(list.substr(0, comma));
      // Drops the blank names that "a,,b" or a trailing comma would give.
      if (!name.empty()) names->push_back(std::move(name));
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
  }
  return table;
}

std::string log_path() {
  const char* value = std::getenv("QNLAB_API_LOG");
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

// Returns a copy, so the caller's list outlives a later refill of the table.
std::vector<std::string> fault_format_names(format_fault fault) {
  const fault_table& table = faults();
  switch (fault) {
    case format_fault::hide:
      return table.hide;
    case format_fault::fail:
      return table.fail;
    case format_fault::partial:
      return table.partial;
  }
  return {};
}

// Only the first entry counts: "rotation: 90, 180" sets view to 90, and text that is no number
// gives 0. Without an entry view keeps its value.
bool rotation_fault(int& view) {
  const std::vector<std::string>& entries = faults().rotation;
  if (entries.empty()) return false;
  view = std::atoi(entries.front().c_str());
  return true;
}

// Names must match exactly, including case.
bool call_fault(std::string_view export_name) {
  for (const auto& name : faults().call) {
    if (name == export_name) return true;
  }
  return false;
}

bool log_enabled() { return !log_path().empty(); }

// The file is opened and closed for each line, so a finished line does not wait in a buffer. If it
// cannot be opened, the line is dropped silently.
void log_line(std::string_view line) {
  const std::string path = log_path();
  if (path.empty()) return;
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << line << '\n';
}

// Standard error gets the line even when no log is set.
void report_refusal(std::string_view what, std::string_view reason) {
  std::string line = "qnApi: ";
  line.append(what).append(" refused: ").append(reason);
  std::fprintf(stderr, "%s\n", line.c_str());
  if (log_enabled()) log_line(line);
}

// The separator depends on args_ being empty, so the first argument gets none: arg("a") then
// arg(5LL) gives "a", 5. Quotes inside the text are not escaped.
call_logger& call_logger::arg(std::string_view text) {
  if (!args_.empty()) args_ += ", ";
  args_ += '"';
  args_ += text;
  args_ += '"';
  return *this;
}

// A null pointer is written without quotes, which tells it apart from the text "null".
call_logger& call_logger::arg(const char16_t* text) {
  if (text == nullptr) {
    if (!args_.empty()) args_ += ", ";
    args_ += "null";
    return *this;
  }
  return arg(std::string_view(to_utf8(text)));
}

call_logger& call_logger::arg(long long value) {
  if (!args_.empty()) args_ += ", ";
  args_ += std::to_string(value);
  return *this;
}

call_logger& call_logger::arg(double value) {
  if (!args_.empty()) args_ += ", ";
  args_ += number_text(value);
  return *this;
}

// Call it after the arg calls, as it writes what they have gathered: f("a", 5) = 1, followed by
// [fault] when faulted is set.
void call_logger::result(long long value, bool faulted) {
  if (!log_enabled()) return;
  std::string line = std::string(name_) + "(" + args_ + ") = " + std::to_string(value);
  if (faulted) line += " [fault]";
  log_line(line);
}

}  // namespace qnlab::qnapi
