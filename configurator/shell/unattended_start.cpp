#include "configurator/shell/unattended_start.h"

#include <FreeImage.h>

#include <cstdlib>
#include <ostream>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/container/dummy_artikel_list.h"
#include "configurator/document/document_host.h"
#include "configurator/document/quantrel_viewer_oru_doc.h"
#include "configurator/gui_helper/qn_gui_helper.h"
#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/output/gui_start_options_parser.h"
#include "configurator/output/qn_batch_gen_facade.h"
#include "configurator/request/gui_external_start.h"
#include "configurator/services/command_line_options_parser.h"
#include "configurator/services/vep_settings.h"
#include "configurator/services/vep_string_util.h"
#include "platform/program_components.h"
#include "platform/program_path.h"
#include "platform/text_conversion.h"

namespace {

// The value of the first argument element that starts with the option, read through the command-line
// parser; a value with blanks is quoted for it, since the element is already the whole value.
std::wstring OptionValue(const std::vector<std::wstring>& arguments, const std::wstring& option,
                         const std::wstring& name) {
  for (const std::wstring& argument : arguments) {
    if (CVepStringUtil::ToLowerW(argument.substr(0, option.size())) != option) continue;
    std::wstring value = argument.substr(option.size());
    if (!value.empty() && value.front() != L'"' && value.find(L' ') != std::wstring::npos) value = L'"' + value + L'"';
    CCommandLineOptionsParser parser;
    parser.Parse(option + value, true);
    return parser.GetValue(name);
  }
  return {};
}

class FreeImageScope {
 public:
  FreeImageScope() { FreeImage_Initialise(FALSE); }
  ~FreeImageScope() { FreeImage_DeInitialise(); }
  FreeImageScope(const FreeImageScope&) = delete;
  FreeImageScope& operator=(const FreeImageScope&) = delete;
};

// The application as the document sees it, without windows: no main window, no user to ask, and the
// batch run on the helper's start request.
class UnattendedApp : public CVepDocumentApp {
 public:
  UnattendedApp(qnGUIHelper& guiHelper, qnHelper& kernelClient, CDummyArtikelList& articleCache,
                std::wstring startOptions)
      : GuiHelper(guiHelper), KernelClient(kernelClient), ArticleCache(articleCache), StartOptions(startOptions) {}
  CGUIHelper* GetGUIHelper() override { return &GuiHelper; }
  qnHelper* GetQnHelper() override { return &KernelClient; }
  std::wstring GetStartOptionsFile() override { return StartOptions; }
  CArtikelList* GetArticleCache() override { return &ArticleCache; }
  void RunBatchGeneration() override {
    qnBatchGenFacade facade;
    facade.SetGUIHelper(&GuiHelper);
    facade.Perform(GuiHelper.GetExternalStart());
  }

 private:
  qnGUIHelper& GuiHelper;
  qnHelper& KernelClient;
  CDummyArtikelList& ArticleCache;
  std::wstring StartOptions;
};

}  // namespace

void CUnattendedStart::ExtendSearchPath() {
  const std::string folder = (platform::program_folder() / "LL").string();
  const char* previous = std::getenv("PATH");
  const std::string path = previous != nullptr && *previous != 0 ? folder + ":" + previous : folder;
  setenv("PATH", path.c_str(), 1);
}

std::wstring CUnattendedStart::FindStartOptionsFile(const std::vector<std::wstring>& arguments) {
  return OptionValue(arguments, L"-f=", L"configFile");
}

void CUnattendedStart::Report(CGUIExternalStart& request, std::ostream& out) {
  BatchGenEntryList& jobs = request.GetTarvikJobs();
  for (int index = 0; index < jobs.size(); ++index) {
    BatchGenEntry* job = jobs.GetAt(index);
    const CVepParameter* target = job->FindParam(L"TARGETFILE");
    out << (job->GetResult() ? "written: " : "failed:  ") << ToNarrow(target != nullptr ? target->GetValue() : L"")
        << " (" << ToNarrow(job->GetDriver()) << ")\n";
  }
  ReportParameterError(request, out);
}

void CUnattendedStart::ReportParameterError(CGUIExternalStart& request, std::ostream& out) {
  // A failed job raises the flag without a text of its own: its line above says it already.
  if (request.HasParamErrors() && !request.GetParamErrorText().empty())
    out << "parameter error: " << ToNarrow(request.GetParamErrorText()) << "\n";
}

int CUnattendedStart::Run(const std::vector<std::wstring>& arguments, std::ostream& out, std::ostream& err,
                          const std::filesystem::path& dataFolder) {
  // The members in the windowed application's order, destroyed in reverse: the kernel client before the
  // GUI helper, which frees the catalogue and the settings.
  qnGUIHelper guiHelper(true, dataFolder);
  qnHelper kernelClient;
  guiHelper.SetStartOptionsReader(CGUIStartOptionsParser::ReadInto);

  ExtendSearchPath();
  FreeImageScope freeImage;
  const std::wstring settingsFile = CVepSettingsXTP::GetDefaultFileName();

  qnlab::qnApi* api = kernelClient.EnsureApi();
  if (!api->EnsureLoaded()) {
    err << "ORU_CAD: "
        << ToNarrow(platform::missing_component_text(platform::components::kernel_library, ToNarrow(api->GetDllPath()),
                                                     api->GetLoadError()))
        << "\n";
    return EXIT_NO_KERNEL;
  }
  api->qnApiExports_SetHideInternalFormats(true);

  if (!guiHelper.LoadDataContainer()) {
    err << "ORU_CAD: the catalogue cannot be opened\n";
    return EXIT_START_FAILED;
  }
  if (auto* settings = dynamic_cast<CVepSettingsXTP*>(guiHelper.GetSettings())) settings->SetFileName(settingsFile);
  if (guiHelper.IsInMemoryCatalogue() && !guiHelper.LoadCommonXml()) {
    err << "ORU_CAD: the general catalogue file cannot be read: " << guiHelper.GetCatalogueError() << "\n";
    return EXIT_START_FAILED;
  }
  CDataContainer* container = guiHelper.GetDataContainer();
  container->SetConfigViewFlag(true);

  const std::wstring startFile = FindStartOptionsFile(arguments);
  if (guiHelper.IsInMemoryCatalogue()) {
    if (!guiHelper.LoadProductgroupsXml() || !guiHelper.LoadArticlesXml()) {
      err << "ORU_CAD: the catalogue files cannot be read: " << guiHelper.GetCatalogueError() << "\n";
      return EXIT_START_FAILED;
    }
    container->SetMasterLanguage(guiHelper.GetLanguage());
  }
  CDummyArtikelList articleCache;
  if (guiHelper.HasBomMode()) articleCache.Fill(container->GetArticleList());

  if (startFile.empty()) {
    err << "ORU_CAD: no start-options file given (-f=<file>)\n";
    return EXIT_NO_START_FILE;
  }
  // The document reads the file and applies its request while it is made; "create" is the batch run.
  UnattendedApp app(guiHelper, kernelClient, articleCache, startFile);
  CQuantrelViewer_ORUDoc document(app);
  document.OnNewDocument();
  const bool read = guiHelper.HasStartOptions();
  CGUIExternalStart* request = guiHelper.GetExternalStart();
  if (!read) err << "ORU_CAD: the start-options file cannot be read: " << guiHelper.GetStartOptionsError() << "\n";
  if (request->GetAction() != CGUIExternalStart::ACTION_CREATE) {
    // What the windows would show once started: the parameter error of an article start.
    if (request->GetStartType() == CGUIExternalStart::SM_ARTNR) ReportParameterError(*request, out);
    if (read) err << "ORU_CAD: the start request asks for no \"create\"; without windows nothing else runs\n";
    return read ? EXIT_NOT_CREATE : EXIT_NO_START_FILE;
  }
  Report(*request, out);
  if (!read) return EXIT_NO_START_FILE;
  return request->HasParamErrors() ? EXIT_RUN_FAILED : EXIT_DONE;
}
