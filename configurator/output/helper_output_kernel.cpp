// The output units' kernel calls over the kernel client.
#include "configurator/output/helper_output_kernel.h"

#include <memory>

#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "kernel/base/qn_utf.h"
#include "platform/text_codec.h"
#include "platform/text_conversion.h"

namespace {

// The binding takes application wide texts and converts them back to UTF-16 itself.
std::wstring Wide(const std::u16string& text) {
  const std::unique_ptr<char[]> utf8 = qn_wide_to_utf8(text.c_str());
  return utf8 ? Utf8ToWide(utf8.get()) : std::wstring();
}

}  // namespace

std::intptr_t CHelperOutputKernel::GetScenePhlStandardView2(std::int32_t assembly, std::int32_t view, bool hiddenLines,
                                                            std::int32_t flag) {
  qnlab::qnApi* api = Helper.GetApi();
  return api == nullptr ? 0 : api->qnApiAssembly_GetScene_PHL_StandardView2(assembly, view, hiddenLines, flag);
}

std::optional<std::u16string> CHelperOutputKernel::ExportsGetValue(const std::u16string& format,
                                                                   const std::u16string& key) {
  qnlab::qnApi* api = Helper.GetApi();
  const wchar_t* value = api == nullptr ? nullptr : api->qnApiExports_GetValue(Wide(format).c_str(), Wide(key).c_str());
  // A text starting with a line feed is the library's "not set".
  if (value == nullptr || value[0] == L'\n') return std::nullopt;
  return platform::wide_to_utf16(value);
}

bool CHelperOutputKernel::ExportsSetValue(const std::u16string& format, const std::u16string& key,
                                          const std::u16string& value) {
  qnlab::qnApi* api = Helper.GetApi();
  return api != nullptr && api->qnApiExports_SetValue(Wide(format).c_str(), Wide(key).c_str(), Wide(value).c_str());
}

bool CHelperOutputKernel::ExportsWriteOptions(const std::u16string& format, const std::u16string& optionsFile,
                                              bool withDefaults) {
  qnlab::qnApi* api = Helper.GetApi();
  return api != nullptr &&
         api->qnApiExports_WriteOptions(Wide(format).c_str(), Wide(optionsFile).c_str(), withDefaults);
}

bool CHelperOutputKernel::CreateFileXmlOpts(std::intptr_t scene, const std::u16string& optionsFile) {
  qnlab::qnApi* api = Helper.GetApi();
  return api != nullptr && api->qnApiTools_Create_File_XmlOpts(scene, Wide(optionsFile).c_str());
}

std::int32_t CHelperOutputKernel::AssemblyClone(std::int32_t assembly) {
  qnlab::qnApi* api = Helper.GetApi();
  return api == nullptr ? -1 : api->qnApiAssembly_Clone(assembly);
}

qnQuestAnswList* CHelperOutputKernel::AssemblyGetQuestAnswList(std::int32_t assembly) {
  qnlab::qnApi* api = Helper.GetApi();
  return api == nullptr ? nullptr : api->qnApiAssembly_GetQuestAnswList(assembly);
}

bool CHelperOutputKernel::AssemblyDestroy(std::int32_t assembly) {
  qnlab::qnApi* api = Helper.GetApi();
  return api != nullptr && api->qnApiAssembly_Destroy(assembly);
}

bool CHelperOutputKernel::SetAssemblyLanguage(int languageCode, std::int32_t assembly) {
  return Helper.SetAssemblyLanguage(languageCode, assembly);
}
