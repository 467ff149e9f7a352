#pragma once
// Shot_SoldierCounter: releases six soldiers from joints 2 to 7 of its own
// shot model. Each soldier is a pooled model "ch014_w53_00_s.chr" that
// shows up at its joint at a staggered moment (a random permutation of 0
// to 0.30 s in steps of 0.06), walks out along the joint's facing at 18 to
// 20 units per second with a walking effect and, once it has come down to
// a little above the ground ahead, leaves an end effect on the ground and
// disappears. The shot's damage is the base's attack; its lifetime and
// end are the base's, and its end gives back every soldier model and stops
// their effects. When the pool has no soldier model left for a soldier
// that starts, the whole shot ends. The factory makes it for kind code 17.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "game/chara/shot/shot_base.h"

namespace vask {

class Shot_SoldierCounter : public ShotBase {
public:
  static constexpr std::int32_t kSoldierCount = 6;
  static constexpr const char* kSoldierModel = "ch014_w53_00_s.chr";

  enum SoldierState : std::int32_t { kWaiting = 0, kStarting = 1, kWalking = 2, kLeaving = 3, kGone = 4 };
  enum EffectSlot : std::int32_t { kStartEffect = 0, kWalkEffect = 1, kEndEffect = 2 };

  struct CounterSoldier {
    std::int32_t state = kWaiting;
    std::uint32_t model = 0;  // pooled soldier model; 0 = none
    float timer = 0.0f;       // the start delay while waiting
    float speed = 0.0f;
    float stopHeight = 0.0f;
    ovn::math::Vector4 position;
    ovn::math::Vector4 direction;
    ovn::math::Vector4 rotation;  // quaternion
    std::uint32_t effects[3] = {};
    ovn::math::Vector4 endPoint;
  };

  Shot_SoldierCounter(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  // Gives back the soldier models a forced removal left.
  ~Shot_SoldierCounter() override;

  // The type code is the base's.
  void postUpdate(float dt) override;
  void drawHook(float dt) override;
  // Stops every soldier's effects and gives every soldier model back.
  void onEnd(bool silent, std::int32_t endKind) override;
  // The forced removal does the same.
  void onHandleReleased() override;

  const CounterSoldier& soldier(std::int32_t i) const { return soldiers_[i]; }

private:
  void updateSoldier(CounterSoldier& s, std::int32_t index, float dt);
  // False when no soldier model was had: the shot ended.
  bool startSoldier(CounterSoldier& s, std::int32_t index);
  void placeModel(AnimatedModel* model, const ovn::math::Vector4& position, const ovn::math::Vector4& rotation);
  // Starts the slot's effect at position (the hidden place without one),
  // or moves the running one there; followJoint turns it to the soldier
  // model's joint 1.
  void showEffect(CounterSoldier& s, std::int32_t slot, const ovn::math::Vector4* position, bool followJoint);
  float stopHeightAt(const ovn::math::Vector4& p) const;
  static float groundHeightAt(const ovn::math::Vector4& p);
  void releaseSoldiers();
  void dismissSoldiers();
  // The facing of the shot's yaw.
  ovn::math::Vector4 yawFacing() const;

  CounterSoldier soldiers_[kSoldierCount];
};

}  // namespace vask
