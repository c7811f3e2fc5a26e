// The internal parameters' identifiers and the names they are known by.
#include "kernel/scene/qn_internal_parameters.h"

#include <array>
#include <initializer_list>

namespace qnlab {
namespace {

struct internal_parameter {
  std::u16string_view identifier;
  std::initializer_list<std::u16string_view> names;  // lower case
};

// Kinds 1 to 16 in order. The identifiers of kinds 1 to 3 use "_" between their groups.
const std::array<internal_parameter, 16> kInternalParameters = {{
    {u"u6a0ef32c_c417_4a9a_a6c8_8bec6ffd065f", {}},
    {u"u391f68ed_bd34_41b0_882a_7c515c5a5023", {u"item number"}},
    {u"u42e403df_2548_4d0c_853c_27043f1ce463", {u"order number", u"art.-nr."}},
    {u"u9b5c19db-d618-49db-bdbd-53bfcc509d77", {u"description"}},
    {u"u0c9fa977-1c69-4a63-87b3-0a6644b72a6f", {u"length", u"länge", u"l"}},
    {u"ud02cc722-c5f1-4292-b80f-dbf6185f8adb", {u"width", u"breite", u"w"}},
    {u"ud5e549f2-fde4-49d3-a0d3-a1ace80672ff", {u"height", u"höhe", u"h"}},
    {u"u000bd7fc-5271-4214-ac19-bd175e987cec", {u"density"}},
    {u"u32349ae7-297a-4bcd-baf0-b284671c60d6", {u"quantity", u"stück", u"stueck"}},
    {u"uca5de970-4bc3-4c27-bb6f-da373c996f6a", {u"temporary order number", u"tmpnr"}},
    {u"uf2159b68-895e-4913-a50e-51bc16846c1f", {u"parent", u"vater"}},
    {u"u39570395-8814-43f5-8063-788a3251b880", {u"is leaf", u"isleaf"}},
    {u"u68b3f486-d442-4269-8229-b2750c74fa35", {u"depth", u"tiefe", u"t"}},
    {u"ude850ce3-d01b-4f7e-ad16-4e38c8aac7ee", {u"param desc"}},
    {u"u071a82d2-3d10-4fbc-9365-8438c7479ee9", {u"mach inf"}},
    {u"u9240f2da-1125-4447-82d3-01140a7d8e2a", {u"file name", u"save_as", u"6"}},
}};

std::u16string lower_ascii(std::u16string_view text) {
  std::u16string result(text);
  for (char16_t& c : result) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return result;
}

}  // namespace

int qn_internal_parameter_number(std::u16string_view name, std::u16string_view identifier) {
  const std::u16string lowered_name = lower_ascii(name);
  const std::u16string lowered_identifier = lower_ascii(identifier);
  for (std::size_t kind = 0; kind < kInternalParameters.size(); ++kind) {
    const internal_parameter& parameter = kInternalParameters[kind];
    bool found = lowered_identifier == parameter.identifier;
    for (const std::u16string_view candidate : parameter.names) found = found || lowered_name == candidate;
    if (found) return static_cast<int>(kind) + 1;
  }
  return 0;
}

std::u16string qn_internal_parameter_identifier(int number) {
  if (number < 1 || number > static_cast<int>(kInternalParameters.size())) return {};
  return std::u16string(kInternalParameters[static_cast<std::size_t>(number) - 1].identifier);
}

}  // namespace qnlab
