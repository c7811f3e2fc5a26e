/*
 * Holds one table of four zoom choices and derives the menu, the command lookup and the captions
 * from it. An owner's command array is matched to the table by position, so both must keep the
 * same order.
 */
#include "configurator/views/preview2d_zoom.h"

#include <wx/menu.h>

#include <string>

#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/views/qn_preview2d.h"

const std::array<Preview2DZoomChoice, 4>& Preview2DZoomChoices() {
  static const std::array<Preview2DZoomChoice, 4> choices = {{{L"Text_ZoomFenster", 413, 2},
                                                              {L"Text_ZoomAlles", 414, 1},
                                                              {L"Text_ZoomGroesser", 415, 4},
                                                              {L"Text_ZoomKleiner", 416, 5}}};
  return choices;
}

int Preview2DZoomMode(const Preview2DZoomCommands& commands, int command) {
  // The position found in the owner's ids selects the choice: a match in the third place gives
  // mode 4. No choice has mode 0, which leaves 0 free for "not a zoom command".
  for (std::size_t i = 0; i < commands.size(); ++i)
    if (commands[i] == command) return Preview2DZoomChoices()[i].mode;
  return 0;
}

wxMenu* MakePreview2DZoomMenu(const CGUIHelper* helper, const Preview2DZoomCommands& itemIds) {
  auto* menu = new wxMenu;
  for (std::size_t i = 0; i < itemIds.size(); ++i) {
    const Preview2DZoomChoice& choice = Preview2DZoomChoices()[i];
    const std::wstring text = helper ? helper->GetText(choice.key) : std::wstring();
    auto* item = new wxMenuItem(menu, itemIds[i], text.empty() ? wxString::Format("%d", itemIds[i]) : wxString(text));
    const wxBitmap picture = CVepResourceModule::Program().LoadBitmap(choice.bitmap);
    // The picture is set before the item is appended, as wx asks for on some platforms.
    if (picture.IsOk()) item->SetBitmap(picture);
    menu->Append(item);
  }
  // The menu owns its items, and the caller owns the menu.
  return menu;
}

void SetPreview2DZoomCaptions(qnPreview2D& host, const CGUIHelper& helper) {
  // The indices rely on the table's order: window, all, larger, smaller.
  const Preview2DZoomChoice* choices = Preview2DZoomChoices().data();
  host.m_captions[qnPreview2D::CapZoomTitle] = helper.GetText(L"Text_Zoom");
  host.m_captions[qnPreview2D::CapWindow] = helper.GetText(choices[0].key);
  host.m_captions[qnPreview2D::CapAll] = helper.GetText(choices[1].key);
  host.m_captions[qnPreview2D::CapIn] = helper.GetText(choices[2].key);
  host.m_captions[qnPreview2D::CapOut] = helper.GetText(choices[3].key);
}
