// Built twice: once beside the secured-file stand-in and once in a folder without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/base/qn_crypt_file.h"
#include "kernel/scene/qn_geom_scene.h"

using namespace qnlab;

TEST(GeomSceneSave, WritesTheSceneDocumentThroughTheSecuredFileLibrary) {
  const char* tmp = std::getenv("TMPDIR");
  // The path keeps what XML would escape: it is a file name, not XML text.
  const std::filesystem::path target = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "a&#38;b \u00E4.qnx";
  std::filesystem::remove(target);
  qnGeomScene scene;
  scene.set_author(u"saved");
  std::ostringstream document;
  scene.write_document(document);

  const bool saved = scene.save(target.u16string());
  if (!QN_SECURED_LIBRARY_BESIDE) {
    EXPECT_FALSE(saved);
    EXPECT_FALSE(scene.write_secured(target.string()));
    EXPECT_FALSE(std::filesystem::exists(target));
    return;
  }
  ASSERT_TRUE(saved);
  qn_result result;
  std::vector<unsigned char> plain;
  std::size_t length = 0;
  qn_crypt_file::read_file(result, target.u16string().c_str(), plain, length);
  ASSERT_EQ(result.code, 1);
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(length)), document.str());
  std::filesystem::remove(target);
  EXPECT_TRUE(scene.write_secured(target.string()));
  EXPECT_TRUE(std::filesystem::exists(target));
}
