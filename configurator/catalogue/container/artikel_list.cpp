// The article cache's lookup.
#include "configurator/catalogue/container/artikel_list.h"

bool CArtikelList::Lookup(CArtikelDaten& target, const std::wstring& articleNumber) {
  const auto found = Records.find(articleNumber);
  if (found == Records.end()) return false;
  target = found->second;
  return true;
}

void CArtikelList::Insert(const std::wstring& articleNumber, const CArtikelDaten& record) {
  Records.try_emplace(articleNumber, record);
}
