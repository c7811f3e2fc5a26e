// Template filters.
#include "configurator/bom/bom_filter.h"

#include <fstream>
#include <iterator>

#include "platform/replace_file.h"

bool CBOMFilter::Load(std::string path, bool textMode) {
  Content.clear();
  std::ifstream in(path, textMode ? std::ios::in : std::ios::in | std::ios::binary);
  if (!in) return false;
  Content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool CBOMFilter::Save(std::string path, bool) {
  return platform::replace_file(path, Content, platform::new_file_mode());
}

bool CBOMFilter::Replace(std::string key, std::string value) {
  if (key.empty()) return false;
  bool replaced = false;
  for (std::size_t at = Content.find(key); at != std::string::npos; at = Content.find(key, at + value.size())) {
    Content.replace(at, key.size(), value);
    replaced = true;
  }
  return replaced;
}

void CBOMFilter::AddReplacement(std::string key, std::string value) {
  Replacements.emplace(std::move(key), std::move(value));
}

void CBOMFilter::ApplyAll() {
  for (const auto& [key, value] : Replacements) Replace(key, value);
}
