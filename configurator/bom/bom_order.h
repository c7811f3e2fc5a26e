// The HTML order of the order request: the shown questions of a configuration, their HTML table, and the
// order document filled from the template "Order/Bestellung.html" in the working copy of the program's
// "Templates" folder. Every value that goes into the document is HTML-escaped; the table's markup is ours.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class CVepSettings;

struct CBOMOrderQuestion {
  std::wstring question;
  std::wstring answer;
  bool readable = true;
};

// The questions from firstShown on; an answer "==" hides its question and the next one, and a question
// that cannot be read is left out alone.
std::vector<std::pair<std::wstring, std::wstring>> ShownOrderQuestions(const std::vector<CBOMOrderQuestion>& questions,
                                                                       int firstShown);
// "<table>", an empty row, then one row per question with "question:&nbsp;" and the answer; empty when
// there are no questions at all.
std::wstring OrderAnswersHtml(const std::vector<std::pair<std::wstring, std::wstring>>& shown, bool anyQuestions);
std::wstring HtmlEscape(const std::wstring& text);

struct CBOMOrderTexts {
  std::wstring title;          // "Text_Ordering"
  std::wstring customerLabel;  // "Text_CompanyNameOrder"
  std::wstring nameLabel;      // "Text_CustomerName"
  std::wstring dateLabel;      // "Text_Datum"
  std::wstring answersHtml;    // OrderAnswersHtml
  std::wstring date;           // "dd.mm.yyyy"
  std::wstring currency;       // empty without prices
};

// The placeholders and their (escaped, UTF-8) values in the order in which they are added.
std::vector<std::pair<std::string, std::string>> OrderReplacements(const CVepSettings& settings,
                                                                   const CBOMOrderTexts& texts);

// Refreshes the working copy from the program's template folder, fills "Order/Bestellung.html" there and
// answers its path; empty when the copy, the template or the save fails.
std::filesystem::path WriteOrderDocument(const std::filesystem::path& programTemplates,
                                         const std::filesystem::path& workingCopy,
                                         const std::vector<std::pair<std::string, std::string>>& replacements);
