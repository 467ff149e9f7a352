#pragma once
// Character 24's four guardian bits: floating weapon bits that hover beside
// the character, fly out on command and shoot at a point in front of it.
//
// GuardianBitController (tag "CH024_PARTS", the third row, id 2): an
// invisible carrier whose own skeleton, animated by the parts motions
// "WEP_1201" (appear, once) and "WEP_1202" (active, looping), is the
// formation the bits hang on; it runs the appear and disappear sequence
// and hands out the fire orders, to the bits of ids 19, 21, 20 and 22 in
// turn.
//
// GuardianBit (tag "CH024_PARTS_SWORD", ids 19 to 22): follows its joint on
// the carrier's model (its follow model); shown once the carrier is
// active, drawn once its motion passed its launch frame; on a fire order
// it flies out to a hover point beside the character, hovers, fires the
// shot "CH24_AS_1_1" and flies at a point in front of the character (the
// special position "CH024_AS1") while it hangs on its joint again, lands,
// and comes back. Its effects play under the bit as owner: appear and
// vanish on channel 127, the flight trail on 827, the impacts on 627.
//
// Threads: the owner's phases (the task tree's thread).

#include <cstdint>

#include "game/chara/parts/chara_parts_model.h"

namespace vask {

class GuardianBitController : public CharaPartsModel {
public:
  // States.
  static constexpr std::int32_t kIdle = 0;
  static constexpr std::int32_t kAppearRequested = 1;
  static constexpr std::int32_t kAppearing = 2;
  static constexpr std::int32_t kActive = 3;
  static constexpr std::int32_t kDisappearRequested = 4;
  static constexpr std::int32_t kDisappearing = 5;
  // The part ids of the bits by fire order.
  static constexpr std::int32_t kBitOrder[4] = {19, 21, 20, 22};

  using CharaPartsModel::CharaPartsModel;
  // The base update, then the appear and disappear sequence.
  void update(float dt) override;
  // Never drawn.
  void draw(float /*dt*/, bool /*visible*/) override {}
  void reset() override;
  // State 1, the first bit next.
  void appear();
  // From any state but idle: state 4, shot character 0.
  void disappear();
  // The next bit in order is asked to fire; the order wraps after four.
  void fireNext();
  // A new value only: every bit takes it, and a resume plays the looping
  // motion again.
  void setPaused(bool paused);
  bool isActive() const { return state_ != kIdle; }
  bool isPaused() const { return paused_ != 0; }
  std::int32_t state() const { return state_; }
  std::int32_t nextBit() const { return nextBit_; }
  // The character whose hero row gives the bits' shots their values.
  void setShotCharaId(std::int32_t id) { shotCharaId_ = id; }
  std::int32_t shotCharaId() const { return shotCharaId_; }

private:
  // Controller motion 0 to 3 ("WEP_1201" to "WEP_1204"; 1 and 3 loop).
  void playMotionIndex(std::int32_t index);

  std::int32_t state_ = kIdle;
  std::uint8_t paused_ = 0;
  std::int32_t shotCharaId_ = 0;
  std::int32_t nextBit_ = 0;
};

class GuardianBit : public CharaPartsModel {
public:
  // Bit states.
  static constexpr std::int32_t kParked = 0;
  static constexpr std::int32_t kShown = 1;
  static constexpr std::int32_t kWaitingLaunch = 3;
  static constexpr std::int32_t kHanging = 4;
  static constexpr std::int32_t kFireRequested = 5;
  static constexpr std::int32_t kFlyingOut = 6;
  static constexpr std::int32_t kHovering = 7;
  static constexpr std::int32_t kBack = 8;
  static constexpr std::int32_t kWithdrawn = 10;
  // Flight modes.
  static constexpr std::int32_t kAtHome = 0;
  static constexpr std::int32_t kFlying = 1;
  static constexpr std::int32_t kLanded = 2;
  // Effect channels (instance ids).
  static constexpr std::int32_t kAppearChannel = 127;
  static constexpr std::int32_t kImpactChannel = 627;
  static constexpr std::int32_t kTrailChannel = 827;

  using CharaPartsModel::CharaPartsModel;
  ~GuardianBit() override;
  void update(float dt) override;
  // The base conditions, not paused, and past the launch frame.
  void draw(float dt, bool visible) override;
  // Every member back to its initial value.
  void reset() override;
  // In states 1 to 9: state 5, a flying or landed bit first home again.
  void requestFire();
  void setPaused(bool paused);

  std::int32_t state() const { return state_; }
  std::int32_t flightMode() const { return flightMode_; }
  bool isPaused() const { return paused_ != 0; }
  bool isLaunched() const { return launched_ != 0; }
  float flightTime() const { return flightTime_; }
  const ovn::math::Vector4& flightDirection() const { return flightDirection_; }
  float flightSpeed() const { return flightSpeed_; }
  std::int32_t motionEntry() const { return motionEntry_; }
  bool effectPending() const { return effectPending_ != 0; }

private:
  struct Constants {
    float launchFrame;
    float followFactor;
    ovn::math::Vector4 hoverOffset;
    std::int32_t effectGroup;
  };
  // The constants of the bit's id (those of 19 for another id).
  const Constants& constants() const;
  GuardianBitController* controller() const;
  // Plays entry 0 to 3 of the bit motion table on layer 0 from frame 0;
  // unless keepBlend, with no blend.
  void playEntry(std::int32_t entry, float speed, bool keepBlend);
  void follow(float dt, const ovn::math::Vector4& target);
  void fire();
  void advanceFlight(float dt);
  void returnHome();
  void scheduleEffect(std::int32_t index);
  // Effect of use 0 appear, 1 vanish, 2 trail (attached to the model), 3
  // ground and 4 wall impact (at the bit).
  void playEffect(std::int32_t use);
  void stopChannel(std::int32_t channel);
  void show(bool shown);

  std::uint8_t effectPending_ = 0;
  float effectDelay_ = 0.0f;
  std::int32_t effectIndex_ = 0;
  std::int32_t flightMode_ = kAtHome;
  ovn::math::Vector4 flightDirection_{0.0f, 0.0f, 1.0f, 0.0f};
  float flightSpeed_ = 0.0f;
  // Seconds of flight left; landed, the seconds of the landing wait.
  float flightTime_ = 0.0f;
  std::int32_t state_ = kParked;
  std::uint8_t paused_ = 0;
  std::uint8_t launched_ = 0;
  float hoverWait_ = 0.0f;
  ovn::math::Vector4 hoverOffset_;
  float elapsed_ = 0.0f;
  std::int32_t motionEntry_ = -1;
  std::uint8_t motionChainPending_ = 0;
  // The pose of the joint this update (the home pose).
  ovn::math::Matrix4 homeMatrix_ = ovn::math::matrixIdentity();
  ovn::math::Vector4 homePosition_;
  ovn::math::Vector4 homeAngles_;
  bool homeFound_ = false;
};

}  // namespace vask
