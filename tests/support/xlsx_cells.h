// The cells of an xlsx workbook's first sheet as a spreadsheet program reads them, and the rows its
// pictures are anchored in, taken from the workbook's zip entries with unzip.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace qn_test {

// One zip entry's bytes; empty when it is missing.
inline std::string unzipped(const std::filesystem::path& archive, const std::string& member) {
  std::string out;
  if (FILE* pipe = popen(("unzip -p '" + archive.string() + "' '" + member + "' 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

struct xlsx_cell {
  bool number = false;
  bool formula = false;
  std::string text;    // the string, or the number as stored
  std::string format;  // a number's format code ("General" when it has none)
};

// Cells by reference ("B2").
inline std::map<std::string, xlsx_cell> xlsx_cells(const std::filesystem::path& workbook) {
  std::vector<std::string> strings;
  const std::string shared = unzipped(workbook, "xl/sharedStrings.xml");
  const std::regex item("<si><t[^>]*>([^<]*)</t></si>");
  for (auto it = std::sregex_iterator(shared.begin(), shared.end(), item); it != std::sregex_iterator(); ++it)
    strings.push_back((*it)[1]);
  // The built-in number formats a writer uses by id, then the workbook's own.
  std::map<std::string, std::string> formats = {{"0", "General"}, {"1", "0"}, {"2", "0.00"}, {"11", "0.00E+00"}};
  const std::string styles = unzipped(workbook, "xl/styles.xml");
  const std::regex own("<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(styles.begin(), styles.end(), own); it != std::sregex_iterator(); ++it)
    formats[(*it)[1]] = (*it)[2];
  std::vector<std::string> styleFormats;
  const std::size_t xfs = styles.find("<cellXfs");
  const std::string cellXfs = xfs == std::string::npos ? "" : styles.substr(xfs, styles.find("</cellXfs>") - xfs);
  const std::regex xf("<xf numFmtId=\"(\\d+)\"");
  for (auto it = std::sregex_iterator(cellXfs.begin(), cellXfs.end(), xf); it != std::sregex_iterator(); ++it)
    styleFormats.push_back(formats[(*it)[1]]);

  std::map<std::string, xlsx_cell> cells;
  const std::string sheet = unzipped(workbook, "xl/worksheets/sheet1.xml");
  const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"([^>/]*)>(.*?)</c>");
  const std::regex value("<v>([^<]*)</v>");
  const std::regex style("s=\"(\\d+)\"");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell); it != std::sregex_iterator(); ++it) {
    const std::string attributes = (*it)[2];
    const std::string inside = (*it)[3];
    xlsx_cell out;
    out.formula = inside.find("<f>") != std::string::npos;
    std::smatch found;
    if (std::regex_search(inside, found, value)) out.text = found[1];
    if (attributes.find("t=\"s\"") != std::string::npos) {
      const std::size_t index = std::stoul(out.text);
      out.text = index < strings.size() ? strings[index] : "";
    } else if (!out.formula) {
      out.number = true;
      const std::size_t s = std::regex_search(attributes, found, style) ? std::stoul(found[1]) : 0;
      out.format = s < styleFormats.size() ? styleFormats[s] : "General";
    }
    cells[(*it)[1]] = out;
  }
  return cells;
}

// Where each picture lies: the zero-based column and row of its top left and its bottom right corner, as
// "col,row col,row" (a picture inside one cell names that cell twice).
inline std::vector<std::string> xlsx_picture_cells(const std::filesystem::path& workbook) {
  std::vector<std::string> pictures;
  const std::string drawing = unzipped(workbook, "xl/drawings/drawing1.xml");
  const std::string corner = "<xdr:col>(\\d+)</xdr:col><xdr:colOff>-?\\d+</xdr:colOff><xdr:row>(\\d+)</xdr:row>";
  const std::regex anchor("<xdr:from>" + corner + ".*?<xdr:to>" + corner);
  for (auto it = std::sregex_iterator(drawing.begin(), drawing.end(), anchor); it != std::sregex_iterator(); ++it)
    pictures.push_back(std::string((*it)[1]) + "," + std::string((*it)[2]) + " " + std::string((*it)[3]) + "," +
                       std::string((*it)[4]));
  return pictures;
}

}  // namespace qn_test
