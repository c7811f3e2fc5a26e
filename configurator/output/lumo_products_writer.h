// The parameter file handed to the customer's calculation program: who asked and when, the article's
// id and the configuration's questions and answers, as a small UTF-8 XML document.
#pragma once

#include <string>

class CLUMOProductsWriter {
 public:
  virtual ~CLUMOProductsWriter() = default;

  // False, writing nothing, when any text is empty or the file cannot be written (errno then says why). The
  // file is written through a temporary file renamed into place, readable by the user only.
  bool Write(std::wstring path, std::wstring variants, std::wstring articleId, std::wstring job);

  // The document itself, for the time stamp given ("%Y%m%d %H%M%S").
  static std::string Document(const std::wstring& variants, const std::wstring& articleId, const std::wstring& job,
                              const std::string& timeStamp);
};
