// The main window's show-bill command: the catalogue's bill mode chooses the dialog (1 simple, 2 extended,
// 4 order request); other modes show nothing.
#pragma once

class CVepViewHost;
class wxWindow;

// Runs the dialog modally; false when the mode has none.
bool ShowBomDialog(wxWindow* parent, CVepViewHost* host, int iconId);
