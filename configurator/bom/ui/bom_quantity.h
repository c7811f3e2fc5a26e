// Shared rules of the bill dialogs: a typed quantity, and an entry's description refreshed from the catalogue.
#pragma once

#include <wx/string.h>

class CBOMEntry;
class CDataContainer;

// The leading integer of the text (0 when there is none); a quantity below 1 counts as 0, which the
// dialogs refuse, so no entry gets a negative or zero quantity.
int ReadQuantity(const wxString& text);
// When the catalogue has the entry's article, its current description (attribute type 3) goes into the
// entry's article data.
void RefreshEntryDescription(CDataContainer* container, CBOMEntry& entry);
