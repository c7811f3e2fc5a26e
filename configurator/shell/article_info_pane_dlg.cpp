#include "configurator/shell/article_info_pane_dlg.h"

#include <algorithm>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/catalogue/records/base_unit.h"
#include "configurator/catalogue/records/base_unit_list.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/vep_string_util.h"

namespace {

// Two decimals with a point, whatever the locale.
std::wstring FixedTwo(double value) {
  std::wostringstream text;
  text.imbue(std::locale::classic());
  text.setf(std::ios::fixed);
  text.precision(2);
  text << value;
  return text.str();
}

std::wstring Label(const std::wstring& text) { return text + L":"; }

}  // namespace

CArticleInfoPaneDlg::CArticleInfoPaneDlg(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition,
              parent ? parent->ConvertDialogToPixels(wxSize(300, 250)) : wxSize(450, 400)) {
  m_list = new wxListCtrl(this, IdList, wxPoint(0, 0), GetClientSize(), wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
  Bind(wxEVT_SIZE, &CArticleInfoPaneDlg::OnSize, this);
}

void CArticleInfoPaneDlg::Clear() {
  m_layout.clear();
  m_list->DeleteAllItems();
}

void CArticleInfoPaneDlg::OnSize(wxSizeEvent& event) {
  const wxSize size = event.GetSize();
  m_list->SetSize(0, 0, size.x, size.y);
  FitColumns();
  event.Skip();
}

// Labels are short and values long: shares of the width cut the labels of a narrow pane ("Article n...").
// The label column is as wide as the list measures its labels, as long as the values keep some room; the
// values take the rest and are cut first.
void CArticleInfoPaneDlg::FitColumns() {
  if (m_list->GetColumnCount() < 2) return;
  const int width = std::max(0, m_list->GetClientSize().x);
  m_list->SetColumnWidth(0, wxLIST_AUTOSIZE);
  const int labels = m_list->GetColumnWidth(0);
  m_list->SetColumnWidth(1, wxLIST_AUTOSIZE);
  const int values = m_list->GetColumnWidth(1);
  const int labelWidth = std::max(0, std::min(labels, width - std::min(values, kNarrowestColumn)));
  m_list->SetColumnWidth(0, labelWidth);
  m_list->SetColumnWidth(1, std::max(0, width - labelWidth));
}

void CArticleInfoPaneDlg::ShowArticle() {
  m_list->DeleteAllItems();
  CDataContainer* container = m_guiHelper ? m_guiHelper->GetDataContainer() : nullptr;
  if (!container || m_articleNumber.empty() || !container->GetArticleList()) return;
  CArticle* article = container->GetArticleList()->FindByArtikelNr(m_articleNumber);
  if (!article) return;
  // Two columns, made on the first rebuild and fitted to the rows once they are in.
  if (m_list->GetColumnCount() == 0) {
    m_list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT);
    m_list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT);
  }
  article->SetLanguage(m_guiHelper->GetLanguage());
  const bool showPrices = m_guiHelper->GetShowPrices();
  const std::wstring onDemand = m_guiHelper->GetText(L"Text_OnDemand");

  long row = m_list->InsertItem(0, Label(m_guiHelper->GetText(L"Text_Artikelnummer")));
  m_list->SetItem(row, 1, m_articleNumber);
  for (const CArticleLayoutEntry& entry : m_layout) {
    const int type = entry.GetTypId();
    std::wstring value = article->GetAttributeValue(type, 0);
    if (value.empty()) continue;
    const bool price = type == TypePrice || type == TypePriceOf;
    if (price && !showPrices) continue;
    if (type == TypePrice) value = FixedTwo(CVepStringUtil::WStringToDouble(value));
    if (type == TypePriceOf) {
      // The number of another article whose price is shown; an article the list does not know has no
      // price either, so its number is never shown as one.
      CArticle* other = container->GetArticleList()->FindByArtikelNr(value);
      value = other ? other->GetAttributeValue(TypePrice, 0) : std::wstring();
      value = value.empty() ? onDemand : FixedTwo(CVepStringUtil::WStringToDouble(value));
    }
    std::wstring suffix;
    CBaseUnit unit;
    CBaseUnitList* units = container->GetBaseUnitList();
    if (units && units->GetByEid(article->GetAttributeUnit(type, 0), &unit)) {
      if (!price)
        suffix = m_guiHelper->GetText(unit.GetEText());
      else if (!wxString(value).IsSameAs(wxString(onDemand), false))
        suffix = container->GetCurrency() + m_guiHelper->GetText(unit.GetEText());
    }
    const std::wstring label = entry.GetIsLiteral() ? entry.GetRessourcenId() : container->GetBaseTypeText(type);
    row = m_list->InsertItem(row + 1, Label(label), 0);
    m_list->SetItem(row, 1, suffix.empty() ? value : value + L" " + suffix);
  }
  FitColumns();
}
