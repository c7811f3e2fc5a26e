// The HTML order.
#include "configurator/bom/bom_order.h"

#include <algorithm>

#include "configurator/bom/bom_filter.h"
#include "configurator/services/disk_object.h"
#include "configurator/services/vep_settings.h"
#include "configurator/services/vep_string_util.h"
#include "platform/text_conversion.h"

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
  };
}

std::filesystem::path WriteOrderDocument(const std::filesystem::path& programTemplates,
                                         const std::filesystem::path& workingCopy,
                                         const std::vector<std::pair<std::string, std::string>>& replacements) {
  if (!CDiskObject().CopyDirectories(programTemplates.wstring(), workingCopy.wstring())) return {};
  const std::filesystem::path path = workingCopy / "Order" / "Bestellung.html";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  CBOMHTMLFilter filter;
  if (!filter.Load(path.string(), true)) return {};
  for (const auto& [key, value] : replacements) filter.AddReplacement(key, value);
  filter.ApplyAll();
  if (!filter.Save(path.string(), true)) return {};
  return path;
}
