/*
 * Follows lens flares from loading through fading to the copy the render side reads. settle runs
 * the loader until nothing is active, the next update marks a flare ready, and later updates move
 * its fade by the answer of the occlusion hook. publish then brings renderFlares in line with the
 * live flares, so a change to the live set shows there only after another publish.
 */
#include "engine/render/light/lens_flare_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/resource/texture.h"
#include "platform/file/file.h"
#include "tests/engine/render/device/render_device_fixture.h"
#include "tests/support/dds_writer.h"

namespace ovn {
namespace {

namespace m = math;

const m::Vector4 kFlareWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Flares over a started device and the loader over memory files (passes on
// the test's thread); the occlusion answer is the test's.
class LensFlareTest : public RenderDeviceTest {
protected:
  // Static so that the hook's lambda can read it without a capture. It outlives each test, so
  // SetUp resets it.
  static bool hidden;

  void SetUp() override {
    RenderDeviceTest::SetUp();
    ErrorMessage::create();
    Loader::create();
    loader_ = Loader::getInstance();
    ASSERT_NE(loader_, nullptr);
    hidden = false;
    LensFlareManager::hooks.isPointOccluded = [](platform::d3d11::ShaderResourceView*, const m::Vector4&, bool,
                                                 std::int32_t) { return hidden; };
    const std::vector<std::uint8_t> dds = test::makeDds2D(4, 4, 1, 87).bytes();
    platform::file::addMemoryFile("flare/a.dds", dds.data(), dds.size());
  }
  void TearDown() override {
    // The publish after the clear empties the render copy too, so neither set refers to a texture
    // when the loader is destroyed.
    flares_.clearFlares();
    flares_.publish();
    LensFlareManager::hooks.isPointOccluded = nullptr;
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    RenderDeviceTest::TearDown();
  }
  void settle() {
    // The pass limit ends the loop if a load never finishes; the test's own checks then fail
    // instead of hanging.
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }
  float fade(std::int32_t id) const { return flares_.flares().at(id).fade_.current(); }

  Loader* loader_ = nullptr;
  LensFlareManager flares_;
};
bool LensFlareTest::hidden = false;

TEST_F(LensFlareTest, AbsentIdsChangeNothing) {
  flares_.setFlareEnabled(3, false);
  flares_.setFlarePosition(3, kFlareWhite);
  flares_.removeFlare(3);
  // The setters above must not create an entry: had setFlarePosition done so, the position read
  // below would have w 1 from kFlareWhite and not 0.
  EXPECT_FALSE(flares_.isFlareEnabled(3));
  EXPECT_EQ(flares_.getFlareColor(3).x, 0.0f);
  EXPECT_EQ(flares_.getFlarePosition(3).w, 0.0f);
}

TEST_F(LensFlareTest, AFlareBecomesReadyWithItsTexturesThenFadesByVisibility) {
  const std::int32_t id = flares_.addFlare("flare/a.dds", nullptr, kFlareWhite, kFlareWhite, 1.0f, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(id, 1);
  // Ids count up from 1. This flare has no textures and a fade time of 0, so it jumps straight to
  // its target.
  EXPECT_EQ(flares_.addFlare(nullptr, nullptr, kFlareWhite, kFlareWhite, 1.0f, 0.0f, 0.0f, 0.0f), 2);
  flares_.update(0.25f);  // still loading
  EXPECT_FALSE(flares_.flares().at(id).ready_);
  settle();
  flares_.update(0.25f);  // ready: nothing else this frame
  EXPECT_TRUE(flares_.flares().at(id).ready_);
  EXPECT_EQ(fade(id), 0.0f);

  struct Step {
    bool hidden;
    float dt;
    float fade;  // of the flare with a fade time of 1 s
    float instant;  // of the flare with a fade time of 0
  };
  // Hidden half way in: the fade out starts from the value reached.
  const Step steps[] = {{false, 0.25f, 0.25f, 1.0f}, {false, 0.25f, 0.5f, 1.0f}, {true, 0.25f, 0.375f, 0.0f},
                        {true, 0.5f, 0.125f, 0.0f},  {true, 0.5f, 0.0f, 0.0f},   {false, 2.0f, 1.0f, 1.0f}};
  // The fade time covers the whole change from wherever it starts. Hidden at 0.5, the flare
  // reaches 0.5 * (1 - 0.25) = 0.375, then 0.5 * (1 - 0.75) = 0.125, then 0 once the full second
  // has passed.
  for (const Step& step : steps) {
    hidden = step.hidden;
    flares_.update(step.dt);
    EXPECT_NEAR(fade(id), step.fade, 1e-5f);
    EXPECT_NEAR(fade(2), step.instant, 1e-5f);
  }
  // A disabled flare keeps its fade.
  flares_.setFlareEnabled(id, false);
  hidden = true;
  // One hidden second would take an enabled flare down to 0.
  flares_.update(1.0f);
  EXPECT_EQ(fade(id), 1.0f);
}

TEST_F(LensFlareTest, AFlareWhoseTextureFailsStaysNotReady) {
  // The second texture exists, but one failed texture is enough to keep the flare from becoming
  // ready.
  const std::int32_t id = flares_.addFlare("flare/missing.dds", "flare/a.dds", kFlareWhite, kFlareWhite, 1.0f, 1.0f, 0.0f, 0.0f);
  settle();
  for (int i = 0; i < 3; ++i) flares_.update(0.5f);
  EXPECT_FALSE(flares_.flares().at(id).ready_);
  EXPECT_EQ(fade(id), 0.0f);
}

TEST_F(LensFlareTest, TheSnapshotKeepsARemovedFlareUntilTheNextPublish) {
  const std::int32_t id = flares_.addFlare("flare/a.dds", nullptr, kFlareWhite, m::Vector4{0.5f, 0, 0, 1}, 2.0f, 1.0f, 0, 0);
  settle();
  flares_.update(0.1f);
  flares_.publish();
  // An ASSERT, because at(id) below throws if the flare is absent.
  ASSERT_EQ(flares_.renderFlares().count(id), 1u);
  flares_.removeFlare(id);
  // The live set drops the flare at once; only the published copy still has it.
  EXPECT_FALSE(flares_.isFlareEnabled(id));
  // The render side may still draw it: its texture is still there.
  const Texture* texture = flares_.renderFlares().at(id).flareTextures_[0];
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->isReady());
  EXPECT_EQ(flares_.renderFlares().at(id).color_.x, 0.5f);
  flares_.publish();
  EXPECT_TRUE(flares_.renderFlares().empty());
}

}  // namespace
}  // namespace ovn
