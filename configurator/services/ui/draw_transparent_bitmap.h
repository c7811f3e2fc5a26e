// Composes a bitmap resource over what a device context shows: the resource's pixels of the transparent
// colour let the context's content through, the others show the resource, optionally greyed.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>

class CVepResourceModule;

// A new bitmap of the resource's size, taken from the context at (x, y); an invalid bitmap without a
// module or when the resource does not load. The background colour is not used; callers pass it anyway.
wxBitmap DrawTransparentBitmap(const CVepResourceModule* module, int bitmap_id, const wxColour& transparent,
                               const wxColour& background, bool grey, const wxDC& dc, int x, int y);
