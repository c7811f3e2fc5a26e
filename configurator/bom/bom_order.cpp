// The HTML order.
#include "configurator/bom/bom_order.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "configurator/bom/bom_filter.h"
#include "configurator/catalogue/records/vep_lang_util.h"
#include "configurator/services/disk_object.h"
#include "configurator/services/vep_settings.h"
#include "configurator/services/vep_string_util.h"
#include "configurator/services/vep_utils_mfc.h"
#include "platform/text_codec.h"
#include "platform/text_conversion.h"
#include "platform/user_file.h"

namespace fs = std::filesystem;

namespace {

// The working copy's place below the user's data folder, for a user without a documents folder.
const fs::path kDataWorkingCopy = fs::path("Quantrel") / "Templates";

}  // namespace

std::vector<std::pair<std::wstring, std::wstring>> ShownOrderQuestions(const std::vector<CBOMOrderQuestion>& questions,
                                                                       int firstShown) {
  std::vector<std::pair<std::wstring, std::wstring>> shown;
  for (std::size_t i = static_cast<std::size_t>(std::max(0, firstShown)); i < questions.size(); ++i) {
    const CBOMOrderQuestion& q = questions[i];
    if (!q.readable) continue;
    if (q.answer == L"==") {
      ++i;  // the next question goes with it
      continue;
    }
    shown.emplace_back(q.question, q.answer);
  }
  return shown;
}

std::wstring HtmlEscape(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'&':
        out += L"&amp;";
        break;
      case L'<':
        out += L"&lt;";
        break;
      case L'>':
        out += L"&gt;";
        break;
      case L'"':
        out += L"&quot;";
        break;
      case L'\'':
        out += L"&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::wstring OrderAnswersHtml(const std::vector<std::pair<std::wstring, std::wstring>>& shown, bool anyQuestions) {
  if (!anyQuestions) return std::wstring();
  std::wstring html = L"<table><tr><td>&nbsp;</td><td>&nbsp;</td></tr>";
  for (const auto& [question, answer] : shown)
    html += L"<tr><td>" + HtmlEscape(question) + L":&nbsp;</td><td>" + HtmlEscape(answer) + L"</td></tr>";
  return html + L"</table>";
}

std::string OrderLanguageTag(int language) {
  // The program's languages by their ISO 639-2/B codes, and the two-letter codes that language tags take.
  static const std::pair<const wchar_t*, const char*> kTwoLetter[] = {
      {L"chi", "zh"}, {L"cze", "cs"}, {L"dan", "da"}, {L"dut", "nl"}, {L"eng", "en"}, {L"fin", "fi"},
      {L"fre", "fr"}, {L"ger", "de"}, {L"gre", "el"}, {L"hun", "hu"}, {L"ice", "is"}, {L"ita", "it"},
      {L"jpn", "ja"}, {L"kor", "ko"}, {L"nob", "nb"}, {L"nno", "nn"}, {L"pol", "pl"}, {L"por", "pt"},
      {L"rus", "ru"}, {L"scr", "hr"}, {L"slo", "sk"}, {L"spa", "es"}, {L"swe", "sv"}, {L"tur", "tr"}};
  const std::wstring code = CVepLangUtil::GetIsoCode(language);
  std::string tag = "en";
  for (const auto& [three, two] : kTwoLetter)
    if (code == three) tag = two;
  const std::wstring country = CVepLangUtil::GetCountryCode(language);
  return country.empty() ? tag : tag + "-" + ToNarrow(country);
}

std::vector<std::pair<std::string, std::string>> OrderReplacements(const CVepSettings& s, const CBOMOrderTexts& t) {
  auto text = [](const std::wstring& value) { return ToNarrow(HtmlEscape(value)); };
  return {
      {"<% = CustomerDiscount %>", ToNarrow(CVepStringUtil::FormatDoubleFixed(s.GetDiscount(), 2, L""))},
      {"<% = MasterLanguage %>", std::to_string(s.GetLanguage())},
      {"<% = BOMTitle %>", text(t.title)},
      {"<% = CustomerLabel %>", text(t.customerLabel)},
      {"<% = CustomernameLabel %>", text(t.nameLabel)},
      {"<% = DateLabel %>", text(t.dateLabel)},
      {"<% = CustomerCompany %>", text(s.GetCompanyName())},
      {"<% = CustomerAddress %>", text(s.GetAddress())},
      {"<% = CustomerCompanyShip %>", text(s.GetCompanyNameShip())},
      {"<% = CustomerAddress2 %>", text(s.GetAddress2())},
      {"<% = CustomerTitle %>", text(s.GetCustomerTitle())},
      {"<% = CustomerFirstName %>", text(s.GetCustomerFirstName())},
      {"<% = CustomerName %>", text(s.GetCustomerName())},
      {"<% = CustomerMail %>", text(s.GetCustomerEMail())},
      {"<% = CustomerPhone %>", text(s.GetCustomerPhone())},
      {"<% = CustomerFax %>", text(s.GetCustomerFax())},
      {"<% = CustomerCountry %>", text(s.GetCustomerCountry())},
      {"<% = CustomerID %>", text(s.GetCustomerNumber())},
      // The table is ours; its texts were escaped when it was made.
      {"<% = BOM %>", ToNarrow(t.answersHtml)},
      {"<% = Date %>", text(t.date)},
      {"<% = Currency %>", text(t.currency)},
      // The page's language for the reader's programs (the number above is the program's own).
      {"<% = LanguageTag %>", OrderLanguageTag(s.GetLanguage())},
  };
}

fs::path OrderWorkingCopy() {
  const fs::path documents = ToNarrow(CVepUtilsMFC().GetMyDocumentsFolder());
  const char* home = std::getenv("HOME");
  std::error_code ec;
  const bool none = documents.empty() || (home != nullptr && home[0] == '/' && fs::equivalent(documents, home, ec));
  if (!none) return documents / "Templates";
  const fs::path data = platform::user_folder_path(platform::user_folder::data);
  return data.empty() ? fs::path() : data / kDataWorkingCopy;
}

CBOMOrderPage WriteOrderDocument(const fs::path& programTemplates, const fs::path& workingCopy,
                                 const std::vector<std::pair<std::string, std::string>>& replacements) {
  CBOMOrderPage page;
  const fs::path relative = fs::path("Order") / "Bestellung.html";
  page.path = workingCopy / relative;
  const auto refuse = [&page](std::wstring reason) {
    page.reason = std::move(reason);
    return page;
  };
  if (workingCopy.empty())
    return refuse(L"The order page is not written: no documents folder and no data folder of the user is known.");
  std::error_code ec;
  const fs::path source = programTemplates / relative;
  if (!fs::is_regular_file(source, ec))
    return refuse(L"The order page cannot be made: its template " + ToWide(source.string()) + L" is missing.");
  // Below the user's data folder the working copy is one of the files the programs keep there: never reached
  // through a linked folder, in a folder of the user's alone.
  const platform::user_file kept = platform::user_file::at(page.path);
  if (const fs::path link = kept.link_on_the_way(false); !link.empty()) {
    const platform::user_file_outcome linked(platform::user_file_outcome::linked_folder, link);
    return refuse(L"The order page " + ToWide(page.path.string()) + L" is not written: " +
                  ToWide(linked.reason(kept.kind(), page.path)) + L".");
  }
  const fs::path data = platform::user_folder_path(platform::user_folder::data);
  if (!data.empty() && workingCopy == data / kDataWorkingCopy) {
    fs::create_directories(data, ec);
    ::mkdir((data / kDataWorkingCopy.parent_path()).c_str(), 0700);
  }
  CDiskObject copier;
  if (!copier.CopyDirectories(platform::utf8_to_wide(programTemplates.string()),
                              platform::utf8_to_wide(workingCopy.string()))) {
    page.error = copier.GetErrorNumber();
    page.failed = copier.GetFailedFile();
    if (page.error == 0)
      page.reason =
          L"The order page " + ToWide(page.path.string()) + L" is not written: " + copier.GetErrorText() + L".";
    return page;
  }
  CBOMHTMLFilter filter;
  if (!filter.Load(page.path.string(), true)) {
    page.error = errno;
    return page;
  }
  for (const auto& [key, value] : replacements) filter.AddReplacement(key, value);
  filter.ApplyAll();
  errno = 0;
  if (!filter.Save(page.path.string(), true)) {
    page.error = errno;
    return page;
  }
  page.written = true;
  return page;
}
