// The z-buffer renderer: a PNG of the asked size with the background where nothing is and shaded faces
// where the body is; the background colour in both option forms; the view direction; a failed write; the same
// picture whether drawn in one pass or in bands on several threads.
#include "outside/kernel_library/drawing/mesh_renderer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kernel/scene/qn_geom_material.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "picture_check.h"
#include "solid_fixture.h"
#include "support/scoped_tmpdir.h"

namespace qnlab::drawing {
namespace {

void add_solid(qnGeomScene& scene, const qn_test::solid& s, qnGeomMaterial* material) {
  auto* part = new qnGeomPart(&scene);
  scene.get_product_list()->add(part);
  scene.add_component(part, material);
  part->set_material(material);
  auto* entry = new qnGeomEntry3D(&scene);
  entry->vertices = s.mesh.vertices;
  entry->triangles = s.mesh.triangles;
  part->add_geometry(entry);
}

TEST(MeshRenderer, WritesAPngOfTheAskedSizeWithTheBodyOnTheBackground) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  auto* red = new qnGeomMaterial(&scene);
  red->get_diffuse().set(200, 0, 0);
  scene.add_material(red);
  add_solid(scene, qn_test::make_box({0, 0, 0}, 100, 60, 40), red);

  struct {
    const char* background;
    std::uint32_t rgb;
  } cases[] = {{"10,20,30", 0x0A141E}, {"1971210", 0x0A141E}, {"", 0xFFFFFF}, {"garbage", 0xFFFFFF}};
  for (const auto& c : cases) {
    const std::filesystem::path file = tmp.path() / "box.png";
    ASSERT_TRUE(write_scene_png(scene, {{"WIDTH", "320"}, {"HEIGHT", "200"}, {"BACKGROUNDCOLOR", c.background}}, file));
    const qn_test::png_pixels png = qn_test::read_png(file);
    ASSERT_EQ(png.width, 320);
    ASSERT_EQ(png.height, 200);
    EXPECT_EQ(png.at(0, 0), c.rgb) << c.background;
    EXPECT_EQ(png.at(319, 199), c.rgb) << c.background;
    // The body fills the middle in shades of its red.
    const std::uint32_t middle = png.at(160, 100);
    EXPECT_GT((middle >> 16) & 0xFF, 40u);
    EXPECT_EQ(middle & 0xFFFF, 0u);
    EXPECT_GT(png.count_not(c.rgb), 320 * 200 / 8);
  }
}

TEST(MeshRenderer, ViewDirectionChangesThePicture) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  add_solid(scene, qn_test::make_box({0, 0, 0}, 100, 10, 10), nullptr);
  // A long thin bar seen from the top fills a wide band; seen from the right it is a small square.
  ASSERT_TRUE(write_scene_png(scene, {{"VIEW_DIRECTION", "top"}}, tmp.path() / "top.png"));
  ASSERT_TRUE(write_scene_png(scene, {{"VIEW_DIRECTION", "3"}}, tmp.path() / "right.png"));
  const qn_test::png_pixels top = qn_test::read_png(tmp.path() / "top.png");
  const qn_test::png_pixels right = qn_test::read_png(tmp.path() / "right.png");
  EXPECT_EQ(top.width, 512);
  EXPECT_LT(top.count_not(0xFFFFFF), 512 * 512 / 4);
  EXPECT_GT(right.count_not(0xFFFFFF), 512 * 512 / 2);
}

TEST(MeshRenderer, EmptySceneGivesABackgroundPictureAndAFailedWriteNoFile) {
  qn_test::scoped_tmpdir tmp;
  qnGeomScene scene;
  ASSERT_TRUE(write_scene_png(scene, {{"WIDTH", "16"}, {"HEIGHT", "8"}}, tmp.path() / "empty.png"));
  const qn_test::png_pixels png = qn_test::read_png(tmp.path() / "empty.png");
  EXPECT_EQ(png.width, 16);
  EXPECT_EQ(png.count_not(0xFFFFFF), 0);
  EXPECT_FALSE(write_scene_png(scene, {}, tmp.path() / "none" / "x.png"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "none"));
}

std::vector<shaded_mesh> cylinder_grid(int count) {
  std::vector<shaded_mesh> meshes;
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < count; ++k)
      meshes.push_back(qn_test::make_cylinder({i * 30.0, k * 30.0, (i + k) % 3 * 5.0}, 10, 40 + (i * k) % 20).mesh);
  return meshes;
}

// Needles and slivers in every direction, some with corners on whole coordinates so that pixel centres fall on
// their sides, overlapping at random depths.
shaded_mesh slivers() {
  shaded_mesh mesh;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int t = 0; t < 400; ++t) {
    const double x = unit(random) * 100, y = unit(random) * 100, z = unit(random) * 100;
    const double size = std::pow(10, unit(random) * 2.5 - 1);
    for (int corner = 0; corner < 3; ++corner) {
      double dx = (unit(random) - 0.5) * size, dy = (unit(random) - 0.5) * size * (t % 3 == 0 ? 1e-3 : 1);
      if (t % 5 == 0) dx = std::round(dx), dy = std::round(dy);
      qn_test::add_vertex(mesh, {std::round(x) + dx, std::round(y) + dy, z + (unit(random) - 0.5) * size});
      mesh.triangles.push_back(static_cast<std::int32_t>(mesh.triangles.size()));
    }
  }
  return mesh;
}

std::size_t differing_pixels(const picture& a, const picture& b) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < std::min(a.argb.size(), b.argb.size()); ++i) count += a.argb[i] != b.argb[i];
  return count;
}

TEST(MeshRenderer, DrawsTheSamePictureOnOneThreadAsInBandsOnSeveral) {
  std::vector<shaded_mesh> over_cylinders = cylinder_grid(3);
  shaded_mesh glass = qn_test::make_box({-5, -5, 20}, 80, 80, 10).mesh;
  glass.transparency = 0.5;
  over_cylinders.push_back(glass);
  struct {
    const char* name;
    std::vector<shaded_mesh> meshes;
    int width, height, supersample;
    double zoom, pan_x;
  } cases[] = {
      {"cylinders", cylinder_grid(4), 240, 181, 1, 1, 0},
      {"cylinders supersampled", cylinder_grid(3), 150, 97, 3, 1, 0},
      {"half transparent box over cylinders", over_cylinders, 200, 150, 2, 1, 0},
      {"slivers, zoomed past the edges", {slivers()}, 211, 160, 1, 2.5, 30},
  };
  for (auto& c : cases) {
    cache_feature_edges(c.meshes);
    render_settings settings;
    settings.width = c.width, settings.height = c.height, settings.supersample = c.supersample;
    settings.zoom = c.zoom, settings.pan_x = c.pan_x;
    settings.background_bottom = 0x405060;
    settings.threads = 1;
    const picture one = render_meshes(c.meshes, settings);
    ASSERT_EQ(one.argb.size(), static_cast<std::size_t>(c.width) * c.height) << c.name;
    // The model fills a good part of the picture, not only the background.
    ASSERT_GT(std::count_if(one.argb.begin(), one.argb.end(), [&](std::uint32_t p) { return p != one.argb[0]; }),
              static_cast<long>(one.argb.size() / 10))
        << c.name;
    for (int threads : {2, 3, 8}) {
      settings.threads = threads;
      const picture banded = render_meshes(c.meshes, settings);
      EXPECT_EQ(banded.width, one.width);
      EXPECT_EQ(banded.height, one.height);
      EXPECT_EQ(differing_pixels(banded, one), 0u) << c.name << ", " << threads << " threads";
      EXPECT_EQ(banded.argb.size(), one.argb.size());
    }
  }
}

TEST(MeshRenderer, FillsATriangleAcrossBandBordersWithoutSeams) {
  // Seen from the top, a triangle with a level base: with 4 threads the 97 rows are drawn in 16 bands of 7.
  shaded_mesh triangle;
  for (const point3& p : {point3{0, 0, 0}, point3{100, 0, 0}, point3{37, 100, 0}}) qn_test::add_vertex(triangle, p);
  triangle.triangles = {0, 1, 2};
  render_settings settings;
  settings.width = 101, settings.height = 97, settings.supersample = 1, settings.edges = false;
  settings.rotation = *standard_view_rotation(1);
  settings.threads = 1;
  const picture one = render_meshes({triangle}, settings);
  settings.threads = 4;
  const picture banded = render_meshes({triangle}, settings);
  EXPECT_EQ(differing_pixels(banded, one), 0u);

  // Each row's pixels are one run, and every row's run holds the run of the row above it, down to the base:
  // a row lost or cut short at a band border would break the chain.
  int covered_rows = 0, previous_first = 0, previous_last = -1;
  bool ended = false;
  for (int y = 0; y < banded.height; ++y) {
    int first = banded.width, last = -1, count = 0;
    for (int x = 0; x < banded.width; ++x) {
      if (banded.argb[static_cast<std::size_t>(y) * banded.width + x] == 0xFFFFFFFFu) continue;
      first = std::min(first, x), last = std::max(last, x), ++count;
    }
    if (count == 0) {
      ended = covered_rows > 0;
      continue;
    }
    EXPECT_FALSE(ended) << "row " << y << " after an empty row";
    EXPECT_EQ(count, last - first + 1) << "row " << y;
    if (covered_rows++ > 0) {
      EXPECT_LE(first, previous_first) << "row " << y;
      EXPECT_GE(last, previous_last) << "row " << y;
    }
    previous_first = first, previous_last = last;
  }
  EXPECT_GT(covered_rows, 97 * 3 / 4);
}

TEST(MeshRenderer, AChildMadeByForkDrawsAloneAndEnds) {
  std::vector<shaded_mesh> meshes = cylinder_grid(4);
  cache_feature_edges(meshes);
  render_settings settings;
  settings.width = 400, settings.height = 300, settings.supersample = 1;
  settings.threads = 1;
  const picture one = render_meshes(meshes, settings);
  settings.threads = 4;
  render_meshes(meshes, settings);  // the band threads are running from here on

  // The child's verdict on its picture comes through a pipe: how the child's own exit ends (a leak checker
  // may report what only the parent's threads held) is not what is tested, only that it ends.
  int verdict[2];
  ASSERT_EQ(pipe(verdict), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(verdict[0]);
    // The parent's band threads are not in the child: drawing must not wait for them, nor must ending.
    const picture banded = render_meshes(meshes, settings);
    const char same = differing_pixels(banded, one) == 0 ? 'y' : 'n';
    if (write(verdict[1], &same, 1) != 1) _exit(4);
    std::exit(0);
  }
  close(verdict[1]);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  pid_t ended = 0;
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  char same = 0;
  const bool told = read(verdict[0], &same, 1) == 1;
  close(verdict[0]);
  ASSERT_NE(ended, 0) << "the child made by fork did not end";
  EXPECT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
  ASSERT_TRUE(told) << "the child did not draw";
  EXPECT_EQ(same, 'y') << "the child's picture differs";
}

}  // namespace
}  // namespace qnlab::drawing
