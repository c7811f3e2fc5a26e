// The resource table: embedded PNGs decoded on demand, stock art through wxArtProvider.
#include "configurator/services/ui/vep_resource_module.h"

#include <wx/log.h>
#include <wx/mstream.h>

CVepResourceModule& CVepResourceModule::Program() {
  static CVepResourceModule module;
  return module;
}

void CVepResourceModule::AddPng(int id, const unsigned char* data, std::size_t size) {
  m_entries[id] = Entry{data, size, {}};
}

void CVepResourceModule::AddArt(int id, const wxArtID& art) { m_entries[id] = Entry{nullptr, 0, art}; }

bool CVepResourceModule::Has(int id) const { return m_entries.count(id) != 0; }

wxImage CVepResourceModule::LoadImage(int id) const {
  const auto found = m_entries.find(id);
  if (found == m_entries.end()) return {};
  const Entry& entry = found->second;
  if (!entry.art.empty()) return wxArtProvider::GetBitmap(entry.art, wxART_OTHER).ConvertToImage();
  if (!entry.data) return {};
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream stream(entry.data, entry.size);
  wxLogNull quiet;  // a broken entry is reported as no picture, not as a message box
  wxImage image;
  if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) return {};
  return image;
}

wxBitmap CVepResourceModule::LoadBitmap(int id) const {
  const wxImage image = LoadImage(id);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxIcon CVepResourceModule::LoadIcon(int id) const {
  wxIcon icon;
  const wxBitmap bitmap = LoadBitmap(id);
  if (bitmap.IsOk()) icon.CopyFromBitmap(bitmap);
  return icon;
}
