// The customer program hand-over.
#include "configurator/output/lumo_products_interface.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/article_list.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/output/lumo_products_writer.h"
#include "configurator/output/output_kernel.h"
#include "configurator/services/vep_log_util.h"
#include "configurator/services/vep_utils.h"
#include "configurator/services/vep_utils_mfc.h"
#include "kernel/base/qn_utf.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/run_program.h"
#include "platform/temp_folder.h"
#include "platform/text_conversion.h"
#include "platform/write_failure.h"

namespace {

constexpr int kGerman = 106;
constexpr int kArticleIdAttribute = 24;

std::wstring Slashes(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'\\') c = L'/';
  }
  return path;
}

std::wstring FromKernel(const qn_wstring& text) {
  const std::unique_ptr<char[]> utf8 = qn_wide_to_utf8(text.c_str());
  return utf8 ? Utf8ToWide(utf8.get()) : std::wstring();
}

// The catalogue's output folder, or a new private folder: the program reads the file after we return,
// so the folder stays.
std::filesystem::path OutputFolder(const std::wstring& configured) {
  if (!configured.empty()) return ToNarrow(Slashes(configured));
  return platform::make_private_folder("lumo-");
}

}  // namespace

std::filesystem::path CLUMOProductsInterface::ResolveProgram(const std::wstring& configured, int& error) {
  error = ENOENT;
  if (configured.empty()) return {};
  std::filesystem::path program = ToNarrow(Slashes(configured));
  if (program.is_relative()) program = platform::program_folder() / program;
  struct stat info {};
  if (stat(program.c_str(), &info) != 0) return {};
  error = EACCES;
  if (!S_ISREG(info.st_mode) || access(program.c_str(), X_OK) != 0) return {};
  error = 0;
  return program;
}

std::wstring CLUMOProductsInterface::VariantsText(const qnQuestAnswList& list) {
  std::wstring text;
  for (int32_t i = qnHelper::FindInternalParametersQuestion(&list); i < list.size(); ++i) {
    qnQuestAnswItem item;
    if (!list.get_item(i, item)) continue;
    if (!text.empty()) text += L'|';
    text += FromKernel(item.get_question_text(true)) + L"." + FromKernel(item.get_answer_text(true));
  }
  return text;
}

bool CLUMOProductsInterface::Start(CDataContainer* container, std::wstring articleNumber, COutputKernel* kernel,
                                   std::int32_t assembly) {
  if (container == nullptr || articleNumber.empty() || kernel == nullptr || assembly < 0) return false;
  const std::wstring configured = container->GetLumoProductsPath();
  if (configured.empty()) return false;

  std::wstring articleId;
  if (CArticleList* articles = container->GetArticleList()) {
    if (CArticle* article = articles->FindByArtikelNr(articleNumber)) {
      articleId = article->GetAttributeValue(kArticleIdAttribute, 0);
    }
  }
  // From the account database, not from the environment, so the file name cannot be steered.
  const std::wstring user = CVepUtils().GetUserName();

  std::wstring variants;
  const std::int32_t clone = kernel->AssemblyClone(assembly);
  if (clone != -1) {
    kernel->SetAssemblyLanguage(kGerman, clone);
    if (const qnQuestAnswList* list = kernel->AssemblyGetQuestAnswList(clone)) variants = VariantsText(*list);
    kernel->AssemblyDestroy(clone);
  }
  if (variants.empty() || articleId.empty() || user.empty()) return false;

  const std::filesystem::path folder = OutputFolder(container->GetLumoProductsOutputPath());
  if (folder.empty()) return false;
  const std::filesystem::path file = folder / ("Lumo.Products.Parameters." + ToNarrow(user) + ".xml");
  // A file that could not be written is said with the writer's reason, in the box and on standard error: a failed write
  // may leave a copy of the file's old content, which the reason names.
  errno = 0;
  if (!CLUMOProductsWriter().Write(ToWide(file.string()), variants, articleId, user)) {
    platform::report_write_failure(container->GetApplicationTitle(), L"The parameter file", file, errno);
    return false;
  }

  int error = 0;
  const std::filesystem::path program = ResolveProgram(configured, error);
  if (!program.empty()) {
    // Started and not waited for; the run is reaped in the background, so it never stays a zombie.
    const platform::program_run run =
        platform::run_program(program.string(), {file.string()}, std::chrono::milliseconds(0));
    if (run.started) return true;
    error = ENOEXEC;
  }
  // Said on standard error as well as in the box: the program the catalogue names is part of the installation.
  const std::wstring text = L"Couldn't start \"" + configured + L"\nError Code: " + std::to_wstring(error);
  GetRootLogger()->Error(text);
  platform::show_error(L"", text);
  return false;
}
