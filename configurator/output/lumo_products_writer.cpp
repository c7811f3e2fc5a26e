// The customer program's parameter file.
#include "configurator/output/lumo_products_writer.h"

#include <ctime>

#include "formats/layout/tarvik_lite_xml.h"
#include "platform/replace_file.h"
#include "platform/text_conversion.h"

// The time stamp goes in unescaped, so a caller must pass text without markup characters; Write
// passes only digits and a blank. Job, article id and variants are escaped, because an ampersand
// or angle bracket in them would otherwise break the document.
std::string CLUMOProductsWriter::Document(const std::wstring& variants, const std::wstring& articleId,
                                          const std::wstring& job, const std::string& timeStamp) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  text += "<!-- Product Name=\"Lumo.Products\" Version=\"1\" -->\n";
  text += "<!-- Document Name=\"Motrivex control parameters\" Version=\"1\" -->\n";
  text += "<ProductDescription>\n";
  text += "<Job>" + tarvik_xml::Escape(job) + " [" + timeStamp + " ]</Job>\n";
  text += "<Host>LUMODrawings</Host>\n";
  text += "<Dialog>true</Dialog>\n";
  text += "<ArticleID>" + tarvik_xml::Escape(articleId) + "</ArticleID>\n";
  text += "<Variants>" + tarvik_xml::Escape(variants) + "</Variants>\n";
  text += "</ProductDescription>\n";
  return text;
}

bool CLUMOProductsWriter::Write(std::wstring path, std::wstring variants, std::wstring articleId, std::wstring job) {
  if (path.empty() || variants.empty() || articleId.empty() || job.empty()) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = {};
  // The format yields 15 characters plus the terminator, which fits the 32 of the buffer. strftime
  // returns 0 when its text does not fit; that and a failed conversion to local time both end
  // here, before the file is touched.
  if (localtime_r(&now, &local) == nullptr || std::strftime(stamp, sizeof stamp, "%Y%m%d %H%M%S", &local) == 0) {
    return false;
  }
  return platform::replace_file(ToNarrow(path), Document(variants, articleId, job, stamp),
                                platform::private_mode{0600});
}
