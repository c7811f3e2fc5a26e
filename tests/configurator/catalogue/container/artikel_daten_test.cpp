// The article data record: its defaults, and that every setter writes exactly the field its getter reads.
#include "configurator/catalogue/container/artikel_daten.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Field {
  const char* name;
  std::wstring (CArtikelDaten::*get)() const;
  void (CArtikelDaten::*set)(std::wstring);
  std::wstring defaultValue;
};

const std::vector<Field> kFields = {
    {"Price", &CArtikelDaten::GetPrice, &CArtikelDaten::SetPrice, L""},
    {"Visibility", &CArtikelDaten::GetVisibility, &CArtikelDaten::SetVisibility, L""},
    {"OrderNumber", &CArtikelDaten::GetOrderNumber, &CArtikelDaten::SetOrderNumber, L""},
    {"Description", &CArtikelDaten::GetDescription, &CArtikelDaten::SetDescription, L""},
    {"DescriptionEnglish", &CArtikelDaten::GetDescriptionEnglish, &CArtikelDaten::SetDescriptionEnglish, L""},
    {"DescriptionFrench", &CArtikelDaten::GetDescriptionFrench, &CArtikelDaten::SetDescriptionFrench, L""},
    {"CalcedDimensions", &CArtikelDaten::GetCalcedDimensions, &CArtikelDaten::SetCalcedDimensions, L""},
    {"CataloguePage", &CArtikelDaten::GetCataloguePage, &CArtikelDaten::SetCataloguePage, L""},
    {"Preview3D", &CArtikelDaten::GetPreview3D, &CArtikelDaten::SetPreview3D, L""},
    {"Preview2DLarge", &CArtikelDaten::GetPreview2DLarge, &CArtikelDaten::SetPreview2DLarge, L""},
    {"Preview2DSmall", &CArtikelDaten::GetPreview2DSmall, &CArtikelDaten::SetPreview2DSmall, L""},
    {"Usage", &CArtikelDaten::GetUsage, &CArtikelDaten::SetUsage, L""},
    {"WeightUnit", &CArtikelDaten::GetWeightUnit, &CArtikelDaten::SetWeightUnit, L"kg"},
    {"BaseWeight", &CArtikelDaten::GetBaseWeight, &CArtikelDaten::SetBaseWeight, L"0.0"},
    {"BasePrice", &CArtikelDaten::GetBasePrice, &CArtikelDaten::SetBasePrice, L"0.0"},
    {"CalculationScheme", &CArtikelDaten::GetCalculationScheme, &CArtikelDaten::SetCalculationScheme, L""},
    {"Wy", &CArtikelDaten::GetWy, &CArtikelDaten::SetWy, L""},
    {"Wx", &CArtikelDaten::GetWx, &CArtikelDaten::SetWx, L""},
    {"Iy", &CArtikelDaten::GetIy, &CArtikelDaten::SetIy, L""},
    {"Ix", &CArtikelDaten::GetIx, &CArtikelDaten::SetIx, L""},
    {"AdditionalPrice", &CArtikelDaten::GetAdditionalPrice, &CArtikelDaten::SetAdditionalPrice, L"0.0"},
    {"AdditionalPriceReal", &CArtikelDaten::GetAdditionalPriceReal, &CArtikelDaten::SetAdditionalPriceReal, L"0.0"},
    {"WaveThickness", &CArtikelDaten::GetWaveThickness, &CArtikelDaten::SetWaveThickness, L""},
    {"MeshWidthY", &CArtikelDaten::GetMeshWidthY, &CArtikelDaten::SetMeshWidthY, L""},
    {"MeshWidthX", &CArtikelDaten::GetMeshWidthX, &CArtikelDaten::SetMeshWidthX, L""},
    {"PlateThickness", &CArtikelDaten::GetPlateThickness, &CArtikelDaten::SetPlateThickness, L""},
    {"Dimensions", &CArtikelDaten::GetDimensions, &CArtikelDaten::SetDimensions, L""},
};

TEST(ArtikelDatenTest, DefaultsAreKgZeroWeightsAndPricesAndEmptyTexts) {
  const CArtikelDaten record;
  ASSERT_EQ(27u, kFields.size());
  for (const Field& field : kFields) EXPECT_EQ(field.defaultValue, (record.*field.get)()) << field.name;
}

TEST(ArtikelDatenTest, EachSetterChangesOnlyItsOwnField) {
  for (const Field& target : kFields) {
    const std::string name = target.name;
    const std::wstring value = L"set " + std::wstring(name.begin(), name.end());
    CArtikelDaten record;
    (record.*target.set)(value);
    for (const Field& field : kFields) {
      EXPECT_EQ(&field == &target ? value : field.defaultValue, (record.*field.get)())
          << "after setting " << target.name << ", " << field.name;
    }
  }
}

}  // namespace
