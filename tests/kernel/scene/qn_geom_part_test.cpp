#include "kernel/scene/qn_geom_part.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_scene.h"

using namespace qnlab;

namespace {
std::string xml_of(qnGeomProduct& product) {
  std::ostringstream out;
  product.write_xml(out);
  return out.str();
}
}  // namespace

TEST(GeomPart, WritesByKind) {
  qnGeomScene scene;
  qnGeomPart part(&scene);
  part.set_id(3);
  part.set_part_kind(qn_part_extern);
  EXPECT_TRUE(part.is_plain());
  EXPECT_EQ(xml_of(part), "");

  part.set_data_text("parts/a&b.step", false);
  EXPECT_EQ(xml_of(part), "<part id=\"3\" type=\"extern\" refFile=\"parts/a&#38;b.step\">\n</part>\n");
  qnGeomPart copy(&scene);
  copy.assign(part);  // a copy escapes the same text
  copy.set_id(3);
  EXPECT_EQ(xml_of(copy), xml_of(part));

  part.set_part_kind(qn_part_included);
  part.set_data_text("ISO-10303-21;", true);
  EXPECT_EQ(xml_of(part), "<part id=\"3\" type=\"included\" coding=\"ascii\">\n</part>\n");
  part.set_data_text("\x01\x02", false);
  EXPECT_EQ(xml_of(part), "<part id=\"3\" type=\"included\" coding=\"binary\">\n</part>\n");

  qnGeomPart target(&scene);
  target.set_id(8);
  part.set_part_kind(qn_part_referenced);
  part.set_referenced_product(&target);
  auto* material = new qnGeomMaterial(&scene);
  scene.add_material(material);
  material->set_id(2);
  part.set_material(material);
  part.add_attribute(new qnGeomAttribute(u"Weight", u"2"));
  EXPECT_EQ(xml_of(part),
            "<part id=\"3\" type=\"referenced\" refPart=\"8\">\n<materialref value=\"2\"/>\n"
            "<attributeList>\n<attrib section=\"user\" type=\"common\" name=\"Weight\" value=\"2\"/>\n"
            "</attributeList>\n</part>\n");
  part.set_referenced_product(nullptr);
  EXPECT_EQ(xml_of(part).substr(0, 44), "<part id=\"3\" type=\"referenced\" refPart=\"-1\">");

  part.set_part_kind(0);
  EXPECT_EQ(xml_of(part).substr(0, 26), "<part id=\"3\" type=\"none\">\n");
}

TEST(GeomPart, FirstGeometryEntryDecidesTheDimension) {
  qnGeomPart part(nullptr);
  qnGeomLine line(nullptr, {0, 0}, {1, 1});
  EXPECT_EQ(part.add_geometry(&line), -1);
  EXPECT_EQ(part.add_geometry(new qnGeomEntry2D(nullptr)), 0);
  EXPECT_EQ(part.get_part_kind(), qn_part_geom);
  EXPECT_FALSE(part.kernel_flag2);
  qnGeomEntry3D solid(nullptr);
  EXPECT_EQ(part.add_geometry(&solid), -1);
  EXPECT_EQ(part.add_geometry(new qnGeomEntry2D(nullptr)), 1);
  part.set_id(0);
  EXPECT_EQ(xml_of(part), "<part id=\"0\" type=\"geom\">\n<geometry>\n<entry2D/>\n<entry2D/>\n</geometry>\n</part>\n");
}

TEST(GeomPart, CopyForAnotherSceneMergesItsMaterialAndMapsItsReference) {
  qnGeomScene source;
  qnGeomScene target;
  auto* steel = new qnGeomMaterial(&source);
  steel->get_diffuse().set(9, 9, 9);
  source.add_material(steel);
  auto* referenced = new qnGeomPart(&source);
  referenced->set_part_kind(qn_part_extern);
  referenced->set_data_text("a.step", false);
  source.get_product_list()->add(referenced);
  auto* part = new qnGeomPart(&source);
  part->set_part_kind(qn_part_referenced);
  part->set_referenced_product(referenced);
  part->set_material(steel);
  source.get_product_list()->add(part);

  // The target already holds an equal material, at a position its id does not tell.
  auto* equal = new qnGeomMaterial(*steel, &target);
  equal->set_id(17);
  target.add_material(new qnGeomMaterial(&target));
  target.add_material(equal);

  std::unique_ptr<qnGeomPart> first(static_cast<qnGeomPart*>(part->clone(&target)));
  std::unique_ptr<qnGeomPart> second(static_cast<qnGeomPart*>(part->clone(&target)));
  EXPECT_EQ(first->get_material(), equal);
  EXPECT_EQ(target.get_material_list()->size(), 2);
  // The reference is the target scene's one copy of the referenced part, owned by its product list.
  ASSERT_NE(first->get_referenced_product(), nullptr);
  EXPECT_NE(first->get_referenced_product(), referenced);
  EXPECT_EQ(first->get_referenced_product(), second->get_referenced_product());
  EXPECT_EQ(first->get_referenced_product()->get_scene(), &target);
  EXPECT_EQ(target.get_product_list()->size(), 1);
  EXPECT_EQ(target.get_product_list()->get_product(0), first->get_referenced_product());

  // Within one scene the copy shares the material and the reference.
  const qnGeomPart same(*part);
  EXPECT_EQ(same.get_material(), steel);
  EXPECT_EQ(same.get_referenced_product(), referenced);
  EXPECT_EQ(source.get_material_list()->size(), 1);
}

TEST(GeomPart, PartsThatReferToEachOtherCopyWithoutEnd) {
  qnGeomScene source;
  qnGeomScene target;
  auto* a = new qnGeomPart(&source);
  auto* b = new qnGeomPart(&source);
  source.get_product_list()->add(a);
  source.get_product_list()->add(b);
  a->set_part_kind(qn_part_referenced);
  b->set_part_kind(qn_part_referenced);
  a->set_referenced_product(b);
  b->set_referenced_product(a);
  auto* copy = static_cast<qnGeomPart*>(a->clone(&target));
  target.get_product_list()->add(copy);
  ASSERT_EQ(target.get_product_list()->size(), 2);
  auto* b_copy = static_cast<qnGeomPart*>(copy->get_referenced_product());
  EXPECT_EQ(b_copy->get_referenced_product(), copy);
}
