#include "kernel/scene/qn_geom_layer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "kernel/scene/qn_geom_scene.h"

using namespace qnlab;

namespace {
qnGeomLayer* layer(qnGeomScene* scene, std::u16string name, bool visible = true) {
  auto* l = new qnGeomLayer(scene);
  l->set_name(std::move(name));
  l->set_visible(visible);
  return l;
}
}  // namespace

TEST(GeomLayer, WritesIdVisibilityAndName) {
  qnGeomScene scene;
  std::unique_ptr<qnGeomLayer> hidden(layer(&scene, u"", false));
  hidden->set_id(-5);
  EXPECT_EQ(hidden->get_id(), 0);
  std::ostringstream out;
  hidden->write_xml(out);
  EXPECT_EQ(out.str(), "<layer id=\"0\" visible=\"0\"/>\n");
  std::unique_ptr<qnGeomLayer> shown(layer(&scene, u"Bema\u00DFung"));
  shown->set_id(2);
  std::ostringstream named;
  shown->write_xml(named);
  EXPECT_EQ(named.str(), "<layer id=\"2\" visible=\"1\" name=\"Bema\xC3\x9Fung\"/>\n");
}

TEST(GeomLayerList, FindsLayersByNameAndKeepsOneOfEachName) {
  qnGeomScene scene;
  qnGeomLayerList list(&scene);
  qnGeomLayer* dims = layer(&scene, u"dims");
  EXPECT_EQ(list.add(layer(&scene, u"")), 0);
  EXPECT_EQ(list.add(dims), 1);
  EXPECT_EQ(dims->get_id(), 1);
  EXPECT_EQ(list.add_unique(layer(&scene, u"dims", false), true), 1);
  EXPECT_EQ(list.add_unique(layer(&scene, u"DIMS"), true), 2);
  EXPECT_EQ(list.add_unique(layer(&scene, u""), true), 3);
  EXPECT_EQ(list.size(), 4);
  EXPECT_EQ(list.find_by_name(nullptr), -1);

  qnGeomScene other_scene;
  const qnGeomLayerList merged(list, &other_scene);
  EXPECT_EQ(merged.size(), 4);
  list.add(layer(&scene, u"dims"));
  const qnGeomLayerList merged_again(list, &other_scene);
  EXPECT_EQ(merged_again.size(), 4);
  const qnGeomLayerList same(list, &scene);
  EXPECT_EQ(same.size(), 5);
}
