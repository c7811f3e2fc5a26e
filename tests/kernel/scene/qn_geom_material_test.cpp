#include "kernel/scene/qn_geom_material.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "kernel/scene/qn_geom_scene.h"

using namespace qnlab;

namespace {
qnGeomMaterial* material(qnGeomScene* scene, int red, float shininess = 0.5f, std::u16string name = u"") {
  auto* m = new qnGeomMaterial(scene);
  m->get_diffuse().set(red, 0, 0);
  m->set_shininess(shininess);
  m->set_name(std::move(name));
  return m;
}
}  // namespace

TEST(GeomMaterial, EqualityLooksAtColoursAndValuesOnly) {
  qnGeomScene scene;
  std::unique_ptr<qnGeomMaterial> a(material(&scene, 10, 0.5f, u"steel"));
  std::unique_ptr<qnGeomMaterial> b(material(&scene, 10, 0.5f, u"iron"));
  b->set_id(7);
  EXPECT_TRUE(a->equals(b.get()));
  b->get_specular().set(0, 0, 1);
  EXPECT_FALSE(a->equals(b.get()));
  EXPECT_FALSE(a->equals(nullptr));
}

TEST(GeomMaterial, WritesColoursAndValues) {
  qnGeomScene scene;
  qnGeomMaterial m(&scene);
  m.set_id(3);
  m.get_ambient().set(1, 2, 3);
  m.set_shininess(0.5f);
  m.set_transparency(1.0f);
  std::ostringstream out;
  m.write_xml(out);
  EXPECT_EQ(out.str(),
            "<material id=\"3\">\n"
            "<color name=\"ambient\" red=\"1\" green=\"2\" blue=\"3\"/>\n"
            "<color name=\"diffuse\" red=\"0\" green=\"0\" blue=\"0\"/>\n"
            "<color name=\"specular\" red=\"0\" green=\"0\" blue=\"0\"/>\n"
            "<color name=\"emissive\" red=\"0\" green=\"0\" blue=\"0\"/>\n"
            "<shininess value=\"0.5\"/>\n<transparency value=\"1\"/>\n</material>\n");
  m.set_name(u"A&B");
  m.set_shininess(0.2f);
  std::ostringstream named;
  m.write_xml(named);
  EXPECT_EQ(named.str().substr(0, 33), "<material id=\"3\" name=\"A&#38;B\">\n");
  // The float's stored value, at 16 decimals.
  EXPECT_NE(named.str().find("<shininess value=\"0.2000000029802322\"/>"), std::string::npos);
}

TEST(GeomMaterialList, AddUniqueAnswersThePositionOfTheEqualMaterial) {
  qnGeomScene scene;
  qnGeomMaterialList list(&scene);
  list.add(material(&scene, 1));
  qnGeomMaterial* second = material(&scene, 2);
  list.add(second);
  // Copied materials keep their source's id, so ids and positions differ until the scene is written.
  second->set_id(40);
  EXPECT_EQ(list.add_unique(material(&scene, 2, 0.5f, u"other name"), true), 1);
  EXPECT_EQ(list.size(), 2);
  EXPECT_EQ(list.add_unique(material(&scene, 2), false), 2);
  EXPECT_EQ(list.add_unique(material(&scene, 3), true), 3);
  qnGeomBase other;
  EXPECT_EQ(list.add(&other), -1);
}

TEST(GeomMaterialList, MergePassFindsTheSameMaterialsAsTheSearch) {
  qnGeomScene scene;
  qnGeomMaterialList list(&scene);
  for (int red : {5, 6, 5, 7}) list.add(material(&scene, red));
  list.add(material(&scene, 8, -0.0f));
  const struct {
    int red;
    float shininess;
    std::int32_t position;
  } cases[] = {{5, 0.5f, 0}, {7, 0.5f, 3}, {8, 0.0f, 4}, {9, 0.5f, 5}, {9, 0.5f, 5}, {5, 0.25f, 6}};
  {
    qnGeomMaterialList::merge_pass merging(&list);
    qnGeomMaterialList::merge_pass nested(&list);
    for (const auto& c : cases) EXPECT_EQ(list.add_unique(material(&scene, c.red, c.shininess), true), c.position);
  }
  // After the pass the index is gone: a material changed in place is found by the search.
  list.get_material(6)->set_shininess(0.75f);
  EXPECT_EQ(list.add_unique(material(&scene, 5, 0.75f), true), 6);
  EXPECT_EQ(list.size(), 7);
}

// The index grows while the pass adds: every value keeps the first position it was added at, both for those
// noted when the pass began and for those added during it.
TEST(GeomMaterialList, MergePassKeepsFirstPositionsWhileItsIndexGrows) {
  qnGeomScene scene;
  qnGeomMaterialList list(&scene);
  constexpr int before = 20;
  constexpr int during = 300;
  for (int i = 0; i < before; ++i) list.add(material(&scene, i % 10));
  qnGeomMaterialList::merge_pass merging(&list);
  const auto value = [&scene](int i) { return material(&scene, i % 256, 0.5f + static_cast<float>(i / 256)); };
  const auto first_position = [](int i) { return i < 10 ? i : before + i - 10; };
  for (int i = 0; i < during; ++i) EXPECT_EQ(list.add_unique(value(i), true), first_position(i)) << i;
  for (int i = 0; i < during; ++i) {
    const std::unique_ptr<qnGeomMaterial> probe(value(i));
    EXPECT_EQ(list.find_equal(probe.get()), first_position(i)) << i;
  }
  EXPECT_EQ(list.size(), before + during - 10);
}

// Passes one after another may reuse the storage of their indexes: what one list noted is never found in
// another.
TEST(GeomMaterialList, EachMergePassFindsOnlyItsOwnListsMaterials) {
  qnGeomScene scene;
  qnGeomMaterialList large(&scene);
  for (int i = 0; i < 200; ++i) large.add(material(&scene, i));
  // The last 3 sits where the large list has its 3: only the first position of a value may be answered.
  qnGeomMaterialList small(&scene);
  for (int red : {3, 7, 7, 3}) small.add(material(&scene, red));
  {
    qnGeomMaterialList::merge_pass merging(&large);
    EXPECT_EQ(large.add_unique(material(&scene, 150), true), 150);
  }
  qnGeomMaterialList::merge_pass merging(&small);
  const struct {
    int red;
    std::int32_t position;
  } cases[] = {{3, 0}, {150, 4}, {7, 1}, {0, 5}, {150, 4}};
  for (const auto& c : cases) EXPECT_EQ(small.add_unique(material(&scene, c.red), true), c.position) << c.red;
  EXPECT_EQ(small.size(), 6);
}

// A list given new materials while a merge pass is open merges into those, at their first positions, and
// not into the materials it held before. The new list names the old list's last value first and again at
// its old position, so an index still holding the old positions would answer the later one; and it is
// longer than the index reads ahead.
TEST(GeomMaterialList, AListAssignedInsideAMergePassMergesIntoItsNewMaterials) {
  qnGeomScene scene;
  constexpr int count = 40;
  qnGeomMaterialList list(&scene);
  for (int i = 0; i < count; ++i) list.add(material(&scene, i));
  qnGeomMaterialList source(&scene);
  source.add(material(&scene, count - 1));
  for (int i = 1; i < count; ++i) source.add(material(&scene, i));
  qnGeomMaterialList::merge_pass merging(&list);
  list.assign(source);
  ASSERT_EQ(list.size(), count);
  const struct {
    int red;
    std::int32_t position;
  } cases[] = {{count - 1, 0}, {1, 1}, {20, 20}, {count - 2, count - 2}, {0, count}, {0, count}};
  for (const auto& c : cases) EXPECT_EQ(list.add_unique(material(&scene, c.red), true), c.position) << c.red;
  for (int i = 1; i < count - 1; ++i) EXPECT_EQ(list.add_unique(material(&scene, i), true), i) << i;
  EXPECT_EQ(list.size(), count + 1);
}

TEST(GeomMaterialList, CopyAddsEveryMaterialForTheNewScene) {
  qnGeomScene source_scene;
  qnGeomScene target_scene;
  qnGeomMaterialList source(&source_scene);
  source.add(material(&source_scene, 1));
  source.add(material(&source_scene, 1));
  source.get_material(1)->set_id(12);
  const qnGeomMaterialList copy(source, &target_scene);
  ASSERT_EQ(copy.size(), 2);
  EXPECT_EQ(copy.get_material(1)->get_id(), 12);
  EXPECT_EQ(copy.get_material(1)->get_scene(), &target_scene);
}
