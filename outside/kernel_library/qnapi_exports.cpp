// The C exports of libqnApi.so: assemblies, products, transformations, the 3D scene, the export formats
// and their options. Every export checks the injected call faults first, logs itself, and lets no C++
// exception cross the boundary.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>

#include "kernel/scene/qn_export_options.h"
#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/core/api_diagnostics.h"
#include "outside/kernel_library/core/api_text.h"
#include "outside/kernel_library/core/assembly_registry.h"
#include "outside/kernel_library/core/export_formats.h"
#include "outside/kernel_library/core/model_driver.h"
#include "outside/kernel_library/qnapi_call.h"

using namespace qnlab;
using namespace qnlab::qnapi;

namespace {

// A null pointer becomes an empty string, because constructing a std::u16string from null is
// undefined. add_product relies on this for the library, which is null for a plain product.
std::u16string text(const char16_t* value) { return value == nullptr ? std::u16string() : std::u16string(value); }

// The same null rule for language and country codes: a missing code is stored and logged as an
// empty string.
std::string narrow(const char* value) { return value == nullptr ? std::string() : std::string(value); }

// The library's own text language (menus, dialogs).
std::string api_language;
// Set together with api_language by qnApiTools_SetApiLanguage. The language of an assembly is kept
// separately, in the assembly itself.
std::string api_country;

// Library-owned text handed out by GetValue, valid until the next call.
std::u16string value_text;

// Shared by qnApiTools_Create_File_XmlOpts, which passes an empty target, and
// qnApiExports_WriteDirect2, which passes the caller's. The options file decides both the format
// and its options, so the stored options that qnApiExports_SetValue changes are not consulted
// here.
int write_from_file(qnGeomScene* scene, const char16_t* options_file, const std::string& target) {
  if (scene == nullptr || options_file == nullptr) return 0;
  // Filled in by read_options_file and dereferenced only after that call has returned true.
  export_format* format = nullptr;
  option_map options;
  if (!read_options_file(to_utf8(options_file), format, options)) return 0;
  // The options are local to this call, so they can be moved into the writer;
  // qnApiExports_DoExport2 cannot do that, since its map outlives the call.
  return write_scene(*scene, *format, std::move(options), target) ? 1 : 0;
}

// Common body of the three rotation exports, which differ only in the name and in axis: 0 for X, 1
// for Y, 2 for Z. The name has to be the export's own, because both the log line and the injected
// call fault go by it.
int rotate(const char* name, std::int32_t assembly_handle, std::int32_t transformation_handle, int axis, double angle) {
  call_logger log(name);
  log.arg(static_cast<long long>(assembly_handle)).arg(static_cast<long long>(transformation_handle)).arg(angle);
  return run(name, log, 0, [&] {
    assembly* target = reg().find_assembly(assembly_handle);
    // A transformation is looked up inside one assembly, so its handle means something only
    // together with the assembly's. The null test must come first, since *target is formed for the
    // look-up.
    transformation* t = target == nullptr ? nullptr : reg().find_transformation(*target, transformation_handle);
    if (t == nullptr) return 0;
    t->rotate(axis, angle);
    return 1;
  });
}

// Every non-empty field of an answers text has the name=value form.
bool every_field_named(const std::u16string& fields) {
  // Walks the text from bar to bar. For u"W=10| |H" the first field is [0,4) and holds "=", the
  // second is the blank at 5 and is skipped, and the third starts at 7, runs to the end at 8 and
  // has no "=", so the answer is false.
  std::size_t begin = 0;
  // The comparison includes begin == size, the position of the empty field after a closing bar:
  // u"A=1|" ends with begin at 4, sees an empty field and stops at 5. An empty text makes one such
  // pass and is accepted.
  while (begin <= fields.size()) {
    // The last field has no bar after it, so find gives npos and min turns that into the end of
    // the text. Without this, bar + 1 would wrap to 0 and the loop would start over for ever.
    const std::size_t bar = std::min(fields.find(u'|', begin), fields.size());
    const std::u16string_view field(fields.data() + begin, bar - begin);
    // Fields of white space only are passed over, so doubled or trailing bars do not spoil a
    // selection.
    if (field.find_first_not_of(u" \t\r\n") != std::u16string_view::npos &&
        field.find(u'=') == std::u16string_view::npos) {
      return false;
    }
    // For the last field this goes one past the size and ends the loop.
    begin = bar + 1;
  }
  return true;
}

// Common body of the four exports that add a product. A null library marks the two plain forms,
// while the library forms pass at least an empty text; model_file then carries the product name.
// The result is the new product's handle, or -1 when the assembly is unknown, the model file is
// null, no driver can open models or the model does not open.
std::int32_t add_product(const char* name, std::int32_t assembly_handle, const char16_t* library,
                         const char16_t* model_file, const char16_t* selection) {
  call_logger log(name);
  log.arg(static_cast<long long>(assembly_handle));
  // Logged only for the library forms, so the number of arguments in the log line matches the
  // export that was called.
  if (library != nullptr) log.arg(library);
  log.arg(model_file).arg(selection);
  return run(name, log, -1, [&]() -> std::int32_t {
    assembly* target = reg().find_assembly(assembly_handle);
    const model_driver& driver = installed_model_driver();
    // All the refusals that need no model come before open_model, so a bad call leaves the
    // assembly untouched.
    if (target == nullptr || model_file == nullptr || driver.open_model == nullptr) return -1;
    auto model = driver.open_model(text(model_file), text(library));
    if (!model) return -1;
    // From here on the registry owns the model and the local pointer has been moved from; the
    // product is reached through its handle, as the find_product call below does.
    const std::int32_t handle = reg().add_product(*target, text(model_file), std::move(model));
    // Comes after the product is added and before its selection is applied, so that set_answers
    // works on questions refreshed with the new product in place.
    if (driver.refresh_questions != nullptr) driver.refresh_questions(*target);
    // The selection's refusals are only logged: the product stays. An unordered selection must name every
    // value, since its fields need not follow the questions.
    if (selection != nullptr && *selection != 0 && driver.set_answers != nullptr) {
      // Reached only for a selection with at least one character; a null or empty one means the
      // product keeps the answers it was opened with.
      const std::u16string fields = text(selection);
      // The mode is read from the export's name, not from a parameter. The two unordered exports
      // must therefore keep "_selection_unordered" in the name they pass, or their selections
      // would be handled as ordered ones.
      const bool unordered = std::strstr(name, "_selection_unordered") != nullptr;
      // An unordered selection is refused as a whole: with u"W=10|H" the second field has no name,
      // so set_answers is not called and W is not applied either.
      if (unordered && !every_field_named(fields)) {
        if (log_enabled()) log_line(std::string(name) + ": the selection is not in the name=value form");
      } else if (driver.set_answers(*target, reg().find_product(handle), fields) != 1 && log_enabled()) {
        // The condition above tests log_enabled() last, so the answers are applied whether or not
        // logging is on; only this line depends on it.
        log_line(std::string(name) + ": the selection was not taken whole");
      }
    }
    // The handle is returned even when the selection was refused, so a caller cannot tell a
    // refused selection from the result.
    return handle;
  });
}

// Common body of the yes/no questions about a format. The result is 1 only when the name is found,
// the format exists and query agrees. A 0 from qnApiExports_GetIs3D can therefore mean an unknown
// format as well as one that is not 3D.
int format_query(const char* name, const char16_t* format_name, bool (*query)(const export_format&)) {
  call_logger log(name);
  log.arg(format_name);
  return run(name, log, 0, [&] {
    const export_format* format = find_format(to_utf8(format_name));
    // The order matters: the null test guards both dereferences, and query sees only formats that
    // exist.
    return format != nullptr && format_exists(*format) && query(*format) ? 1 : 0;
  });
}

}  // namespace

// Tools

QN_API int qnApiTools_Create_File_XmlOpts(std::intptr_t scene, const char16_t* options_file) {
  call_logger log("qnApiTools_Create_File_XmlOpts");
  log.arg(static_cast<long long>(scene)).arg(options_file);
  // The scene is looked up inside the body, so run can answer an injected fault before any work is
  // done, and an exception from the look-up becomes a 0 as well.
  return run("qnApiTools_Create_File_XmlOpts", log, 0,
             [&] { return write_from_file(reg().any_scene(scene), options_file, {}); });
}

// Replaces both codes at once: passing a null country clears the one set before. The assemblies
// are not touched; qnApiAssembly_SetLanguage does that for one assembly and its models.
QN_API int qnApiTools_SetApiLanguage(const char* language, const char* country) {
  call_logger log("qnApiTools_SetApiLanguage");
  log.arg(narrow(language)).arg(narrow(country));
  return run("qnApiTools_SetApiLanguage", log, 0, [&] {
    api_language = narrow(language);
    api_country = narrow(country);
    return 1;
  });
}

// Writes a scene with the options held in a caller's object rather than in a file or in the
// format's stored options. The object is also an output, since the resolved target is written back
// into it.
QN_API int qnApiTools_Create_File_ExpOpts(std::intptr_t scene, qnExportOptions* options, const char16_t* target) {
  call_logger log("qnApiTools_Create_File_ExpOpts");
  log.arg(static_cast<long long>(scene)).arg(loggable(options)).arg(target);
  return run("qnApiTools_Create_File_ExpOpts", log, 0, [&] {
    qnGeomScene* source = reg().any_scene(scene);
    if (source == nullptr || options == nullptr) return 0;
    option_map values;
    // One call does two things: it fills values from the object and returns the format the object
    // asks for, or null when there is none to write with.
    const export_format* format = options_from_object(*options, values);
    if (format == nullptr) return 0;
    // The options' TARGETFILE names the file written (or the one that could not be), the format's extension
    // added, so that the caller can tell where it went.
    const std::filesystem::path path = export_target(*format, values, to_utf8(target));
    // Done before the write, so the name is there even when the write fails. An empty path leaves
    // the object's target as it was.
    if (!path.empty()) options->set_target_file(to_utf16(path.string()).c_str());
    // The path was worked out beforehand and is independent of values, so the map can be moved
    // away here.
    return write_scene(*source, *format, std::move(values), path.string()) ? 1 : 0;
  });
}

// Assembly

QN_API std::int32_t qnApiAssembly_Create() {
  call_logger log("qnApiAssembly_Create");
  // Failure is -1 in the exports that return handles, not the 0 used by those that report success.
  return run("qnApiAssembly_Create", log, -1, [] { return reg().create_assembly(); });
}

QN_API std::int32_t qnApiAssembly_Clone(std::int32_t assembly_handle) {
  call_logger log("qnApiAssembly_Clone");
  log.arg(static_cast<long long>(assembly_handle));
  // The registry gets the handle as it came, and its answer is returned unchanged; the -1 given
  // here stands only for an injected fault or an exception.
  return run("qnApiAssembly_Clone", log, -1, [&] { return reg().clone_assembly(assembly_handle); });
}

QN_API int qnApiAssembly_Destroy(std::int32_t assembly_handle) {
  call_logger log("qnApiAssembly_Destroy");
  log.arg(static_cast<long long>(assembly_handle));
  // The registry's bool is turned into the 1 or 0 that the C callers expect.
  return run("qnApiAssembly_Destroy", log, 0, [&] { return reg().destroy_assembly(assembly_handle) ? 1 : 0; });
}

QN_API int qnApiAssembly_Clear(std::int32_t assembly_handle) {
  call_logger log("qnApiAssembly_Clear");
  log.arg(static_cast<long long>(assembly_handle));
  return run("qnApiAssembly_Clear", log, 0, [&] { return reg().clear_assembly(assembly_handle) ? 1 : 0; });
}

// Works in a fixed order: store the codes, pass them to each model, refresh the questions, mark
// the scene. Null codes are stored as empty text, so a call with only a language clears the
// country.
QN_API int qnApiAssembly_SetLanguage(std::int32_t assembly_handle, const char* language, const char* country) {
  call_logger log("qnApiAssembly_SetLanguage");
  log.arg(static_cast<long long>(assembly_handle)).arg(narrow(language)).arg(narrow(country));
  return run("qnApiAssembly_SetLanguage", log, 0, [&] {
    assembly* target = reg().find_assembly(assembly_handle);
    if (target == nullptr) return 0;
    target->language = narrow(language);
    target->country = narrow(country);
    for (auto& p : target->products) {
      // A product can be without a model, hence the test.
      if (p.model) p.model->set_language(target->language, target->country);
    }
    // Must follow the loop, because a refresh before it would work on models still set to the old
    // language.
    if (installed_model_driver().refresh_questions != nullptr) installed_model_driver().refresh_questions(*target);
    // The scene built so far no longer matches the models, so it is flagged here in the same way
    // as after a product is moved.
    target->scene_stale = true;
    return 1;
  });
}

QN_API std::int32_t qnApiAssembly_AddProduct(std::int32_t assembly_handle, const char16_t* model_file,
                                             const char16_t* selection) {
  // The null library marks a product opened from its own model file.
  return add_product("qnApiAssembly_AddProduct", assembly_handle, nullptr, model_file, selection);
}

QN_API std::int32_t qnApiAssembly_AddProduct_selection_unordered(std::int32_t assembly_handle,
                                                                 const char16_t* model_file,
                                                                 const char16_t* selection) {
  // add_product finds the unordered mode in this name, so the text is more than a label for the
  // log.
  return add_product("qnApiAssembly_AddProduct_selection_unordered", assembly_handle, nullptr, model_file, selection);
}

QN_API std::int32_t qnApiAssembly_AddLibraryProduct(std::int32_t assembly_handle, const char16_t* library_file,
                                                    const char16_t* product_name, const char16_t* selection) {
  // Null is kept for the plain exports, so a missing library becomes an empty text here. The
  // driver gets an empty library name either way, but the log line then still shows the argument.
  if (library_file == nullptr) library_file = u"";
  return add_product("qnApiAssembly_AddLibraryProduct", assembly_handle, library_file, product_name, selection);
}

QN_API std::int32_t qnApiAssembly_AddLibraryProduct_selection_unordered(std::int32_t assembly_handle,
                                                                        const char16_t* library_file,
                                                                        const char16_t* product_name,
                                                                        const char16_t* selection) {
  // Same substitution as in qnApiAssembly_AddLibraryProduct.
  if (library_file == nullptr) library_file = u"";
  return add_product("qnApiAssembly_AddLibraryProduct_selection_unordered", assembly_handle, library_file, product_name,
                     selection);
}

QN_API int qnApiAssembly_ProductAssignTransformation(std::int32_t assembly_handle, std::int32_t product_handle,
                                                     std::int32_t transformation_handle) {
  call_logger log("qnApiAssembly_ProductAssignTransformation");
  log.arg(static_cast<long long>(assembly_handle))
      .arg(static_cast<long long>(product_handle))
      .arg(static_cast<long long>(transformation_handle));
  return run("qnApiAssembly_ProductAssignTransformation", log, 0, [&] {
    assembly* owner = nullptr;
    // The look-up goes by product handle alone and reports the assembly that holds the product
    // through owner.
    product* target = reg().find_product(product_handle, &owner);
    // The product must belong to the assembly named by the caller: a product held by assembly 2
    // and passed with assembly 1 gives 0 and stays where it is.
    if (target == nullptr || owner == nullptr || owner->handle != assembly_handle) return 0;
    // Searched in the owner, so a transformation created for another assembly is not found through
    // this one.
    const transformation* t = reg().find_transformation(*owner, transformation_handle);
    if (t == nullptr) return 0;
    // The assignment replaces the earlier placement and does not combine with it. A product that
    // is to be both turned and shifted needs both steps in one transformation.
    target->placement = t->matrix();
    owner->scene_stale = true;
    return 1;
  });
}

QN_API std::intptr_t qnApiAssembly_GetScene(std::int32_t assembly_handle) {
  call_logger log("qnApiAssembly_GetScene");
  log.arg(static_cast<long long>(assembly_handle));
  // run takes its return type from the failure value. A plain 0 would make that int and cut a
  // 64-bit scene address, so the type is spelled out.
  return run("qnApiAssembly_GetScene", log, std::intptr_t{0}, [&] { return reg().scene(assembly_handle); });
}

// Returns the address of the list inside the assembly, not a copy. The assembly keeps ownership,
// so the caller must not delete it or use it after the assembly is destroyed.
QN_API qnQuestAnswList* qnApiAssembly_GetQuestAnswList(std::int32_t assembly_handle) {
  call_logger log("qnApiAssembly_GetQuestAnswList");
  log.arg(static_cast<long long>(assembly_handle));
  // The cast gives run its return type, since a bare nullptr would make that std::nullptr_t.
  return run("qnApiAssembly_GetQuestAnswList", log, static_cast<qnQuestAnswList*>(nullptr), [&]() -> qnQuestAnswList* {
    assembly* target = reg().find_assembly(assembly_handle);
    return target == nullptr ? nullptr : &target->questions;
  });
}

QN_API int qnApiAssembly_SetQuestAnswList(std::int32_t assembly_handle, const qnQuestAnswList* list) {
  call_logger log("qnApiAssembly_SetQuestAnswList");
  log.arg(static_cast<long long>(assembly_handle)).arg(loggable(list));
  return run("qnApiAssembly_SetQuestAnswList", log, 0, [&] {
    assembly* target = reg().find_assembly(assembly_handle);
    if (target == nullptr || list == nullptr) return 0;
    const model_driver& driver = installed_model_driver();
    // Without a driver function to take the list, the call reports success and changes nothing;
    // otherwise the driver's own result is returned.
    return driver.set_question_list == nullptr ? 1 : driver.set_question_list(*target, *list);
  });
}

// Capacity counts char16_t units, including the closing zero. Answers "10" and "red" give
// u"10|red|", 7 units, so a capacity of 8 succeeds while 7 returns 0 and leaves the buffer alone.
// An assembly without questions gives an empty text and 1.
QN_API int qnApiAssembly_GetAnswers(std::int32_t assembly_handle, char16_t* buffer, std::int32_t capacity) {
  call_logger log("qnApiAssembly_GetAnswers");
  log.arg(static_cast<long long>(assembly_handle)).arg(static_cast<long long>(capacity));
  return run("qnApiAssembly_GetAnswers", log, 0, [&] {
    assembly* target = reg().find_assembly(assembly_handle);
    if (target == nullptr || buffer == nullptr || capacity <= 0) return 0;
    // The value form: every answer followed by "|".
    std::u16string answers;
    for (std::int32_t i = 0; i < target->questions.size(); ++i) {
      const qnQuestAnswItem* item = target->questions.item_at(i);
      answers += item->get_answer_text(false).c_str();
      answers += u'|';
    }
    // Nothing is written when the text and its end do not fit.
    if (answers.size() + 1 > static_cast<std::size_t>(capacity)) return 0;
    // memcpy counts bytes, hence the factor; the extra unit is the zero that c_str() guarantees at
    // the end.
    std::memcpy(buffer, answers.c_str(), (answers.size() + 1) * sizeof(char16_t));
    return 1;
  });
}

// Accepts an assembly's or a product's handle. The assembly look-up comes first, so a number known
// as both would be taken as the assembly.
QN_API int qnApiAssembly_SetAnswers(std::int32_t handle, const char16_t* answers) {
  call_logger log("qnApiAssembly_SetAnswers");
  log.arg(static_cast<long long>(handle)).arg(answers);
  return run("qnApiAssembly_SetAnswers", log, 0, [&] {
    assembly* target = reg().find_assembly(handle);
    product* only = nullptr;
    // For a product, the owner lands in target and the product in only, so the code below has an
    // assembly in both cases.
    if (target == nullptr) only = reg().find_product(handle, &target);
    if (target == nullptr) return 0;
    const model_driver& driver = installed_model_driver();
    // A null only means the text is meant for the whole assembly; otherwise it narrows the answers
    // to that product.
    if (driver.set_answers != nullptr) return driver.set_answers(*target, only, text(answers));
    // Without models nothing can take an answer: only an empty text succeeds.
    return text(answers).find_first_not_of(u" \t\r\n|") == std::u16string::npos ? 1 : 0;
  });
}

// Sets one answer by its index; the index is passed on unchecked by this function, and the
// driver's result is returned as it is.
QN_API int qnApiAssembly_SetAnswerAt(std::int32_t assembly_handle, std::int32_t index, const char16_t* answer) {
  call_logger log("qnApiAssembly_SetAnswerAt");
  log.arg(static_cast<long long>(assembly_handle)).arg(static_cast<long long>(index)).arg(answer);
  return run("qnApiAssembly_SetAnswerAt", log, 0, [&] {
    assembly* target = reg().find_assembly(assembly_handle);
    const model_driver& driver = installed_model_driver();
    // A null answer is refused, but an empty one goes on to the driver. Without a driver function
    // the result is 0, unlike qnApiAssembly_SetQuestAnswList, which reports 1 in that case.
    if (target == nullptr || answer == nullptr || driver.set_answer_at == nullptr) return 0;
    return driver.set_answer_at(*target, index, text(answer));
  });
}

QN_API int qnApiAssembly_SaveAs(std::int32_t assembly_handle, const char16_t* file) {
  call_logger log("qnApiAssembly_SaveAs");
  log.arg(static_cast<long long>(assembly_handle)).arg(file);
  return run("qnApiAssembly_SaveAs", log, 0, [&] {
    assembly* target = reg().find_assembly(assembly_handle);
    const model_driver& driver = installed_model_driver();
    // An empty file name is refused like a null one, before the driver is called.
    if (target == nullptr || file == nullptr || *file == 0 || driver.save_as == nullptr) return 0;
    return driver.save_as(*target, text(file));
  });
}

// AssemblyTransformation

QN_API std::int32_t qnApiAssemblyTransformation_Create(std::int32_t assembly_handle) {
  call_logger log("qnApiAssemblyTransformation_Create");
  log.arg(static_cast<long long>(assembly_handle));
  return run("qnApiAssemblyTransformation_Create", log, -1, [&] {
    assembly* target = reg().find_assembly(assembly_handle);
    // The new transformation belongs to this assembly and can be found only through it. It has no
    // effect on a product until qnApiAssembly_ProductAssignTransformation is called.
    return target == nullptr ? -1 : reg().create_transformation(*target);
  });
}

QN_API int qnApiAssemblyTransformation_AddScaling(std::int32_t assembly_handle, std::int32_t transformation_handle,
                                                  double factor) {
  call_logger log("qnApiAssemblyTransformation_AddScaling");
  log.arg(static_cast<long long>(assembly_handle)).arg(static_cast<long long>(transformation_handle)).arg(factor);
  return run("qnApiAssemblyTransformation_AddScaling", log, 0, [&] {
    assembly* target = reg().find_assembly(assembly_handle);
    transformation* t = target == nullptr ? nullptr : reg().find_transformation(*target, transformation_handle);
    // A zero, negative or non-finite factor would flatten or mirror the product.
    if (t == nullptr || !(factor > 0) || !std::isfinite(factor)) return 0;
    // The check above is written as a negated comparison so that NaN is refused too: factor > 0 is
    // false for it. A factor of 0.5 or 2 passes, while 0 and -1 return 0 and leave the
    // transformation unchanged.
    t->scale(factor);
    return 1;
  });
}

// The three rotation exports hand their own name and an axis number to rotate, which does the
// look-ups and the logging.
QN_API int qnApiAssemblyTransformation_AddRotationAroundXAxis(std::int32_t assembly_handle,
                                                              std::int32_t transformation_handle, double angle) {
  return rotate("qnApiAssemblyTransformation_AddRotationAroundXAxis", assembly_handle, transformation_handle, 0, angle);
}

QN_API int qnApiAssemblyTransformation_AddRotationAroundYAxis(std::int32_t assembly_handle,
                                                              std::int32_t transformation_handle, double angle) {
  return rotate("qnApiAssemblyTransformation_AddRotationAroundYAxis", assembly_handle, transformation_handle, 1, angle);
}

QN_API int qnApiAssemblyTransformation_AddRotationAroundZAxis(std::int32_t assembly_handle,
                                                              std::int32_t transformation_handle, double angle) {
  return rotate("qnApiAssemblyTransformation_AddRotationAroundZAxis", assembly_handle, transformation_handle, 2, angle);
}

QN_API int qnApiAssemblyTransformation_AddTranslation(std::int32_t assembly_handle, std::int32_t transformation_handle,
                                                      double x, double y, double z) {
  call_logger log("qnApiAssemblyTransformation_AddTranslation");
  log.arg(static_cast<long long>(assembly_handle)).arg(static_cast<long long>(transformation_handle));
  log.arg(x).arg(y).arg(z);
  return run("qnApiAssemblyTransformation_AddTranslation", log, 0, [&] {
    assembly* target = reg().find_assembly(assembly_handle);
    transformation* t = target == nullptr ? nullptr : reg().find_transformation(*target, transformation_handle);
    // All three parts are checked before anything changes, so one infinite or NaN value refuses
    // the whole shift. Zero and negative values are allowed, unlike in scaling.
    if (t == nullptr || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0;
    t->translate(x, y, z);
    return 1;
  });
}

// Exports

QN_API int qnApiExports_GetNaming(std::int32_t index, char16_t* buffer, std::int32_t capacity) {
  call_logger log("qnApiExports_GetNaming");
  log.arg(static_cast<long long>(index)).arg(static_cast<long long>(capacity));
  return run("qnApiExports_GetNaming", log, 0, [&] {
    // The index counts positions in this list, so a caller can go up from 0 until the result is 0,
    // provided its buffer and capacity are valid.
    const auto listed = listed_formats();
    // Refusing a capacity of 0 or less also protects the subtraction below, which is unsigned and
    // would wrap.
    if (index < 0 || index >= static_cast<std::int32_t>(listed.size()) || buffer == nullptr || capacity <= 0) {
      return 0;
    }
    // Over-long names are cut to the buffer.
    const std::u16string name = to_utf16(listed[static_cast<std::size_t>(index)]->name);
    // One unit is kept back for the closing zero: a name of 10 units with a capacity of 8 has 7
    // copied and the zero at index 7. qnApiAssembly_GetAnswers differs here, as it refuses a text
    // that does not fit.
    const std::size_t length = std::min(name.size(), static_cast<std::size_t>(capacity) - 1);
    std::memcpy(buffer, name.data(), length * sizeof(char16_t));
    // data() was copied without its end, so the zero is set separately, whether or not the name
    // was cut.
    buffer[length] = 0;
    return 1;
  });
}

// The query accepts everything, so the result rests on the two tests that format_query makes
// itself.
QN_API int qnApiExports_GetIsExisting(const char16_t* format) {
  return format_query("qnApiExports_GetIsExisting", format, [](const export_format&) { return true; });
}

// 3D and 2D are separate flags of a format, so neither answer can be derived from the other.
QN_API int qnApiExports_GetIs3D(const char16_t* format) {
  return format_query("qnApiExports_GetIs3D", format, [](const export_format& f) { return f.is_3d; });
}

QN_API int qnApiExports_GetIs2D(const char16_t* format) {
  return format_query("qnApiExports_GetIs2D", format, [](const export_format& f) { return f.is_2d; });
}

// A format counts as having options exactly when it is not internal.
QN_API int qnApiExports_GetHasOptions(const char16_t* format) {
  return format_query("qnApiExports_GetHasOptions", format, [](const export_format& f) { return !f.internal; });
}

// Exports with the options stored for the format, the ones qnApiExports_SetValue changes. After a
// 0, the stored TARGETFILE helps to tell the cases apart: it is empty after a cancelled dialog and
// holds the path after a failed write.
QN_API int qnApiExports_DoExport2(const char16_t* format_name, std::intptr_t scene, std::int32_t reserved) {
  call_logger log("qnApiExports_DoExport2");
  log.arg(format_name).arg(static_cast<long long>(scene)).arg(static_cast<long long>(reserved));
  return run("qnApiExports_DoExport2", log, 0, [&] {
    const export_format* format = find_format(to_utf8(format_name));
    // Looks the scene up with live_scene, whereas the file-writing exports that take options from
    // a file or an object use any_scene.
    qnGeomScene* source = reg().live_scene(scene);
    if (format == nullptr || source == nullptr) return 0;
    // A reference, not a copy: what is written to TARGETFILE below stays after the call and can be
    // read with qnApiExports_GetValue.
    option_map& store = format_options(*format);
    std::filesystem::path target = export_target(*format, store);
    // The user's export: with TARGETFILE_ASK on, a program that runs windows asks where it goes.
    // A cancelled dialog leaves TARGETFILE empty: the caller tells that from a failed write.
    if (asks_for_target(store) && format_exists(*format) && ask_export_target(*format, target) == 0) {
      // Only a dialog result of 0 ends the export. With -1, when no dialog can be shown, the
      // export goes on to the proposed target.
      store["TARGETFILE"].clear();
      return 0;
    }
    // Without a target there is nothing to write to; TARGETFILE is left as it was.
    if (target.empty()) return 0;
    // TARGETFILE names the file written (or the one that could not be), so that the caller can tell the
    // user where it went.
    std::error_code error;
    // The overload with an error code reports a failure instead of throwing, and the next line
    // then falls back to the path as given.
    const std::filesystem::path absolute = std::filesystem::absolute(target, error);
    const std::string path = (error ? target : absolute).string();
    // Stored before the write so that write_scene is passed options with the same target as its
    // path argument.
    store["TARGETFILE"] = path;
    return write_scene(*source, *format, store, path) ? 1 : 0;
  });
}

QN_API int qnApiExports_SetValue(const char16_t* format_name, const char16_t* key, const char16_t* value) {
  call_logger log("qnApiExports_SetValue");
  log.arg(format_name).arg(key).arg(value);
  return run("qnApiExports_SetValue", log, 0, [&] {
    const export_format* format = find_format(to_utf8(format_name));
    const std::string name = to_utf8(key);
    // An empty key is refused, since it would create an entry without a name.
    if (format == nullptr || name.empty()) return 0;
    // Adds the key or overwrites its value. The key is not compared with the format's defaults, so
    // one that the format does not know is stored too.
    format_options(*format)[name] = to_utf8(value);
    return 1;
  });
}

// Has three kinds of answer: null for an unknown format, a line feed for a key that is not set,
// and otherwise the value, which may be empty. The text lives in value_text, so a caller that
// needs two values has to copy the first before asking for the second.
QN_API const char16_t* qnApiExports_GetValue(const char16_t* format_name, const char16_t* key) {
  call_logger log("qnApiExports_GetValue");
  log.arg(format_name).arg(key);
  // The return type of the lambda is written out because its two returns, nullptr and a pointer,
  // would otherwise not agree.
  return run("qnApiExports_GetValue", log, static_cast<const char16_t*>(nullptr), [&]() -> const char16_t* {
    const export_format* format = find_format(to_utf8(format_name));
    if (format == nullptr) return nullptr;
    const option_map& options = format_options(*format);
    // find is used rather than the index operator, so asking for an unset key does not create it.
    const auto it = options.find(to_utf8(key));
    // Callers read a leading line feed as "unset".
    value_text = it == options.end() ? std::u16string(u"\n") : to_utf16(it->second);
    return value_text.c_str();
  });
}

// Writes the stored options of a format to a file, by choice completed with the format's defaults.
QN_API int qnApiExports_WriteOptions(const char16_t* format_name, const char16_t* options_file, int with_defaults) {
  call_logger log("qnApiExports_WriteOptions");
  log.arg(format_name).arg(options_file).arg(static_cast<long long>(with_defaults));
  return run("qnApiExports_WriteOptions", log, 0, [&] {
    const export_format* format = find_format(to_utf8(format_name));
    if (format == nullptr || options_file == nullptr || *options_file == 0) return 0;
    // A copy, so that the defaults added below go into the file but not into the stored options,
    // where they would make unset keys look set.
    option_map options = format_options(*format);
    if (with_defaults != 0) {
      // try_emplace leaves keys that are already there alone, so a stored value wins over the
      // default: with K=2 stored and a default of K=1, the file gets K=2.
      for (const auto& [key, value] : format->defaults) options.try_emplace(key, value);
    }
    return write_options_file(*format, options, to_utf8(options_file)) ? 1 : 0;
  });
}

QN_API int qnApiExports_SetHideInternalFormats(std::int16_t hide) {
  call_logger log("qnApiExports_SetHideInternalFormats");
  log.arg(static_cast<long long>(hide));
  return run("qnApiExports_SetHideInternalFormats", log, 0, [&] {
    // Any non-zero value hides, not just 1. The setting is global to the library, not tied to a
    // format or an assembly.
    set_hide_internal_formats(hide != 0);
    return 1;
  });
}

QN_API int qnApiExports_WriteDirect2(std::intptr_t scene, const char16_t* options_file, const char16_t* target) {
  call_logger log("qnApiExports_WriteDirect2");
  log.arg(static_cast<long long>(scene)).arg(options_file).arg(target);
  // The same path as qnApiTools_Create_File_XmlOpts, but with the caller's target passed on to the
  // writer.
  return run("qnApiExports_WriteDirect2", log, 0,
             [&] { return write_from_file(reg().any_scene(scene), options_file, to_utf8(target)); });
}
