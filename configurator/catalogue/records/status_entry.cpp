// Status record with its default time stamp and the status letters.
#include "configurator/catalogue/records/status_entry.h"

#include <ctime>

#include "configurator/catalogue/records/catalogue_strings.h"
#include "platform/text_conversion.h"

CStatusEntry::CStatusEntry() {
  // Readers make a record per article; the text of a second is worked out once (the time zone with it).
  thread_local std::time_t second = -1;
  thread_local CSharedText stamp;
  const std::time_t now = std::time(nullptr);
  if (now != second) {
    tzset();
    std::tm local{};
    char text[26] = {};  // asctime_r writes exactly 26 bytes: 24 characters, the line feed and the terminator
    stamp = CSharedText(localtime_r(&now, &local) != nullptr && asctime_r(&local, text) != nullptr ? ToWide(text)
                                                                                                   : std::wstring());
    second = now;
  }
  Datum = stamp;
}

CStatusEntry::CStatusEntry(std::wstring statusText, std::wstring datum)
    : Datum(std::move(datum)), Status(StatusOf(statusText)) {}

CStatusEntry::CStatusEntry(const std::wstring& statusText, CSharedText datum)
    : Datum(std::move(datum)), Status(StatusOf(statusText)) {}

int CStatusEntry::StatusOf(const std::wstring& statusText) {
  const std::wstring upper = StrToUpperCopy(statusText);
  if (upper == L"C") return 3;
  if (upper == L"D") return 2;
  if (upper == L"N") return 1;
  if (upper == L"O") return 4;
  return 5;
}
