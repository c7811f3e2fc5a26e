// The bill of materials' 16 internal parameters: the product attributes that carry an article's number,
// description, measures, quantity and place in the product tree. The kernel library gives an attribute
// that names one of them its identifier; the bill's generator recognises them by identifier or by name.
// One table serves both, so they cannot drift apart.
#pragma once

#include <string>
#include <string_view>

namespace qnlab {

// The number 1 to 16 of the internal parameter with that identifier or name, 0 for none. Kinds are tried
// in ascending order, each by identifier and then by name; only ASCII letters are compared without case
// (as the C runtime lower-cases in the "C" locale). An empty identifier matches no kind.
int qn_internal_parameter_number(std::u16string_view name, std::u16string_view identifier);

// The identifier of internal parameter 1 to 16; empty for any other number.
std::u16string qn_internal_parameter_identifier(int number);

}  // namespace qnlab
