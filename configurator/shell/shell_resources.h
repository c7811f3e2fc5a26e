// The program's resources: the embedded pictures, stock art for the toolbar, and the menus registered
// with the toolkit's resource manager.
#pragma once

#include <wx/bitmap.h>

#include <vector>

class CVepResourceModule;
class CXTPResourceManager;

// Fills the program's picture table and registers the menus 128, 11 and 5 with the manager.
void RegisterShellResources(CVepResourceModule& module, CXTPResourceManager& manager);
// The standard toolbar's buttons in their order; 0 is a separator.
const std::vector<int>& StandardToolbarLayout();
// The picture of a standard toolbar button by its (moved) command id; not ok for an unknown one.
wxBitmap StandardToolbarPicture(int id);
