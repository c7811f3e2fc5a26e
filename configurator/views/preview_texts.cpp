/*
 * Looks up translated texts by key through the GUI helper and writes them into the 3D host's
 * caption table. The view title has a lookup of its own because it can come from either of two
 * keys, and the caption setter uses that same lookup, so the host's menu and other callers show
 * the same title. Nothing is cached here, so after a language change the setter has to run again.
 */
#include "configurator/views/preview_texts.h"

#include "configurator/gui_helper/gui_helper.h"
#include "configurator/views/qn_preview3d.h"

std::wstring PreviewViewTitle(const CGUIHelper& helper) {
  std::wstring text = helper.GetText(L"Text_AnsichtOffline");
  // An empty result counts as a missing text, so the second key is read only then; if that is
  // empty too, the title stays empty.
  return text.empty() ? helper.GetText(L"Text_Ansicht") : text;
}

void SetPreview3DCaptions(qnPreview3D& host, const CGUIHelper& helper) {
  // Pairs a caption slot with its text key, so the order of the rows does not matter. A new
  // caption needs a row here, or its slot keeps what it held before.
  const std::pair<qnPreview3D::Caption, const wchar_t*> keys[] = {{qnPreview3D::CapBackground, L"Text_Background3D"},
                                                                  {qnPreview3D::CapPan, L"Text_Pan"},
                                                                  {qnPreview3D::CapRotate, L"Text_Rotate"},
                                                                  {qnPreview3D::CapBack, L"Text_Hinten"},
                                                                  {qnPreview3D::CapBottom, L"Text_Unten"},
                                                                  {qnPreview3D::CapFront, L"Text_Vorne"},
                                                                  {qnPreview3D::CapIso, L"Text_Isometrisch"},
                                                                  {qnPreview3D::CapLeft, L"Text_Links"},
                                                                  {qnPreview3D::CapRight, L"Text_Rechts"},
                                                                  {qnPreview3D::CapTop, L"Text_Oben"},
                                                                  {qnPreview3D::CapZoomTitle, L"Text_Zoom"},
                                                                  {qnPreview3D::CapAll, L"Text_ZoomAlles"},
                                                                  {qnPreview3D::CapIn, L"Text_ZoomGroesser"},
                                                                  {qnPreview3D::CapOut, L"Text_ZoomKleiner"},
                                                                  {qnPreview3D::CapWindow, L"Text_ZoomFenster"},
                                                                  {qnPreview3D::CapApply, L"Text_Apply"},
                                                                  {qnPreview3D::CapCancel, L"Text_Abbrechen"},
                                                                  {qnPreview3D::CapOK, L"Text_OK"},
                                                                  {qnPreview3D::CapAxes, L"Text_Koordinatensystem"},
                                                                  {qnPreview3D::CapPrint, L"Text_Drucken"}};
  for (const auto& [caption, key] : keys) host.m_captions[caption] = helper.GetText(key);
  // Set outside the table because a row can name just one key and this title needs the fallback.
  host.m_captions[qnPreview3D::CapViewTitle] = PreviewViewTitle(helper);
}
