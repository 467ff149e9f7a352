// The render family's commands called by outside event scripts on a
// stage's prepared events, with the scene effect area handing its look to
// the render configuration every frame. Input: byte 0 gives n (its low five
// bits, 0 to 31); the next n bytes one frame each (low six bits the time
// step in 1/64 s, the top two a request: pause, resume, forced skip; 0xFF
// aborts the event); the rest is Lua text: the body of the event's
// function, which calls any names with any types and counts. Every value
// the family writes into the render configuration and the area's overrides
// stays finite, and nothing outlives the input.
// Heavy input: every input makes the script system, the event manager
// and its sub-tasks, loads the input's event through the loader and runs
// the event runtime for 40 frames (about 300 a second on a shared core).

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/app/root_task.h"
#include "engine/render/config/render_config.h"
#include "fuzz/check.h"
#include "fuzz/game/event/event_fuzz_input.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/stage/scene_effect_area.h"
#include "tests/support/event/test_command_family.h"

namespace {

using ovn::math::Vector4;

void requireFinite(float v) { ovn::fuzz::require(std::isfinite(v)); }
void requireFinite(const float* v, int n) {
  for (int i = 0; i < n; ++i) requireFinite(v[i]);
}
void requireFinite(const Vector4& v) {
  requireFinite(v.x);
  requireFinite(v.y);
  requireFinite(v.z);
  requireFinite(v.w);
}

void requireFiniteLook() {
  const ovn::RenderConfig& r = *ovn::RenderConfig::getInstance();
  for (float v : {r.bloomWeight, r.bloomThershold, r.bloomScale, r.damageWeight, r.ezdofBlurPower, r.ezdofNear,
                  r.ezdofFocal, r.ezdofFocalRange, r.ezdofFar, r.whiteness, r.maxLuminance, r.illumBias,
                  r.illumBlend, r.hitBlurEndTime, r.hitBlurStartAlpha, r.hitBlurEndAlpha, r.hitBlurStartScale,
                  r.hitBlurEndScale, r.radialBlurMaxPower, r.radialBlurStopMagTime, r.radialBlurStartMinTime,
                  r.radialBlurStopMinTime, r.negaPosiWeight, r.colorShiftOffset, r.hazeWeight, r.blur2DBlendAlpha,
                  r.blur2DBlurPower}) {
    requireFinite(v);
  }
  requireFinite(r.colorFilterMultiply, 4);
  for (const auto& row : r.colorMatrixRows) requireFinite(row, 4);
  requireFinite(r.cmtxYCbCrMult, 4);
  requireFinite(r.cmtxYCbCrAdd, 4);
  requireFinite(r.damageParam, 2);
  requireFinite(r.damageColor, 4);
  requireFinite(r.fogColor, 4);
  requireFinite(r.hitBlurCenter, 2);
  requireFinite(r.radialBlurCenter, 2);
  const vask::SceneEffectArea& area = *vask::SceneEffectArea::getInstance();
  requireFinite(area.overrideColorFilterMult_);
  requireFinite(area.overrides_.lightDir);
  requireFinite(area.overrides_.lightColor);
  requireFinite(area.overrides_.shLightPower);
  requireFinite(area.overrides_.aperture);
  requireFinite(area.blurBlendAlpha_);
  requireFinite(area.blurPower_);
}

void frame(vask::EventManager& manager, float dt) {
  vask::fuzz::eventFrame(manager, dt);
  vask::SceneEffectArea* area = vask::SceneEffectArea::getInstance();
  area->updateBlurWeight(dt);
  area->handOver();
  requireFiniteLook();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 0x8000) return 0;
  const std::size_t controls = data[0] % 32;
  if (size < 1 + controls) return 0;
  const std::string body(reinterpret_cast<const char*>(data + 1 + controls), size - 1 - controls);
  vask::fuzz::openScriptInput();
  vask::test::registerTestCommandFamily();
  ovn::RenderConfig::create();
  {
    ovn::RootTask* tree = ovn::RootTask::create();
    ovn::fuzz::require(tree != nullptr);
    ovn::fuzz::require(vask::SceneEffectArea::createInstance(tree) != nullptr);
    vask::EventManager* manager = vask::EventManager::createInstance(tree);
    vask::EventInvoker* invoker = vask::EventInvoker::getInstance();
    ovn::fuzz::require(manager && invoker);
    vask::fuzz::prepareInputEvent(*manager, body, 0, [manager](float dt) { frame(*manager, dt); });
    invoker->startEvent("fz_ev", 5, false, 0);
    vask::fuzz::playControlled("fz_ev", data + 1, controls, [manager](float dt) { frame(*manager, dt); });
    vask::test::testFamilyReleases().clear();
    tree->destroyNow();
  }
  vask::test::testFamilyReleases().clear();
  ovn::fuzz::require(vask::test::testFamilyLiveCount() == 0);
  ovn::fuzz::require(vask::SceneEffectArea::getInstance() == nullptr);
  ovn::RenderConfig::destroy();
  vask::fuzz::closeScriptInput();
  return 0;
}
