// The data sheet's attribute lines: the catalogue's captions in its language with units, English where the
// catalogue has no text, the bill's weight in place of the model's, the product tree's bookkeeping left
// out, and no tab or line end of a value breaking the lines apart.
#include "configurator/output/data_sheet_attributes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kernel/scene/qn_geom_attribute.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "kernel/scene/qn_internal_parameters.h"

namespace {

using namespace qnlab;

// A shaft's part as the kernel library hands it: its number by the bill's identifier, the rest by name.
void AddShaft(qnGeomScene& scene) {
  auto* part = new qnGeomPart(&scene);
  scene.get_product_list()->add(part);
  scene.add_component(part, nullptr);
  part->add_attribute(new qnGeomAttribute(u"ORDERNO", u"W-1020", 0, 0, qn_internal_parameter_identifier(3)));
  part->add_attribute(new qnGeomAttribute(u"DESCRIPTION", u"Welle\tglatt"));
  part->add_attribute(new qnGeomAttribute(u"WEIGHT", u"1.233"));
  part->add_attribute(new qnGeomAttribute(u"QUANTITY", u"1"));
  part->add_attribute(new qnGeomAttribute(u"LENGTH", u"500"));
  part->add_attribute(new qnGeomAttribute(u"TMPNR", u"7"));
  part->add_attribute(new qnGeomAttribute(u"FINISH", u"ground"));
}

TEST(DataSheetAttributes, CaptionsInTheCataloguesLanguageWithUnits) {
  const std::map<std::wstring, std::wstring> german = {{L"Text_Artikelnummer", L"Artikelnummer"},
                                                       {L"Text_Type_Description", L"Beschreibung"},
                                                       {L"Text_Type_Weight", L"Gewicht"},
                                                       {L"Text_Unit_Kilogram", L"kg"},
                                                       {L"Text_Menge", L"Menge"},
                                                       {L"Text_Laenge", L"L\u00e4nge"},
                                                       {L"Text_Unit_Millimetre", L"mm"}};
  const struct {
    const char* label;
    CDataSheetAttributes::TextLookup text;
    std::wstring weight;
    std::wstring lines;
  } cases[] = {
      {"German catalogue, the bill's weight",
       [&](const std::wstring& id) {
         const auto found = german.find(id);
         return found == german.end() ? std::wstring() : found->second;
       },
       L"1.5",
       L"Artikelnummer\tW-1020\nBeschreibung\tWelle glatt\nGewicht [kg]\t1.5\nMenge\t1\nL\u00e4nge [mm]\t500\n"
       L"FINISH\tground\n"},
      {"no catalogue texts, the model's weight", [](const std::wstring&) { return std::wstring(); }, L"",
       L"Article number\tW-1020\nDescription\tWelle glatt\nWeight [kg]\t1.233\nQuantity\t1\nLength [mm]\t500\n"
       L"FINISH\tground\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    qnGeomScene scene;
    AddShaft(scene);
    EXPECT_EQ(CDataSheetAttributes::Compose(&scene, c.text, c.weight), c.lines);
  }
  EXPECT_EQ(CDataSheetAttributes::Compose(nullptr, cases[0].text, L""), L"");
}

}  // namespace
