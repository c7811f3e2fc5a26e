// A shell program standing in for an outside program that is started and not waited for: it writes one line
// per argument it was given. The record appears whole (written aside, then renamed), so a test that polls
// for it never reads half of it, and the wait allows for a machine busy with other test programs.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace qn_test {

inline void WriteRecordingProgram(const std::filesystem::path& program, const std::filesystem::path& record) {
  const std::string part = record.string() + ".part";
  std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << part << "' && mv '"
                         << part << "' '" << record.string() << "'\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

// The record once it is there, or "" when none came within the time.
inline std::string WaitForRecord(const std::filesystem::path& record,
                                 std::chrono::milliseconds within = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::stringstream text;
  text << std::ifstream(record, std::ios::binary).rdbuf();
  return text.str();
}

}  // namespace qn_test
