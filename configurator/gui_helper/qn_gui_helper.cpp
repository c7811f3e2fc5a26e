/*
 * Supplies an edition's own settings and start request by overriding the two factories of
 * CGUIHelper, which owns the results; UseXmlSettings decides between CVepSettingsXTP and the base
 * class's settings.
 */
#include "configurator/gui_helper/qn_gui_helper.h"

#include <memory>

#include "configurator/request/qn_gui_external_start.h"
#include "configurator/services/vep_settings.h"

qnGUIHelper::qnGUIHelper(bool useXmlSettings, std::filesystem::path dataFolder)
    : CGUIHelper(std::move(dataFolder)), UseXmlSettings(useXmlSettings) {}

qnGUIHelper::~qnGUIHelper() = default;

CVepSettings* qnGUIHelper::CreateSettings() {
  if (!UseXmlSettings) return CGUIHelper::CreateSettings();
  return AdoptSettings(std::make_unique<CVepSettingsXTP>());
}

CGUIExternalStart* qnGUIHelper::CreateExternalStart() {
  return AdoptExternalStart(std::make_unique<qnGUIExternalStart>(nullptr));
}
