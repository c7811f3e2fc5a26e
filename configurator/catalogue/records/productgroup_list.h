// Abstract list of the catalogue's product groups, keyed by group id.
#pragma once

#include <string>

#include "configurator/catalogue/records/data_list.h"
#include "configurator/catalogue/records/productgroup.h"

class CProductgroupList : public CDataList {
 public:
  virtual bool Remove(const CProductgroup* record) = 0;
  virtual bool Add(const CProductgroup* record) = 0;
  virtual CProductgroup* FindByPgId(int pgId) = 0;
  virtual CProductgroup* GetAt(int index) = 0;
  virtual void Clear() = 0;

  // Gives every stored group the language; the list's own language stays as it was.
  void SetLanguage(int language);

  // The group that stands for an article: the first, in list order, that is active, has the kind flag and
  // places the article in its language list's current language (the group's own language while that list
  // has none). Null when no group does.
  CProductgroup* FindFirstPlacing(const std::wstring& articleNumber);
};
