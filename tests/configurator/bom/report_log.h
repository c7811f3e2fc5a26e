// The report engine's call log as the exporter tests read it: one call a line, the function, its arguments
// and "=result", tab-separated.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bom_test {

struct LoggedCall {
  std::string name;
  std::vector<std::string> args;
  int result = 0;
};

inline std::vector<LoggedCall> ReadCallLog(const std::filesystem::path& path) {
  std::vector<LoggedCall> calls;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> parts;
    std::stringstream fields(line);
    for (std::string part; std::getline(fields, part, '\t');) parts.push_back(part);
    if (parts.empty()) continue;
    LoggedCall call;
    call.name = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) {
      if (i + 1 == parts.size() && parts[i].rfind('=', 0) == 0)
        call.result = std::stoi(parts[i].substr(1));
      else
        call.args.push_back(parts[i]);
    }
    calls.push_back(call);
  }
  return calls;
}

// The names of the calls, in order, leaving out the given ones.
inline std::vector<std::string> CallNames(const std::vector<LoggedCall>& calls, const std::vector<std::string>& skip) {
  std::vector<std::string> names;
  for (const LoggedCall& call : calls)
    if (std::find(skip.begin(), skip.end(), call.name) == skip.end()) names.push_back(call.name);
  return names;
}

// The values of every definition of one field or variable (second argument), in order.
inline std::vector<std::string> Definitions(const std::vector<LoggedCall>& calls, const std::string& function,
                                            const std::string& name) {
  std::vector<std::string> values;
  for (const LoggedCall& call : calls)
    if (call.name == function && call.args.size() >= 3 && call.args[1] == name) values.push_back(call.args[2]);
  return values;
}

}  // namespace bom_test
