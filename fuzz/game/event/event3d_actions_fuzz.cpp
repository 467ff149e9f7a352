// The placement, setting, motion and effect actions of 3D cut scenes over
// arbitrary documents: the bytes are read as a ".event" text
// (event3d_actions.dict holds the actions' children and attributes), the
// scene is prepared and its cuts played frame by frame (a wait goes on
// after a few frames, so the actions are paused and resumed), then
// stopped. The "Player", "Camera" and "Enemy" sequences drive actors that
// check what they are handed: no value that is no number or infinite, and
// motion layers of the actions' own. The message system, the clock and the
// 3D event manager live for the process.
//
// Heavy input: every input reads a whole cut-scene document (the seeds are
// scenes of 5 to 24 KB), prepares its sequences and actors and plays up to
// 150 frames of it, each frame walking every cut, section and action.

#include <cmath>
#include <cstdint>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "fuzz/check.h"
#include "fuzz/game/event/event3d_fuzz_scene.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_services.h"
#include "game/event/event3d/event3d_task.h"

namespace {

using event3d_fuzz::requireFinite;
using ovn::fuzz::require;
using ovn::math::Vector4;

void requireFinite(const vask::Event3dReactionParam& p) {
  requireFinite(p.forceHigh);
  requireFinite(p.forceLow);
  requireFinite(p.gravity);
  requireFinite(p.motionSpeed);
  require(p.floatAngle >= 0.0f && p.floatAngle <= 180.0f);
}

class FuzzActor final : public vask::Event3dActor {
public:
  FuzzActor(vask::Event3dTask* task, std::int32_t kind) : Event3dActor(task, kind) {}

  void setPosition(const Vector4& p) override { requireFinite(position_ = p); }
  void setRotation(const Vector4& a) override { requireFinite(rotation_ = a); }
  void setOrbitRotation(const Vector4& a) override { requireFinite(a); }
  void setScale(const Vector4& s) override { requireFinite(scale_ = s); }
  void setMatrix(const Matrix4& m) override {
    for (const Vector4& row : m.row) requireFinite(row);
  }
  void setTarget(const Vector4& p) override { requireFinite(target_ = p); }
  void setFreeRotation(const Vector4& a) override { requireFinite(a); }
  void setFov(float radians) override { requireFinite(radians); }
  void setVisible(bool on) override { visible_ = on; }
  void startShake(const float speed[2], float power, float duration, float fadeIn, float fadeOut) override {
    for (float v : {speed[0], speed[1], power, duration, fadeIn, fadeOut}) requireFinite(v);
  }
  Vector4 getPosition() const override { return position_; }
  Vector4 getRotation() const override { return rotation_; }
  Vector4 getScale() const override { return scale_; }
  Vector4 getTarget() const override { return target_; }
  bool isVisible() const override { return visible_; }
  void playMotion(std::int32_t layer, float blend, const char* name, float poseBlendTime, float speed, float first,
                  float last, bool, bool) override {
    require(name && (layer == 0 || layer == 5 || layer == 6 || layer == 8));
    for (float v : {blend, poseBlendTime, speed, first, last}) requireFinite(v);
  }
  void stopMotion(std::int32_t layer) override { require(layer == 8); }
  std::int32_t playEffect(const char* effect, const Vector4& at, const Vector4& turn, float scale, bool,
                          float first) override {
    require(effect != nullptr);
    requireFinite(at);
    requireFinite(turn);
    requireFinite(scale);
    requireFinite(first);
    return ++effects_;
  }
  void reactFromPoint(const Vector4& at, const vask::Event3dReactionParam& p) override {
    requireFinite(at);
    requireFinite(p);
  }
  void reactWave(const Vector4& at, const Vector4& angles) override {
    requireFinite(at);
    requireFinite(angles);
  }
  void reactBehindPlane(const Vector4& at, const Vector4& angles, const vask::Event3dReactionParam& p) override {
    reactWave(at, angles);
    requireFinite(p);
  }
  void updateReactBehindPlane(const Vector4& at, const Vector4& angles,
                              const vask::Event3dReactionParam& p) override {
    reactBehindPlane(at, angles, p);
  }

private:
  Vector4 position_{};
  Vector4 rotation_{};
  Vector4 scale_{1.0f, 1.0f, 1.0f, 0.0f};
  Vector4 target_{};
  bool visible_ = false;
  std::int32_t effects_ = 0;
};

struct World {
  World() {
    vask::message::MessageSystem::create(nullptr);
    ovn::Timer::create(30);
    ovn::ErrorMessage::create();
    vask::Event3dManager::createInstance(&root);
    services.createHero = [](vask::Event3dTask* task, std::int32_t, const char*) -> vask::Event3dActor* {
      return new ("FuzzActor") FuzzActor(task, vask::Event3dActor::kKindPlayer);
    };
    services.createCamera = [](vask::Event3dTask* task) -> vask::Event3dActor* {
      return new ("FuzzActor") FuzzActor(task, vask::Event3dActor::kKindCamera);
    };
    services.createEnemy = [](vask::Event3dTask* task) -> vask::Event3dActor* {
      return new ("FuzzActor") FuzzActor(task, vask::Event3dActor::kKindEnemy);
    };
    services.hasSpecialSkillControl = [] { return true; };
    vask::setEvent3dServices(&services);
  }
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::Event3dServices services;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size > event3d_fuzz::kMaxDocument) return 0;
  vask::Event3dTask task(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size), "fuzz",
                         vask::Event3dTask::kKindAbsolute, 1, 0);
  for (int i = 0; i < 8 && task.getState() != vask::Event3dTask::kStatePrepared; ++i) task.pollReady();
  if (task.getState() != vask::Event3dTask::kStatePrepared) return 0;
  event3d_fuzz::playScene(task, [] {});
  if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
    // The list only grows to its capacity; the game draws and expires it.
    while (errors->count() > 0) errors->removeAt(0);
  }
  return 0;
}
