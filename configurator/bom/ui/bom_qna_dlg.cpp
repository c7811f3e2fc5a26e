// The order request dialog.
#include "configurator/bom/ui/bom_qna_dlg.h"

#include <wx/sizer.h>

#include <fstream>
#include <iterator>

#include "configurator/bom/bom_order.h"
#include "configurator/bom/ui/bom_ui_texts.h"
#include "configurator/catalogue/container/data_container.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/services/vep_settings.h"
#include "configurator/services/vep_utils_mfc.h"
#include "configurator/views/view_host.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/message_box.h"
#include "platform/path_lookup.h"
#include "platform/program_path.h"
#include "platform/text_codec.h"
#include "platform/text_conversion.h"
#include "platform/write_failure.h"

CBOMQnADlg::CBOMQnADlg(wxWindow* parent, CVepViewHost* host)
    : wxDialog(parent, wxID_ANY, "Bestellung", wxDefaultPosition, wxSize(640, 560), wxCAPTION | wxRESIZE_BORDER),
      Host(host) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  Preview.Create(this, IdPreview, wxDefaultPosition, wxSize(612, 256));
  sizer->Add(&Preview, 3, wxEXPAND | wxALL, 8);
  List = new wxListCtrl(this, IdList, wxDefaultPosition, wxSize(612, 160), wxLC_REPORT | wxLC_NO_HEADER);
  sizer->Add(List, 2, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, IdFax, "Fax"), 0, wxALL, 6);
  buttons->Add(new wxButton(this, IdEMail, "EMail"), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 6);
  sizer->Add(buttons, 0, wxALIGN_CENTER);
  SetSizerAndFit(sizer);
  // Escape closes the window; the mail goes out only from its button.
  SetEscapeId(wxID_OK);
  Bind(wxEVT_BUTTON, &CBOMQnADlg::OnEMail, this, IdEMail);
  Bind(wxEVT_BUTTON, &CBOMQnADlg::OnFax, this, IdFax);
  const auto templates = platform::find_path_ignoring_case(platform::program_folder(), "Templates");
  ProgramTemplates = templates ? *templates : platform::program_folder() / "Templates";
  WorkingCopy = OrderWorkingCopy();
}

void CBOMQnADlg::SetGUIHelper(CGUIHelper* helper) {
  GUIHelper = helper;
  Settings = helper != nullptr ? helper->GetSettings() : nullptr;
}

bool CBOMQnADlg::TransferDataToWindow() {
  SetBomDialogIcon(this, IconId);
  Document = Host != nullptr && Host->GetMainFrame() != nullptr ? Host->GetMainFrame()->GetActiveDocument() : nullptr;
  if (Document != nullptr) {
    const bool noBackgroundMenu = false;
    Preview.SetMenuFlagA(&noBackgroundMenu);
    if (Preview.CreatePreview(Host->GetQnHelper())) Preview.SetScene(Document->GetScene(), Document->GetAssembly());
  }
  if (GUIHelper != nullptr) {
    Title = GUIHelper->GetText(L"Text_Ordering");
    CustomerLabel = GUIHelper->GetText(L"Text_CompanyNameOrder");
    NameLabel = GUIHelper->GetText(L"Text_CustomerName");
    DateLabel = GUIHelper->GetText(L"Text_Datum");
    SetTitle(Title);
    FindWindow(IdFax)->SetLabel(BomUiText(GUIHelper, L"Text_CustomerFax"));
    FindWindow(IdEMail)->SetLabel(BomUiText(GUIHelper, L"Text_CustomerEMail"));
    FindWindow(wxID_OK)->SetLabel(BomUiText(GUIHelper, L"Text_OK"));
  }
  FindWindow(IdEMail)->Enable(Settings != nullptr && !Settings->GetCustomerEMail().empty());
  FillAnswerList();
  return true;
}

std::vector<std::pair<std::wstring, std::wstring>> CBOMQnADlg::ShownQuestions(bool* any) const {
  *any = false;
  if (Document == nullptr) return {};
  std::vector<CBOMOrderQuestion> questions;
  for (int i = 0; i < Document->GetQuestionCount(); ++i) {
    qnQuestAnswItem item;
    CBOMOrderQuestion question;
    question.readable = Document->GetQuestion(i, item);
    if (question.readable) {
      question.question = platform::utf16_to_wide(item.get_question_text(true).c_str());
      question.answer = platform::utf16_to_wide(item.get_answer_text(true).c_str());
    }
    questions.push_back(question);
  }
  *any = !questions.empty();
  return ShownOrderQuestions(questions, Document->IsInternalParametersOn());
}

void CBOMQnADlg::FillAnswerList() {
  List->ClearAll();
  bool any = false;
  const auto shown = ShownQuestions(&any);
  if (Document == nullptr) return;
  const int half = List->GetClientSize().x / 2;
  List->AppendColumn(wxEmptyString, wxLIST_FORMAT_LEFT, half);
  List->AppendColumn(wxEmptyString, wxLIST_FORMAT_LEFT, half);
  for (const auto& [question, answer] : shown) {
    const long row = List->InsertItem(List->GetItemCount(), question);
    List->SetItem(row, 1, answer);
  }
}

std::wstring CBOMQnADlg::GetAnswersText(bool) const {
  bool any = false;
  const auto shown = ShownQuestions(&any);
  return OrderAnswersHtml(shown, any);
}

std::wstring CBOMQnADlg::WriteOrderFile() {
  if (GUIHelper == nullptr || Settings == nullptr) return {};
  CBOMOrderTexts texts;
  texts.title = Title;
  texts.customerLabel = CustomerLabel;
  texts.nameLabel = NameLabel;
  texts.dateLabel = DateLabel;
  texts.answersHtml = GetAnswersText(true);
  texts.date = GUIHelper->GetCurrentDateText();
  CDataContainer* container = GUIHelper->GetDataContainer();
  if (GUIHelper->GetShowPrices() && container != nullptr) texts.currency = container->GetGUIConfig()->GetCurrency();
  const CBOMOrderPage page = WriteOrderDocument(ProgramTemplates, WorkingCopy, OrderReplacements(*Settings, texts));
  if (page.written) return platform::utf8_to_wide(page.path.string());
  // Neither the mail nor the page's program gets a page that was not written; the user learns why.
  if (page.reason.empty())
    platform::report_write_failure(Caption(), L"The order page", page.path, page.error, page.failed);
  else
    platform::show_error(Caption(), page.reason);
  return {};
}

std::wstring CBOMQnADlg::Caption() const {
  return GUIHelper != nullptr ? GUIHelper->GetApplicationTitle() : std::wstring();
}

void CBOMQnADlg::OnEMail(wxCommandEvent&) {
  if (Settings == nullptr || Settings->GetCustomerEMail().empty()) return;
  const std::wstring path = WriteOrderFile();
  if (path.empty()) return;
  std::ifstream in(ToNarrow(path), std::ios::binary);
  if (!in) return;
  const std::wstring body =
      Utf8ToWide(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  std::wstring configuration = path.substr(0, path.size() - 4) + L"vco";
  if (Document == nullptr || !Document->SaveConfigurationTo(configuration)) return;
  CDataContainer* container = GUIHelper->GetDataContainer();
  const std::wstring recipient = container != nullptr ? container->GetDefaultEmail() : std::wstring();
  CVepUtilsMFC().SendMail(recipient, Title, body, configuration, true, false);
}

void CBOMQnADlg::OnFax(wxCommandEvent&) {
  const std::wstring path = WriteOrderFile();
  // The page is written; when no program shows it the user learns where it lies and why.
  if (!path.empty()) CVepUtils().ShowWrittenFile(path, Caption());
}
