// What the services' windows need of the application's helper: the GUI texts in the current language and
// the user settings. The helper implements it, so these windows sit below it and never include it.
#pragma once

#include <string>

class CVepSettings;

class CVepUiTextHost {
 public:
  virtual ~CVepUiTextHost() = default;
  // The key's text in the current language; empty for an unknown key.
  virtual std::wstring GetText(const std::wstring& key) const = 0;
  // Null before the settings exist.
  virtual CVepSettings* GetSettings() const = 0;
};
