// Status number and time-stamp text of an article or product group; status 4 marks an article out of order.
#pragma once

#include <string>

#include "configurator/catalogue/records/shared_text.h"

class CStatusEntry {
 public:
  // Status 1 and the current local time as a ctime text (its line feed included).
  CStatusEntry();
  // The status text, upper-cased, "N" 1, "D" 2, "C" 3, "O" 4, anything else 5; the date text unchanged.
  CStatusEntry(std::wstring statusText, std::wstring datum);
  // The same with a date text shared with other records (a reader stores a date repeated across its file once).
  CStatusEntry(const std::wstring& statusText, CSharedText datum);
  CStatusEntry(const CStatusEntry&) = default;
  CStatusEntry& operator=(const CStatusEntry&) = default;
  virtual ~CStatusEntry() = default;

  int GetStatus() const { return Status; }
  void SetStatus(int value) { Status = value; }
  std::wstring GetDatum() const { return Datum.Get(); }
  void SetDatum(const std::wstring& value) { Datum.Set(value); }

 private:
  static int StatusOf(const std::wstring& statusText);

  CSharedText Datum;
  int Status = 1;
};
