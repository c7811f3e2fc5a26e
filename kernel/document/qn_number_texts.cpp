// Texts of numbers kept per thread.
#include "kernel/document/qn_number_texts.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "kernel/document/qnfloat.h"

namespace qnlab {

namespace {

struct kept_text {
  std::uint64_t bits = 0;
  bool used = false;
  qn_wstring text;
};

constexpr std::size_t kept_count = 64;  // the top 6 bits of a hash choose the place

}  // namespace

void qn_kept_number_text(double number, qn_wstring& out) {
  // The text depends on the number alone, so a kept one never goes stale; one place per number, found
  // from its bits (zero and minus zero, or two NaNs, are told apart like any other numbers).
  // Only a pointer is thread-local: the library is also loaded at run time, where the space for
  // thread-local data is small.
  thread_local std::unique_ptr<std::array<kept_text, kept_count>> kept;
  if (!kept) kept = std::make_unique<std::array<kept_text, kept_count>>();
  std::uint64_t bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  // Numbers such as 10 or 12.5 differ only in their high bits: a multiplication spreads every bit upwards
  // and the top bits choose the place.
  kept_text& place = (*kept)[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 58)];
  if (!place.used || place.bits != bits) {
    qn_format_number(number, place.text);
    place.bits = bits;
    place.used = true;
  }
  out = place.text;
}

}  // namespace qnlab
