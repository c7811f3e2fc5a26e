// A stand-in for the kernel library that only records what the binding hands it: each call appends one
// line to a log the tests read through stub_calls. Built under several file names (variants of the
// library, a recorder); STUB_MARKER is the assembly handle it issues, so a test sees which file answered.
// It lacks the "_selection_unordered" and preview exports on purpose.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "kernel/scene/qn_quest_answ_list.h"
#include "outside/kernel_library/qnApi_exports.h"

#define STUB_API extern "C" __attribute__((visibility("default")))

namespace {

std::string& log_text() {
  static std::string text;
  return text;
}

std::string narrow(const char16_t* text) {
  if (text == nullptr) return "null";
  std::string result;
  for (; *text != 0; ++text) result += *text < 0x80 ? static_cast<char>(*text) : '?';
  return result;
}

std::string narrow(const char* text) { return text == nullptr ? "null" : text; }
std::string narrow(std::int32_t value) { return std::to_string(value); }
std::string narrow(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

template <class... Args>
void record(const char* name, Args... args) {
  std::string line = name;
  line += '(';
  [[maybe_unused]] bool first = true;
  ((line += first ? "" : ",", line += narrow(args), first = false), ...);
  line += ");";
  log_text() += line;
}

qnlab::qn_string_translation Translated(const char16_t* text) {
  qnlab::qn_string_translation translation;
  translation.text = qn_wstring(text);
  return translation;
}

// A value question answered 12.5, a choice with its second answer selected (values in English, display
// texts in German), an empty heading.
qnQuestAnswList& question_list() {
  static qnQuestAnswList list = [] {
    qnQuestAnswList made;
    qnQuestAnswItem length;
    length.init_value(u"Length", qn_wstring(u"12.5"), {}, Translated(u"L\u00e4nge"), Translated(u"12.5"), false);
    made.add(length);
    qn_answer_vector answers;
    for (const auto& [value, display] : {std::pair{u"steel", u"Stahl"}, std::pair{u"brass", u"Messing"}}) {
      qnQuestAnswer answer;
      answer.set(qn_wstring(value), Translated(display));
      answers.push_back(answer);
    }
    qnQuestAnswItem material;
    material.init_choice(u"Material", answers, 1, Translated(u"Werkstoff"));
    made.add(material);
    qnQuestAnswItem heading;
    heading.init_group(u"InternalParameters", qn_wstring(), {}, Translated(u"InternalParameters"), {});
    made.add(heading);
    return made;
  }();
  return list;
}

}  // namespace

STUB_API const char* stub_calls() { return log_text().c_str(); }
STUB_API void stub_reset() { log_text().clear(); }

STUB_API std::int32_t qnApiAssembly_Create() {
  record("Create");
  return STUB_MARKER;
}

// 0x10000 has no bits in the low 16: the binding reads it as failure.
STUB_API int qnApiAssembly_Destroy(std::int32_t assembly) {
  record("Destroy", assembly);
  return assembly == 99 ? 0x10000 : 1;
}

STUB_API int qnApiAssembly_SetLanguage(std::int32_t assembly, const char* language, const char* country) {
  record("SetLanguage", assembly, language, country);
  return 1;
}

STUB_API int qnApiTools_SetApiLanguage(const char* language, const char* country) {
  record("SetApiLanguage", language, country);
  return 1;
}

// The model "missing" cannot be added.
STUB_API std::int32_t qnApiAssembly_AddProduct(std::int32_t assembly, const char16_t* model,
                                               const char16_t* selection) {
  record("AddProduct", assembly, model, selection);
  return narrow(model) == "missing" ? -1 : 1000001;
}

STUB_API std::int32_t qnApiAssembly_AddLibraryProduct(std::int32_t assembly, const char16_t* library,
                                                      const char16_t* product, const char16_t* selection) {
  record("AddLibraryProduct", assembly, library, product, selection);
  return 1000002;
}

STUB_API int qnApiAssembly_SetAnswers(std::int32_t handle, const char16_t* answers) {
  record("SetAnswers", handle, answers);
  return 1;
}

STUB_API int qnApiAssembly_SaveAs(std::int32_t assembly, const char16_t* file) {
  record("SaveAs", assembly, file);
  return 1;
}

STUB_API std::int32_t qnApiAssemblyTransformation_Create(std::int32_t assembly) {
  record("Transformation", assembly);
  return 0;
}

STUB_API int qnApiAssemblyTransformation_AddRotationAroundXAxis(std::int32_t assembly, std::int32_t t, double a) {
  record("RotX", assembly, t, a);
  return 1;
}

STUB_API int qnApiAssemblyTransformation_AddRotationAroundYAxis(std::int32_t assembly, std::int32_t t, double a) {
  record("RotY", assembly, t, a);
  return 1;
}

STUB_API int qnApiAssemblyTransformation_AddRotationAroundZAxis(std::int32_t assembly, std::int32_t t, double a) {
  record("RotZ", assembly, t, a);
  return 1;
}

STUB_API int qnApiAssemblyTransformation_AddTranslation(std::int32_t assembly, std::int32_t t, double x, double y,
                                                        double z) {
  record("Move", assembly, t, x, y, z);
  return 1;
}

STUB_API int qnApiAssemblyTransformation_AddScaling(std::int32_t assembly, std::int32_t t, double factor) {
  record("Scale", assembly, t, factor);
  return 1;
}

STUB_API int qnApiAssembly_ProductAssignTransformation(std::int32_t assembly, std::int32_t product, std::int32_t t) {
  record("Assign", assembly, product, t);
  return 1;
}

STUB_API qnQuestAnswList* qnApiAssembly_GetQuestAnswList(std::int32_t assembly) {
  return assembly == STUB_MARKER ? &question_list() : nullptr;
}

// Assembly 2 fails after writing part of the buffer.
STUB_API int qnApiAssembly_GetAnswers(std::int32_t assembly, char16_t* buffer, std::int32_t capacity) {
  const std::u16string text = assembly == 2 ? u"partial" : u"12.5|brass||";
  if (buffer == nullptr || capacity <= static_cast<std::int32_t>(text.size())) return 0;
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  return assembly == 2 ? 0 : 1;
}

// Results whose meaning depends on which bits the binding reads.
STUB_API int qnApiExports_SetValue(const char16_t* format, const char16_t* key, const char16_t* value) {
  record("SetValue", format, key, value);
  return 0x100;  // low byte 0: false
}
STUB_API int qnApiExports_GetIs2D(const char16_t*) { return 0x18000; }  // low 16 bits negative: false
STUB_API int qnApiExports_GetIs3D(const char16_t*) { return 0x10001; }  // low 16 bits 1: true
STUB_API int qnApiExports_WriteOptions(const char16_t*, const char16_t*, int) {
  return 0x20000;
}  // low 16 bits 0: false

STUB_API const char16_t* qnApiExports_GetValue(const char16_t*, const char16_t*) { return u"stub \u00e9"; }

STUB_API int qnApiExports_GetNaming(std::int32_t index, char16_t* buffer, std::int32_t capacity) {
  record("GetNaming", index, capacity);
  if (index < 0 || index > 2 || buffer == nullptr || capacity < 8) return 0;
  const std::u16string name = u"Format" + std::u16string(1, static_cast<char16_t>(u'0' + index));
  name.copy(buffer, name.size());
  buffer[name.size()] = 0;
  return 1;
}

STUB_API int qnApiPreView3D_View_GetRotation(std::int32_t preview, std::int32_t* view, double* matrix) {
  record("GetRotation", preview);
  if (view != nullptr) *view = 7;
  if (matrix != nullptr) matrix[0] = 2.0;
  return 1;
}

STUB_API int qnApiAssembly_Clear(std::int32_t assembly) {
  record("Clear", assembly);
  return 1;
}

// A pushed list becomes the library's list, as if the model had taken every answer.
STUB_API int qnApiAssembly_SetQuestAnswList(std::int32_t assembly, const qnQuestAnswList* list) {
  record("SetQuestAnswList", assembly);
  if (list == nullptr || assembly != STUB_MARKER) return 0;
  if (list != &question_list()) question_list() = *list;
  return 1;
}
