// Assemblies, products, transformations and the scenes handed out.
#include "outside/kernel_library/core/assembly_registry.h"

#include <gtest/gtest.h>

#include <set>

#include "kernel/scene/qn_geom_feature.h"
#include "kernel/scene/qn_geom_scene.h"
#include "tests/outside/kernel_library/core/scene_fixture.h"

namespace qnlab::qnapi {
namespace {

// A model that adds the flange part, placed, and counts what it was asked.
class flange_model : public product_model {
 public:
  // The copy takes over the current build count and language too, so a cloned model doesn't start
  // from zero.
  std::unique_ptr<product_model> clone() const override { return std::make_unique<flange_model>(*this); }
  // The placement goes into the feature's own matrix, replacing whatever the fixture's disc had.
  // Part and entry are created against the scene passed in, so each call fills that scene alone,
  // and the counter tells a rebuild from a reused scene.
  void build_scene(qnGeomScene& scene, const qnGeomMatrix4x4& placement) override {
    ++builds;
    auto* part = new qnGeomPart(&scene);
    auto* entry = new qnGeomEntry3D(&scene);
    qnGeomFeature disc = qn_test::flange_disc();
    disc.matrix = placement;
    entry->set_feature(disc);
    part->add_geometry(entry);
    scene.get_product_list()->add(part);
  }
  void set_language(const std::string& language, const std::string&) override { this->language = language; }
  int builds = 0;
  std::string language;
};

qnGeomPoint3 apply(const qnGeomMatrix4x4& m, qnGeomPoint3 p) { return transform_point(m, p); }

class Registry : public ::testing::Test {
 protected:
  // The registry is one shared instance, so whatever a test leaves in it would reach the next test
  // without this reset.
  void TearDown() override { reg.reset(); }
  registry& reg = registry::instance();
};

TEST_F(Registry, HandlesAreDistinctAndUnknownOnesFail) {
  const std::int32_t a = reg.create_assembly();
  const std::int32_t b = reg.create_assembly();
  EXPECT_GE(a, 1);
  EXPECT_EQ(b, a + 1);
  // Product handles start above 1000000 while assembly handles start low, so a handle of one kind
  // finds nothing when looked up as the other, as the two null lookups below check.
  const std::int32_t p = reg.add_product(*reg.find_assembly(a), u"CAD/flange", std::make_unique<flange_model>());
  EXPECT_GE(p, 1000001);
  assembly* owner = nullptr;
  ASSERT_NE(reg.find_product(p, &owner), nullptr);
  EXPECT_EQ(owner->handle, a);
  EXPECT_EQ(reg.find_assembly(p), nullptr);
  EXPECT_EQ(reg.find_product(a), nullptr);
  // Each call has its own failure value for an unknown handle: 0 for a scene, -1 for a clone,
  // false for destroy and clear.
  EXPECT_EQ(reg.scene(-1), 0);
  EXPECT_EQ(reg.clone_assembly(-1), -1);
  EXPECT_FALSE(reg.destroy_assembly(12345));
  EXPECT_FALSE(reg.clear_assembly(-1));
  // Transformations are numbered from 0 within their assembly, so after two of them index 2 is the
  // first one out of range.
  EXPECT_EQ(reg.create_transformation(*owner), 0);
  EXPECT_EQ(reg.create_transformation(*owner), 1);
  EXPECT_EQ(reg.find_transformation(*owner, 2), nullptr);
  EXPECT_EQ(reg.find_transformation(*owner, -1), nullptr);
  // Products of a destroyed assembly are gone with it.
  EXPECT_TRUE(reg.destroy_assembly(a));
  EXPECT_EQ(reg.find_product(p), nullptr);
}

TEST_F(Registry, TransformationStepsApplyInTheOrderGiven) {
  transformation t;
  t.rotate(0, 90);  // (x, y, z) -> (x, -z, y)
  t.translate(10, 0, 0);
  t.scale(2);
  // Step by step, (1, 2, 3) turns to (1, -3, 2), moves to (11, -3, 2) and doubles to (22, -6, 4).
  // Applied in reverse order the steps would give x = 12, so x shows the order.
  const qnGeomPoint3 p = apply(t.matrix(), {1, 2, 3});
  EXPECT_NEAR(p.x, 22, 1e-12);
  EXPECT_NEAR(p.y, -6, 1e-12);
  EXPECT_NEAR(p.z, 4, 1e-12);

  const struct {
    int axis;
    qnGeomPoint3 expected;  // of (1, 0, 0) and (0, 1, 0) summed after 90 degrees
  } rotations[] = {{0, {1, 0, 1}}, {1, {0, 1, -1}}, {2, {-1, 1, 0}}};
  // Rotation is linear, so turning (1, 1, 0) gives the sum of both turned unit vectors. About axis
  // 1, (1, 0, 0) goes to (0, 0, -1) and (0, 1, 0) stays, which makes (0, 1, -1).
  for (const auto& r : rotations) {
    transformation turn;
    turn.rotate(r.axis, 90);
    const qnGeomPoint3 q = apply(turn.matrix(), {1, 1, 0});
    EXPECT_NEAR(q.x, r.expected.x, 1e-12) << r.axis;
    EXPECT_NEAR(q.y, r.expected.y, 1e-12) << r.axis;
    EXPECT_NEAR(q.z, r.expected.z, 1e-12) << r.axis;
  }
}

TEST_F(Registry, ScenesAreBuiltLazilyKeptAndEvicted) {
  const std::int32_t a = reg.create_assembly();
  assembly& target = *reg.find_assembly(a);
  auto model = std::make_unique<flange_model>();
  // Taken before the move hands the model to the registry; the pointer is usable only while the
  // product exists, so not after the clear at the end.
  flange_model* seen = model.get();
  reg.add_product(target, u"CAD/flange", std::move(model));

  const std::intptr_t first = reg.scene(a);
  ASSERT_NE(first, 0);
  EXPECT_TRUE(reg.is_live_scene(first));
  EXPECT_EQ(reg.scene(a), first);
  EXPECT_EQ(seen->builds, 1);
  const auto* scene = reinterpret_cast<qnGeomScene*>(first);
  EXPECT_EQ(scene->get_unit(), "mm");
  EXPECT_TRUE(scene->is_3d());

  // Each change builds a new scene; the 8 newest stay live, older ones are freed and refused.
  std::vector<std::intptr_t> handed_out = {first};
  for (int i = 0; i < 9; ++i) {
    // Without this flag the next call would return the kept scene again, as checked above.
    target.scene_stale = true;
    handed_out.push_back(reg.scene(a));
  }
  // One build for the first scene and nine in the loop. Of the handles at 0 to 9 the newest eight
  // are 2 to 9, so 0 and 1 are the evicted ones.
  EXPECT_EQ(seen->builds, 10);
  // A freed scene's address never comes back while a caller may still hold it.
  EXPECT_EQ(std::set<std::intptr_t>(handed_out.begin(), handed_out.end()).size(), handed_out.size());
  EXPECT_FALSE(reg.is_live_scene(handed_out[0]));
  EXPECT_FALSE(reg.is_live_scene(handed_out[1]));
  EXPECT_TRUE(reg.is_live_scene(handed_out[2]));
  // An evicted address is refused even here, although an address the registry never handed out is
  // accepted further down.
  EXPECT_EQ(reg.any_scene(handed_out[1]), nullptr);
  EXPECT_EQ(reg.live_scene(handed_out[1]), nullptr);
  EXPECT_NE(reg.live_scene(handed_out[9]), nullptr);
  // A caller's own scene is accepted where caller scenes may come, not where library scenes must.
  qnGeomScene own;
  EXPECT_EQ(reg.any_scene(reinterpret_cast<std::intptr_t>(&own)), &own);
  EXPECT_EQ(reg.live_scene(reinterpret_cast<std::intptr_t>(&own)), nullptr);
  EXPECT_EQ(reg.any_scene(0), nullptr);

  // Clear frees every scene and the products.
  EXPECT_TRUE(reg.clear_assembly(a));
  EXPECT_FALSE(reg.is_live_scene(handed_out[9]));
  // Clearing empties the assembly but keeps it, so the reference is still valid here.
  EXPECT_TRUE(target.products.empty());
}

TEST_F(Registry, CloneCopiesProductsPlacementsAndLanguage) {
  const std::int32_t a = reg.create_assembly();
  assembly& source = *reg.find_assembly(a);
  // Set before the product is added, because adding is what passes the language on to the model.
  source.language = "ger";
  const std::int32_t p = reg.add_product(source, u"CAD/flange", std::make_unique<flange_model>());
  EXPECT_EQ(static_cast<flange_model*>(reg.find_product(p)->model.get())->language, "ger");
  transformation& t = *reg.find_transformation(source, reg.create_transformation(source));
  t.translate(0, 0, 100);
  reg.find_product(p)->placement = t.matrix();

  const std::int32_t copy = reg.clone_assembly(a);
  ASSERT_GT(copy, a);
  assembly& cloned = *reg.find_assembly(copy);
  ASSERT_EQ(cloned.products.size(), 1u);
  EXPECT_NE(cloned.products[0].handle, p);
  EXPECT_EQ(cloned.products[0].model_file, u"CAD/flange");
  // Element 11 is the third row's fourth column (2 * 4 + 3), the z shift of 100 set on the source.
  EXPECT_DOUBLE_EQ(cloned.products[0].placement.get(11), 100);
  EXPECT_EQ(cloned.language, "ger");
  EXPECT_EQ(cloned.transformations.size(), 1u);
  // The copy builds its own scene from its own model.
  const std::intptr_t s1 = reg.scene(a);
  const std::intptr_t s2 = reg.scene(copy);
  EXPECT_NE(s1, s2);
  // Destroying the source must free its own scene only; the copy's scene stays usable.
  reg.destroy_assembly(a);
  EXPECT_TRUE(reg.is_live_scene(s2));
  EXPECT_FALSE(reg.is_live_scene(s1));
}

}  // namespace
}  // namespace qnlab::qnapi
