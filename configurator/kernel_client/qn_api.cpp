// The kernel library binding: dlopen/dlsym/dlclose over libqnApi.so, with the export types of the
// library's own header so that the two sides cannot disagree about a signature.
#include "configurator/kernel_client/qn_api.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "outside/kernel_library/qnApi_exports.h"
#include "platform/program_components.h"
#include "platform/program_path.h"
#include "platform/text_codec.h"

namespace qnlab {

// The library's name is the installation's, named once with the other components the programs load.
static_assert(platform::same_component_name(qnApi::kLibraryName, platform::components::kernel_library.path));
namespace {

// An application text as the library takes it; null stays null.
class kernel_text {
 public:
  // Null and empty are kept apart: a null argument reaches the library as null, while L"" arrives
  // as a pointer to an empty text.
  explicit kernel_text(const wchar_t* text) : null_(text == nullptr) {
    if (text != nullptr) text_ = platform::wide_to_utf16(text);
  }
  // The pointer refers to this object's own string, so it is valid only while the object lives. A
  // temporary written inside a QN_CALL argument lasts until the full expression ends, which is
  // after the library has returned.
  const char16_t* get() const { return null_ ? nullptr : text_.c_str(); }

 private:
  std::u16string text_;
  bool null_;
};

// A buffer the library writes UTF-16 into, handed on to the caller's wide buffer of the same capacity.
class kernel_buffer {
 public:
  // The zero fill matters when the library is missing or writes nothing: copy_to then finds an end
  // at once and hands back an empty text. A capacity of 0 or less makes an empty buffer instead of
  // a huge size from a negative number.
  explicit kernel_buffer(int capacity) : units_(capacity > 0 ? static_cast<std::size_t>(capacity) : 0, u'\0') {}
  char16_t* data() { return units_.empty() ? nullptr : units_.data(); }
  // The text up to its end or the capacity, whichever comes first; a UTF-16 text never needs more wide
  // characters than it has units.
  void copy_to(wchar_t* buffer, int capacity) const {
    // Without room for even the terminator nothing is written, so the subtraction further down
    // cannot wrap around.
    if (buffer == nullptr || capacity <= 0) return;
    std::u16string_view text(units_.data(), units_.size());
    // When no terminator is found, find gives npos and substr keeps the whole buffer, so an
    // unterminated text is bounded by the capacity.
    text = text.substr(0, text.find(u'\0'));
    const std::wstring wide = platform::utf16_to_wide(text);
    // One place is kept for the terminator: with capacity 4 and the four units "ABCD", three
    // characters are copied and the end goes into buffer[3].
    const std::size_t count = std::min(wide.size(), static_cast<std::size_t>(capacity) - 1);
    wide.copy(buffer, count);
    buffer[count] = L'\0';
  }

 private:
  std::vector<char16_t> units_;
};

// The call rule: the library loaded, the export found by name now, the call made. Nothing when either is
// missing; the members turn that into their failure values.
template <class Fn, class... Args>
auto call_export(qnApi& api, const char* name, Args... args) -> std::optional<std::invoke_result_t<Fn, Args...>> {
  // The load attempt comes first on each call, so a library that was missing earlier, or released
  // by Unload, is picked up again without extra work by the caller.
  if (!api.EnsureLoaded()) return std::nullopt;
  // The address is not kept between calls; after an Unload and a new Load a stored one could point
  // into the module that was released.
  const auto function = reinterpret_cast<Fn>(api.GetFunction(name));
  if (function == nullptr) return std::nullopt;
  // The arguments convert here to the parameter types of Fn, as in a direct call. For an export
  // that returns a pointer, the optional may hold a null pointer, which is different from an empty
  // optional.
  return function(args...);
}

// The function type and the export's name both come from the one token, so they cannot drift
// apart. __VA_OPT__ drops the comma for exports without arguments, such as qnApiAssembly_Create.
// It uses this, so it works only inside members of qnApi.
#define QN_CALL(name, ...) call_export<::name##_fn>(*this, #name __VA_OPT__(, ) __VA_ARGS__)

// Result rules: the low 16 bits read as a signed number and greater than 0, the low 16 bits not 0, the
// low byte not 0.
bool positive(std::optional<int> result) {
  // The upper half is ignored and the sign counts: 0x00010001 gives 1 and is true, 0x00010000
  // gives 0 and is false, 0x0000FFFF gives -1 and is false. An empty optional, meaning no call was
  // made, is false too.
  return result && static_cast<std::int16_t>(static_cast<std::uint16_t>(*result)) > 0;
}
// Negative results count as success here: 0x0000FFFF is true, though positive calls it false. The
// rules are therefore not interchangeable between members.
bool nonzero(std::optional<int> result) { return result && static_cast<std::uint16_t>(*result) != 0; }
// Only eight bits are looked at: 0x0100 is false here but true for nonzero.
bool low_byte(std::optional<int> result) { return result && static_cast<std::uint8_t>(*result) != 0; }
// Passes the signed 16-bit number on instead of judging it. A missing library or export gives 0,
// which a caller cannot tell from a 0 returned by the library.
std::int16_t status16(std::optional<int> result) {
  return result ? static_cast<std::int16_t>(static_cast<std::uint16_t>(*result)) : std::int16_t{0};
}

// Callback for dl_iterate_phdr, called once per loaded object; data is the vector that
// PreferLoadedVariant passes in. The names are copied into strings, so they stay usable after the
// walk.
int dl_collect(dl_phdr_info* info, std::size_t, void* data) {
  // Only objects loaded by an absolute path count: the binding never loads a name the system would search.
  if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/') {
    static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
  }
  // Any other value would stop the walk before the remaining objects are seen.
  return 0;
}

}  // namespace

qnApi::qnApi(const wchar_t* dllPath) { SetDllPath(dllPath); }

// Gives back the reference to the module, so addresses from GetFunction and pointers into the
// library's own data must not be used after this object is gone.
qnApi::~qnApi() { UnloadAndReport(); }

qnApi_internal::~qnApi_internal() = default;

// Changes only the stored path. A module already held stays in use, so a new path has no effect
// until Unload and the next load, and even then a variant already in the process is preferred.
bool qnApi::SetDllPath(const wchar_t* dllPath) {
  DllPath.clear();
  if (dllPath != nullptr && dllPath[0] != L'\0') {
    // Taken as written, even when relative; Load is the one that rejects it, with its reason in
    // LoadError.
    DllPath = dllPath;
    return true;
  }
  // The root folder's value is used as written, so without its final "/" the file name runs on from the
  // last folder name. A relative value would make the file depend on the current folder; it is ignored.
  if (const char* root = std::getenv("QNLAB_API_ROOT_PATH"); root != nullptr && root[0] == '/') {
    // "/opt/qn/" gives "/opt/qn/libqnApi.so".
    DllPath = platform::utf8_to_wide(root) + kLibraryName;
    return true;
  }
  const std::string program = platform::program_path().string();
  const std::size_t separator = program.rfind('/');
  // "/opt/app/tool" gives "/opt/app/libqnApi.so". With no separator, or with the program directly
  // under "/", DllPath stays empty and Load fails unless a variant is already loaded.
  if (separator != std::string::npos && separator > 0) {
    DllPath = platform::utf8_to_wide(std::string_view(program).substr(0, separator)) + L"/" + kLibraryName;
  }
  return true;
}

// The test of Module has to come first, because Load answers false when a module is already held.
bool qnApi::EnsureLoaded() { return Module != nullptr || Load(); }

bool qnApi::PreferLoadedVariant(std::wstring& variant) {
  variant.clear();
  std::vector<std::string> loaded;
  dl_iterate_phdr(dl_collect, &loaded);
  // The variant names form the outer loop, so their order decides and not the order of loading:
  // with both libqnApiD.so and libqnApi.so in the process, libqnApi.so is chosen whichever came
  // first.
  for (const wchar_t* name : kVariantNames) {
    const std::string wanted = platform::wide_to_utf8(name);
    for (const std::string& path : loaded) {
      // The whole file name must match, so a versioned name such as libqnApi.so.1 is not taken for
      // a variant.
      if (std::filesystem::path(path).filename() == wanted) {
        variant = platform::utf8_to_wide(path);
        return true;
      }
    }
  }
  return false;
}

bool qnApi::Load() {
  // Leaves before touching LoadError or the module; a second dlopen here would add a reference
  // that the single dlclose in Unload does not give back.
  if (Module != nullptr) return false;
  std::wstring name;
  if (!PreferLoadedVariant(name)) name = DllPath;
  // In practice this tests DllPath, since the names PreferLoadedVariant finds start with "/"
  // already. dlopen would search the system's library folders for a name without a slash and
  // resolve other relative names against the current folder.
  if (name.empty() || name[0] != L'/') {
    LoadError = "not an absolute path";
    return false;
  }
  // A variant already in the process comes back as the same module with one more reference.
  void* module = dlopen(platform::wide_to_utf8(name).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    // dlerror clears its message when read, so it is called once and the pointer kept; it may be
    // null, and a std::string must not be assigned from null.
    const char* reason = dlerror();
    LoadError = reason != nullptr ? reason : "not loaded";
    return false;
  }
  // The members change only after dlopen has succeeded, so a failed attempt leaves the object
  // unloaded and ready to try again.
  LoadError.clear();
  Module = module;
  LoadedByThis = true;
  return true;
}

void* qnApi::GetFunction(const char* name) {
  // Does nothing more when reached through call_export, which has loaded the library by then; it
  // serves callers that ask for an address directly. A null or empty name still triggers the load
  // attempt.
  EnsureLoaded();
  if (Module == nullptr || name == nullptr || name[0] == '\0') return nullptr;
  // The address is valid until the module is released; the caller must cast it to the export's
  // true type.
  return dlsym(Module, name);
}

bool qnApi::Unload() {
  if (Module == nullptr) return false;
  // Drops the one reference taken by dlopen. The library stays in the process while something else
  // holds it, as when Load joined a variant loaded elsewhere.
  if (LoadedByThis) dlclose(Module);
  // Clearing the handle prevents a second dlclose from the destructor and lets the next member
  // call load the library afresh.
  Module = nullptr;
  LoadedByThis = false;
  return true;
}

// Unlike Unload, it reports true even when no module was held.
bool qnApi::UnloadAndReport() {
  Unload();
  return true;
}

// Tools

bool qnApi::qnApiTools_Create_File_XmlOpts(std::intptr_t scene, const wchar_t* optionsFile) {
  // Success follows the nonzero rule, unlike qnApiTools_Create_File_ExpOpts, which needs a
  // positive number.
  return nonzero(QN_CALL(qnApiTools_Create_File_XmlOpts, scene, kernel_text(optionsFile).get()));
}

// Language and country are narrow texts on both sides and pass through without conversion.
bool qnApi::qnApiTools_SetApiLanguage(const char* language, const char* country) {
  return positive(QN_CALL(qnApiTools_SetApiLanguage, language, country));
}

bool qnApi::qnApiTools_Create_File_ExpOpts(std::intptr_t scene, qnlab::qnExportOptions* options, const wchar_t* text) {
  return positive(QN_CALL(qnApiTools_Create_File_ExpOpts, scene, options, kernel_text(text).get()));
}

bool qnApi::qnApiTools_GetScene_PHL_StandardView2(std::intptr_t targetScene, std::intptr_t sourceScene, int view,
                                                  bool hiddenLines, int flag) {
  return nonzero(QN_CALL(qnApiTools_GetScene_PHL_StandardView2, targetScene, sourceScene, view,
                         static_cast<int>(hiddenLines), flag));
}

// The arrays go to the library as they are, with no check of their length or of null, so the
// caller must supply full arrays.
bool qnApi::qnApiTools_GetScenes_PHL_StandardViews2(std::intptr_t sourceScene, const std::int16_t* views,
                                                    const std::int16_t* hiddenLines, const std::int16_t* flags,
                                                    const std::intptr_t* targetScenes) {
  return nonzero(
      QN_CALL(qnApiTools_GetScenes_PHL_StandardViews2, sourceScene, views, hiddenLines, flags, targetScenes));
}

// Assembly

int qnApi::qnApiAssembly_Create() { return QN_CALL(qnApiAssembly_Create).value_or(-1); }

// The failure value of Create and Clone is -1, whereas the members that add products or fetch
// scenes give 0; a caller has to test for the right one.
int qnApi::qnApiAssembly_Clone(int assembly) { return QN_CALL(qnApiAssembly_Clone, assembly).value_or(-1); }

bool qnApi::qnApiAssembly_Destroy(int assembly) { return positive(QN_CALL(qnApiAssembly_Destroy, assembly)); }

bool qnApi::qnApiAssembly_Clear(int assembly) { return positive(QN_CALL(qnApiAssembly_Clear, assembly)); }

bool qnApi::qnApiAssembly_SetLanguage(int assembly, const char* language, const char* country) {
  return positive(QN_CALL(qnApiAssembly_SetLanguage, assembly, language, country));
}

int qnApi::qnApiAssembly_AddProduct(int assembly, const wchar_t* modelFile, const wchar_t* selection, bool unordered) {
  // The converted texts are named objects because either of the two calls below may need them.
  const kernel_text model(modelFile);
  const kernel_text chosen(selection);
  // The null test protects the read of the first character. With unordered set but an empty
  // selection, the plain export is called.
  if (unordered && selection != nullptr && selection[0] != L'\0') {
    return QN_CALL(qnApiAssembly_AddProduct_selection_unordered, assembly, model.get(), chosen.get()).value_or(0);
  }
  return QN_CALL(qnApiAssembly_AddProduct, assembly, model.get(), chosen.get()).value_or(0);
}

int qnApi::qnApiAssembly_AddLibraryProduct(int assembly, const wchar_t* libraryFile, const wchar_t* productName,
                                           const wchar_t* selection, bool unordered) {
  const kernel_text library(libraryFile);
  const kernel_text product(productName);
  const kernel_text chosen(selection);
  // The same choice as in qnApiAssembly_AddProduct, with the product name as an additional text.
  if (unordered && selection != nullptr && selection[0] != L'\0') {
    return QN_CALL(qnApiAssembly_AddLibraryProduct_selection_unordered, assembly, library.get(), product.get(),
                   chosen.get())
        .value_or(0);
  }
  return QN_CALL(qnApiAssembly_AddLibraryProduct, assembly, library.get(), product.get(), chosen.get()).value_or(0);
}

bool qnApi::qnApiAssembly_ProductAssignTransformation(int assembly, int product, int transformation) {
  return positive(QN_CALL(qnApiAssembly_ProductAssignTransformation, assembly, product, transformation));
}

std::intptr_t qnApi::qnApiAssembly_GetScene(int assembly) {
  return QN_CALL(qnApiAssembly_GetScene, assembly).value_or(0);
}

std::intptr_t qnApi::qnApiAssembly_GetScene_PHL_StandardView(int assembly, int view, bool hiddenLines) {
  return QN_CALL(qnApiAssembly_GetScene_PHL_StandardView, assembly, view, static_cast<int>(hiddenLines)).value_or(0);
}

std::intptr_t qnApi::qnApiAssembly_GetScene_PHL_StandardView2(int assembly, int view, bool hiddenLines, int flag) {
  return QN_CALL(qnApiAssembly_GetScene_PHL_StandardView2, assembly, view, static_cast<int>(hiddenLines), flag)
      .value_or(0);
}

std::intptr_t qnApi::qnApiAssembly_GetScene_PHL_NonStandardView2(int assembly, const double* matrix, bool hiddenLines,
                                                                 int flag) {
  return QN_CALL(qnApiAssembly_GetScene_PHL_NonStandardView2, assembly, matrix, static_cast<int>(hiddenLines), flag)
      .value_or(0);
}

// Null covers a missing library, a missing export and a null from the library alike.
qnQuestAnswList* qnApi::qnApiAssembly_GetQuestAnswList(int assembly) {
  return QN_CALL(qnApiAssembly_GetQuestAnswList, assembly).value_or(nullptr);
}

bool qnApi::qnApiAssembly_SetQuestAnswList(int assembly, const qnQuestAnswList* list) {
  return positive(QN_CALL(qnApiAssembly_SetQuestAnswList, assembly, list));
}

bool qnApi::qnApiAssembly_GetAnswers(int assembly, wchar_t* buffer, int capacity) {
  // The capacity is counted in UTF-16 units for the library and in wide characters for the caller,
  // terminator included.
  kernel_buffer units(capacity);
  const bool result = positive(QN_CALL(qnApiAssembly_GetAnswers, assembly, units.data(), capacity));
  // Copied whatever the result, so a usable caller buffer is always terminated: empty when no call
  // was made, possibly holding a partial text when the call failed. Check the result before using
  // it.
  units.copy_to(buffer, capacity);
  return result;
}

bool qnApi::qnApiAssembly_SetAnswers(int assemblyOrProduct, const wchar_t* answers) {
  return positive(QN_CALL(qnApiAssembly_SetAnswers, assemblyOrProduct, kernel_text(answers).get()));
}

bool qnApi::qnApiAssembly_SetAnswerAt(int assembly, int index, const wchar_t* answer) {
  return positive(QN_CALL(qnApiAssembly_SetAnswerAt, assembly, index, kernel_text(answer).get()));
}

bool qnApi::qnApiAssembly_SaveAs(int assembly, const wchar_t* file) {
  return positive(QN_CALL(qnApiAssembly_SaveAs, assembly, kernel_text(file).get()));
}

bool qnApi::GetAnswersText(int assembly, std::wstring& answers) {
  // Includes the terminator, so at most 29999 characters come back.
  constexpr int kCapacity = 30000;
  answers.clear();
  std::vector<wchar_t> buffer(kCapacity, L'\0');
  // A failed call may have written part of the buffer; that part is not an answers text.
  if (!qnApiAssembly_GetAnswers(assembly, buffer.data(), kCapacity)) return false;
  // Assigning from the pointer stops at the terminator; the rest of the buffer does not become
  // part of the string.
  answers = buffer.data();
  return true;
}

bool qnApi::SetAnswersText(int assembly, const std::wstring& answers) {
  // An empty string is sent as an empty text, not as null. A null character inside the string
  // would end the text there.
  return qnApiAssembly_SetAnswers(assembly, answers.c_str());
}

// AssemblyTransformation

int qnApi::qnApiAssemblyTransformation_Create(int assembly) {
  // The number returned goes, with the same assembly, to the Add members below and then to
  // qnApiAssembly_ProductAssignTransformation.
  return QN_CALL(qnApiAssemblyTransformation_Create, assembly).value_or(-1);
}

bool qnApi::qnApiAssemblyTransformation_AddScaling(int assembly, int transformation, double factor) {
  return positive(QN_CALL(qnApiAssemblyTransformation_AddScaling, assembly, transformation, factor));
}

bool qnApi::qnApiAssemblyTransformation_AddRotationAroundXAxis(int assembly, int transformation, double angle) {
  return positive(QN_CALL(qnApiAssemblyTransformation_AddRotationAroundXAxis, assembly, transformation, angle));
}

bool qnApi::qnApiAssemblyTransformation_AddRotationAroundYAxis(int assembly, int transformation, double angle) {
  return positive(QN_CALL(qnApiAssemblyTransformation_AddRotationAroundYAxis, assembly, transformation, angle));
}

bool qnApi::qnApiAssemblyTransformation_AddRotationAroundZAxis(int assembly, int transformation, double angle) {
  return positive(QN_CALL(qnApiAssemblyTransformation_AddRotationAroundZAxis, assembly, transformation, angle));
}

bool qnApi::qnApiAssemblyTransformation_AddTranslation(int assembly, int transformation, double x, double y, double z) {
  return positive(QN_CALL(qnApiAssemblyTransformation_AddTranslation, assembly, transformation, x, y, z));
}

// PreView2D

int qnApi::qnApiPreView2D_Create2(std::intptr_t parent, int x, int y, int width, int height, int reserved) {
  // 0 stands for failure here, not -1 as for assemblies and transformations.
  return QN_CALL(qnApiPreView2D_Create2, parent, x, y, width, height, reserved).value_or(0);
}

int qnApi::CreatePreview2D(std::intptr_t parent, int x, int y, int width, int height) {
  // Fixes the reserved argument at 0, so callers need not supply it.
  return qnApiPreView2D_Create2(parent, x, y, width, height, 0);
}

bool qnApi::qnApiPreView2D_Zoom_Window(int preview) { return positive(QN_CALL(qnApiPreView2D_Zoom_Window, preview)); }
bool qnApi::qnApiPreView2D_Zoom_Pan(int preview) { return positive(QN_CALL(qnApiPreView2D_Zoom_Pan, preview)); }
bool qnApi::qnApiPreView2D_Zoom_All(int preview) { return positive(QN_CALL(qnApiPreView2D_Zoom_All, preview)); }
bool qnApi::qnApiPreView2D_Zoom_In(int preview) { return positive(QN_CALL(qnApiPreView2D_Zoom_In, preview)); }
bool qnApi::qnApiPreView2D_Zoom_Out(int preview) { return positive(QN_CALL(qnApiPreView2D_Zoom_Out, preview)); }

bool qnApi::qnApiPreView2D_Background_Color(int preview, std::uint32_t color) {
  return positive(QN_CALL(qnApiPreView2D_Background_Color, preview, color));
}

bool qnApi::qnApiPreView2D_SetScene2(int preview, std::intptr_t scene, bool zoomAll, bool reserved) {
  // The two flags widen to int, so the library sees 0 or 1.
  return positive(
      QN_CALL(qnApiPreView2D_SetScene2, preview, scene, static_cast<int>(zoomAll), static_cast<int>(reserved)));
}

bool qnApi::SetPreview2DScene(int preview, std::intptr_t scene, bool zoomAll) {
  return qnApiPreView2D_SetScene2(preview, scene, zoomAll, false);
}

std::int16_t qnApi::qnApiPreView2D_Set_Menu_Command_Caption(int command, const wchar_t* caption) {
  return status16(QN_CALL(qnApiPreView2D_Set_Menu_Command_Caption, command, kernel_text(caption).get()));
}

// The preview number is ignored, because the export takes none: calls for two previews with the
// same command reach the library as the same request.
std::int16_t qnApi::SetPreview2DMenuCaption(int, int command, const wchar_t* caption) {
  return qnApiPreView2D_Set_Menu_Command_Caption(command, caption);
}

std::int16_t qnApi::qnApiPreView2D_Get_Menu_Command_Status(int preview, int command) {
  return status16(QN_CALL(qnApiPreView2D_Get_Menu_Command_Status, preview, command));
}

std::int16_t qnApi::qnApiPreView2D_Call_Menu_Command(int preview, int command) {
  return status16(QN_CALL(qnApiPreView2D_Call_Menu_Command, preview, command));
}

// PreView3D

int qnApi::qnApiPreView3D_Create(std::intptr_t parent, int x, int y, int width, int height) {
  return QN_CALL(qnApiPreView3D_Create, parent, x, y, width, height).value_or(0);
}

bool qnApi::qnApiPreView3D_Destroy(int preview) { return positive(QN_CALL(qnApiPreView3D_Destroy, preview)); }
bool qnApi::qnApiPreView3D_View_Iso(int preview) { return positive(QN_CALL(qnApiPreView3D_View_Iso, preview)); }
bool qnApi::qnApiPreView3D_View_Top(int preview) { return positive(QN_CALL(qnApiPreView3D_View_Top, preview)); }
bool qnApi::qnApiPreView3D_View_Front(int preview) { return positive(QN_CALL(qnApiPreView3D_View_Front, preview)); }
bool qnApi::qnApiPreView3D_View_Right(int preview) { return positive(QN_CALL(qnApiPreView3D_View_Right, preview)); }
bool qnApi::qnApiPreView3D_View_Bottom(int preview) { return positive(QN_CALL(qnApiPreView3D_View_Bottom, preview)); }
bool qnApi::qnApiPreView3D_View_Back(int preview) { return positive(QN_CALL(qnApiPreView3D_View_Back, preview)); }
bool qnApi::qnApiPreView3D_View_Left(int preview) { return positive(QN_CALL(qnApiPreView3D_View_Left, preview)); }

bool qnApi::qnApiPreView3D_View_GetRotation(int preview, int* view, double* matrix) {
  // A separate integer gives the library a valid place to write even when the caller passes no
  // view.
  std::int32_t own = 0;
  const std::optional<int> result = QN_CALL(qnApiPreView3D_View_GetRotation, preview, &own, matrix);
  // The copy depends on the call having been made, not on its success: a result of 0 with own set
  // to 3 stores 3 and still returns false. When the library is missing, *view keeps its old value.
  if (result && view != nullptr) *view = own;
  return positive(result);
}

bool qnApi::qnApiPreView3D_Zoom_Window(int preview) { return positive(QN_CALL(qnApiPreView3D_Zoom_Window, preview)); }
bool qnApi::qnApiPreView3D_Zoom_Pan(int preview) { return positive(QN_CALL(qnApiPreView3D_Zoom_Pan, preview)); }
bool qnApi::qnApiPreView3D_Zoom_All(int preview) { return positive(QN_CALL(qnApiPreView3D_Zoom_All, preview)); }
bool qnApi::qnApiPreView3D_Zoom_In(int preview) { return positive(QN_CALL(qnApiPreView3D_Zoom_In, preview)); }
bool qnApi::qnApiPreView3D_Zoom_Out(int preview) { return positive(QN_CALL(qnApiPreView3D_Zoom_Out, preview)); }

bool qnApi::qnApiPreView3D_SetScene(int preview, std::intptr_t scene) {
  return positive(QN_CALL(qnApiPreView3D_SetScene, preview, scene));
}

// The library's number is returned unjudged, and 0 also stands for a missing library or export.
int qnApi::qnApiPreView3D_Set_Show_Coordinate_Axes(int preview, bool show) {
  return QN_CALL(qnApiPreView3D_Set_Show_Coordinate_Axes, preview, static_cast<int>(show)).value_or(0);
}

bool qnApi::qnApiPreView3D_Background_Colors(int preview, std::uint32_t first, std::uint32_t second) {
  return positive(QN_CALL(qnApiPreView3D_Background_Colors, preview, first, second));
}

std::int16_t qnApi::qnApiPreView3D_Set_Menu_Command_Caption(int command, const wchar_t* caption) {
  return status16(QN_CALL(qnApiPreView3D_Set_Menu_Command_Caption, command, kernel_text(caption).get()));
}

// As in the 2D version, the preview number is dropped and the caption goes in by command alone.
std::int16_t qnApi::SetPreview3DMenuCaption(int, int command, const wchar_t* caption) {
  return qnApiPreView3D_Set_Menu_Command_Caption(command, caption);
}

std::int16_t qnApi::qnApiPreView3D_Get_Menu_Command_Status(int preview, int command) {
  return status16(QN_CALL(qnApiPreView3D_Get_Menu_Command_Status, preview, command));
}

std::int16_t qnApi::qnApiPreView3D_Call_Menu_Command(int preview, int command) {
  return status16(QN_CALL(qnApiPreView3D_Call_Menu_Command, preview, command));
}

// Exports

bool qnApi::qnApiExports_GetNaming(int index, wchar_t* buffer, int capacity) {
  // The same pattern as qnApiAssembly_GetAnswers: the caller's buffer is filled and terminated
  // even when the result is false.
  kernel_buffer units(capacity);
  const bool result = positive(QN_CALL(qnApiExports_GetNaming, index, units.data(), capacity));
  units.copy_to(buffer, capacity);
  return result;
}

bool qnApi::qnApiExports_GetIsExisting(const wchar_t* format) {
  return positive(QN_CALL(qnApiExports_GetIsExisting, kernel_text(format).get()));
}

bool qnApi::qnApiExports_GetIs3D(const wchar_t* format) {
  return positive(QN_CALL(qnApiExports_GetIs3D, kernel_text(format).get()));
}

bool qnApi::qnApiExports_GetIs2D(const wchar_t* format) {
  return positive(QN_CALL(qnApiExports_GetIs2D, kernel_text(format).get()));
}

bool qnApi::qnApiExports_GetHasOptions(const wchar_t* format) {
  return positive(QN_CALL(qnApiExports_GetHasOptions, kernel_text(format).get()));
}

bool qnApi::qnApiExports_ShowOptions2(const wchar_t* format, std::intptr_t scene, bool flag) {
  // This flag is narrowed to 16 bits, while the hidden-line flags of the scene members widen to
  // int.
  return positive(
      QN_CALL(qnApiExports_ShowOptions2, kernel_text(format).get(), scene, static_cast<std::int16_t>(flag)));
}

bool qnApi::qnApiExports_DoExport2(const wchar_t* format, std::intptr_t scene, int reserved) {
  return positive(QN_CALL(qnApiExports_DoExport2, kernel_text(format).get(), scene, reserved));
}

bool qnApi::qnApiExports_SetValue(const wchar_t* format, const wchar_t* key, const wchar_t* value) {
  // Judged by the low byte alone, the one member here to use that rule. The three converted texts
  // live until the call and the test are done.
  return low_byte(
      QN_CALL(qnApiExports_SetValue, kernel_text(format).get(), kernel_text(key).get(), kernel_text(value).get()));
}

const wchar_t* qnApi::qnApiExports_GetValue(const wchar_t* format, const wchar_t* key) {
  const std::optional<const char16_t*> value =
      QN_CALL(qnApiExports_GetValue, kernel_text(format).get(), kernel_text(key).get());
  // Two different cases: no call was made, or the library answered null. Both become null, and
  // LastValue is left alone.
  if (!value || *value == nullptr) return nullptr;
  // Copying at once frees the caller from the lifetime of the library's text. Since this object
  // has a single LastValue, values for two keys must be copied by the caller before they can be
  // compared.
  LastValue = platform::utf16_to_wide(*value);
  return LastValue.c_str();
}

bool qnApi::qnApiExports_WriteOptions(const wchar_t* format, const wchar_t* optionsFile, bool withDefaults) {
  return nonzero(QN_CALL(qnApiExports_WriteOptions, kernel_text(format).get(), kernel_text(optionsFile).get(),
                         static_cast<int>(withDefaults)));
}

bool qnApi::qnApiExports_SetHideInternalFormats(bool hide) {
  return nonzero(QN_CALL(qnApiExports_SetHideInternalFormats, static_cast<std::int16_t>(hide)));
}

bool qnApi::qnApiExports_WriteDirect2(std::intptr_t scene, const wchar_t* optionsFile, const wchar_t* text) {
  // An optionsFile or text that is null is passed on as null, so it is up to the library what that
  // means.
  return nonzero(QN_CALL(qnApiExports_WriteDirect2, scene, kernel_text(optionsFile).get(), kernel_text(text).get()));
}

}  // namespace qnlab
