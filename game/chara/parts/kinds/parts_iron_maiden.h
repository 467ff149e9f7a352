#pragma once
// PartsIronMaiden: character 4's cabinet (tag "PARTS_IRONMAIDEN", the part
// rows of id 2). Between actions it hangs hidden at its joint like any
// part. start() drops it in front of its owner at a special position of
// the hero database: it falls, bounces once on the ground, lands (a shot
// at the landing point), opens and attacks for the record's number of
// motion loops, closes on the characters its owner caught in the meantime
// (the iron-maiden damage state adds them to the owner's captives), holds
// them, crushes each with a direct hit and empties the captive list. With
// no ground within 2 s of falling it finishes unopened; a gone owner or
// one that changed area ends the action at once.
//
// The device's motions are the parts motions "WEP_1251" to "WEP_1254" on
// layer 0; its effects play on its own model under the part itself as
// owner (instance ids 127, 137 and 12700); its sounds are the owner's cues
// "CH004_AS6_1" to "CH004_AS6_4", not relayed. Only an owner driven here
// launches the landing shot (sent to the peers as event packet 24) and
// crushes; the peers run their own copy of the action from packet 37, so
// the part sends no motion reports.
//
// Threads: the owner's phases (the task tree's thread).

#include <cstdint>

#include "game/chara/parts/chara_parts_model.h"

namespace vask {

class ActorMajor;

class PartsIronMaiden : public CharaPartsModel {
public:
  enum State : std::int32_t {
    kIdle = 0,
    kFalling = 1,
    kOpening = 2,
    kOpen = 3,
    kClosingDelay = 4,
    kClosing = 5,
    kHolding = 6,
    kEnding = 7,
  };
  // Effect instance ids.
  static constexpr std::int32_t kEffectId = 127;
  static constexpr std::int32_t kLoopEffectId = 137;
  static constexpr std::int32_t kCrushEffectId = 12700;
  // Falling: gravity, the seconds without ground that end the drop, the
  // share of the speed kept (reversed) by the bounce.
  static constexpr float kGravity = -98.0f;
  static constexpr float kFallLimit = 2.0f;
  static constexpr float kBounce = -0.2f;
  // The crush's hit.
  static constexpr std::uint32_t kCrushFlags = 0x2000;
  static constexpr float kCrushRadius = 10.0f;
  static constexpr const char* kCrushReaction = "strong_float_7_10_F_around";

  explicit PartsIronMaiden(const PartsDescriptor& descriptor);
  // Every effect of the part stops first.
  ~PartsIronMaiden() override;

  using CharaPartsModel::start;
  // Begins the action at the special position of that name id (a second
  // start restarts it from the placement). Without a record the part
  // stays idle, standing free of its joint and hidden.
  void start(std::uint32_t specialPositionId);
  // The action's step every frame; replaces the base's update.
  void update(float dt) override;
  // Every effect of the part stops.
  void cancel() override;
  bool sendsMotionReports() const override { return false; }

  std::int32_t state() const { return state_; }
  std::uint32_t specialPositionId() const { return specialPositionId_; }
  std::int32_t loopsLeft() const { return loopsLeft_; }
  float holdTime() const { return holdTime_; }
  float fallSpeed() const { return fallSpeed_; }
  std::int32_t landPhase() const { return landPhase_; }
  float timer() const { return timer_; }

  // The effect name ids, in table order (computed once).
  static std::uint32_t effectId(std::int32_t index);

private:
  // The owner as the character it is; null when gone or not a character.
  ActorMajor* ownerCharacter() const;
  // The drop distance along direction (at most length) from origin.
  static float clearDistance(const ovn::math::Vector4& origin, const ovn::math::Vector4& direction, float length);
  // 0 falling on, 1 landed, 2 no ground in time.
  std::int32_t fallStep(float dt);
  // The part reached the ground below it: it stands 0.06 above it.
  bool groundContact();
  void prepareHold();
  void startAttacks();
  void endAttacks();
  void launchLandingShot();
  void crush();
  void finish();
  void playMotion(const char* name, bool loop);
  void playEffect(std::int32_t index, std::int32_t id);
  void stopEffects(std::int32_t id);
  void playSound(const char* cue);
  bool holdsCaptives() const;

  float loopFrame_ = 0.0f;
  std::int32_t loopsLeft_ = 0;
  float timer_ = 0.0f;
  std::int32_t state_ = kIdle;
  float holdTime_ = 0.5f;
  std::uint32_t specialPositionId_ = 0;
  std::int32_t areaId_ = 0;
  std::int32_t ownerRecordId_ = 0;
  float orbRate_ = 0.0f;
  float orbCap_ = 0.0f;
  float fallSpeed_ = 0.0f;
  float fallAccel_ = 0.0f;
  std::int32_t landPhase_ = 1;
  float fallTime_ = 0.0f;
};

}  // namespace vask
