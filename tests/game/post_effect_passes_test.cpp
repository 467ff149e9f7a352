// The battle of the first sample stage with the screen effects switched on,
// its frames drawn by the graphics device stand-in: every frame the chain
// queues each effect while its switch is on, and each effect's passes draw
// into their own targets, which are read back (and written as PNG files to
// $OVN_CAPTURE_PASSES_DIR when it is set, "pass_<effect>_<n>.png").
//
// One row of kEffects per effect: its switches, its debug marker and the
// targets of its passes in order.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/app/message/sequence_controller.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "game/flow/action_part_task.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "platform/clock/clock.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "platform/window/png.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace d3d = platform::d3d11;
namespace sample = ovn::test::sample;

// Checks the screen-effect chain against a table: each row can switch its effect on and name, from
// the live chain and screen, the views its passes should write. The test boots a small sample
// tree, starts a battle, runs warm-up frames with all the rows switched on, clears the draw log
// and then records three more frames. The expected views are looked up after those frames, matched
// by object id with the logged draws and dispatches of the effect's marker, and finally read back
// to see that they hold finite numbers. Rendering runs one frame behind queueing, so switches,
// clock, frame and wait for the render side keep the same order throughout.
struct EffectPasses {
  const char* name;
  const char16_t* marker;
  // Sets the effect's switches; called before every frame.
  std::function<void(ovn::RenderConfig&)> switchOn;
  // The colour target of each of the effect's passes, in order.
  std::function<std::vector<d3d::RenderTargetView*>(ovn::PostEffect&, ovn::Screen&)> targets;
  // The unordered-access views its dispatches write after the draws, in
  // order; none for most.
  std::function<std::vector<d3d::UnorderedAccessView*>(ovn::PostEffect&)> unordered = {};
};

// A null surface gives a null view instead of being skipped, so the list keeps its length and the
// later passes keep their index.
std::vector<d3d::RenderTargetView*> views(std::initializer_list<const ovn::TextureSurface*> surfaces) {
  std::vector<d3d::RenderTargetView*> out;
  for (const ovn::TextureSurface* s : surfaces) out.push_back(s ? s->renderTargetView_ : nullptr);
  return out;
}

// The order inside each list is part of the check, since the position of a view is its pass
// number. The lambdas capture nothing and find the live objects when called, so the table can
// exist before the game boots; calling them needs a finished boot, as they use the shaders without
// a null check.
const EffectPasses kEffects[] = {
    {"haze", u"PostFxHaze", [](ovn::RenderConfig& c) { ovn::writeSetting(c.hazeEnable, true); },
     [](ovn::PostEffect& p, ovn::Screen&) { return views({p.haze_.getOutput()}); }},
    {"blur2d", u"PostFxBlur", [](ovn::RenderConfig& c) { ovn::writeSetting(c.blur2DEnable, true); },
     [](ovn::PostEffect& p, ovn::Screen& screen) {
       // Four levels and then the screen's final buffer make five passes, so three recorded frames
       // must log 15 draws.
       const ovn::BlurShader& s = *p.blur_.shader();
       std::vector<d3d::RenderTargetView*> out = views({&s.level(0), &s.level(1), &s.level(2), &s.level(3)});
       out.push_back(screen.getSubBufferTarget(ovn::Screen::kFinalBuffer));
       return out;
     }},
    {"cfilter", u"PostFxCFilter", [](ovn::RenderConfig& c) { ovn::writeSetting(c.outlineRequestMode, 2); },
     [](ovn::PostEffect& p, ovn::Screen&) {
       const ovn::CFilterShader& s = *p.cFilter_.shader();
       return views({&s.target(0), &s.target(1), &s.target(2), &s.target(3), &s.target(4), &s.target(5)});
     }},
    // The light straight along the camera's view, so that the sky it sees
    // streams.
    {"godray", u"PostFxGodray",
     [](ovn::RenderConfig& c) {
       ovn::writeSetting(c.godrayEnable, true);
       // The camera is looked up on each call, so the direction follows it from frame to frame.
       // Without a camera the direction keeps its last value, though the effect is already
       // switched on.
       const ovn::RenderCamera* camera = ovn::RenderManager::getInstance()->getCamera(0, 0);
       if (!camera) return;
       // Target minus eye, not normalised: an eye at (1, 2, 3) looking at (1, 2, 13) gives (0, 0,
       // 10).
       const float view[3] = {camera->target_.x - camera->eye_.x, camera->target_.y - camera->eye_.y,
                              camera->target_.z - camera->eye_.z};
       for (int i = 0; i < 3; ++i) ovn::writeSetting(c.godrayDir[i], view[i]);
     },
     [](ovn::PostEffect& p, ovn::Screen&) {
       const ovn::GodrayShader& s = *p.godray_.shader();
       return views({&s.target(0), &s.target(1), &s.target(2), &s.target(3)});
     }},
    {"edgebloom", u"PostFxEdgeBloom", [](ovn::RenderConfig& c) { ovn::writeSetting(c.edgeBloomEnable, true); },
     [](ovn::PostEffect& p, ovn::Screen&) {
       return views({&p.edgeBloom_.shader()->target(0)});
     },
     [](ovn::PostEffect& p) {
       const ovn::EdgeBloomShader& s = *p.edgeBloom_.shader();
       // Views 1 and 2 are written twice, so they stand in the list twice: one entry per dispatch,
       // not per view. With the one draw before them that makes six records a frame.
       return std::vector<d3d::UnorderedAccessView*>{s.unorderedView(1), s.unorderedView(2), s.unorderedView(1),
                                                     s.unorderedView(2), s.unorderedView(3)};
     }},
    {"sslr", u"PostFxSSLR", [](ovn::RenderConfig& c) { ovn::writeSetting(c.sslrEnable, true); },
     [](ovn::PostEffect& p, ovn::Screen& screen) {
       const ovn::SSLRShader& s = *p.sslr_.shader();
       // Nine passes, the last of which draws back into the scene buffer, so its position at the
       // end of the list matters.
       return std::vector<d3d::RenderTargetView*>{s.sceneNormalDepth().renderTargetView_,
                                                  s.colorMips().renderTargetView_,
                                                  s.halfNormalDepth().renderTargetView_,
                                                  s.surfaceWeights().renderTargetView_,
                                                  s.pyramidLevel(0),
                                                  s.pyramidLevel(1),
                                                  s.pyramidLevel(2),
                                                  s.reflection().renderTargetView_,
                                                  screen.getSubBufferTarget(ovn::Screen::kSceneBuffer)};
     }},
    {"ezdof", u"PostFxEzDof", [](ovn::RenderConfig& c) { ovn::writeSetting(c.ezdofEnable, true); },
     [](ovn::PostEffect& p, ovn::Screen& screen) {
       const ovn::EzDofShader& s = *p.ezDof_.shader();
       std::vector<d3d::RenderTargetView*> out;
       // The number of levels comes from the shader's own constant, so the expected draw count
       // follows when that changes; one more pass into a screen buffer ends the list.
       for (std::uint32_t i = 0; i < ovn::EzDofShader::kLevelCount; ++i) out.push_back(s.level(i).renderTargetView_);
       out.push_back(screen.getSubBufferTarget(2));
       return out;
     }},
};

// Widens a 16-bit float by hand: one sign bit, five exponent bits, ten mantissa bits. An exponent
// of all ones is infinity, or NaN when the mantissa is not zero, and capture relies on both coming
// through.
float halfToFloat(std::uint16_t h) {
  const std::uint32_t sign = (h >> 15) & 1u, exponent = (h >> 10) & 0x1Fu, mantissa = h & 0x3FFu;
  if (exponent == 0x1F) return mantissa ? NAN : (sign ? -INFINITY : INFINITY);
  // Exponent zero means a subnormal without the implied leading bit, so 0x0001 is 2^-24. Otherwise
  // 0x400 puts that bit back, and 25 is the bias of 15 plus the ten mantissa bits: 0x3E00 has
  // exponent 15 and mantissa 0x200, so 1536 * 2^-10 = 1.5.
  const float value = exponent == 0 ? std::ldexp(static_cast<float>(mantissa), -24)
                                    : std::ldexp(static_cast<float>(mantissa | 0x400u), static_cast<int>(exponent) - 25);
  return sign ? -value : value;
}

// Whether every value the target holds is a number (8-bit formats always
// are), after writing it as a PNG when a folder is given.
bool capture(d3d::View* view, const std::string& path) {
  d3d::Resource* resource = nullptr;
  view->getResource(&resource);
  if (!resource) return false;
  d3d::Texture2DDesc desc;
  // The cast is unchecked, so the view passed in must belong to a 2D texture.
  static_cast<d3d::Texture2D*>(resource)->getDesc(&desc);
  std::uint32_t rowPitch = 0;
  std::uint32_t depthPitch = 0;
  d3d::subresourcePitches(resource, 0, &rowPitch, &depthPitch);
  const std::vector<std::uint8_t> bytes = d3d::readSubresource(resource, 0);
  // The pixels are already copied into the vector, so the reference can go here, ahead of the
  // early return below.
  resource->release();
  // Rows start at multiples of the pitch, which may be wider than the pixels of a row, so the size
  // is checked against the pitch before indexing.
  if (bytes.size() < static_cast<std::size_t>(rowPitch) * desc.height) return false;
  bool finite = true;
  platform::window::Picture picture;
  picture.width = desc.width;
  picture.height = desc.height;
  for (std::uint32_t y = 0; y < desc.height; ++y) {
    const std::uint8_t* row = bytes.data() + static_cast<std::size_t>(y) * rowPitch;
    for (std::uint32_t x = 0; x < desc.width; ++x) {
      std::uint8_t rgba[4] = {0, 0, 0, 255};
      if (desc.format == d3d::kFormatR16G16B16A16Float) {
        for (int k = 0; k < 4; ++k) {
          std::uint16_t half = 0;
          std::memcpy(&half, row + x * 8 + k * 2, 2);
          const float v = halfToFloat(half);
          // Once one channel is not finite the result stays false, but the loop goes on so that
          // the picture is still complete.
          finite = finite && std::isfinite(v);
          // fmax drops a NaN in favour of 0, so lround is never given one: NaN ends as 0 and
          // positive infinity as 255. A value of 0.5 becomes 127.5 and rounds to 128.
          rgba[k] = static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
        }
      } else if (desc.format == d3d::kFormatB8G8R8A8Unorm) {
        // Blue comes first in memory here, while the picture wants red first.
        rgba[0] = row[x * 4 + 2];
        rgba[1] = row[x * 4 + 1];
        rgba[2] = row[x * 4];
        rgba[3] = row[x * 4 + 3];
      } else {
        std::memcpy(rgba, row + x * 4, 4);
      }
      picture.rgba.insert(picture.rgba.end(), rgba, rgba + 4);
    }
  }
  // Written even when a value was not finite, so the picture of a failing pass can be looked at.
  if (!path.empty()) platform::window::writePng(path, picture, false);
  return finite;
}

class PostEffectPasses : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ovn::test::writeSampleTree(ovn::test::buildSampleTree(), tree_.path(), &error)) << error;
    ASSERT_TRUE(tree_.writeFile("win_config.ini", "ScreenWidth\t320\r\nScreenHeight\t180\r\n"));
    // The clock mode is global to the process, so the earlier one is kept for TearDown. In manual
    // mode time moves by the amounts the test advances it.
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
  }
  void TearDown() override { platform::clock::setManual(wasManual_); }
  // The battle of the first sample stage once it runs; false when it never
  // did.
  static bool startBattle(SampleBoot& boot) {
    GameSequenceController* controller = nullptr;
    boot.runUntil(
        [&controller] {
          // Fetched again on each poll, because the instance may not exist during the first
          // frames; the reference capture leaves the last one for the code below.
          controller = GameSequenceController::getInstance();
          return ovn::isBootFinished() && controller && controller->isActive() && controller->currentRecord();
        },
        3000);
    if (!controller || !controller->isActive()) return false;
    ActionPartSequenceParam battle;
    battle.stageName.assignCStr(sample::kStages[0].id);
    battle.setName.assignCStr(sample::kStages[0].setName);
    battle.characterFixed = true;
    battle.characterKind = sample::kHeroes[0].chara;
    // The battle goes in first and the title after it, and both must be in place before the
    // sequence is started.
    controller->nextInfo().setSingle(battle);
    controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
    ovn::SequenceController::start();
    return boot.runUntil(
        [] {
          const ActionPartTask* scene = ActionPartTask::getInstance();
          return scene && scene->loadState() == 5;
        },
        3000);
  }

  ovn::test::TempDirectory tree_;
  // Stays false when SetUp stops at a failed assertion before reading the clock; TearDown then
  // turns manual mode off.
  bool wasManual_ = false;
};

TEST_F(PostEffectPasses, EachEffectOnTheSampleStageDrawsItsPassesEveryFrame) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(startBattle(boot));
  ovn::RenderConfig& config = *ovn::RenderConfig::getInstance();
  ovn::PostEffect* chain = ovn::PostEffect::getInstance();
  ASSERT_NE(chain, nullptr);
  ovn::Screen* screen = ovn::RenderManager::getInstance()->getScreen(0);
  ASSERT_NE(screen, nullptr);
  ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance();
  d3d::Device* device = graphics->getDevice();
  d3d::DeviceContext* immediate = graphics->getImmediateContext();
  // Switches on all rows together, so the effects run in the same frame and the debug marker is
  // what tells their draws apart.
  const auto switchOn = [&] {
    ovn::writeSetting(config.enablePostFx, true);
    for (const EffectPasses& effect : kEffects) effect.switchOn(config);
  };
  d3d::setExecution(device, true, 2);
  const d3d::RecordLevel level = d3d::recordLevel(device);
  // The checks below need each draw's kind and bound views, not just how many there were.
  d3d::setRecordLevel(device, d3d::RecordLevel::Full);
  constexpr int kFrames = 3;
  // The first frames make the requests current and render what the frames
  // before them queued; the god rays' light fades in over them.
  for (int i = 0; i < 3; ++i) {
    switchOn();
    platform::clock::advanceNs(1000000000 / 30);
    boot.runFrames(1);
    ovn::RenderManager::getInstance()->waitForRenderIdle();
  }
  // Cleared while the render side is idle, so the log covers exactly kFrames rendered frames. The
  // first of them renders what the last warm-up frame queued, which is why the warm-up has the
  // switches on too.
  d3d::clearDrawLog(immediate);
  for (int i = 0; i < kFrames; ++i) {
    switchOn();
    platform::clock::advanceNs(1000000000 / 30);
    boot.runFrames(1);
    ovn::RenderManager::getInstance()->waitForRenderIdle();
  }
  const char* folder = std::getenv("OVN_CAPTURE_PASSES_DIR");
  for (const EffectPasses& effect : kEffects) {
    const std::vector<d3d::RenderTargetView*> targets = effect.targets(*chain, *screen);
    const std::vector<d3d::DrawRecord> draws = d3d::drawsInMarker(immediate, effect.marker);
    const std::vector<d3d::UnorderedAccessView*> unordered =
        effect.unordered ? effect.unordered(*chain) : std::vector<d3d::UnorderedAccessView*>{};
    // Must hold before the loop below, which takes the pass number from the position in the log.
    // Edge bloom, with one draw and five dispatches, needs (1 + 5) * 3 = 18 records.
    ASSERT_EQ(draws.size(), (targets.size() + unordered.size()) * kFrames) << effect.name;
    // The draws first, then the dispatches, frame after frame.
    const std::size_t perFrame = targets.size() + unordered.size();
    for (std::size_t i = 0; i < draws.size(); ++i) {
      // For edge bloom, record 7 is pass 7 % 6 = 1: past its single target, so it is the first
      // dispatch of the second frame and is compared with unordered[0].
      const std::size_t pass = i % perFrame;
      if (pass >= targets.size()) {
        ASSERT_EQ(draws[i].kind, d3d::DrawKind::Dispatch) << effect.name << " pass " << pass;
        ASSERT_FALSE(draws[i].unorderedAccess.empty()) << effect.name << " pass " << pass;
        EXPECT_EQ(draws[i].unorderedAccess[0].second.id, d3d::objectId(unordered[pass - targets.size()]))
            << effect.name << " pass " << pass;
        continue;
      }
      ASSERT_EQ(draws[i].renderTargets.size(), 1u) << effect.name << " pass " << pass;
      EXPECT_EQ(draws[i].renderTargets[0].second.id, d3d::objectId(targets[pass])) << effect.name << " pass " << pass;
    }
    // Reading back comes after all frames, so a view listed for several passes gives its final
    // contents each time, not those after each pass.
    for (std::size_t i = 0; i < targets.size() + unordered.size(); ++i) {
      const std::string path =
          folder ? std::string(folder) + "/pass_" + effect.name + "_" + std::to_string(i) + ".png" : std::string();
      // The cast gives both branches a common type; pointers to the two view classes would not
      // convert to one another.
      d3d::View* view = i < targets.size() ? static_cast<d3d::View*>(targets[i]) : unordered[i - targets.size()];
      EXPECT_TRUE(capture(view, path)) << effect.name << " pass " << i;
    }
  }
  EXPECT_EQ(d3d::drawsInMarker(immediate, u"PostFxFinal::Render()").size(), static_cast<std::size_t>(kFrames));
  // Reached only when no ASSERT above has failed, since a failed one returns from the test at
  // once.
  d3d::setRecordLevel(device, level);
  d3d::setExecution(device, false);
  ovn::writeSetting(config.enablePostFx, false);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
