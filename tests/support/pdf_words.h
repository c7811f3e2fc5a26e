// The words a reader of a PDF sees, with the page they stand on and their boxes (pdftotext -bbox, in
// points from the page's top-left corner), in reading order.
#pragma once

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace qn_test {

struct PdfWord {
  int page = 0;  // from 1
  double left = 0, top = 0, right = 0, bottom = 0;
  std::string text;  // as pdftotext writes it (&amp; for &)
};

struct PdfWords {
  double pageWidth = 0, pageHeight = 0;
  std::vector<PdfWord> words;

  // The index of the first word from `from` on that is `text`; words.size() when there is none.
  std::size_t Find(const std::string& text, std::size_t from = 0) const {
    while (from < words.size() && words[from].text != text) ++from;
    return from;
  }
};

inline PdfWords ReadPdfWords(const std::filesystem::path& pdf) {
  std::string xml;
  if (FILE* pipe = popen(("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) xml.append(buffer, n);
    pclose(pipe);
  }
  static const std::regex item(
      R"re(<page width="([0-9.]+)" height="([0-9.]+)">|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  PdfWords out;
  int page = 0;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      ++page;
      out.pageWidth = std::stod(m[1]);
      out.pageHeight = std::stod(m[2]);
      continue;
    }
    out.words.push_back(PdfWord{page, std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6]), m[7]});
  }
  return out;
}

}  // namespace qn_test
