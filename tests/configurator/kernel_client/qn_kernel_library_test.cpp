// The binding, the helper and the assembler against our kernel library beside the programs, found by the
// default path: the writers' files and options, load references, and assemblies the assembler was handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_assembler.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/kernel_client/scene_walk.h"
#include "kernel/base/qn_folders.h"
#include "kernel/scene/qn_geom_attribute.h"
#include "kernel/scene/qn_geom_scene.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "platform/program_path.h"
#include "platform/text_codec.h"
#include "support/font_caches.h"
#include "support/full_disk.h"
#include "support/german_numbers.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"
#include "support/stl_mesh.h"
#include "tests/outside/kernel_library/core/scene_fixture.h"

namespace {

// The full disk's tmpfs is mounted in a mount namespace of this program's own, entered before any thread.
[[maybe_unused]] const bool kOwnMounts = qn_test::own_mount_namespace();

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

int KernelOptionFiles() {
  qn_wstring folder;
  if (!qn_get_tmp_folder(folder, true)) return -1;
  int count = 0;
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(platform::utf16_to_utf8(folder.c_str()), error)) {
    if (item.path().extension() == ".xml") ++count;
  }
  return count;
}

class QnKernelLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    qn_forget_tmp_folder();
    unsetenv("QNLAB_API_FAULTS");
    ASSERT_EQ(api.qnApiAssembly_Create() > 0, true)
        << "no kernel library at " << platform::wide_to_utf8(api.GetDllPath());
  }
  void TearDown() override { qn_forget_tmp_folder(); }

  std::intptr_t Scene() const { return reinterpret_cast<std::intptr_t>(scene.get()); }
  std::wstring Target(const char* name) const { return (tmp.path() / name).wstring(); }

  qn_test::scoped_env env{"QNLAB_API_FAULTS", "QNLAB_API_ROOT_PATH", "VRD_INIT_FILENAME"};
  qn_test::scoped_tmpdir tmp;
  qnlab::qnApi api;
  qnHelper helper{&api};
  std::unique_ptr<qnlab::qnGeomScene> scene = qn_test::flange_scene();
};

}  // namespace

TEST_F(QnKernelLibrary, IsFoundBesideTheProgramAndSharedByEveryBinding) {
  EXPECT_EQ(std::filesystem::path(api.GetDllPath()), platform::program_folder() / "libqnApi.so");
  auto other = std::make_unique<qnlab::qnApi>();
  const int assembly = other->qnApiAssembly_Create();
  EXPECT_GT(assembly, 0);
  other.reset();
  // The other binding's release leaves this one's reference: the library still answers.
  EXPECT_NE(api.qnApiAssembly_GetScene(assembly), 0);
  EXPECT_TRUE(api.qnApiAssembly_Destroy(assembly));
  EXPECT_FALSE(api.qnApiAssembly_Destroy(assembly));
}

TEST_F(QnKernelLibrary, WritesPngOfTheAskedSizeAndPutsTheOptionsBack) {
  api.qnApiExports_SetValue(L"PNG", L"TARGETFILE", L"/somewhere/else.png");
  api.qnApiExports_SetValue(L"PNG", L"WIDTH", L"33");
  const int optionFiles = KernelOptionFiles();
  const std::wstring target = Target("flange.png");
  ASSERT_TRUE(helper.WritePng(Scene(), target, 96, 64));
  const std::string png = ReadFile(target);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(BigEndian32(png, 16), 96u);
  EXPECT_EQ(BigEndian32(png, 20), 64u);
  // Options set before are back; the temporary options file is gone.
  EXPECT_STREQ(api.qnApiExports_GetValue(L"PNG", L"TARGETFILE"), L"/somewhere/else.png");
  EXPECT_STREQ(api.qnApiExports_GetValue(L"PNG", L"WIDTH"), L"33");
  EXPECT_EQ(KernelOptionFiles(), optionFiles);
}

TEST_F(QnKernelLibrary, WritesDxfR12AndReportsWhetherItWrote) {
  const int optionFiles = KernelOptionFiles();
  const std::wstring target = Target("flange.dxf");
  ASSERT_TRUE(helper.WriteDxfR12(Scene(), target));
  const std::string dxf = ReadFile(target);
  EXPECT_NE(dxf.find("AC1009"), std::string::npos);
  EXPECT_NE(dxf.find("ENTITIES"), std::string::npos);
  EXPECT_NE(dxf.find("LINE"), std::string::npos);
  EXPECT_EQ(dxf.rfind("EOF"), dxf.size() - 4);
  EXPECT_EQ(KernelOptionFiles(), optionFiles);

  // A failing write says so and leaves the file that was there before.
  setenv("QNLAB_API_FAULTS", "fail:DXF,PDF 3D", 1);
  EXPECT_FALSE(helper.WriteDxfR12(Scene(), target));
  EXPECT_EQ(ReadFile(target), dxf);
  EXPECT_EQ(KernelOptionFiles(), optionFiles);
}

TEST_F(QnKernelLibrary, WritesTheDataSheetPdf) {
  const std::wstring target = Target("sheet.pdf");
  ASSERT_TRUE(helper.WritePdf3D(Scene(), target));
  EXPECT_EQ(ReadFile(target).substr(0, 5), "%PDF-");
}

// A new data sheet that does not fit on the disk: the write fails with the system's reason, and the user's old
// sheet is still there, whole.
TEST_F(QnKernelLibrary, ADataSheetThatDoesNotFitKeepsTheOldOne) {
  const qn_test::full_disk disk(tmp.path() / "full", 64);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  const std::filesystem::path target = tmp.path() / "full" / "sheet.pdf";
  const std::string old = "%PDF-1.5 the old sheet\n" + std::string(8000, '%');
  std::ofstream(target, std::ios::binary) << old;
  disk.fill();
  errno = 0;
  EXPECT_FALSE(helper.WritePdf3D(Scene(), target.wstring()));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(ReadFile(target), old);
  std::set<std::string> left;
  for (const auto& item : std::filesystem::directory_iterator(target.parent_path()))
    left.insert(item.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"filler", "sheet.pdf"}));
}

TEST_F(QnKernelLibrary, RunLeavesAHandedAssemblyAliveAndDestroysOnlyItsOwn) {
  const int handed = api.qnApiAssembly_Create();
  int built = -1;
  {
    qnAssembler assembler(&api);
    assembler.SetAssembly(handed);
    assembler.Run(false);
    built = assembler.GetAssembly();
    EXPECT_GT(built, 0);
    EXPECT_NE(built, handed);
    EXPECT_NE(api.qnApiAssembly_GetScene(handed), 0);
    // A second run replaces its own assembly.
    assembler.Run(false);
    EXPECT_EQ(api.qnApiAssembly_GetScene(built), 0);
    built = assembler.GetAssembly();
  }
  EXPECT_EQ(api.qnApiAssembly_GetScene(built), 0);
  EXPECT_TRUE(api.qnApiAssembly_Destroy(handed));
}

namespace {

// A demo model beside the program, as the catalogue names it. Its features come from the kernel root,
// which the library takes from the environment on every model load: the program folder, as the library
// sets it when it starts (the fixture puts the environment back after each test).
std::wstring DemoModel(const char* name) {
  setenv("QNLAB_API_ROOT_PATH", (platform::program_folder().string() + "/").c_str(), 1);
  return (platform::program_folder() / "CAD" / name).wstring();
}

struct box {
  double min[3] = {1e300, 1e300, 1e300};
  double max[3] = {-1e300, -1e300, -1e300};
};

// The assembly's scene as an STL: its volume and bounding box; and the order numbers of its products in
// bill order.
struct mesh_measure {
  double volume = 0;
  box bounds;
  std::string orders;
};

}  // namespace

// The value form is the library's own text whatever the user's locale and the model's language: "512.5"
// stays with its point and a choice keeps its value, while the list displays the German text.
TEST_F(QnKernelLibrary, DemoModelAnswersKeepTheirValueFormUnderAGermanLocaleAndLanguage) {
  const qn_test::german_numbers german;
  const int shaft = api.qnApiAssembly_Create();
  ASSERT_GE(api.qnApiAssembly_AddProduct(shaft, DemoModel("shaft_plain").c_str(), L"D=25|L=512.5|"), 0);
  ASSERT_TRUE(helper.SetAssemblyLanguage(106, shaft));
  EXPECT_EQ(helper.GetAnswersText(shaft), L"0|1|1|1||25|512.5|");
  EXPECT_EQ(qnHelper::MakeAnswersText(api.qnApiAssembly_GetQuestAnswList(shaft)), L"0|0|0|0|0|1|0|");

  const int flange = api.qnApiAssembly_Create();
  ASSERT_GE(api.qnApiAssembly_AddProduct(flange, DemoModel("flange").c_str(), L"DN=80|FACE=FF|"), 0);
  EXPECT_EQ(helper.GetAnswersTextForLanguage(106, flange), L"0|1|1|1||80|16|==|Sealing face|FF|");
  const int face = helper.FindQuestionByName(L"FACE", flange);
  ASSERT_GT(face, 0);
  const qnQuestAnswItem* item = api.qnApiAssembly_GetQuestAnswList(flange)->item_at(face);
  EXPECT_EQ(platform::utf16_to_utf8(item->get_answer_text(true).c_str()), "Glatte Dichtfl\u00e4che");
  EXPECT_EQ(platform::utf16_to_utf8(item->get_answer_text(false).c_str()), "FF");
  EXPECT_TRUE(api.qnApiAssembly_Destroy(shaft));
  EXPECT_TRUE(api.qnApiAssembly_Destroy(flange));
}

// Two demo products built by the assembler, each moved and turned as its entry says: both in the scene in
// bill order, the volume of the two, and each product's mesh where its transformation puts it.
TEST_F(QnKernelLibrary, AssemblerPlacesTwoDemoProductsAsTheirEntriesSay) {
  auto entry = [](const char* model, const wchar_t* name, const wchar_t* value,
                  std::vector<CVepAssemblerTransform> steps) {
    CVepAssemblerModelEntry made;
    made.SetModelName(DemoModel(model));
    CVepAssemblerParam parameter;
    parameter.Name = name;
    parameter.Value = value;
    made.GetParams() = {parameter};
    made.GetTransforms() = std::move(steps);
    return made;
  };
  auto measure = [&](std::vector<CVepAssemblerModelEntry> entries, const char* file) {
    qnAssembler assembler(&api);
    for (const auto& made : entries) assembler.AddModelEntry(made, true);
    assembler.Run(false);
    mesh_measure result;
    auto* scene = reinterpret_cast<qnlab::qnGeomScene*>(api.qnApiAssembly_GetScene(assembler.GetAssembly()));
    qnlab::qnGeomAttributeList attributes;
    qnHelper::WalkSceneProducts(scene, &attributes);
    for (int i = 0; i < attributes.size(); ++i) {
      const qnlab::qnGeomAttribute* attribute = attributes.get_attribute(i);
      if (qnHelper::IsInternalParameter(attribute) != qnSceneWalk::OrderNumber) continue;
      result.orders += (result.orders.empty() ? "" : ";") + platform::utf16_to_utf8(attribute->value().c_str());
    }
    const std::wstring target = Target(file);
    api.qnApiExports_SetValue(L"STL", L"TARGETFILE", target.c_str());
    api.qnApiExports_SetValue(L"STL", L"TARGETFILE_ASK", L"false");
    if (!api.qnApiExports_DoExport2(L"STL", api.qnApiAssembly_GetScene(assembler.GetAssembly()))) {
      ADD_FAILURE() << "no STL written for " << file;
      return result;
    }
    const auto triangles = qn_test::read_stl(platform::wide_to_utf8(target));
    result.volume = qn_test::volume_of(triangles);
    for (const auto& t : triangles) {
      for (int corner = 0; corner < 3; ++corner) {
        for (int axis = 0; axis < 3; ++axis) {
          result.bounds.min[axis] = std::min(result.bounds.min[axis], t[corner * 3 + axis]);
          result.bounds.max[axis] = std::max(result.bounds.max[axis], t[corner * 3 + axis]);
        }
      }
    }
    return result;
  };
  using T = CVepAssemblerTransform;
  const mesh_measure shaft = measure({entry("shaft_plain", L"L", L"500", {})}, "shaft.stl");
  const mesh_measure flange = measure({entry("flange", L"DN", L"50", {})}, "flange.stl");
  ASSERT_GT(shaft.volume, 0);
  ASSERT_GT(flange.volume, 0);

  // The shaft moved along X; the flange turned a quarter about X, then moved along Z.
  const mesh_measure both =
      measure({entry("shaft_plain", L"L", L"500", {{1000, 0, 0, T::Translate}}),
               entry("flange", L"DN", L"50", {{90, 0, 0, T::Rotate}, {0, 0, -300, T::Translate}})},
              "both.stl");
  EXPECT_EQ(both.orders, "W-1020;F-3050");
  EXPECT_NEAR(both.volume, shaft.volume + flange.volume, 1e-3 * both.volume);
  // X: the shaft's extent from 1000 on, the flange's around 0.
  EXPECT_NEAR(both.bounds.max[0], shaft.bounds.max[0] + 1000, 1e-3);
  EXPECT_NEAR(both.bounds.min[0], std::min(shaft.bounds.min[0] + 1000, flange.bounds.min[0]), 1e-3);
  // Y and Z: the flange's Z extent turned into -Y, its Y extent into Z, then 300 down.
  EXPECT_NEAR(both.bounds.min[1], std::min(shaft.bounds.min[1], -flange.bounds.max[2]), 1e-3);
  EXPECT_NEAR(both.bounds.min[2], std::min(shaft.bounds.min[2], flange.bounds.min[1] - 300), 1e-3);
}
