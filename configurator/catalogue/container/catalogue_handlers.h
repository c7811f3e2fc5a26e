// Makes the catalogue readers known to the SAX parse driver, one per catalogue file type.
#pragma once

// Safe to call more than once; the GUI helper calls it before the first catalogue load.
void RegisterCatalogueHandlers();
