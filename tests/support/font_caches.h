// Cairo and fontconfig, which the kernel library's pictures, drawings and data sheets use, keep their font
// caches until the process ends. Including this header lets them go at the end of the test run, so that
// the leak check sees only our own memory.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace qn_test {

class release_font_caches : public ::testing::Environment {
 public:
  void TearDown() override {
    cairo_debug_reset_static_data();
    FcFini();
  }
};

inline const auto* const font_caches = ::testing::AddGlobalTestEnvironment(new release_font_caches);

}  // namespace qn_test
