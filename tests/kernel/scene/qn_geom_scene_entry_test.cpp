#include "kernel/scene/qn_geom_scene_entry.h"

#include <gtest/gtest.h>

#include "kernel/scene/qn_geom_layer.h"
#include "kernel/scene/qn_geom_material.h"
#include "kernel/scene/qn_geom_scene.h"

using namespace qnlab;

TEST(GeomSceneEntriesList, CopyClonesEntriesForItsSceneAndSkipsWhatItCannotTake) {
  qnGeomScene source_scene;
  qnGeomScene target_scene;
  qnGeomSceneEntriesList source(&source_scene);
  source.add(new qnGeomMaterial(&source_scene));
  source.add(new qnGeomBase);  // not a scene entry: nothing to clone
  source.add(new qnGeomLayer(&source_scene));
  source.add(new qnGeomMaterial(&source_scene));
  delete source.release_item(3);

  qnGeomSceneEntriesList any(&target_scene);
  any.assign(source);
  ASSERT_EQ(any.size(), 2);
  EXPECT_EQ(any.get_entry(0)->get_kind(), qn_kind_material);
  EXPECT_EQ(any.get_entry(0)->get_scene(), &target_scene);
  EXPECT_EQ(any.get_entry(1)->get_kind(), qn_kind_layer);

  // A typed list applies its own class test to the clones.
  qnGeomMaterialList materials(&target_scene);
  static_cast<qnGeomSceneEntriesList&>(materials).assign(source);
  ASSERT_EQ(materials.size(), 1);
  EXPECT_NE(materials.get_material(0), nullptr);
}
