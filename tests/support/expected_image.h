#pragma once
// Pictures compared with expected images stored in the source tree
// (tests/images/<name>.png, small and committed).
//
// Regenerate them by running the tests that compare them with
// OVN_UPDATE_IMAGES=1 in the environment, for example
//   OVN_UPDATE_IMAGES=1 build/default/tests/engine/render/ovn_render_tests --gtest_filter='*Image*'
// which rewrites every stored image those tests compare (review the new
// files before committing them).

#include <gtest/gtest.h>

#include <string>

#include "platform/window/png.h"

namespace platform::d3d11 {
class Resource;
}

namespace ovn::test {

// The 8-bit BGRA or BGRX 2D texture of resource as RGBA (a BGRX texture's
// alpha reads 255); an empty picture for any other resource.
platform::window::Picture pictureOfTexture(platform::d3d11::Resource* resource);

// Success when every channel of every pixel of actual is within tolerance
// of the stored image of name (and the sizes agree). On failure the message
// names the picture written ($TMPDIR or /tmp: ovn-image-<name>-actual.png)
// and a difference image (ovn-image-<name>-diff.png: the difference per
// channel, magnified, over black).
::testing::AssertionResult matchesExpectedImage(const std::string& name, const platform::window::Picture& actual,
                                                int tolerance = 1);

// The share of the picture's pixels whose colour differs from its most
// common one (its background) by more than a few steps in a channel: a
// screen with text and panels on it scores well above 0.02, one colour 0.
double offBackgroundShare(const platform::window::Picture& picture);

}  // namespace ovn::test
