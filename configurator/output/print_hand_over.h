// Handing a dimension drawing to the print program: the drawing and a one-line drawing list in a private
// folder of this process, and the program started with "-p" and the list, not waited for. Nothing comes
// back from the program; the files stay until the next print replaces them, and the folder until this
// program ends, or, when a print program still runs then, until a later start sweeps it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

class CPrintHandOver {
 public:
  // Writes the drawing to the path; false when nothing was written.
  using DrawingWriter = std::function<bool(const std::filesystem::path& drawing)>;

  // The suggested export name: every character but ASCII digits, letters and "=" becomes "_", and runs
  // of "_" shrink to one.
  static std::wstring MakeFileNameSafe(const std::wstring& name);
  // The company text as the list's caption: its first "&" removed, line ends turned into blanks.
  static std::wstring CaptionText(const std::wstring& company);
  // The list's line: drawing path, ";", caption, the two characters "\" "n", the date, a line end. Empty
  // when the path holds ";" or a line end, which would break the line apart.
  static std::string ListLine(const std::filesystem::path& drawing, const std::wstring& caption,
                              const std::string& date);
  // Today as "dd.mm.yyyy".
  static std::string Today();
  // The private folder: made once per process in the user's private temporary folder (again only when it
  // was removed), readable by the user only; empty when it cannot be made.
  static std::filesystem::path Folder();
  // Removes the folder at the program's end; left while a print program started from it still runs.
  static void RemoveFolder();

  // Writes the drawing and the list and starts the program. False, starting nothing, when the folder,
  // the drawing or the list cannot be written (a failed drawing is logged).
  static bool Print(const DrawingWriter& writeDrawing, const std::string& program, const std::wstring& company);
};
