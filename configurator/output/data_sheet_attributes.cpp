// Captions, units and values of the data sheet's attribute lines.
#include "configurator/output/data_sheet_attributes.h"

#include <algorithm>
#include <array>

#include "configurator/kernel_client/scene_walk.h"
#include "kernel/scene/qn_geom_attribute.h"
#include "platform/text_codec.h"

namespace {

// A caption the catalogue may carry, the English one when it does not, and the unit's text.
struct Caption {
  int internal;         // the bill's internal parameter, else 0
  const wchar_t* name;  // else the attribute's name (upper case)
  const wchar_t* id;
  const wchar_t* fallback;
  const wchar_t* unitId;
  const wchar_t* unitFallback;
};

constexpr std::array<Caption, 9> kCaptions = {{
    {qnSceneWalk::OrderNumber, nullptr, L"Text_Artikelnummer", L"Article number", nullptr, nullptr},
    {4, nullptr, L"Text_Type_Description", L"Description", nullptr, nullptr},
    {qnSceneWalk::Length, nullptr, L"Text_Laenge", L"Length", L"Text_Unit_Millimetre", L"mm"},
    {qnSceneWalk::Width, nullptr, L"Text_Breite", L"Width", L"Text_Unit_Millimetre", L"mm"},
    {qnSceneWalk::Height, nullptr, L"Text_Hoehe", L"Height", L"Text_Unit_Millimetre", L"mm"},
    {qnSceneWalk::Density, nullptr, L"Text_Dichte", L"Density", nullptr, nullptr},
    {qnSceneWalk::Quantity, nullptr, L"Text_Menge", L"Quantity", nullptr, nullptr},
    {0, L"WEIGHT", L"Text_Type_Weight", L"Weight", L"Text_Unit_Kilogram", L"kg"},
    {0, L"MATERIAL", L"Text_Type_Material", L"Material", nullptr, nullptr},
}};

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return text;
}

// Tabs and line ends part the lines and their fields.
std::wstring OneLine(std::wstring text) {
  std::replace_if(
      text.begin(), text.end(), [](wchar_t c) { return c == L'\t' || c == L'\n' || c == L'\r'; }, L' ');
  return text;
}

}  // namespace

std::wstring CDataSheetAttributes::Compose(qnlab::qnGeomScene* scene, const TextLookup& text,
                                           const std::wstring& weight) {
  if (scene == nullptr) return {};
  const auto lookup = [&](const wchar_t* id, const wchar_t* fallback) {
    const std::wstring found = id != nullptr && text ? text(id) : std::wstring();
    return found.empty() ? std::wstring(fallback != nullptr ? fallback : L"") : found;
  };
  qnlab::qnGeomAttributeList attributes;
  qnSceneWalk::WalkSceneProducts(scene, &attributes);
  std::wstring lines;
  for (int i = 0; i < attributes.size(); ++i) {
    const qnlab::qnGeomAttribute* attribute = attributes.get_attribute(i);
    if (attribute == nullptr) continue;
    const int internal = qnSceneWalk::IsInternalParameter(attribute);
    if (internal >= qnSceneWalk::TemporaryOrderNumber && internal <= qnSceneWalk::Depth) continue;
    const std::wstring name = platform::utf16_to_wide(attribute->name());
    std::wstring value = platform::utf16_to_wide(attribute->value());
    std::wstring caption = name;
    const auto known = std::find_if(kCaptions.begin(), kCaptions.end(), [&](const Caption& c) {
      return internal != 0 ? c.internal == internal : c.name != nullptr && Upper(name) == c.name;
    });
    if (known != kCaptions.end()) {
      caption = lookup(known->id, known->fallback);
      if (known->unitId != nullptr) caption += L" [" + lookup(known->unitId, known->unitFallback) + L"]";
      if (known->name != nullptr && std::wstring(known->name) == L"WEIGHT" && !weight.empty()) value = weight;
    }
    lines += OneLine(caption) + L'\t' + OneLine(value) + L'\n';
  }
  return lines;
}
