// Template filters: a file loaded as bytes, placeholders such as "<% = BOMTitle %>" replaced by their
// values, the result saved. The HTML order is made with CBOMHTMLFilter.
#pragma once

#include <map>
#include <string>

class CBOMExporterBase {
 public:
  virtual ~CBOMExporterBase() = default;
};

class CBOMFilter : public CBOMExporterBase {
 public:
  ~CBOMFilter() override = default;
  // Writes the content through a temporary file renamed into place; false when that fails.
  virtual bool Save(std::string path, bool textMode);
  // Replaces every occurrence of the key in one pass, going on after each inserted value, so a value that
  // holds its own key ends; true when at least one was replaced.
  virtual bool Replace(std::string key, std::string value);
  // Empties the content and reads the file's bytes; false when it cannot be opened.
  virtual bool Load(std::string path, bool textMode);

  // The first value added for a key wins.
  void AddReplacement(std::string key, std::string value);
  // Replace for every pair in the byte order of the keys.
  void ApplyAll();

  const std::string& GetContent() const { return Content; }
  void SetContent(std::string content) { Content = std::move(content); }

 private:
  std::string Content;
  std::map<std::string, std::string> Replacements;
};

class CBOMHTMLFilter : public CBOMFilter {};
