// The C interface of our report engine "libCULL12.so" (in "LL" below the programs): the 28 functions the
// bill-of-materials exporter binds by name, and the error text it asks for when it may. Texts are wide (wchar_t),
// window handles opaque integers. A job is a positive number; failures are negative.
#pragma once

#include <cstdint>

// Results the callers rely on.
#include "outside/report_engine/core/report_results.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QN_LL_EXPORT __attribute__((visibility("default")))

// Type numbers of variables and fields.
enum { LL_TEXT = 0x10000000, LL_DRAWING = 0x20000000, LL_BOOLEAN = 0x02000000 };

QN_LL_EXPORT int LlJobOpen(int language);
QN_LL_EXPORT void LlJobClose(int job);
QN_LL_EXPORT int LlSetOptionStringW(int job, int option, const wchar_t* value);
QN_LL_EXPORT int LlSetOption(int job, int option, std::intptr_t value);
QN_LL_EXPORT int LlDefineVariableStart(int job);
QN_LL_EXPORT int LlDefineVariableW(int job, const wchar_t* name, const wchar_t* value);
QN_LL_EXPORT int LlDefineVariableExtW(int job, const wchar_t* name, const wchar_t* value, int type, const void* param);
QN_LL_EXPORT int LlDefineFieldStart(int job);
QN_LL_EXPORT int LlDefineFieldW(int job, const wchar_t* name, const wchar_t* value);
QN_LL_EXPORT int LlDefineFieldExtW(int job, const wchar_t* name, const wchar_t* value, int type, const void* param);
QN_LL_EXPORT int LlPrintIsVariableUsedW(int job, const wchar_t* name);
QN_LL_EXPORT int LlPrintIsFieldUsedW(int job, const wchar_t* name);
QN_LL_EXPORT int LlPrintWithBoxStartW(int job, unsigned objectType, const wchar_t* project, int printOptions,
                                      int boxType, std::uintptr_t parent, const wchar_t* title);
QN_LL_EXPORT int LlPrintSetOption(int job, int option, std::intptr_t value);
QN_LL_EXPORT int LlPrintSetOptionStringW(int job, int option, const wchar_t* value);
QN_LL_EXPORT int LlPrintGetOptionStringW(int job, int option, wchar_t* buffer, unsigned capacity);
QN_LL_EXPORT int LlPrintOptionsDialogW(int job, std::uintptr_t parent, const wchar_t* text);
QN_LL_EXPORT int LlXSetParameterW(int job, int extensionType, const wchar_t* extension, const wchar_t* key,
                                  const wchar_t* value);
QN_LL_EXPORT int LlXGetParameterW(int job, int extensionType, const wchar_t* extension, const wchar_t* key,
                                  wchar_t* buffer, unsigned capacity);
QN_LL_EXPORT int LlPrintGetPrinterInfoW(int job, wchar_t* printer, unsigned printerCapacity, wchar_t* port,
                                        unsigned portCapacity);
QN_LL_EXPORT int LlPrintSetBoxTextW(int job, const wchar_t* text, int percent);
QN_LL_EXPORT int LlPrint(int job);
QN_LL_EXPORT int LlPrintFields(int job);
QN_LL_EXPORT int LlPrintFieldsEnd(int job);
QN_LL_EXPORT int LlPrintGetCurrentPage(int job);
QN_LL_EXPORT int LlPrintEnd(int job, int pages);
QN_LL_EXPORT int LlPreviewDisplayW(int job, const wchar_t* project, const wchar_t* path, std::uintptr_t parent);
QN_LL_EXPORT int LlPreviewDeleteFilesW(int job, const wchar_t* project, const wchar_t* path);
// Why the last call that answered the error failed, in one sentence ("" when the engine has no more to say).
QN_LL_EXPORT int LlGetErrortextW(int error, wchar_t* buffer, unsigned capacity);

#ifdef __cplusplus
}
#endif
