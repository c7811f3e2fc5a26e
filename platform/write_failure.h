// The one way a write that failed is told: which file and the system's reason, in the window and on
// standard error, so that no writer fails without a word.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The system's reason for an error number in English (the interface's language), whatever locale the
// process runs in; "unknown error" for 0, which no failed system call leaves.
std::string system_reason(int error);

// What a write that failed saw beyond its error number (the file system kept fewer bytes than were written; where
// the copy of the old content stays, which could not be put back), noted by the one writer for its target, in any
// thread. Noted anew at each failure of that target: an empty `seen` forgets what an earlier failure saw.
void note_write_failure(const std::filesystem::path& target, int error, const std::string& seen);

// The reason of a failed write of `path`: the system's reason, followed by what the writer saw where it noted
// something for that file and error ("Input/output error (the file system kept 4096 of the 9000 bytes written)").
std::string write_failure_reason(const std::filesystem::path& path, int error);

// "<what> <path> could not be written: <reason>", e.g. "The configuration /home/a/b.vco could not be
// written: Permission denied". `what` names the kind of file ("The bill", "The STEP file"); the reason is
// write_failure_reason() of `failed`, the file whose write failed where that is another than `path` (a file made for
// it: a layout file, one of a folder's files), else of `path`. Error 0 (a failure that was no system call's, whose
// reason the writer said itself) ends after "written.".
std::wstring write_failure_text(const std::wstring& what, const std::filesystem::path& path, int error,
                                const std::filesystem::path& failed = {});

// Says write_failure_text under the caption on standard error and through the installed message box.
void report_write_failure(const std::wstring& caption, const std::wstring& what, const std::filesystem::path& path,
                          int error, const std::filesystem::path& failed = {});

}  // namespace platform
