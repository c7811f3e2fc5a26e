// The start request record.
#include "configurator/request/gui_external_start.h"

#include <array>

#include "configurator/services/vep_string_util.h"

CGUIExternalStart::CGUIExternalStart() {
  // Deliberately the base Reset: an edition's request resets again in its own constructor.
  CGUIExternalStart::Reset();
}

CGUIExternalStart::~CGUIExternalStart() = default;

void CGUIExternalStart::Reset() {
  GuiLanguage = -1;
  ProductGroupId = -1;
  ArticleNumber.clear();
  ParamErrors = false;
  ParamErrorText.clear();
  WindowOffsetX = 0;
  WindowOffsetY = 0;
  BomClear = true;
  StartType = SM_NONE;
  ActionCode = ACTION_NONE;
  Assembler.reset();
  Jobs.Clear();
}

int CGUIExternalStart::ParseAction(const std::wstring& text) {
  static constexpr std::array<const wchar_t*, 8> names = {L"create",
                                                          L"clear",
                                                          L"write_qna",
                                                          L"write_attrib_list",
                                                          L"write_qna_and_attrib_list",
                                                          L"write_driver_options",
                                                          L"clone",
                                                          L"tarviklite"};
  const std::wstring lower = CVepStringUtil::ToLowerW(text);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (lower == names[i]) return static_cast<int>(i) + 1;
  }
  return ACTION_NONE;
}

void CGUIExternalStart::SetGuiLanguage(int language) {
  GuiLanguage = language;
  if (Assembler) Assembler->SetLanguageCode(language);
}

void CGUIExternalStart::SetArticleNumber(const std::wstring& number) {
  ArticleNumber = number;
  if (Assembler) Assembler->ResetModels();
}

void CGUIExternalStart::SetProductGroupId(int id) {
  ProductGroupId = id;
  if (Assembler) Assembler->ResetModels();
}

void CGUIExternalStart::AddModelEntry(const CVepAssemblerModelEntry& entry, bool requireModelName) {
  if (Assembler) Assembler->AddModelEntry(entry, requireModelName);
}
