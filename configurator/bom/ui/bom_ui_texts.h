// Small helpers the bill dialogs share: GUI texts through the helper, the small window icon.
#pragma once

#include <wx/string.h>

#include <string>

class CGUIHelper;
class wxTopLevelWindow;

// The key's text; empty without a helper.
wxString BomUiText(const CGUIHelper* helper, const wchar_t* key);
// The small icon of the program's picture table by id, when the application has one.
void SetBomDialogIcon(wxTopLevelWindow* window, int iconId);
