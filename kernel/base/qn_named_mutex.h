// System-wide named mutexes as the kernel uses them: the mutex itself, a holder that owns one, and a
// scoped lock on a holder. Processes of the user that use the same name wait for the same mutex; a
// holder without a name gets a mutex private to it.
#pragma once

#include <memory>

#include "kernel/base/qn_wstring.h"

namespace platform {
class named_lock;
}

class qn_named_mutex {
 public:
  // Creates the named mutex, not owned, or opens it when it exists. With process_private (or an empty
  // name) the mutex is known only to this object and leaves no lock file.
  explicit qn_named_mutex(const qn_wstring& name, bool process_private = false);
  virtual ~qn_named_mutex();

  qn_named_mutex(const qn_named_mutex&) = delete;
  qn_named_mutex& operator=(const qn_named_mutex&) = delete;

  // Releases first when this object owns the mutex, then waits at most the given milliseconds
  // (negative: without limit). A mutex whose owner ended without releasing it counts as acquired.
  bool wait(int milliseconds);
  // True when this object owned the mutex and gave it back.
  bool release();

  bool valid() const;
  bool owned() const { return owned_; }
  const qn_wstring& name() const { return name_; }

 private:
  std::unique_ptr<platform::named_lock> handle_;  // null when the mutex could not be created
  qn_wstring name_;
  bool owned_ = false;
};

class qn_mutex_holder {
 public:
  explicit qn_mutex_holder(const qn_wstring& name);
  explicit qn_mutex_holder(const char16_t* name);
  // The name is a new GUID text and the mutex private to this holder; without a GUID there is no
  // mutex and every wait fails.
  qn_mutex_holder();
  virtual ~qn_mutex_holder();

  qn_mutex_holder(const qn_mutex_holder&) = delete;
  qn_mutex_holder& operator=(const qn_mutex_holder&) = delete;

  bool wait(int milliseconds);
  bool release();
  qn_named_mutex* mutex() const { return mutex_.get(); }

 private:
  std::unique_ptr<qn_named_mutex> mutex_;
};

class qn_mutex_lock {
 public:
  // Waits for the holder's mutex; every kernel user passes -1, waiting without limit.
  qn_mutex_lock(qn_mutex_holder* holder, int milliseconds);
  // Releases the holder when the wait succeeded.
  virtual ~qn_mutex_lock();

  qn_mutex_lock(const qn_mutex_lock&) = delete;
  qn_mutex_lock& operator=(const qn_mutex_lock&) = delete;

  // Whether the wait succeeded; callers do their work only then.
  bool locked() const { return locked_; }

 private:
  qn_mutex_holder* holder_;
  bool locked_ = false;
};
