/*
 * Checks how a scene's products are gathered into one flat attribute list, and how a single
 * attribute is given a number by its identifier or name. The first test builds a small tree and
 * compares order and filtering of the result. The second runs a table of names and identifiers,
 * where 0 means that neither matched.
 */
#include "configurator/kernel_client/scene_walk.h"

#include <gtest/gtest.h>

#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"

using namespace qnlab;

TEST(SceneWalk, CollectsChildProductsBeforeTheirAssemblyWithoutProperties) {
  qnGeomScene scene;
  auto part = [&scene](std::u16string name) {
    auto* p = new qnGeomPart(&scene);
    p->add_attribute(new qnGeomAttribute(std::move(name), u"v"));
    scene.get_product_list()->add(p);
    return p;
  };
  auto* assembly = new qnGeomAssembly(&scene);
  scene.get_product_list()->add(assembly);
  assembly->add_child(part(u"inner"), nullptr);
  // Of these three attributes only "own" is expected in the list: a qn_prop_ name and an empty
  // name are left out.
  assembly->add_attribute(new qnGeomAttribute(u"own", u"v"));
  assembly->add_attribute(new qnGeomAttribute(u"qn_prop_FEATURE_type", u"v"));
  assembly->add_attribute(new qnGeomAttribute(u"", u"v"));
  scene.add_component(part(u"first"), nullptr);
  scene.add_component(assembly, nullptr);

  qnGeomAttributeList list;
  // The product list holds assembly, inner, first, yet "first" is expected in front: the order
  // comes from the components, not from that list.
  qnSceneWalk::WalkSceneProducts(&scene, &list);
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list.get_attribute(0)->name(), u"first");
  EXPECT_EQ(list.get_attribute(1)->name(), u"inner");
  EXPECT_EQ(list.get_attribute(2)->name(), u"own");
  // A null scene or a null list is accepted, and the three entries collected before stay as they
  // are.
  qnSceneWalk::WalkSceneProducts(nullptr, &list);
  qnSceneWalk::WalkSceneProducts(&scene, nullptr);
  EXPECT_EQ(list.size(), 3);
}

TEST(SceneWalk, InternalParametersByIdentifierThenName) {
  const struct {
    std::u16string name;
    std::u16string id;
    int number;
  } cases[] = {
      {u"Length", u"", 5},
      {u"LÄNGE", u"", 0},  // only ASCII letters fold
      {u"Länge", u"", 5},
      {u"l", u"", 5},
      {u"Stück", u"", 9},
      {u"ISLEAF", u"", 12},
      {u"T", u"", 13},
      {u"6", u"", 16},
      {u"Art.-Nr.", u"", 3},
      {u"anything", u"U9240F2DA-1125-4447-82D3-01140A7D8E2A", 16},
      {u"anything", u"u6a0ef32c_c417_4a9a_a6c8_8bec6ffd065f", 1},
      {u"anything", u"u6a0ef32c-c417-4a9a-a6c8-8bec6ffd065f", 0},  // written with "_"
      // The lower number wins: quantity's identifier (9) against the name of kind 5.
      {u"length", u"u32349ae7-297a-4bcd-baf0-b284671c60d6", 5},
      {u"quantity", u"u0c9fa977-1c69-4a63-87b3-0a6644b72a6f", 5},
      {u"colour", u"", 0},
  };
  for (const auto& c : cases) {
    const qnGeomAttribute attribute(c.name, u"1", 0, 0, c.id);
    // The message cuts each UTF-16 unit to one byte, so umlauts may print garbled; the comparison
    // is not affected.
    EXPECT_EQ(qnSceneWalk::IsInternalParameter(&attribute), c.number)
        << std::string(c.name.begin(), c.name.end()) << " " << std::string(c.id.begin(), c.id.end());
  }
  EXPECT_EQ(qnSceneWalk::IsInternalParameter(nullptr), 0);
}
