// The folder the translators run in: "satconverter" in the user's private temporary folder, so that no
// other user can plant the translators' log files there as links.
#pragma once

#include <optional>
#include <string>

// The folder, created when missing, asked for once per run; none when it cannot be had (another user made the
// private temporary folder first, say), which the first ask says in one line on standard error.
std::optional<std::string> get_temp_path();

// While it lives, the temporary folder is the current folder; without a temporary folder nothing changes.
class c_set_cur_dir_to_temp_dir {
 public:
  c_set_cur_dir_to_temp_dir();
  ~c_set_cur_dir_to_temp_dir();
  c_set_cur_dir_to_temp_dir(const c_set_cur_dir_to_temp_dir&) = delete;
  c_set_cur_dir_to_temp_dir& operator=(const c_set_cur_dir_to_temp_dir&) = delete;

 private:
  std::string previous_;
};
