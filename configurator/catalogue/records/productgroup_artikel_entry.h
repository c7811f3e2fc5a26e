// The placement of one article in a product group for one language, at a position.
#pragma once

#include <string>

#include "configurator/catalogue/records/class_base.h"
#include "configurator/catalogue/records/shared_text.h"

class CProductgroupArtikelEntry : public CClassBase {
 public:
  CProductgroupArtikelEntry() = default;

  bool IsValid() const override;
  void Reset(bool unused) override;

  // The placement order: group id, then position, then article number, then language. Placements for which
  // neither comes first are the same placement.
  bool Compare(const CProductgroupArtikelEntry& other) const;

  std::wstring GetArtikelNr() const { return ArtikelNr.Get(); }
  void SetArtikelNr(const std::wstring& value) { ArtikelNr.Set(value); }
  // The number as a shared text: a reader shares one number among the placements of an article.
  const CSharedText& GetSharedArtikelNr() const { return ArtikelNr; }
  void SetArtikelNr(const CSharedText& value) { ArtikelNr = value; }
  int GetPgId() const { return PgId; }
  void SetPgId(int value) { PgId = value; }
  int GetSprache() const { return Sprache; }
  void SetSprache(int value) { Sprache = value; }
  int GetPos() const { return Pos; }
  void SetPos(int value) { Pos = value; }

 private:
  // The group id first: it fills the room the base leaves after its flag, so a placement takes 32 bytes, not
  // 40 (a catalogue holds a placement per article and language).
  int PgId = -1;
  CSharedText ArtikelNr;
  int Sprache = -1;
  int Pos = 0;
};
