// The report engine library "LL/libCULL12.so" below the program folder, loaded at run time and bound
// function by function under its exported names. Exporters hold it while they live; the library is
// unloaded when the last holder goes.
#pragma once

#include <filesystem>
#include <memory>

#include "outside/report_engine/ll_api.h"

class CLLEngine {
 public:
  // The library loaded (or the one already loaded); null when it is missing or lacks a function, which is
  // said on standard error and in the message box.
  static std::shared_ptr<CLLEngine> Acquire();
  // Another library file, for tests; empty goes back to "LL/libCULL12.so" below the program folder.
  static void SetLibraryPath(std::filesystem::path path);
  static std::filesystem::path GetLibraryPath();

  ~CLLEngine();
  CLLEngine(const CLLEngine&) = delete;
  CLLEngine& operator=(const CLLEngine&) = delete;

  decltype(&::LlJobOpen) LlJobOpen = nullptr;
  decltype(&::LlJobClose) LlJobClose = nullptr;
  decltype(&::LlSetOptionStringW) LlSetOptionStringW = nullptr;
  decltype(&::LlSetOption) LlSetOption = nullptr;
  decltype(&::LlDefineVariableStart) LlDefineVariableStart = nullptr;
  decltype(&::LlDefineVariableW) LlDefineVariableW = nullptr;
  decltype(&::LlDefineVariableExtW) LlDefineVariableExtW = nullptr;
  decltype(&::LlDefineFieldStart) LlDefineFieldStart = nullptr;
  decltype(&::LlDefineFieldW) LlDefineFieldW = nullptr;
  decltype(&::LlDefineFieldExtW) LlDefineFieldExtW = nullptr;
  decltype(&::LlPrintIsVariableUsedW) LlPrintIsVariableUsedW = nullptr;
  decltype(&::LlPrintIsFieldUsedW) LlPrintIsFieldUsedW = nullptr;
  decltype(&::LlPrintWithBoxStartW) LlPrintWithBoxStartW = nullptr;
  decltype(&::LlPrintSetOption) LlPrintSetOption = nullptr;
  decltype(&::LlPrintSetOptionStringW) LlPrintSetOptionStringW = nullptr;
  decltype(&::LlPrintGetOptionStringW) LlPrintGetOptionStringW = nullptr;
  decltype(&::LlPrintOptionsDialogW) LlPrintOptionsDialogW = nullptr;
  decltype(&::LlXSetParameterW) LlXSetParameterW = nullptr;
  decltype(&::LlXGetParameterW) LlXGetParameterW = nullptr;
  decltype(&::LlPrintGetPrinterInfoW) LlPrintGetPrinterInfoW = nullptr;
  decltype(&::LlPrintSetBoxTextW) LlPrintSetBoxTextW = nullptr;
  decltype(&::LlPrint) LlPrint = nullptr;
  decltype(&::LlPrintFields) LlPrintFields = nullptr;
  decltype(&::LlPrintFieldsEnd) LlPrintFieldsEnd = nullptr;
  decltype(&::LlPrintGetCurrentPage) LlPrintGetCurrentPage = nullptr;
  decltype(&::LlPrintEnd) LlPrintEnd = nullptr;
  decltype(&::LlPreviewDisplayW) LlPreviewDisplayW = nullptr;
  // Optional: an engine without it gives no reason beside its error.
  decltype(&::LlGetErrortextW) LlGetErrortextW = nullptr;
  decltype(&::LlPreviewDeleteFilesW) LlPreviewDeleteFilesW = nullptr;

 private:
  CLLEngine() = default;
  bool Bind();

  void* Handle = nullptr;
};
