// The user's language from the locale environment, given as a Windows language identifier (primary
// language in the low 10 bits, sublanguage in the high 6 bits), the form the kernel's language tables read.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr std::uint16_t english_united_states = 0x0409;

// LC_ALL, then LC_MESSAGES, then LANG (the first that is set and not empty) through
// language_id_from_locale.
std::uint16_t user_language_id();

// A POSIX locale name such as "de_CH.UTF-8" or "sr_RS@latin" as a Windows language identifier.
// "C", "POSIX", an empty name and a language without a Windows identifier give English (United States);
// a country without a sublanguage of its own gives the language's default sublanguage.
std::uint16_t language_id_from_locale(std::string_view locale);

}  // namespace platform
