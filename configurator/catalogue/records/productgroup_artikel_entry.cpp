// Article placement record and its order.
#include "configurator/catalogue/records/productgroup_artikel_entry.h"

bool CProductgroupArtikelEntry::IsValid() const { return !ArtikelNr.IsEmpty() && Sprache != -1 && PgId != -1; }

void CProductgroupArtikelEntry::Reset(bool) {
  ArtikelNr.Clear();
  PgId = -1;
  Sprache = -1;
  Pos = 0;
}

bool CProductgroupArtikelEntry::Compare(const CProductgroupArtikelEntry& other) const {
  if (PgId != other.PgId) return PgId < other.PgId;
  if (Pos != other.Pos) return Pos < other.Pos;
  if (ArtikelNr.Get() != other.ArtikelNr.Get()) return ArtikelNr.Get() < other.ArtikelNr.Get();
  return Sprache < other.Sprache;
}
