// The kernel client helper over the binding.
#include "configurator/kernel_client/qn_helper.h"

#include <cerrno>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/scene_walk.h"
#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_folders.h"
#include "kernel/base/qn_kernel_tools.h"
#include "kernel/base/qn_kernel_version.h"
#include "kernel/scene/qn_geom_attribute.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "platform/text_codec.h"

namespace {

std::wstring Wide(const qn_wstring& text) { return platform::utf16_to_wide(text.c_str()); }

// Only the ASCII letters change, as the C runtime's lower-casing does in the "C" locale.
template <class Text>
Text LowerAscii(Text text) {
  for (auto& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<typename Text::value_type>(ch - 'A' + 'a');
  }
  return text;
}

}  // namespace

// One writer: the format, the options saved first, the options set for this file, and the order in
// which the saved ones are put back.
struct qnHelper::FormatWrite {
  const wchar_t* Format;
  std::vector<const wchar_t*> Saved;
  std::vector<std::pair<const wchar_t*, std::wstring>> Set;
  std::vector<const wchar_t*> Restored;
};

qnHelper::qnHelper(qnlab::qnApi* api) : Api(api) {
  if (Api == nullptr) EnsureApi();
}

qnHelper::~qnHelper() {
  if (OwnsApi) delete Api;
}

qnlab::qnApi* qnHelper::EnsureApi() {
  if (Api == nullptr) {
    Api = new qnlab::qnApi_internal();
    OwnsApi = true;
  }
  return Api;
}

void qnHelper::BorrowApi(qnlab::qnApi* api) {
  if (api == Api) return;
  if (OwnsApi) delete Api;
  Api = api;
  OwnsApi = false;
}

bool qnHelper::IsExport2D(const std::wstring& format) {
  return Api != nullptr && Api->qnApiExports_GetIs2D(format.c_str());
}

bool qnHelper::IsExport3D(const std::wstring& format) {
  return Api != nullptr && Api->qnApiExports_GetIs3D(format.c_str());
}

void qnHelper::EnumerateExportFormats() {
  if (Api == nullptr) return;
  constexpr int kCapacity = 5000;
  std::vector<wchar_t> buffer(kCapacity, L'\0');
  for (int index = 0; Api->qnApiExports_GetNaming(index, buffer.data(), kCapacity); ++index) {
    std::fill(buffer.begin(), buffer.end(), L'\0');
  }
}

void qnHelper::ShowExportOptions(const std::wstring& format, std::intptr_t scene, bool flag) {
  if (Api != nullptr) Api->qnApiExports_ShowOptions2(format.c_str(), scene, flag);
}

void qnHelper::SetExportTargetFile(const std::wstring& file, const std::wstring& format) {
  if (file.empty()) return;
  setenv("VRD_INIT_FILENAME", platform::wide_to_utf8(file).c_str(), 1);
  if (!format.empty() && Api != nullptr) Api->qnApiExports_SetValue(format.c_str(), L"TARGETFILE", file.c_str());
}

bool qnHelper::WriteThroughOptions(const FormatWrite& write, std::intptr_t scene, const std::wstring& file) {
  if (scene == 0 || Api == nullptr || file.empty()) return false;
  // A text beginning with a line feed is the library's "no value": such an option keeps this file's value.
  std::map<std::wstring, std::wstring> saved;
  for (const wchar_t* key : write.Saved) {
    const wchar_t* value = Api->qnApiExports_GetValue(write.Format, key);
    if (value != nullptr && value[0] != L'\n') saved[key] = value;
  }
  for (const auto& [key, value] : write.Set) Api->qnApiExports_SetValue(write.Format, key, value.c_str());

  qn_wstring optionsName;
  errno = 0;
  const bool named = qn_make_tmp_file_name(optionsName, qn_wstring(u"xml"));
  const std::wstring optionsFile = Wide(optionsName);
  // The library reads the options from that file: one that cannot be written (a full temporary folder) fails the
  // write with its reason, not with the reading's.
  const bool haveOptions = named && Api->qnApiExports_WriteOptions(write.Format, optionsFile.c_str(), false);
  int cause = errno;
  bool written = false;
  if (haveOptions) {
    // The target is not removed first: the library replaces a file standing there without asking (the options
    // say TARGETFILE_ASK false, and a write from an options file never asks), and it takes the target's name
    // only once the new content is whole, so a write that fails leaves the user's old file.
    errno = 0;
    written = GetApi()->qnApiTools_Create_File_XmlOpts(scene, optionsFile.c_str());
    // The library leaves the failed step's errno; the caller tells the user that reason.
    cause = errno;
  }
  if (named) qn_delete_file(optionsName);

  for (const wchar_t* key : write.Restored) {
    if (const auto found = saved.find(key); found != saved.end()) {
      Api->qnApiExports_SetValue(write.Format, key, found->second.c_str());
    }
  }
  errno = cause;
  return written;
}

bool qnHelper::WriteDxfR12(std::intptr_t scene, const std::wstring& file) {
  const FormatWrite write{L"Dxf",
                          {L"DXF_DWG_VERSION", L"TARGETFILE", L"TARGETFILE_ASK", L"ENABLE_MAPPING"},
                          {{L"DXF_DWG_VERSION", L"12"},
                           {L"TARGETFILE", file},
                           {L"TARGETFILE_ASK", L"false"},
                           {L"ENABLE_MAPPING", L"false"}},
                          {L"DXF_DWG_VERSION", L"TARGETFILE", L"TARGETFILE_ASK", L"ENABLE_MAPPING"}};
  return WriteThroughOptions(write, scene, file);
}

bool qnHelper::WritePng(std::intptr_t scene, const std::wstring& file, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const FormatWrite write{L"PNG",
                          {L"TARGETFILE", L"TARGETFILE_ASK", L"WIDTH", L"HEIGHT"},
                          {{L"TARGETFILE", file},
                           {L"TARGETFILE_ASK", L"false"},
                           {L"HEIGHT", std::to_wstring(height)},
                           {L"WIDTH", std::to_wstring(width)}},
                          {L"HEIGHT", L"TARGETFILE", L"TARGETFILE_ASK", L"WIDTH"}};
  return WriteThroughOptions(write, scene, file);
}

bool qnHelper::WritePdf3D(std::intptr_t scene, const std::wstring& file, const std::wstring& weight,
                          const std::wstring& attributes) {
  const FormatWrite write{
      L"PDF 3D",
      {L"TARGETFILE", L"TARGETFILE_ASK", L"WEIGHT", L"ATTRIBUTES"},
      {{L"TARGETFILE", file}, {L"TARGETFILE_ASK", L"false"}, {L"WEIGHT", weight}, {L"ATTRIBUTES", attributes}},
      {L"TARGETFILE", L"TARGETFILE_ASK", L"WEIGHT", L"ATTRIBUTES"}};
  const bool written = WriteThroughOptions(write, scene, file);
  // The weight and the lines belong to this sheet only: a later sheet of the format (a batch job) prints
  // the model's.
  const int cause = errno;
  if (Api != nullptr && !weight.empty()) Api->qnApiExports_SetValue(L"PDF 3D", L"WEIGHT", L"");
  if (Api != nullptr && !attributes.empty()) Api->qnApiExports_SetValue(L"PDF 3D", L"ATTRIBUTES", L"");
  errno = cause;
  return written;
}

std::wstring qnHelper::MakeAnswersText(const qnQuestAnswList* list) {
  std::wstring text;
  if (list == nullptr) return text;
  for (int index = 0; index < list->size(); ++index) {
    const qnQuestAnswItem* item = list->item_at(index);
    text += item->get_kind() == qnQuestAnswItem::kind_choice ? std::to_wstring(item->get_answer_index()) : L"0";
    text += L'|';
  }
  return text;
}

std::wstring qnHelper::GetAnswersText(int assembly) {
  std::wstring text;
  if (Api == nullptr) return text;
  const qnQuestAnswList* list = Api->qnApiAssembly_GetQuestAnswList(assembly);
  if (list == nullptr) return text;
  for (int index = 0; index < list->size(); ++index) {
    text += Wide(list->item_at(index)->get_answer_text(false));
    text += L'|';
  }
  return text;
}

std::wstring qnHelper::GetAnswersTextForLanguage(int languageCode, int assembly) {
  if (Api == nullptr) return {};
  SetLanguage(languageCode, assembly);
  return GetAnswersText(assembly);
}

int qnHelper::FindQuestion(const std::wstring& text, int assembly, bool byAnswer) {
  if (Api == nullptr) return -1;
  const qnQuestAnswList* list = Api->qnApiAssembly_GetQuestAnswList(assembly);
  if (list == nullptr) return -1;
  const std::u16string wanted = platform::wide_to_utf16(text);
  for (int index = 0; index < list->size(); ++index) {
    const qnQuestAnswItem* item = list->item_at(index);
    const qn_wstring& candidate = byAnswer ? item->get_answer_text(false) : item->get_question_text(false);
    if (wanted == candidate.c_str()) return index;
  }
  return -1;
}

int qnHelper::FindQuestionByName(const std::wstring& text, int assembly) { return FindQuestion(text, assembly, false); }

int qnHelper::FindQuestionByLabel(const std::wstring& text, int assembly) { return FindQuestion(text, assembly, true); }

int qnHelper::FindRejectedAnswer(const std::wstring& accepted, int start, const std::wstring& expected) {
  if (accepted.find(expected) != std::wstring::npos) return -1;
  std::size_t from = 0;
  for (int field = 0; field < start && from < accepted.size(); ++field) {
    const std::size_t bar = accepted.find(L'|', from);
    from = bar == std::wstring::npos ? accepted.size() : bar + 1;
  }
  const std::wstring_view rest = std::wstring_view(accepted).substr(from);
  int position = 0;
  std::size_t i = 0;
  for (; i < rest.size() && i < expected.size(); ++i) {
    if (std::towlower(rest[i]) != std::towlower(expected[i])) return position;
    if (rest[i] == L'|') ++position;
  }
  // Every expected answer was there (in another letter case), or the accepted text ran out at the
  // answer counted so far.
  return i == expected.size() ? -1 : position;
}

int qnHelper::FindInternalParametersQuestion(const qnQuestAnswList* list) {
  if (list == nullptr) return 0;
  for (int index = 0; index < list->size(); ++index) {
    const std::u16string text = list->item_at(index)->get_question_text(false).c_str();
    if (LowerAscii(text) == u"internalparameters") return index + 1;
  }
  return 0;
}

namespace {

// The library's language and country codes ("ger", "AT") of a program language code.
std::pair<std::string, std::string> KernelLanguageCodes(int languageCode) {
  int language = 0;
  int country = 0;
  qn_kernel_tools::qn_split_language_code(languageCode, language, country);
  qn_astring languageText;
  qn_astring countryText;
  qn_kernel_tools::qn_language_name(language, languageText, nullptr);
  qn_kernel_tools::qn_country_name(language, country, countryText, nullptr);
  return {languageText.c_str(), countryText.c_str()};
}

}  // namespace

bool qnHelper::SetLanguage(int languageCode, int assembly) {
  if (Api == nullptr) return false;
  if (languageCode < 0) {
    Api->qnApiTools_SetApiLanguage("", "");
    return true;
  }
  const auto [language, country] = KernelLanguageCodes(languageCode);
  Api->qnApiTools_SetApiLanguage(language.c_str(), country.c_str());
  if (assembly >= 0) Api->qnApiAssembly_SetLanguage(assembly, language.c_str(), country.c_str());
  return true;
}

bool qnHelper::SetAssemblyLanguage(int languageCode, int assembly) {
  if (Api == nullptr) return false;
  if (languageCode >= 0 && assembly >= 0) {
    const auto [language, country] = KernelLanguageCodes(languageCode);
    Api->qnApiAssembly_SetLanguage(assembly, language.c_str(), country.c_str());
  }
  return true;
}

std::wstring qnHelper::GetKernelVersion() { return platform::utf8_to_wide(qn_kernel_version_text); }

void qnHelper::WalkSceneProducts(qnlab::qnGeomScene* scene, qnlab::qnGeomAttributeList* list) {
  qnSceneWalk::WalkSceneProducts(scene, list);
}

std::wstring qnHelper::GetModelAttributeText(std::intptr_t scene, const std::wstring& name) {
  if (scene == 0 || name.empty()) return {};
  qnlab::qnGeomAttributeList attributes;
  WalkSceneProducts(reinterpret_cast<qnlab::qnGeomScene*>(scene), &attributes);
  const std::u16string wanted = LowerAscii(platform::wide_to_utf16(name));
  for (int index = 0; index < attributes.size(); ++index) {
    const qnlab::qnGeomAttribute* attribute = attributes.get_attribute(index);
    if (attribute == nullptr || LowerAscii(attribute->name()) != wanted) continue;
    // The first match with a value wins; an empty value lets the search go on.
    if (!attribute->value().empty()) return platform::utf16_to_wide(attribute->value());
  }
  return {};
}

int qnHelper::IsInternalParameter(const qnlab::qnGeomAttribute* attribute) {
  return qnSceneWalk::IsInternalParameter(attribute);
}
