// The zoom drop-down that the 2D preview pane and the dimension-drawing dialog both offer over a 2D
// preview host: its four choices in menu order (window, all, larger, smaller) with their texts, pictures
// and the zoom mode each sets, and the host's zoom captions.
#pragma once

#include <array>

class CGUIHelper;
class qnPreview2D;
class wxMenu;

struct Preview2DZoomChoice {
  const wchar_t* key;  // GUI text of the choice
  int bitmap;          // picture of the program's resource table
  int mode;            // qnPreview2D::SetZoomMode
};

// The owner's command of each choice, in choice order.
using Preview2DZoomCommands = std::array<int, 4>;

const std::array<Preview2DZoomChoice, 4>& Preview2DZoomChoices();
// The zoom mode the command sets; 0 when it is none of the owner's zoom commands.
int Preview2DZoomMode(const Preview2DZoomCommands& commands, int command);
// The drop-down as a menu whose items carry the given ids, with the choices' texts (their numbers without
// a helper or a text) and pictures.
wxMenu* MakePreview2DZoomMenu(const CGUIHelper* helper, const Preview2DZoomCommands& itemIds);
// The host's zoom captions (title, all, larger, smaller, window) in the helper's language; owners apply
// them with ApplyMenuCaptions.
void SetPreview2DZoomCaptions(qnPreview2D& host, const CGUIHelper& helper);
