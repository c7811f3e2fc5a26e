// OpenCASCADE's translators write their files by name and keep no reason when a write fails: the errno of the
// failed call is gone (set to 0 on the way) by the time they return. Their writes of one file can go through a stream
// of ours instead, which keeps it.
#pragma once

#include <functional>
#include <string>

namespace occt_files {

// Runs `write`, which has OpenCASCADE write the file `path` by name on this thread; that file's opening, writes and
// close go through a stream that keeps the errno of the first of them that fails. False when `write` fails or a call
// of the file failed, errno then that call's errno (0 when none failed: the translator's own refusal).
bool write_keeping_reason(const std::string& path, const std::function<bool()>& write);

}  // namespace occt_files
