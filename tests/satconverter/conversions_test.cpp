// STEP to SAT when the input is gone between its header and its entities: the conversion goes on with no
// bodies, and the save is what fails.
#include "satconverter/conversions.h"

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <STEPControl_Writer.hxx>
#include <filesystem>
#include <string>
#include <vector>

#include "outside/solid_modeller/modeller_api.h"
#include "satconverter/acis_tool.h"
#include "support/scoped_tmpdir.h"

// The geometry library keeps some caches of its translators unreachable at exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libTK\n"; }

namespace {

namespace fs = std::filesystem;

TEST(StepToSat, AnInputGoneAfterItsHeaderGoesOnWithAnEmptyList) {
  qn_test::scoped_tmpdir tmp;
  const fs::path input = tmp.path() / "gone.stp", output = tmp.path() / "gone.sat";
  STEPControl_Writer writer;
  writer.Transfer(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), STEPControl_AsIs);
  ASSERT_EQ(writer.Write(input.c_str()), IFSelect_RetDone);
  modeller_test_reset();
  ASSERT_TRUE(acis_start());
  // The header is read (and kept for the entity read) as the conversion reads it; then the file goes.
  St_HeaderProxy header;
  ASSERT_TRUE(api_xstep_read_header(input.string(), header).ok());
  fs::remove(input);
  const std::size_t before = modeller_test_calls().size();

  testing::internal::CaptureStderr();
  EXPECT_EQ(convert_step_to_sat(input.string(), output.string(), 0, 0, true), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "api_save_entity_list: nothing to save\n");
  const std::vector<std::string> calls = modeller_test_calls();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
            (std::vector<std::string>{"api_xstep_set_option", "api_xstep_read_header", "api_set_file_info",
                                      "api_save_version", "api_save_entity_list"}));
  EXPECT_FALSE(fs::exists(output));
  EXPECT_TRUE(acis_stop());
  modeller_test_reset();
}

}  // namespace
