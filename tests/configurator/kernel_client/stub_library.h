// Where the recording stand-ins of the kernel library lie, and what one of them was handed.
#pragma once

#include <dlfcn.h>

#include <string>

namespace qn_test {

inline const std::string kStubFolder = QN_KERNEL_CLIENT_STUBS;
inline const std::string kRecorder = kStubFolder + "/recorder/libqnApiRecorder.so";
inline const std::wstring kRecorderWide(kRecorder.begin(), kRecorder.end());
inline const std::string kVariantVc2005 = kStubFolder + "/variants/libqnApi_vc2005.so";
inline const std::string kVariantDebug = kStubFolder + "/variants/libqnApiD.so";

// The calls a loaded stub recorded since its last reset, "Name(arg,...);" each; empty when the stub is
// not loaded.
inline std::string StubCalls(const std::string& path = kRecorder, bool reset = true) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (module == nullptr) return {};
  std::string calls = reinterpret_cast<const char* (*)()>(dlsym(module, "stub_calls"))();
  if (reset) reinterpret_cast<void (*)()>(dlsym(module, "stub_reset"))();
  dlclose(module);
  return calls;
}

// Holds a stub in the process by its own load reference, as another part of the program would.
class loaded_stub {
 public:
  explicit loaded_stub(const std::string& path) : module_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~loaded_stub() {
    if (module_ != nullptr) dlclose(module_);
  }
  loaded_stub(const loaded_stub&) = delete;
  loaded_stub& operator=(const loaded_stub&) = delete;
  bool ok() const { return module_ != nullptr; }

 private:
  void* module_;
};

}  // namespace qn_test
