// Switches the numbers of the C runtime to the German form (decimal comma) while the object lives, for
// tests that show a text does not depend on the user's locale. Where no German locale is installed the
// numbers stay as they were.
#pragma once

#include <clocale>
#include <string>

namespace qn_test {

class german_numbers {
 public:
  german_numbers() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
      if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
    }
  }
  ~german_numbers() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  german_numbers(const german_numbers&) = delete;
  german_numbers& operator=(const german_numbers&) = delete;

 private:
  std::string saved_;
};

}  // namespace qn_test
