// The HTML order of the order request: the shown questions of a configuration, their HTML table, and the
// order document filled from the template "Order/Bestellung.html" in the working copy of the program's
// "Templates" folder. Every value that goes into the document is HTML-escaped; the table's markup is ours.
// The page and the configuration mailed with it are read by other programs after they are handed over,
// maybe after this one has ended, so the working copy is kept in a folder of the user's own.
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

// The page's language as a language tag ("en", "de-CH") for a program language number; English for a
// number without a language of its own.
std::string OrderLanguageTag(int language);

// The placeholders and their (escaped, UTF-8) values in the order in which they are added.
std::vector<std::pair<std::string, std::string>> OrderReplacements(const CVepSettings& settings,
                                                                   const CBOMOrderTexts& texts);

// Where the working copy of the templates goes: "Templates" in the user's documents folder; for a user
// without one (the documents folder is the home folder) "Quantrel/Templates" below the user's data folder,
// since "~/Templates" is the desktop's own folder of new-document templates. Empty when no folder is known.
std::filesystem::path OrderWorkingCopy();

// What came of writing the order document.
struct CBOMOrderPage {
  std::filesystem::path path;  // the page in the working copy (also when it was not written)
  bool written = false;
  int error = 0;                 // not written: the system's error number, 0 when `reason` says why
  std::filesystem::path failed;  // with `error`: the file whose write failed where it is another than the page
  std::wstring reason;           // not written for a reason of ours: the whole sentence the user reads
};

// Refreshes the working copy from the program's template folder and fills "Order/Bestellung.html" there.
CBOMOrderPage WriteOrderDocument(const std::filesystem::path& programTemplates,
                                 const std::filesystem::path& workingCopy,
                                 const std::vector<std::pair<std::string, std::string>>& replacements);
