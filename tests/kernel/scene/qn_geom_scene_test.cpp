#include "kernel/scene/qn_geom_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "kernel/scene/qn_geom_part.h"
#include "xml_check.h"

using namespace qnlab;

namespace {

const std::string prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--" + std::string(79, '=') +
                           "\nqnLab geom format 0.1\n" + std::string(81, '=') + "-->\n<geom>\n";

std::string document_of(qnGeomScene& scene) {
  std::ostringstream out;
  scene.write_document(out);
  return out.str();
}

qnGeomPart* extern_part(qnGeomScene& scene, std::string file) {
  auto* part = new qnGeomPart(&scene);
  part->set_part_kind(qn_part_extern);
  part->set_data_text(std::move(file), false);
  scene.get_product_list()->add(part);
  return part;
}

}  // namespace

TEST(GeomScene, NewSceneWritesItsFrameAndEmptyLists) {
  qnGeomScene scene;
  const std::string expected = prolog +
                               "<author value=\"qnLab\"/>\n<organization value=\"Quantrel\"/>\n"
                               "<authorization value=\"unknown authorization\"/>\n"
                               "<format dimension=\"3D\" unit=\"mm\"/>\n"
                               "<materialsList/>\n<layersList/>\n<lineStylesList/>\n<sketchList/>\n</geom>\n";
  EXPECT_EQ(document_of(scene), expected);
  EXPECT_TRUE(qnlab_test::xmllint_accepts(expected));
  scene.set_author(u"");
  scene.set_3d(false);
  const std::string without_author = document_of(scene);
  EXPECT_NE(without_author.find("<author/>\n"), std::string::npos);
  EXPECT_NE(without_author.find("<format dimension=\"2D\" unit=\"mm\"/>\n"), std::string::npos);
}

TEST(GeomScene, WritesTwoPartsAndAnAssemblyAsTheSceneDocument) {
  qnGeomScene scene;
  auto* steel = new qnGeomMaterial(&scene);
  steel->set_name(u"steel");
  scene.add_material(new qnGeomMaterial(&scene));
  scene.add_material(steel);
  steel->set_id(9);  // numbering puts it back to its position
  auto* layer = new qnGeomLayer(&scene);
  layer->set_name(u"dims");
  scene.add_layer(layer);
  auto* assembly = new qnGeomAssembly(&scene);
  scene.get_product_list()->add(assembly);
  assembly->add_child(extern_part(scene, "nested.step"), steel);
  EXPECT_EQ(scene.add_component(extern_part(scene, "a.step"), steel), 0);
  EXPECT_EQ(scene.add_component(extern_part(scene, "b.step"), nullptr), 1);
  EXPECT_EQ(scene.add_component(assembly, nullptr), 2);
  EXPECT_EQ(scene.add_component(nullptr, nullptr), -1);
  EXPECT_EQ(scene.add_material(nullptr), -1);

  const std::string document = document_of(scene);
  const std::string black = "<color name=\"%\" red=\"0\" green=\"0\" blue=\"0\"/>\n";
  std::string colours;
  for (const char* name : {"ambient", "diffuse", "specular", "emissive"}) {
    colours += std::string(black).replace(black.find('%'), 1, name);
  }
  const std::string values = "<shininess value=\"0\"/>\n<transparency value=\"0\"/>\n</material>\n";
  EXPECT_EQ(document,
            prolog +
                "<author value=\"qnLab\"/>\n<organization value=\"Quantrel\"/>\n"
                "<authorization value=\"unknown authorization\"/>\n<format dimension=\"3D\" unit=\"mm\"/>\n"
                "<materialsList>\n<material id=\"0\">\n" +
                colours + values + "<material id=\"1\" name=\"steel\">\n" + colours + values +
                "</materialsList>\n"
                "<layersList>\n<layer id=\"0\" visible=\"1\" name=\"dims\"/>\n</layersList>\n"
                "<lineStylesList/>\n<sketchList/>\n"
                "<part id=\"0\" type=\"extern\" refFile=\"a.step\">\n</part>\n"
                "<part id=\"1\" type=\"extern\" refFile=\"b.step\">\n</part>\n"
                "<part id=\"2\" type=\"extern\" refFile=\"nested.step\">\n</part>\n"
                "<assembly id=\"3\">\n<component instance_of=\"2\" materialref=\"1\"/>\n</assembly>\n"
                "<assembly id=\"4\">\n<component instance_of=\"0\" materialref=\"1\"/>"
                "<component instance_of=\"1\" materialref=\"-1\"/><component instance_of=\"3\" materialref=\"-1\"/>"
                "</assembly>\n</geom>\n");
  EXPECT_EQ(scene.get_root_assembly_id(), 4);
  EXPECT_TRUE(qnlab_test::xmllint_accepts(document));
}

TEST(GeomScene, DocumentStaysWellFormedWhateverTheTextsHold) {
  qnGeomScene scene;
  const std::u16string nasty =
      std::u16string(u"\"q\" & <t> \u0001\u0008\u001F tab\there \U0001F600 ") + char16_t(0xD83D) + u" \uFFFF &#38;";
  const std::string nasty_narrow = "\"q\" & <t> \x01\x1F \xF0\x9F\x98\x80 \xFF &#38; &bogus;";
  scene.set_author(nasty);
  scene.set_unit(nasty_narrow);
  scene.get_configuration().set_lang(nasty_narrow);
  scene.get_configuration().set_file(nasty);
  scene.get_configuration().entries().emplace_back(0, nasty, nasty, nasty_narrow);
  scene.get_preview().image().set_size(10, 10);
  scene.get_preview().image().set_data(nasty_narrow, false, false);
  auto* material = new qnGeomMaterial(&scene);
  material->set_name(nasty);
  scene.add_material(material);
  auto* layer = new qnGeomLayer(&scene);
  layer->set_name(nasty);
  scene.add_layer(layer);
  auto* style = new qnGeomLineStyle(&scene);
  style->set_name(nasty);
  style->set_user_style(nasty);
  scene.get_line_style_list()->add(style);
  qnGeomPart* part = extern_part(scene, nasty_narrow);
  part->add_attribute(new qnGeomAttribute(nasty, nasty, 0, 1, nasty));
  auto* anchor = new qnGeomAnchor;
  anchor->name = nasty;
  part->add_anchor(anchor);
  part->get_matrix().set(12, 1e300);
  scene.add_component(part, material);
  const std::string document = document_of(scene);
  EXPECT_TRUE(qnlab_test::xmllint_accepts(document)) << document;
  EXPECT_NE(document.find("\xF0\x9F\x98\x80"), std::string::npos);
}

TEST(GeomScene, OptionsSetThePrecisionOfStreamNumbers) {
  qnGeomScene scene;
  qnGeomPart* part = extern_part(scene, "a.step");
  part->add_attribute(new qnGeomAttribute(u"x", u"1"));
  part->get_matrix().set(12, 1.0 / 3.0);
  scene.add_component(part, nullptr);
  std::ostringstream sixteen;
  scene.write_document(sixteen);
  EXPECT_EQ(sixteen.precision(), 16);
  auto options = std::make_unique<qnGeomSceneOptions>();
  options->set_precision(4);
  scene.set_options(std::move(options));
  std::ostringstream four;
  scene.write_document(four);
  EXPECT_EQ(four.precision(), 4);
}

TEST(GeomScene, CopyTakesListsProductsAndTextsButNotFeaturesAnchorsOrRootId) {
  qnGeomScene source;
  auto* steel = new qnGeomMaterial(&source);
  steel->get_diffuse().set(1, 2, 3);
  source.add_material(steel);
  source.add_material(new qnGeomMaterial(*steel));
  auto* layer = new qnGeomLayer(&source);
  layer->set_name(u"l");
  source.add_layer(layer);
  auto* sketch = new qnGeomSketch(&source);
  source.get_sketch_list()->add_sketch(sketch, false);
  source.add_component(extern_part(source, "a.step"), steel);
  source.get_feature_list()->add_product(extern_part(source, "f.step"), nullptr);
  source.get_anchors().add(new qnGeomAnchor);
  source.set_unit("inch");
  source.set_author(u"me");
  source.get_configuration().set_lang("de");
  auto options = std::make_unique<qnGeomSceneOptions>();
  options->set_precision(5);
  source.set_options(std::move(options));
  document_of(source);

  qnGeomScene copy;
  copy.get_anchors().add(new qnGeomAnchor);
  copy.get_anchors().add(new qnGeomAnchor);
  copy.assign(source);
  EXPECT_EQ(copy.get_feature_list()->size(), 0);
  EXPECT_EQ(copy.get_anchors().size(), 2);
  EXPECT_EQ(copy.get_root_assembly_id(), -1);
  EXPECT_EQ(copy.get_material_list()->size(), 2);
  EXPECT_EQ(copy.get_layer_list()->size(), 1);
  EXPECT_EQ(copy.get_sketch_list()->size(), 1);
  EXPECT_EQ(copy.get_product_list()->size(), 1);
  ASSERT_EQ(copy.get_component_list()->size(), 1);
  const qnGeomAssemblyEntry* entry = copy.get_component_list()->get_assembly_entry(0);
  EXPECT_EQ(entry->get_material(), copy.get_material_list()->get_material(0));
  EXPECT_EQ(entry->get_product(), copy.get_product_list()->get_product(0));
  EXPECT_EQ(copy.get_unit(), "inch");
  EXPECT_EQ(copy.get_author(), u"me");
  EXPECT_EQ(copy.get_configuration().get_lang(), "de");
  ASSERT_NE(copy.get_options(), nullptr);
  EXPECT_EQ(copy.get_options()->get_precision(), 5);
  // The copy writes the same parts, materials and assembly, without the features.
  std::string copied = document_of(copy);
  std::string original = document_of(source);
  original.erase(original.find("<features"), original.find("</features>\n") + 12 - original.find("<features"));
  EXPECT_EQ(copied.replace(copied.find("<anchors>"), copied.find("</anchors>\n") + 11 - copied.find("<anchors>"), ""),
            original.replace(original.find("<anchors>"),
                             original.find("</anchors>\n") + 11 - original.find("<anchors>"), ""));
  copy.assign(copy);
  EXPECT_EQ(copy.get_product_list()->size(), 1);
}

// A component of the copy uses the first material of the copy's list equal to its own, whether the source's
// components shared one material or held equal ones. The copy's parts keep their identifiers and file names
// after the source is gone.
TEST(GeomScene, CopyMergesEqualComponentMaterialsAndOutlivesItsSource) {
  auto source = std::make_unique<qnGeomScene>();
  const auto listed = [&source](int red) {
    auto* material = new qnGeomMaterial(source.get());
    material->get_diffuse().set(red, 0, 0);
    source->add_material(material);
    return material;
  };
  qnGeomMaterial* red = listed(255);
  qnGeomMaterial* blue = listed(1);
  qnGeomMaterial* also_red = listed(255);
  qnGeomMaterial* const materials[] = {red, blue, also_red, red, nullptr};
  const std::int32_t merged[] = {0, 1, 0, 0, -1};
  for (int i = 0; i < 5; ++i)
    source->add_component(extern_part(*source, "p" + std::to_string(i) + ".step"), materials[i]);

  qnGeomScene copy;
  copy.assign(*source);
  ASSERT_EQ(copy.get_material_list()->size(), 3);
  ASSERT_EQ(copy.get_component_list()->size(), 5);
  for (int i = 0; i < 5; ++i) {
    const qnGeomAssemblyEntry* entry = copy.get_component_list()->get_assembly_entry(i);
    EXPECT_EQ(entry->get_material(), merged[i] < 0 ? nullptr : copy.get_material_list()->get_material(merged[i])) << i;
    const auto* part = static_cast<const qnGeomPart*>(entry->get_product());
    const auto* original = source->get_component_list()->get_assembly_entry(i)->get_product();
    EXPECT_STREQ(part->get_identifier(), original->get_identifier());
    EXPECT_STREQ(part->get_data_text(), ("p" + std::to_string(i) + ".step").c_str());
  }
  const std::string before = document_of(copy);
  EXPECT_NE(before.find("<component instance_of=\"2\" materialref=\"0\"/>"), std::string::npos) << before;
  source.reset();
  EXPECT_EQ(document_of(copy), before);
}

// A copy of a scene with more materials than its merge index reads ahead: every component still uses the
// first material of the copied list equal to its own.
TEST(GeomScene, CopyOfManyMaterialsMergesEveryComponentIntoTheFirstEqualOne) {
  qnGeomScene source;
  constexpr int count = 60;
  constexpr int values = 25;
  for (int i = 0; i < count; ++i) {
    auto* material = new qnGeomMaterial(&source);
    material->get_diffuse().set(i % values, 0, 0);
    source.add_material(material);
    source.add_component(extern_part(source, "p" + std::to_string(i) + ".step"), material);
  }
  qnGeomScene copy;
  copy.assign(source);
  const qnGeomMaterialList* materials = copy.get_material_list();
  ASSERT_EQ(materials->size(), count);
  ASSERT_EQ(copy.get_component_list()->size(), count);
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(copy.get_component_list()->get_assembly_entry(i)->get_material(), materials->get_material(i % values))
        << i;
}

TEST(GeomScene, FeaturesAreNumberedAndWrittenOnTheirOwn) {
  qnGeomScene scene;
  scene.get_feature_list()->add_product(extern_part(scene, "f0.step"), nullptr);
  scene.get_feature_list()->add_product(extern_part(scene, "f1.step"), nullptr);
  const std::string document = document_of(scene);
  EXPECT_NE(document.find("<features size=\"2\">\n<part id=\"0\" type=\"extern\" refFile=\"f0.step\">\n</part>\n"
                          "<part id=\"1\" type=\"extern\" refFile=\"f1.step\">\n</part>\n</features>\n</geom>\n"),
            std::string::npos);
  EXPECT_EQ(scene.get_root_assembly_id(), 0);
}

TEST(GeomScene, EmptyPathSavesNothing) {
  qnGeomScene scene;
  EXPECT_FALSE(scene.save(u""));
  EXPECT_FALSE(scene.write_secured(""));
}
