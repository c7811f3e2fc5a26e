// The drawing views' kernel calls through the kernel client on the stand-in libqnApi.so. The stand-in
// cannot open models yet, so the "assembly" is a 3D scene the test owns: its standard views are
// projected by the library into scenes kept here; every other call goes through the client as it is.
#pragma once

#include <memory>
#include <vector>

#include "configurator/kernel_client/qn_api.h"
#include "configurator/kernel_client/qn_helper.h"
#include "configurator/output/helper_output_kernel.h"
#include "kernel/scene/qn_geom_scene.h"

namespace qn_test {

class stand_in_kernel : public CHelperOutputKernel {
 public:
  explicit stand_in_kernel(std::unique_ptr<qnlab::qnGeomScene> model)
      : CHelperOutputKernel(helper_), model_(std::move(model)) {}

  bool loaded() { return helper_.GetApi() != nullptr && helper_.GetApi()->EnsureLoaded(); }

  std::intptr_t GetScenePhlStandardView2(std::int32_t, std::int32_t view, bool hiddenLines,
                                         std::int32_t flag) override {
    auto projected = std::make_unique<qnlab::qnGeomScene>();
    if (!helper_.GetApi()->qnApiTools_GetScene_PHL_StandardView2(address(projected.get()), address(model_.get()), view,
                                                                 hiddenLines, flag)) {
      return 0;
    }
    views_.push_back(std::move(projected));
    return address(views_.back().get());
  }

 private:
  static std::intptr_t address(qnlab::qnGeomScene* scene) { return reinterpret_cast<std::intptr_t>(scene); }

  // The binding's default path: libqnApi.so beside the test program.
  qnHelper helper_;
  std::unique_ptr<qnlab::qnGeomScene> model_;
  std::vector<std::unique_ptr<qnlab::qnGeomScene>> views_;
};

}  // namespace qn_test
