// The name a write goes to when the program completes the name it was given: the format's extension is added to
// a file name without one, unless the name is not a file's to make at all. A device, FIFO or socket, or one of
// the process's descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N), is written into under the name given, as a
// shell's redirection writes into it; with the extension the name would be a new file beside the device (in
// /dev, where nothing may be made). The save dialogs ask before replacing the file this names.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Whether `target` names a device, FIFO or socket (what stands there, after links) or lies below /dev or the
// process's descriptor folders (/proc/self/fd, /proc/thread-self/fd; /dev/fd is below /dev), whether or not
// something stands there yet.
bool names_stream(const std::filesystem::path& target);

// `target` with "." and `extension` (given with or without its dot) added when its file name has no extension;
// as given when it has one, when `extension` is empty or when it names a stream.
std::filesystem::path with_extension(const std::filesystem::path& target, std::string_view extension);
std::wstring with_extension(const std::wstring& target, std::wstring_view extension);

}  // namespace platform
