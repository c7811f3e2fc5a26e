// The drawing views' and the customer hand-over's kernel calls answered by the kernel client: library
// functions through the helper's binding, the assembly language through the helper itself.
#pragma once

#include "configurator/output/output_kernel.h"

class qnHelper;

class CHelperOutputKernel : public COutputKernel {
 public:
  explicit CHelperOutputKernel(qnHelper& helper) : Helper(helper) {}

  std::intptr_t GetScenePhlStandardView2(std::int32_t assembly, std::int32_t view, bool hiddenLines,
                                         std::int32_t flag) override;
  std::optional<std::u16string> ExportsGetValue(const std::u16string& format, const std::u16string& key) override;
  bool ExportsSetValue(const std::u16string& format, const std::u16string& key, const std::u16string& value) override;
  bool ExportsWriteOptions(const std::u16string& format, const std::u16string& optionsFile, bool withDefaults) override;
  bool CreateFileXmlOpts(std::intptr_t scene, const std::u16string& optionsFile) override;
  std::int32_t AssemblyClone(std::int32_t assembly) override;
  qnQuestAnswList* AssemblyGetQuestAnswList(std::int32_t assembly) override;
  bool AssemblyDestroy(std::int32_t assembly) override;
  bool SetAssemblyLanguage(int languageCode, std::int32_t assembly) override;

 protected:
  qnHelper& GetHelper() { return Helper; }

 private:
  qnHelper& Helper;
};
