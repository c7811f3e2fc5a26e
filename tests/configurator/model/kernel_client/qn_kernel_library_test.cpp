// The binding, the helper and the assembler against our kernel library beside the programs, found by the
// default path: the writers' files and options, load references, and assemblies the assembler was handed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "configurator/model/kernel_client/qn_api.h"
#include "configurator/model/kernel_client/qn_assembler.h"
#include "configurator/model/kernel_client/qn_helper.h"
#include "kernel/base/qn_folders.h"
#include "platform/program_path.h"
#include "platform/text_codec.h"
#include "support/font_caches.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"
#include "tests/outside/kernel_library/core/scene_fixture.h"

namespace {

// Binary mode and stream buffer iterators keep each byte, line ends and whitespace included. A
// file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Bytes 00 00 00 60 give 0x60, which is 96. The cast to unsigned char stops bytes from 0x80 up
// being sign-extended and spoiling the higher bits. The caller must make sure that four bytes
// exist from the given offset.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Counts the .xml files in the kernel's temporary folder, or gives -1 when the folder cannot be
// had. Tests compare the count before and after a write, so files already there do not disturb
// them.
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
  // The inherited fault setting is removed before the first library call, so that only a test
  // which sets it sees failures. A failed assertion here keeps the test body from running.
  void SetUp() override {
    qn_forget_tmp_folder();
    unsetenv("QNLAB_API_FAULTS");
    ASSERT_EQ(api.qnApiAssembly_Create() > 0, true)
        << "no kernel library at " << platform::wide_to_utf8(api.GetDllPath());
  }
  void TearDown() override { qn_forget_tmp_folder(); }

  // The helper takes a scene as an integer holding its address; the fixture keeps ownership, so
  // the scene must live through the call.
  std::intptr_t Scene() const { return reinterpret_cast<std::intptr_t>(scene.get()); }
  std::wstring Target(const char* name) const { return (tmp.path() / name).wstring(); }

  qn_test::scoped_env env{"QNLAB_API_FAULTS", "QNLAB_API_ROOT_PATH", "VRD_INIT_FILENAME"};
  qn_test::scoped_tmpdir tmp;
  qnlab::qnApi api;
  // Declared after api, whose address it holds: members are destroyed in reverse order, so the
  // helper goes first.
  qnHelper helper{&api};
  std::unique_ptr<qnlab::qnGeomScene> scene = qn_test::flange_scene();
};

}  // namespace

TEST_F(QnKernelLibrary, IsFoundBesideTheProgramAndSharedByEveryBinding) {
  EXPECT_EQ(std::filesystem::path(api.GetDllPath()), platform::program_folder() / "libqnApi.so");
  // Held by pointer so that this binding can be released in the middle of the test while api
  // stays.
  auto other = std::make_unique<qnlab::qnApi>();
  const int assembly = other->qnApiAssembly_Create();
  EXPECT_GT(assembly, 0);
  other.reset();
  // The other binding's release leaves this one's reference: the library still answers.
  EXPECT_NE(api.qnApiAssembly_GetScene(assembly), 0);
  EXPECT_TRUE(api.qnApiAssembly_Destroy(assembly));
  // The handle is spent after the first Destroy, so a second one reports failure.
  EXPECT_FALSE(api.qnApiAssembly_Destroy(assembly));
}

TEST_F(QnKernelLibrary, WritesPngOfTheAskedSizeAndPutsTheOptionsBack) {
  // These values differ from what the write below needs, 33 against a width of 96, so a missed
  // restore would show.
  api.qnApiExports_SetValue(L"PNG", L"TARGETFILE", L"/somewhere/else.png");
  api.qnApiExports_SetValue(L"PNG", L"WIDTH", L"33");
  const int optionFiles = KernelOptionFiles();
  const std::wstring target = Target("flange.png");
  ASSERT_TRUE(helper.WritePng(Scene(), target, 96, 64));
  const std::string png = ReadFile(target);
  // Width and height occupy bytes 16 to 23, so the reads below need at least 24 bytes.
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
  // EOF must be the last text, followed by a single line-end byte: in a file of 100 bytes it
  // starts at 96.
  EXPECT_EQ(dxf.rfind("EOF"), dxf.size() - 4);
  EXPECT_EQ(KernelOptionFiles(), optionFiles);

  // A failing write removes the target that was there before and says so.
  setenv("QNLAB_API_FAULTS", "fail:DXF,PDF 3D", 1);
  // The variable is set after a successful write, so the fault must take effect in a library that
  // is already loaded.
  EXPECT_FALSE(helper.WriteDxfR12(Scene(), target));
  EXPECT_FALSE(std::filesystem::exists(target));
  // The temporary options file has to go on the failing path too.
  EXPECT_EQ(KernelOptionFiles(), optionFiles);
}

TEST_F(QnKernelLibrary, WritesTheDataSheetPdf) {
  const std::wstring target = Target("sheet.pdf");
  ASSERT_TRUE(helper.WritePdf3D(Scene(), target));
  EXPECT_EQ(ReadFile(target).substr(0, 5), "%PDF-");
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
    // Run builds a new assembly instead of filling the handed one, which must still have its
    // scene.
    EXPECT_NE(built, handed);
    EXPECT_NE(api.qnApiAssembly_GetScene(handed), 0);
    // A second run replaces its own assembly.
    assembler.Run(false);
    EXPECT_EQ(api.qnApiAssembly_GetScene(built), 0);
    // Fetched again because the first handle is dead; this one is checked once the assembler has
    // left its scope.
    built = assembler.GetAssembly();
  }
  EXPECT_EQ(api.qnApiAssembly_GetScene(built), 0);
  // Destroy succeeds only on a live handle, so this also shows that the assembler's destructor
  // left the handed assembly to its creator.
  EXPECT_TRUE(api.qnApiAssembly_Destroy(handed));
}
