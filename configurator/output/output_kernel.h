// The kernel library calls that the dimension-drawing views and the customer program hand-over make, as
// one interface: the kernel client's binding answers them, and tests bind the stand-in library directly.
// Results follow the binding's rules: scenes 0 and assemblies -1 mean none, false a failed call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class qnQuestAnswList;

class COutputKernel {
 public:
  virtual ~COutputKernel() = default;

  // qnApiAssembly_GetScene_PHL_StandardView2: the assembly's scene projected along a standard view
  // (1 top ... 7 iso); the library keeps the scene.
  virtual std::intptr_t GetScenePhlStandardView2(std::int32_t assembly, std::int32_t view, bool hiddenLines,
                                                 std::int32_t flag) = 0;
  // qnApiExports_GetValue: the option's value in the library's option store of the format; empty when the
  // library has none (not set, or no library).
  virtual std::optional<std::u16string> ExportsGetValue(const std::u16string& format, const std::u16string& key) = 0;
  virtual bool ExportsSetValue(const std::u16string& format, const std::u16string& key,
                               const std::u16string& value) = 0;
  virtual bool ExportsWriteOptions(const std::u16string& format, const std::u16string& optionsFile,
                                   bool withDefaults) = 0;
  // qnApiTools_Create_File_XmlOpts: writes the scene as the options file says.
  virtual bool CreateFileXmlOpts(std::intptr_t scene, const std::u16string& optionsFile) = 0;
  virtual std::int32_t AssemblyClone(std::int32_t assembly) = 0;
  // The library's own list, valid until the next call on that assembly; null for none.
  virtual qnQuestAnswList* AssemblyGetQuestAnswList(std::int32_t assembly) = 0;
  virtual bool AssemblyDestroy(std::int32_t assembly) = 0;
  // qnHelper::SetAssemblyLanguage: the assembly's language from a program language code (106 German),
  // the library's own language unchanged.
  virtual bool SetAssemblyLanguage(int languageCode, std::int32_t assembly) = 0;
};
