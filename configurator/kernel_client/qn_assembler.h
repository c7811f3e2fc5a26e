// The builder of one kernel assembly from the model entries of a start request: each entry becomes a
// product with its answers and its placement. The assembly stays with the assembler until the next run or
// its end, and is destroyed then only when the assembler owns it.
#pragma once

#include <string>

#include "configurator/kernel_client/qn_helper.h"
#include "configurator/kernel_client/vep_assembler.h"

class CVepProgressUtil;
namespace qnlab {
class qnApi;
}  // namespace qnlab

class qnAssembler : public CVepAssembler {
 public:
  // A null binding lets the assembler's helper make its own.
  explicit qnAssembler(qnlab::qnApi* api = nullptr);
  ~qnAssembler() override;
  qnAssembler(const qnAssembler&) = delete;
  qnAssembler& operator=(const qnAssembler&) = delete;

  // From now on the library is reached through the helper's binding, which stays the caller's.
  void SetHelper(qnHelper& helper);
  qnHelper& GetHelper() { return Helper; }

  // Builds a new assembly from the entries: products added with their answers (as the selection, or set
  // after adding), transformations assigned, saved when there is a save file name. The previous assembly
  // is destroyed first when the assembler owns it; the new one is its own.
  virtual void Run(bool answersAfterAdding);
  // Destroys the assembly when the handle is not -1; the handle becomes -1. True when there was nothing to
  // destroy, else the library's result.
  virtual bool DestroyAssembly(int& handle);
  virtual bool DestroyOwnAssembly();

  int GetAssembly() const { return Assembly; }
  // Takes a handle the caller keeps owning.
  void SetAssembly(int assembly);
  bool GetOwnsAssembly() const { return OwnsAssembly; }
  void SetOwnsAssembly(bool owns) { OwnsAssembly = owns; }
  // Steps are reported there while running; not owned.
  void SetProgress(CVepProgressUtil* progress) { Progress = progress; }
  void SetProgressTitle(const std::wstring& title) { ProgressTitle = title; }

 private:
  void AddEntry(const CVepAssemblerModelEntry& entry, bool answersAfterAdding);
  void PlaceProduct(const CVepAssemblerModelEntry& entry, int product);

  qnHelper Helper;
  int Assembly = -1;
  bool OwnsAssembly = true;
  CVepProgressUtil* Progress = nullptr;
  std::wstring ProgressTitle;
};
