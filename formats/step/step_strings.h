// Texts in the strings of a STEP file, which hold the characters 0x20 to 0x7E only. OpenCASCADE's writer
// doubles apostrophes and backslashes but puts the bytes of a text beyond ASCII into the file as they are, so
// each of our STEP writers passes the file it wrote through encode_file before the file takes its place.
#pragma once

#include <cstddef>
#include <string>

namespace step_strings {

struct shortened {
  std::size_t kept = 0, had = 0;  // characters of the text
};

// A text is one line in the file: its line breaks, tabs and other control characters become blanks, where
// OpenCASCADE's writer would put a line break or tab into the file as it is or in forms of its own.
void to_one_line(std::string& text);

// OpenCASCADE's reader refuses a whole file for one string longer than it takes. Cuts the text (UTF-8),
// between characters, to what fills at most 15,000 characters of the file: an apostrophe and a backslash
// are written doubled, a character of a \X2\ run as four hex digits, one of a \X4\ run as eight, and each
// run adds the eight characters of its start and end. had is 0 when the text fits.
shortened shorten(std::string& text);

// Rewrites the STEP file OpenCASCADE wrote under that name with every character of its strings beyond 0x20
// to 0x7E in the file format's \X2\ and \X4\ forms; a file without such characters stays as it is. False
// when the file cannot be read or replaced, with errno saying why. The file is read `block_size` bytes at a
// time and never held whole (the translator's model is still alive); the file written is the same for any
// block size.
bool encode_file(const std::string& file, std::size_t block_size = 64 * 1024);

}  // namespace step_strings
