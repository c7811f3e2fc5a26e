// Named mutexes over the platform's named locks: a lock file per name in the user's private temporary
// folder between processes, never inherited by started programs; unnamed ones stay inside the process.
#include "kernel/base/qn_named_mutex.h"

#include "kernel/base/qn_guid_text.h"
#include "kernel/base/qn_os_path.h"
#include "platform/named_lock.h"

qn_named_mutex::qn_named_mutex(const qn_wstring& name, bool process_private) : name_(name) {
  if (process_private || name.empty())
    handle_ = std::make_unique<platform::named_lock>();
  else
    handle_ = std::make_unique<platform::named_lock>(qn_utf8(name));
  if (!handle_->valid()) handle_.reset();
}

qn_named_mutex::~qn_named_mutex() {
  if (owned_) release();
}

bool qn_named_mutex::valid() const { return handle_ != nullptr; }

bool qn_named_mutex::wait(int milliseconds) {
  if (owned_) release();
  if (!handle_) return false;
  owned_ = handle_->wait(milliseconds);
  return owned_;
}

bool qn_named_mutex::release() {
  if (!handle_ || !owned_ || !handle_->release()) return false;
  owned_ = false;
  return true;
}

qn_mutex_holder::qn_mutex_holder(const qn_wstring& name) : mutex_(std::make_unique<qn_named_mutex>(name)) {}

qn_mutex_holder::qn_mutex_holder(const char16_t* name) : qn_mutex_holder(qn_wstring(name)) {}

qn_mutex_holder::qn_mutex_holder() {
  qn_wstring name;
  // A GUID-named mutex is one nobody else can know, so it needs no lock file: it stays in the process.
  if (qn_make_guid_text(name)) {
    mutex_ = std::make_unique<qn_named_mutex>(name, true);
  }
}

qn_mutex_holder::~qn_mutex_holder() = default;

bool qn_mutex_holder::wait(int milliseconds) { return mutex_ != nullptr && mutex_->wait(milliseconds); }

bool qn_mutex_holder::release() { return mutex_ != nullptr && mutex_->release(); }

qn_mutex_lock::qn_mutex_lock(qn_mutex_holder* holder, int milliseconds) : holder_(holder) {
  locked_ = holder_ != nullptr && holder_->wait(milliseconds);
}

qn_mutex_lock::~qn_mutex_lock() {
  if (locked_) holder_->release();
}
