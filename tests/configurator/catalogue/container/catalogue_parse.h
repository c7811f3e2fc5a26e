// Runs one catalogue reader over an XML text or file into an in-memory container, for the reader tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "configurator/catalogue/container/data_container.h"
#include "configurator/services/kernel_parsers.h"
#include "qn_test_paths.h"
#include "support/scoped_tmpdir.h"

namespace catalogue_test {

inline const std::filesystem::path kData = std::filesystem::path(QN_TEST_DATA_DIR) / "catalogue_load";

template <typename Handler>
bool ParseFile(const std::filesystem::path& file, CDataContainer& container, int languageFilter = -1) {
  Handler handler;
  handler.SetDataContainer(&container);
  handler.SetLanguageFilter(languageFilter);
  return CKernelParsers::ParseWith(file.string(), handler);
}

template <typename Handler>
bool ParseText(const std::string& xml, CDataContainer& container, int languageFilter = -1) {
  qn_test::scoped_tmpdir folder;
  const std::filesystem::path file = folder.path() / "catalogue.xml";
  std::ofstream(file) << xml;
  return ParseFile<Handler>(file, container, languageFilter);
}

}  // namespace catalogue_test
