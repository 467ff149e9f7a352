#pragma once
// Shot_Ray: a slowly advancing rain of strikes. Twelve strikes form four
// groups of three; every interval the next group is placed again: each
// strike at a random point of a small rectangle around the shot, on the
// ground found below, lifted to a start height, then falling along a
// slanted line to a second random point on the ground. A fall time after a
// group starts, one wave attack is laid at the shot's spot on that group's
// ground level; at most five wave attacks live at once. Past its lifetime
// (or when a placement finds no ground within 10 below, or its owner
// goes) the shot switches one group off per interval and ends when no
// strike is left. The shot has no attack of its own: its damage is the
// wave attacks. The factory makes it for kind code 18.
//
// Kind parameters: 0 the distance the shot advances over its lifetime; 1
// the interval between groups; 2 a strike's start height above the ground;
// 3 the placement rectangle's width. The row's speed is the fall time (1 s
// when not positive). A lifetime that is 0, negative or not a number takes
// the default of 2 s as the divisor of the advance; an advance that is not
// finite stands still, and a height or width that is not finite counts as
// 0, so no such value reaches the ray tests or the effects.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "game/chara/shot/shot_normal.h"

namespace vask {

struct RayStrike {
  std::uint8_t active = 0;
  ovn::math::Vector4 position;
  ovn::math::Vector4 rotation;       // angles
  ovn::math::Vector4 fallDirection;  // unit
  float fallTimer = 0.0f;
  float fallSpeed = 0.0f;  // 0 once landed
};

class Shot_Ray : public Shot_Normal {
public:
  static constexpr std::int32_t kType = 27;
  static constexpr std::int32_t kStrikes = 12;
  static constexpr std::int32_t kStrikesPerGroup = 3;
  static constexpr std::int32_t kGroups = 4;
  static constexpr std::int32_t kAttackSlots = 5;
  static constexpr float kDepth = 0.5f;
  static constexpr float kDefaultLifetime = 2.0f;
  // The shortest fall time a row gives: a shorter one would make the fall
  // speed overflow.
  static constexpr float kShortestFall = 0.001f;
  // Ground farther below the shot than this stops the firing.
  static constexpr float kGroundReach = 10.0f;
  enum RayState : std::int32_t { kFiring = 1, kEnding = 2 };

  struct AttackSlot {
    std::int32_t attackId = -1;  // -1 free
    float age = 0.0f;
    std::int32_t group = -1;
  };

  Shot_Ray(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  // Ends as onEnd does.
  ~Shot_Ray() override;

  std::int32_t getType() const override { return kType; }
  // The strikes, the waves and the shot's advance; replaces the base's.
  void updateModel(float dt) override;
  // Stops the strikes' falling effects and removes the wave attacks.
  void onEnd(bool silent, std::int32_t endKind) override;
  // Expiry moves the shot to ending; it never ends the shot itself.
  std::int32_t checkExpire(float dt) override;

  std::int32_t getRayState() const { return rayState_; }
  std::int32_t getGroup() const { return group_; }
  float getFallTime() const { return fallTime_; }
  const RayStrike& strike(std::int32_t i) const { return strikes_[i < 0 || i >= kStrikes ? 0 : i]; }
  const AttackSlot& attackSlot(std::int32_t i) const { return slots_[i < 0 || i >= kAttackSlots ? 0 : i]; }
  std::int32_t liveWaveAttacks() const;

  // The effect instance ids of strike i.
  static std::int32_t startEffectId(std::int32_t i) { return 128 + 10 * i; }
  static std::int32_t endEffectId(std::int32_t i) { return 10128 + 10 * i; }
  static std::int32_t impactEffectId(std::int32_t i) { return 12128 + 10 * i; }

protected:
  // Lays the wave attack of waveGroup_ in a free slot, or the oldest one's.
  void addWave();

  std::int32_t waveGroup_ = 0;
  AttackSlot slots_[kAttackSlots];

private:
  void restartGroup(std::int32_t g);
  void stopGroup(std::int32_t g);
  void freeSlots(std::int32_t g);
  void freeSlot(AttackSlot& slot);
  void place(std::int32_t i);
  void fall(float dt);
  void playStrikeEffect(std::uint32_t nameId, std::int32_t id, const RayStrike& strike);
  void releaseStrikes();

  std::int32_t rayState_ = kFiring;
  float interval_ = 3.0f;
  float intervalTimer_ = 3.0f;
  float height_ = 0.0f;
  float width_ = 0.0f;
  std::int32_t group_ = 0;
  float fallTime_ = 1.0f;
  RayStrike strikes_[kStrikes];
  std::uint8_t waveActive_ = 0;
  float waveTimer_ = 0.0f;
  ovn::math::Vector4 waveOrigin_;
};

}  // namespace vask
