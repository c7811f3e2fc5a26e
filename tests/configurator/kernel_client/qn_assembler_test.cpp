// The multi-model assembler's run against the recording stand-in: the calls it makes for each entry (how
// answers go in, which transformations in which order), progress captions, saving, and which assemblies
// it destroys.
#include "configurator/kernel_client/qn_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configurator/kernel_client/qn_api.h"
#include "configurator/services/vep_progress_util.h"
#include "tests/configurator/kernel_client/stub_library.h"

namespace {

// Model entries are built with the small helpers, queued with AddModelEntry and worked off by Run,
// after which the recorder's log is compared as one string, so the order of calls counts as much
// as the calls. A run creates an assembly, sets the language if there is one, then adds each
// product with its answers and transformations, and saves last if a file name is set. Reading the
// log also empties it, so each comparison covers only the calls since the one before. The assembly
// a run creates belongs to the assembler, which destroys it at the next run or in its destructor.
CVepAssemblerModelEntry Entry(const std::wstring& model, std::vector<CVepAssemblerParam> parameters,
                              std::vector<CVepAssemblerTransform> transforms = {}) {
  CVepAssemblerModelEntry entry;
  entry.SetModelName(model);
  entry.GetParams() = std::move(parameters);
  entry.GetTransforms() = std::move(transforms);
  return entry;
}

CVepAssemblerParam Param(const wchar_t* name, const wchar_t* value) {
  CVepAssemblerParam parameter;
  parameter.Name = name;
  parameter.Value = value;
  return parameter;
}

using T = CVepAssemblerTransform;

// Records the captions the run shows.
class recording_progress : public CVepProgressUtil {
 public:
  // The overrides only take notes and do not call the base class. The step count and position stay
  // with the base and are read from it at the end of the progress test.
  bool Start() override {
    events += "start;";
    return true;
  }
  bool Finish() override {
    events += "finish;";
    return true;
  }
  void SetDetail(const std::wstring& detail) override { details.push_back(detail); }
  std::string events;
  std::vector<std::wstring> details;
};

class QnAssemblerStub : public ::testing::Test {
 protected:
  // As a fixture member the binding is built before a test's assembler and destroyed after it, so
  // the Destroy call from the assembler's destructor still has a binding to go through.
  qnlab::qnApi api{qn_test::kRecorderWide.c_str()};
};

}  // namespace

TEST_F(QnAssemblerStub, AppliesTheFirstOfEachKindInFixedOrderOrEveryStepInListOrder) {
  // The list is chosen to tell the two modes apart: it has two rotations and starts with a
  // translation. Fixed order gives rotate, translate, scale and takes only the first rotation (10,
  // 20, 30); list order starts with the move and also applies 40, 50, 60. Kind 7 is unknown and
  // causes no call in either mode.
  const std::vector<T> steps = {
      {1, 2, 3, T::Translate}, {10, 20, 30, T::Rotate}, {0.5, 0, 0, T::Scale}, {40, 50, 60, T::Rotate}, {9, 9, 9, 7}};
  qnAssembler assembler(&api);
  assembler.AddModelEntry(Entry(L"fixed", {}, steps), true);
  CVepAssemblerModelEntry listed = Entry(L"listed", {}, steps);
  listed.SetFixedTransformOrder(false);
  assembler.AddModelEntry(listed, true);
  assembler.AddModelEntry(Entry(L"missing", {}, steps), true);  // not added: no transformation
  assembler.Run(false);
  // A rotation becomes three calls, about X, then Y, then Z, and a scaling uses only its first
  // number, 0.5. Assign comes last, once all steps are in the transformation, and passes the
  // product number 1000001 that the add returned.
  EXPECT_EQ(qn_test::StubCalls(),
            "Create();"
            "AddProduct(1,fixed,null);Transformation(1);RotX(1,0,10);RotY(1,0,20);RotZ(1,0,30);Move(1,0,1,2,3);"
            "Scale(1,0,0.5);Assign(1,1000001,0);"
            "AddProduct(1,listed,null);Transformation(1);Move(1,0,1,2,3);RotX(1,0,10);RotY(1,0,20);RotZ(1,0,30);"
            "Scale(1,0,0.5);RotX(1,0,40);RotY(1,0,50);RotZ(1,0,60);Assign(1,1000001,0);"
            "AddProduct(1,missing,null);");
}

TEST_F(QnAssemblerStub, HandsAnswersAsSelectionOrSetsThemOnTheProductAfterAdding) {
  qnAssembler assembler(&api);
  assembler.AddModelEntry(Entry(L"shaft", {Param(L"D", L"20"), Param(L"L", L"500")}), true);
  CVepAssemblerModelEntry ordered = Entry(L"flange", {Param(L"DN", L"50"), Param(L"PN", L"16")});
  // An ordered entry sends bare values, "50|16|", to be matched by position; the others send names
  // as well, "D=20|L=500|". The file set below turns the add into AddLibraryProduct.
  ordered.SetOrdered(true);
  ordered.SetFile(L"/cat/parts.qnl");
  assembler.AddModelEntry(ordered, true);
  assembler.AddModelEntry(Entry(L"plain", {}), true);
  assembler.SetLanguageCode(106);
  assembler.SetSaveFileName(L"/out/built.qna");

  // False passes the answers as the selection while the product is added; true adds it with a null
  // selection and sets the answers on it afterwards. An entry without parameters gets null and no
  // SetAnswers call in either mode.
  assembler.Run(false);
  EXPECT_EQ(qn_test::StubCalls(),
            "Create();SetApiLanguage(ger,);SetLanguage(1,ger,);"
            "AddProduct(1,shaft,D=20|L=500|);AddLibraryProduct(1,/cat/parts.qnl,flange,50|16|);"
            "AddProduct(1,plain,null);SaveAs(1,/out/built.qna);");

  // The second run destroys the first run's assembly before it builds.
  assembler.SetLanguageCode(-1);
  // The negative language code and the empty file name switch off the language and save calls,
  // which is why neither appears in the second log.
  assembler.SetSaveFileName(L"");
  assembler.Run(true);
  // SetAnswers addresses the product and not the assembly: 1000001 for the shaft and 1000002 for
  // the flange, each straight after its own add.
  EXPECT_EQ(qn_test::StubCalls(),
            "Destroy(1);Create();"
            "AddProduct(1,shaft,null);SetAnswers(1000001,D=20|L=500|);"
            "AddLibraryProduct(1,/cat/parts.qnl,flange,null);SetAnswers(1000002,50|16|);"
            "AddProduct(1,plain,null);");
}

TEST_F(QnAssemblerStub, ReportsEachModelAsAStepWithItsCaption) {
  qnAssembler assembler(&api);
  recording_progress progress;
  assembler.SetProgress(&progress);
  assembler.SetProgressTitle(L"Building");
  CVepAssemblerModelEntry detailed = Entry(L"b", {});
  detailed.SetDetailText(L"bracket");
  assembler.AddModelEntry(Entry(L"a", {}), true);
  assembler.AddModelEntry(detailed, true);
  assembler.Run(false);
  EXPECT_EQ(progress.events, "start;finish;");
  // The caption is the title, the step counted from 1 and the number of entries. The detail text
  // follows " : " only if the entry has one; the model names "a" and "b" do not show.
  EXPECT_EQ(progress.details, (std::vector<std::wstring>{L"Building (1 / 2)", L"Building (2 / 2) : bracket"}));
  EXPECT_EQ(progress.GetUpper(), 2);
  EXPECT_FLOAT_EQ(progress.GetPos(), 2.0f);
}

TEST_F(QnAssemblerStub, DestroysOnlyAnAssemblyItOwns) {
  {
    qnAssembler assembler(&api);
    // An assembly that is handed in stays the caller's. Destroying it here would leave the caller
    // with a dead number.
    assembler.SetAssembly(7);
    EXPECT_FALSE(assembler.GetOwnsAssembly());
    // An empty run builds an assembly of its own and leaves the handed one alone.
    assembler.Run(false);
    EXPECT_EQ(assembler.GetAssembly(), 1);
    EXPECT_TRUE(assembler.GetOwnsAssembly());
    EXPECT_EQ(qn_test::StubCalls(), "Create();");
  }
  // Leaving the block destroyed assembly 1, which the run had made. There is no Destroy(7),
  // although 7 was set on the same assembler.
  EXPECT_EQ(qn_test::StubCalls(), "Destroy(1);");
  {
    qnAssembler assembler(&api);
    assembler.SetAssembly(8);
  }
  EXPECT_EQ(qn_test::StubCalls(), "");

  qnAssembler assembler(&api);
  int handle = 99;  // the library refuses: its result is handed on
  EXPECT_FALSE(assembler.DestroyAssembly(handle));
  // The number is reset to -1 even though the library refused to destroy it, so it cannot be used
  // again by mistake. The second call finds -1, has nothing to do and reports success without
  // reaching the library, hence the single Destroy(99) in the log.
  EXPECT_EQ(handle, -1);
  EXPECT_TRUE(assembler.DestroyAssembly(handle));
  EXPECT_EQ(qn_test::StubCalls(), "Destroy(99);");
}

TEST(QnAssembler, TheCallersBindingOutlivesTheAssembler) {
  qnlab::qnApi api(qn_test::kRecorderWide.c_str());
  qnHelper helper(&api);
  {
    qnAssembler assembler;
    assembler.SetHelper(helper);
    EXPECT_EQ(assembler.GetHelper().GetApi(), &api);
    assembler.Run(false);
  }
  // The assembler's end destroyed its assembly but not the binding, which came in through a
  // borrowed helper. The log below shows that order: Destroy(1) when the block ends, then this
  // Create.
  EXPECT_EQ(api.qnApiAssembly_Create(), 1);
  EXPECT_EQ(qn_test::StubCalls(), "Create();Destroy(1);Create();");
}
