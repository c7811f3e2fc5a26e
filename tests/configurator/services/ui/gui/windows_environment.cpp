// One wx application for the services' window tests, with a private profile for the progress window.
#include <wx/config.h>
#include <wx/fileconf.h>

#include "support/scoped_tmpdir.h"
#include "support/wx_gui.h"

namespace {

class ServicesWindows : public qn_test::wx_environment {
 public:
  void SetUp() override {
    qn_test::wx_environment::SetUp();
    wxConfigBase::Set(new wxFileConfig(wxString(), wxString(), (tmp_.path() / "profile.ini").string()));
  }
  void TearDown() override {
    delete wxConfigBase::Set(nullptr);
    qn_test::wx_environment::TearDown();
  }

 private:
  qn_test::scoped_tmpdir tmp_;
};

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ServicesWindows);

}  // namespace
