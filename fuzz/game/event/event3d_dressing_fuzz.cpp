// The actions that dress 3D cut scenes (sound, fades and post effects,
// interpolated values, scene-effect files, light, screen colours, play
// speed, maps, animations and vibration) over arbitrary documents: the
// bytes are read as a ".event" text (event3d_dressing.dict holds the
// actions' children and attributes), the scene is prepared (its ".sa"
// files load through the loader over memory files) and its cuts played
// frame by frame (a wait goes on after a few frames, so the actions are
// paused and resumed), then stopped. The "Player" sequences drive an actor
// that checks what it is handed: no value that is no number or infinite,
// no null cue; the "Sound", "UI", "Global", "Controller" and "SH_IBL"
// sequences get the game's own actors (the light files are not there).
// The render settings, the scene effect area, the fade task and the
// clock's time scale are checked the same way after every frame. The message system, the clock, the
// loader, the sound stream and the screen services live for the process.
//
// Heavy input: every input reads a whole cut-scene document (the seeds are
// scenes of 5 to 24 KB), prepares its sequences and actors and plays up to
// 150 frames of it, each frame walking every cut, section and action.

#include <cmath>
#include <cstdint>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/config/render_config.h"
#include "fuzz/check.h"
#include "fuzz/game/event/event3d_fuzz_scene.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_services.h"
#include "game/event/event3d/event3d_task.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/scene_effect_area.h"
#include "platform/file/file.h"
#include "tests/support/scene_effect_writer.h"

namespace {

using event3d_fuzz::requireFinite;
using ovn::fuzz::require;
using ovn::math::Vector4;

class FuzzActor final : public vask::Event3dActor {
public:
  FuzzActor(vask::Event3dTask* task, std::int32_t kind) : Event3dActor(task, kind) {}

  bool playBgm(const char* cue, float fadeIn) override { return sound(cue, fadeIn, nullptr); }
  bool playSe(const char* cue, float fadeIn, const Vector4* at) override { return sound(cue, fadeIn, at); }
  bool playSeLayer(const char* cue, float fadeIn, const Vector4* at) override { return sound(cue, fadeIn, at); }
  bool playVoice(const char* cue, float fadeIn, const Vector4* at) override { return sound(cue, fadeIn, at); }
  void stopBgm(float fadeOut) override { requireFinite(fadeOut); }
  void stopSe(float fadeOut) override { requireFinite(fadeOut); }
  void stopVoice(float fadeOut) override { requireFinite(fadeOut); }
  void stopSeLayer(float fadeOut) override { requireFinite(fadeOut); }
  void setMaterialColor(const Vector4& c) override { requireFinite(material_ = c); }
  void getMaterialColor(Vector4& out) const override { out = material_; }
  void setRimColor(const Vector4& c) override { requireFinite(rim_ = c); }
  Vector4 getRimColor() const override { return rim_; }
  void setRimIntensity(float v) override { requireFinite(rimIntensity_ = v); }
  float getRimIntensity() const override { return rimIntensity_; }
  void setGlowColor(const Vector4& c) override { requireFinite(glow_ = c); }
  void getGlowColor(Vector4& out) const override { out = glow_; }
  void setNegaPosi(float amount) override { requireFinite(amount); }
  void requestVibration(std::int32_t, float power) override { requireFinite(power); }

private:
  static bool sound(const char* cue, float fadeIn, const Vector4* at) {
    require(cue != nullptr);
    require(fadeIn >= 0.0f);
    requireFinite(fadeIn);
    if (at) requireFinite(*at);
    return true;
  }
  Vector4 material_{1.0f, 1.0f, 1.0f, 1.0f};
  Vector4 rim_{};
  float rimIntensity_ = 0.0f;
  Vector4 glow_{};
};

void requireScreenFinite() {
  const ovn::RenderConfig& c = *ovn::RenderConfig::getInstance();
  for (float v : {c.radialBlurMaxPower, c.radialBlurStopMagTime, c.radialBlurStartMinTime, c.radialBlurStopMinTime,
                  c.radialBlurCenter[0], c.radialBlurCenter[1], c.radialBlurElapsed, c.radialBlurPower}) {
    requireFinite(v);
  }
  const vask::SceneEffectArea& area = *vask::SceneEffectArea::getInstance();
  for (const vask::SceneEffectParam* set : {&area.overrides_, &area.current_}) {
    for (float v : {set->bloomScale, set->bloomWeight, set->bloomThreshold, set->dofBlurPower, set->dofNear,
                    set->dofFar, set->dofFocal, set->dofFocalRange}) {
      requireFinite(v);
    }
  }
  requireFinite(area.overrideColorFilterMult_);
  requireFinite(area.overrides_.shLightPower);
  requireFinite(area.overrides_.lightDir);
  requireFinite(area.overrides_.lightColor);
  for (float v : {c.hazeWeight, c.colorShiftOffset, c.negaPosiWeight}) requireFinite(v);
  requireFinite(ovn::Timer::getInstance()->timeScale_);
  const ovn::ColorFadeTask& fades = *ovn::ColorFadeTask::getInstance();
  for (std::int32_t i = 0; i < ovn::ColorFadeTask::kChannelCount; ++i) requireFinite(fades.channel(i).duration);
}

struct World {
  World() {
    vask::message::MessageSystem::create(nullptr);
    ovn::Timer::create(30);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderConfig::create();
    vask::Event3dManager::createInstance(&root);
    ovn::ColorFadeTask::create(&root);
    vask::SceneEffectArea::createInstance(&root);
    vask::SoundManager::createInstance(&root);
    vask::SoundStream::createInstance();
    const std::string look = ovn::test::sceneEffectFile(ovn::test::sceneEffectRecord(3));
    platform::file::addMemoryFile("ev_look.sa", look.data(), look.size());
    services.createHero = [](vask::Event3dTask* task, std::int32_t, const char*) -> vask::Event3dActor* {
      return new ("FuzzActor") FuzzActor(task, vask::Event3dActor::kKindPlayer);
    };
    vask::setEvent3dServices(&services);
  }
  static void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::Event3dServices services;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size > event3d_fuzz::kMaxDocument) return 0;
  {
    vask::Event3dTask task(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size), "fuzz",
                           vask::Event3dTask::kKindAbsolute, 1, 0);
    for (int i = 0; i < 40 && task.getState() != vask::Event3dTask::kStatePrepared; ++i) {
      World::settle();
      task.pollReady();
    }
    if (task.getState() == vask::Event3dTask::kStatePrepared) event3d_fuzz::playScene(task, requireScreenFinite);
  }
  World::settle();
  ovn::Loader::getInstance()->collect(true);
  if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
    // The list only grows to its capacity; the game draws and expires it.
    while (errors->count() > 0) errors->removeAt(0);
  }
  return 0;
}
