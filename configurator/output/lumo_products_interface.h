// Hands the configured article to the customer's calculation program: writes the parameter file (article
// id, the questions after the internal parameters with their answers in German, user and time) and starts
// the program with its path, without waiting for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class CDataContainer;
class COutputKernel;
class qnQuestAnswList;

class CLUMOProductsInterface {
 public:
  virtual ~CLUMOProductsInterface() = default;

  // True when the program was started. Quietly false when an input is missing, the catalogue names no
  // program, or there is nothing to hand over (no article id, no question after the internal
  // parameters); a parameter file that cannot be written is shown with the writer's reason ("The parameter
  // file <path> could not be written: <reason>") and no program is started; a program that cannot be started
  // is shown as "Couldn't start" with its error code.
  bool Start(CDataContainer* container, std::wstring articleNumber, COutputKernel* kernel, std::int32_t assembly);

  // The program the catalogue names: a name without a folder, or a relative path, lies below the
  // program folder; an absolute path is taken as it is. Either way it must be an executable regular
  // file. "\" separates folders as "/" does. Empty when it is none; error receives the reason.
  static std::filesystem::path ResolveProgram(const std::wstring& configured, int& error);
  // The questions from the one after "internalparameters" (any case) to the last: translated text, ".",
  // displayed answer, joined by "|".
  static std::wstring VariantsText(const qnQuestAnswList& list);
};
