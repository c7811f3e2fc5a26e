// The edition's GUI helper: its settings live in the per-user settings XML file and its start request
// comes with a multi-model assembler.
#pragma once

#include <filesystem>

#include "configurator/gui_helper/gui_helper.h"

class qnGUIHelper : public CGUIHelper {
 public:
  // The application passes true: the settings are the XML file's.
  explicit qnGUIHelper(bool useXmlSettings, std::filesystem::path dataFolder = {});
  ~qnGUIHelper() override;

  CVepSettings* CreateSettings() override;
  CGUIExternalStart* CreateExternalStart() override;

 private:
  bool UseXmlSettings = false;
};
