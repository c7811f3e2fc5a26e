// Texts the preview windows share: the 3D host's menu captions in the current language, as the 3D pane,
// the full-size preview and the 2D output dialog give them, and the view menu's title.
#pragma once

#include <string>

class CGUIHelper;
class qnPreview3D;

// "Text_AnsichtOffline", or "Text_Ansicht" when that has no text.
std::wstring PreviewViewTitle(const CGUIHelper& helper);
// Sets every caption of the host (not yet applied: owners call ApplyMenuCaptions).
void SetPreview3DCaptions(qnPreview3D& host, const CGUIHelper& helper);
