// Loading and binding the report engine.
#include "configurator/bom/ll_engine.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/program_components.h"

namespace {

std::mutex engine_mutex;
std::weak_ptr<CLLEngine> loaded_engine;
std::filesystem::path library_path;

template <class Function>
bool BindOne(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

}  // namespace

void CLLEngine::SetLibraryPath(std::filesystem::path path) {
  const std::lock_guard<std::mutex> lock(engine_mutex);
  library_path = std::move(path);
}

std::filesystem::path CLLEngine::GetLibraryPath() {
  const std::lock_guard<std::mutex> lock(engine_mutex);
  return library_path.empty() ? platform::component_path(platform::components::report_engine) : library_path;
}

std::shared_ptr<CLLEngine> CLLEngine::Acquire() {
  const std::filesystem::path path = GetLibraryPath();
  std::string reason;
  {
    const std::lock_guard<std::mutex> lock(engine_mutex);
    if (std::shared_ptr<CLLEngine> engine = loaded_engine.lock()) return engine;
    std::shared_ptr<CLLEngine> engine(new CLLEngine);
    engine->Handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (engine->Handle == nullptr) {
      const char* error = dlerror();
      reason = error != nullptr ? error : "not loaded";
    } else if (!engine->Bind()) {
      reason = "a function of the engine is missing";
    } else {
      loaded_engine = engine;
      return engine;
    }
  }
  // Said outside the lock: the message box waits for the user.
  platform::report_missing_component(platform::components::report_engine, path, reason);
  return nullptr;
}

CLLEngine::~CLLEngine() {
  if (Handle != nullptr) dlclose(Handle);
}

bool CLLEngine::Bind() {
#define QN_LL_BIND(name) BindOne(Handle, #name, name)
  return QN_LL_BIND(LlJobOpen) && QN_LL_BIND(LlJobClose) && QN_LL_BIND(LlSetOptionStringW) && QN_LL_BIND(LlSetOption) &&
         QN_LL_BIND(LlDefineVariableStart) && QN_LL_BIND(LlDefineVariableW) && QN_LL_BIND(LlDefineVariableExtW) &&
         QN_LL_BIND(LlDefineFieldStart) && QN_LL_BIND(LlDefineFieldW) && QN_LL_BIND(LlDefineFieldExtW) &&
         QN_LL_BIND(LlPrintIsVariableUsedW) && QN_LL_BIND(LlPrintIsFieldUsedW) && QN_LL_BIND(LlPrintWithBoxStartW) &&
         QN_LL_BIND(LlPrintSetOption) && QN_LL_BIND(LlPrintSetOptionStringW) && QN_LL_BIND(LlPrintGetOptionStringW) &&
         QN_LL_BIND(LlPrintOptionsDialogW) && QN_LL_BIND(LlXSetParameterW) && QN_LL_BIND(LlXGetParameterW) &&
         QN_LL_BIND(LlPrintGetPrinterInfoW) && QN_LL_BIND(LlPrintSetBoxTextW) && QN_LL_BIND(LlPrint) &&
         QN_LL_BIND(LlPrintFields) && QN_LL_BIND(LlPrintFieldsEnd) && QN_LL_BIND(LlPrintGetCurrentPage) &&
         QN_LL_BIND(LlPrintEnd) && QN_LL_BIND(LlPreviewDisplayW) && QN_LL_BIND(LlPreviewDeleteFilesW) &&
         (QN_LL_BIND(LlGetErrortextW) || true);
#undef QN_LL_BIND
}
