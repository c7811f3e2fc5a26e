#include "platform/program_pieces.h"

#include <unistd.h>

#include <cstring>

#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/text_codec.h"

namespace platform {

std::filesystem::path piece_path(const program_piece& piece) { return program_folder() / piece.path; }

std::wstring missing_piece_text(const program_piece& piece, const std::filesystem::path& file,
                                const std::string& reason) {
  std::wstring text = std::wstring(piece.name) + L" is missing or cannot be used: " + utf8_to_wide(file.string());
  if (!reason.empty()) text += L" (" + utf8_to_wide(reason) + L")";
  return text + L". " + piece.needed_for;
}

void report_missing_piece(const program_piece& piece, const std::filesystem::path& file, const std::string& reason) {
  const std::wstring caption = utf8_to_wide(program_path().filename().string());
  show_error(caption, missing_piece_text(piece, file, reason));
}

bool check_piece(const program_piece& piece, const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    report_missing_piece(piece, file, error ? error.message() : std::string("not a file"));
    return false;
  }
  if (piece.program && access(file.c_str(), X_OK) != 0) {
    report_missing_piece(piece, file, std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace platform
