// The edition's document against our kernel library beside the programs: the catalogue settings it fixes
// and the bill's preview pictures, which live as long as the document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/document/quantrel_viewer_oru_doc.h"
#include "platform/temp_folder.h"
#include "support/font_caches.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"
#include "tests/outside/kernel_library/core/scene_fixture.h"

namespace {

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

TEST(VepViewerDocLibrary, PreviewPicturesHaveTheEditionsSizeAndGoWithTheDocument) {
  qn_test::scoped_tmpdir tmp;
  std::filesystem::create_directories(tmp.path() / "data");
  qn_test::test_app app(tmp.path() / "data", nullptr);
  ASSERT_TRUE(app.helper.LoadDataContainer());
  auto doc = std::make_unique<CQuantrelViewer_ORUDoc>(app);
  ASSERT_GT(doc->GetAssembly(), 0) << "no kernel library beside the program";
  EXPECT_EQ(app.helper.GetDataContainer()->GetGUIConfig()->GetDimensionalDrawingMode(), 0);

  const auto scene = qn_test::flange_scene();
  const std::wstring picture = doc->WritePreviewPng(reinterpret_cast<std::intptr_t>(scene.get()));
  ASSERT_FALSE(picture.empty());
  // In the document's own folder inside the private temporary folder, not readable by others.
  EXPECT_EQ(std::filesystem::path(picture).parent_path().parent_path(), platform::user_temp_folder());
  std::ifstream in(std::filesystem::path(picture), std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(BigEndian32(png, 16), 512u);
  EXPECT_EQ(BigEndian32(png, 20), 512u);
  // No scene, no picture; only written pictures are remembered.
  EXPECT_EQ(doc->WritePreviewPng(0), L"");
  EXPECT_EQ(doc->GetTemporaryPictures().size(), 1u);
  doc.reset();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(picture).parent_path()));
}
