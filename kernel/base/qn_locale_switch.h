// Switches one category of the C-runtime locale for the lifetime of the object and restores it after.
// It changes process-wide state and takes no lock; number text does not use it.
#pragma once

#include <string>

class qn_locale_switch {
 public:
  // Category codes: 0 none (nothing is saved, set or restored), 2 collation, 3 character types,
  // 4 monetary, 5 numeric, 6 time, 1 and every other code all categories.
  // Targets: 1 English, 2 French, 3 German, anything else "C".
  qn_locale_switch(int category_code, int target);
  ~qn_locale_switch();
  qn_locale_switch(const qn_locale_switch&) = delete;
  qn_locale_switch& operator=(const qn_locale_switch&) = delete;

 private:
  int category_;  // C-runtime category, or -1 for none
  std::string saved_;
};
