// The edition's document on the demo catalogue laid out beside the programs, its models run by our
// kernel library found there; the views and the user are the recording stand-ins, the user's settings
// stay in the test's own folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/container/dummy_artikel_list.h"
#include "configurator/catalogue/records/productgroup_list.h"
#include "configurator/document/quantrel_viewer_oru_doc.h"
#include "kernel/base/qn_folders.h"
#include "platform/program_path.h"
#include "support/font_caches.h"
#include "support/scoped_env.h"
#include "support/scoped_tmpdir.h"
#include "tests/configurator/document/document_fixture.h"

namespace qn_test {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The application with the article cache the bill looks its entries up in, as the program fills it.
class demo_app : public test_app {
 public:
  using test_app::test_app;
  CArtikelList* GetArticleCache() override { return &cache; }
  CDummyArtikelList cache;
};

class demo_document : public ::testing::Test {
 protected:
  // The kernel keeps its temporary folder for the process; each test has a folder of its own.
  void SetUp() override {
    qn_forget_tmp_folder();
    ASSERT_TRUE(app.helper.LoadCatalogue());
    app.helper.SetLanguage(100);
    app.cache.Fill(app.helper.GetDataContainer()->GetArticleList());
    Open();
  }
  void TearDown() override { qn_forget_tmp_folder(); }

  // A new document in place of the old one, with the two views.
  void Open() {
    doc.reset();
    doc = std::make_unique<CQuantrelViewer_ORUDoc>(app);
    ASSERT_GT(doc->GetAssembly(), 0) << "no kernel library beside the program";
    doc->OnNewDocument();
    doc->AddView(&config);
    doc->AddView(&article);
    config.updates.clear();
  }

  CProductgroup* Group(int id) { return app.helper.GetDataContainer()->GetProductgroupList()->FindByPgId(id); }
  // The position of the question with that plain text; -1 when the list has none.
  int Question(const char16_t* name) const {
    for (int index = 0; index < doc->GetQuestionCount(); ++index) {
      qnQuestAnswItem item;
      if (doc->GetQuestion(index, item) && std::u16string(item.get_question_text(false).c_str()) == name) return index;
    }
    return -1;
  }
  std::wstring Path(const char* name) const { return (tmp.path() / name).wstring(); }

  qn_test::scoped_env env{"XDG_CONFIG_HOME"};
  qn_test::scoped_tmpdir tmp;
  // The user's settings, which the language choice saves, stay in the test's folder.
  const int configHome = setenv("XDG_CONFIG_HOME", (tmp.path() / "config").c_str(), 1);
  demo_app app{platform::program_folder(), nullptr};
  std::unique_ptr<CVepViewer_Doc> doc;
  qn_test::recording_view config{CVepDocumentView::ConfigView};
  qn_test::recording_view article{CVepDocumentView::ArticleView};
};

}  // namespace qn_test
