// Bitmaps and icons by resource id: PNGs embedded in the program at build time, or the toolkit's stock
// art. The program fills one module at start-up; menus, toolbars and dialogs look pictures up by id.
#pragma once

#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

#include <cstddef>
#include <map>

class CVepResourceModule {
 public:
  // The bytes are not copied: embedded data lives as long as the program.
  // The program's own table, filled at start-up.
  static CVepResourceModule& Program();

  void AddPng(int id, const unsigned char* data, std::size_t size);
  void AddArt(int id, const wxArtID& art);

  bool Has(int id) const;
  // An invalid image when the id is unknown or its data does not decode.
  wxImage LoadImage(int id) const;
  wxBitmap LoadBitmap(int id) const;
  wxIcon LoadIcon(int id) const;

 private:
  struct Entry {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    wxArtID art;
  };
  std::map<int, Entry> m_entries;
};
