// What the article list's window tests share: a data folder of the test's own holding the demo catalogue
// laid out beside the programs, with articles and texts patched in before it is loaded, and a main
// window that records what the views ask of it.
#pragma once

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/document/document_host.h"
#include "configurator/document/vep_viewer_doc.h"
#include "configurator/gui_helper/gui_helper.h"
#include "configurator/views/view_host.h"
#include "kernel/scene/qn_quest_answ_item.h"
#include "platform/text_codec.h"
#include "qn_test_paths.h"

namespace qn_test {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Inserts text before the first occurrence of anchor in the file.
inline void InsertBefore(const fs::path& path, const std::string& anchor, const std::string& text) {
  std::string content = ReadText(path);
  const std::size_t at = content.find(anchor);
  ASSERT_NE(at, std::string::npos) << anchor;
  content.insert(at, text);
  WriteText(path, content);
}

inline void Replace(const fs::path& path, const std::string& from, const std::string& to) {
  std::string content = ReadText(path);
  const std::size_t at = content.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  content.replace(at, from.size(), to);
  WriteText(path, content);
}

// The demo catalogue beside the programs, copied (XML, pictures, models) into data.
inline void CopyDemoCatalogue(const fs::path& data) {
  fs::create_directories(data);
  for (const char* folder : {"XML", "Previews", "CAD"})
    fs::copy(fs::path(QN_BINARY_DIR) / "bin" / folder, data / folder, fs::copy_options::recursive);
}

// The same, with the flange's face pictures also as the "_qnb.png" previews that let a choice show them.
inline void CopyFlangeCatalogue(const fs::path& data) {
  CopyDemoCatalogue(data);
  for (const char* face : {"flange_rf", "flange_ff"}) {
    fs::copy_file(data / "CAD" / "pictures" / (std::string(face) + ".png"),
                  data / "CAD" / "pictures" / (std::string(face) + "_qnb.png"));
  }
}

// Loads that catalogue as the flange's configuration tests need it: English, choices shown with pictures.
inline void LoadFlangeCatalogue(CGUIHelper& helper) {
  ASSERT_TRUE(helper.LoadCatalogue());
  helper.SetLanguage(100);
  helper.GetDataContainer()->SetConfigViewFlag(true);
}

// The answer of the document's question with that caption; "?" when there is none.
inline std::wstring AnswerOf(CVepViewer_Doc& document, const std::wstring& question) {
  qnQuestAnswItem item;
  for (int index = 0; document.GetQuestion(index, item); ++index) {
    if (platform::utf16_to_wide(item.get_question_text(true).c_str()) == question)
      return platform::utf16_to_wide(item.get_answer_text(true).c_str());
  }
  return L"?";
}

// An article element with plain attributes "type=value@unit" and an English description.
inline std::string ArticleXml(const std::string& number, const std::string& ean, bool active, const std::string& status,
                              const std::string& description,
                              std::initializer_list<std::pair<int, std::string>> attributes) {
  std::string xml = "  <artikel artikelnr=\"" + number + "\" ean=\"" + ean + "\" aktiv=\"" + (active ? "1" : "0") +
                    "\" mengeeinheit=\"1\" berechnungsart=\"0\" eid=\"1\" status=\"" + status +
                    "\" datum=\"2026-01-15\">\n";
  for (const auto& [type, value] : attributes) {
    std::string wert = value;
    std::string unit = "0";
    if (const std::size_t at = value.find('@'); at != std::string::npos) {
      wert = value.substr(0, at);
      unit = value.substr(at + 1);
    }
    xml += "    <artikelattribute artikelnr=\"" + number + "\" typid=\"" + std::to_string(type) + "\" wert=\"" + wert +
           "\" einheit=\"" + unit + "\"/>\n";
  }
  xml += "    <artikelsprachattribute artikelnr=\"" + number + "\" spracheid=\"100\" typid=\"3\" wert=\"" +
         description + "\" einheit=\"0\"/>\n  </artikel>\n";
  return xml;
}

// The main window as the article list and its dialogs reach it, recording every call.
class RecordingMainFrame : public wxFrame, public CVepDocumentFrame, public CVepViewFrame {
 public:
  RecordingMainFrame() : wxFrame(nullptr, wxID_ANY, "articles", wxDefaultPosition, wxSize(900, 600)) {}
  void RefreshPreviews() override { calls += "RefreshPreviews;"; }
  void ShowArticleList(bool show) override { calls += show ? "ShowArticleList1;" : "ShowArticleList0;"; }
  void SelectProductgroup(int id, int) override { calls += "SelectProductgroup" + std::to_string(id) + ";"; }
  void RefreshConfigView(int) override { calls += "RefreshConfigView;"; }
  void SelectArticle(const std::wstring& number, int) override {
    calls += "SelectArticle(" + platform::wide_to_utf8(number) + ");";
  }
  void ShowArticleInfo(const std::wstring& number) override {
    calls += "ShowArticleInfo(" + platform::wide_to_utf8(number) + ");";
  }
  std::string calls;
};

}  // namespace qn_test
