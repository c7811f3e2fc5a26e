// The multi-model assembler's run over the kernel library.
#include "configurator/kernel_client/qn_assembler.h"

#include <algorithm>

#include "configurator/kernel_client/qn_api.h"
#include "configurator/services/vep_progress_util.h"

// Turns the list of model entries into one kernel assembly through calls on the helper's binding.
// Run replaces the previous assembly, then hands the entries in list order to AddEntry, which adds
// the product with its answers and calls PlaceProduct when the entry has transformations. These
// steps share the current assembly handle and the flag that says whether it is destroyed here.
// Language, save file name and progress target are read during Run, so they must be set before it.
qnAssembler::qnAssembler(qnlab::qnApi* api) : Helper(api) {}

qnAssembler::~qnAssembler() {
  // The body runs before the members are destroyed, so Helper still has its binding for this call.
  if (OwnsAssembly) DestroyOwnAssembly();
}

void qnAssembler::SetHelper(qnHelper& helper) { Helper.BorrowApi(helper.GetApi()); }

void qnAssembler::SetAssembly(int assembly) {
  Assembly = assembly;
  OwnsAssembly = false;
}

bool qnAssembler::DestroyAssembly(int& handle) {
  if (handle == -1) return true;
  const bool result = Helper.GetApi()->qnApiAssembly_Destroy(handle);
  // The handle is reset even when the library reports a failure, so a second call returns true at
  // line one and does not destroy again.
  handle = -1;
  return result;
}

bool qnAssembler::DestroyOwnAssembly() { return DestroyAssembly(Assembly); }

void qnAssembler::Run(bool answersAfterAdding) {
  // An assembly handed in stays its owner's; only one of our own is destroyed.
  if (OwnsAssembly) {
    DestroyOwnAssembly();
  } else {
    Assembly = -1;
  }
  qnlab::qnApi* api = Helper.GetApi();
  Assembly = api->qnApiAssembly_Create();
  OwnsAssembly = true;
  // Code 0 still counts as a language; only a negative one skips this. The call also changes the
  // library's own language, which Run does not put back afterwards.
  if (GetLanguageCode() >= 0) Helper.SetLanguage(GetLanguageCode(), Assembly);

  const auto& entries = GetModelEntries();
  const int count = static_cast<int>(entries.size());
  if (Progress != nullptr) {
    Progress->Start();
    Progress->SetLower(0);
    Progress->SetUpper(count);
    Progress->SetStep(1.0f);
  }
  for (int number = 1; number <= count; ++number) {
    const CVepAssemblerModelEntry& entry = entries[static_cast<std::size_t>(number - 1)];
    if (Progress != nullptr) {
      std::wstring caption = ProgressTitle + L" (" + std::to_wstring(number) + L" / " + std::to_wstring(count) + L")";
      if (!entry.GetDetailText().empty()) caption += L" : " + entry.GetDetailText();
      Progress->SetDetail(caption);
    }
    AddEntry(entry, answersAfterAdding);
    if (Progress != nullptr) Progress->StepIt();
  }
  if (!GetSaveFileName().empty()) api->qnApiAssembly_SaveAs(Assembly, GetSaveFileName().c_str());
  if (Progress != nullptr) Progress->Finish();
}

void qnAssembler::AddEntry(const CVepAssemblerModelEntry& entry, bool answersAfterAdding) {
  qnlab::qnApi* api = Helper.GetApi();
  // An unordered entry names its questions, an ordered one relies on position. Width=80 at
  // position 2 and Height=50 at position 1 give "Width=80|Height=50|" unordered and "50|80|"
  // ordered.
  const std::wstring answers = entry.GetAnswersText(!entry.GetOrdered());
  const std::wstring model = entry.GetModelName();
  const std::wstring file = entry.GetFile();
  // Answers take one route only: as the selection while adding, or through SetAnswers afterwards.
  // An empty text gives a null selection and no SetAnswers call.
  const bool asSelection = !answersAfterAdding && !answers.empty();
  const wchar_t* selection = asSelection ? answers.c_str() : nullptr;
  const int product = file.empty()
                          ? api->qnApiAssembly_AddProduct(Assembly, model.c_str(), selection)
                          : api->qnApiAssembly_AddLibraryProduct(Assembly, file.c_str(), model.c_str(), selection);
  // A product handle is taken wherever an assembly is: its answers apply to that product alone.
  if (answersAfterAdding && !answers.empty()) api->qnApiAssembly_SetAnswers(product, answers.c_str());
  if (product >= 0 && !entry.GetTransforms().empty()) PlaceProduct(entry, product);
}

void qnAssembler::PlaceProduct(const CVepAssemblerModelEntry& entry, int product) {
  qnlab::qnApi* api = Helper.GetApi();
  const int transformation = api->qnApiAssemblyTransformation_Create(Assembly);
  // Without a transformation handle the product stays in the assembly, just unplaced.
  if (transformation < 0) return;
  auto apply = [&](const CVepAssemblerTransform& step) {
    switch (step.Kind) {
      case CVepAssemblerTransform::Rotate:
        // Rotations about different axes do not commute, so changing this X, Y, Z sequence would
        // turn the product differently.
        api->qnApiAssemblyTransformation_AddRotationAroundXAxis(Assembly, transformation, step.X);
        api->qnApiAssemblyTransformation_AddRotationAroundYAxis(Assembly, transformation, step.Y);
        api->qnApiAssemblyTransformation_AddRotationAroundZAxis(Assembly, transformation, step.Z);
        break;
      case CVepAssemblerTransform::Translate:
        api->qnApiAssemblyTransformation_AddTranslation(Assembly, transformation, step.X, step.Y, step.Z);
        break;
      case CVepAssemblerTransform::Scale:
        api->qnApiAssemblyTransformation_AddScaling(Assembly, transformation, step.X);
        break;
      default:
        break;
    }
  };
  const auto& steps = entry.GetTransforms();
  // For the list Translate, Rotate A, Rotate B the fixed order applies Rotate A, then Translate,
  // and drops Rotate B; the free order applies all three as listed.
  if (entry.GetFixedTransformOrder()) {
    // At most one of each kind, the first of it, in the order rotation, translation, scaling.
    for (int kind :
         {CVepAssemblerTransform::Rotate, CVepAssemblerTransform::Translate, CVepAssemblerTransform::Scale}) {
      const auto first = std::find_if(steps.begin(), steps.end(), [&](const auto& step) { return step.Kind == kind; });
      if (first != steps.end()) apply(*first);
    }
  } else {
    for (const CVepAssemblerTransform& step : steps) apply(step);
  }
  api->qnApiAssembly_ProductAssignTransformation(Assembly, product, transformation);
}
