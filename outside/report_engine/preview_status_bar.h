// The status bar of the engine's preview window: refreshes stay within the bar (see
// platform/clipped_status_bar.h), since the preview frame is made and closed at sizes below its borders.
#pragma once

#include "platform/clipped_status_bar.h"

namespace report_engine {

using PreviewStatusBar = platform::clipped_status_bar;

}  // namespace report_engine
