#pragma once
// Parmanent_WarpHole: the class of the "WARP_HOLE" placements, a portal
// that carries the player to another warp hole. A warp hole is invisible
// (0: not drawn, collision off), sleeping (1: drawn, never triggers),
// active (2: its loop effect runs, enemies may not spawn next to it, and a
// player standing inside for a moment asks for the warp, 40083 with the
// destination) or used (3: the player has just arrived on it; it becomes
// active again once the player has left). Every frame it broadcasts its
// state and position (40079), which the gadget manager keeps.
//
// 40021 wakes an invisible warp hole, 40022 activates it (an invisible one
// appears first: wake-up effect and sound, characters pushed off the spot,
// collision on); 40076 places a character on it (180016) and marks it used.
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>

#include "game/stage/gadget/gimmick_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class Parmanent_WarpHole : public GimmickGadgetBase {
public:
  enum WarpState : std::int32_t {
    kInvisible = 0,
    kSleeping = 1,
    kActive = 2,
    kUsed = 3,
  };

  static constexpr std::int32_t kCategoryMask = 4;
  static constexpr std::int32_t kCodeWake = 40021;
  static constexpr std::int32_t kCodeActivate = 40022;
  static constexpr std::int32_t kCodePlace = 40076;
  static constexpr std::int32_t kCodeState = 40079;
  static constexpr std::int32_t kCodeWarp = 40083;
  static constexpr std::int32_t kCodeArrived = 40086;
  static constexpr std::int32_t kCodePlaceCharacter = 180016;

  // Seconds inside before the warp is asked for, and quiet after it.
  static constexpr float kDwellTime = 0.02f;
  static constexpr float kCooldown = 1.0f;
  // Characters within this distance are pushed to it as the hole appears,
  // and spawn points within it (in x and z) are blocked.
  static constexpr float kClearance = 3.5f;
  static constexpr float kPushLift = 0.1f;
  // Arrivals and the trigger sphere of a hole with collision stand this
  // much above its position.
  static constexpr float kArrivalLift = 1.0f;
  // The effect id of the loop effect's stop.
  static constexpr std::int32_t kLoopEffectKey = 0;

  // The placement's texts: second the label, third the destination, fourth
  // the state ("INVISIBLE", "SLEEP", "ACTIVE"; any other text invisible).
  static constexpr std::uint32_t kDestinationText = 120;
  static constexpr std::uint32_t kStateText = 128;

  // Reads the 160-byte record; a null record names nothing and stays
  // sleeping at the origin.
  Parmanent_WarpHole(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                     const std::uint8_t* record, std::uint32_t dataId);
  ~Parmanent_WarpHole() override;

  bool query() override;
  void execute(float dt) override;
  void postExecute(float dt) override;
  void draw(float dt) override;
  std::int32_t getGadgetState() const override { return warpState_; }
  // Activates (40022's step).
  void wakeUp() override;

  void onMessage(const message::messageData& message);

  // The state of a placement's state text (0 for null or an unknown text).
  static std::int32_t stateOfText(const char* text);
  // Pushes p off a spot at centre: a point within kClearance (3D) is moved
  // horizontally out to kClearance and raised by kPushLift; true when it
  // moved. A point on the centre's vertical stays (no direction).
  static bool pushOut(const ovn::math::Vector4& centre, ovn::math::Vector4& p);

  std::int32_t warpState() const { return warpState_; }
  std::uint32_t destinationId() const { return destinationId_; }
  float checkRadius() const { return checkRadius_; }
  float cooldown() const { return cooldown_; }
  float dwellTime() const { return dwellTime_; }
  std::uint32_t loopEffectId() const { return loopEffectId_; }

protected:
  // Plays the row's "wait_effect" on the hole from the effect pool; 0 when
  // the pool does not hold it.
  virtual std::uint32_t playLoopEffect();
  // The row's "wakeup_SE" at the hole's position.
  virtual void playWakeUpSound(const char* cue);

private:
  void placementSetUp();
  void wake();
  void activate();
  void appear();
  void clearSpot();
  void blockSpawnPoints() const;
  void stopLoopEffect();
  bool hasCollision() const { return collision_ != nullptr; }
  bool isPlayerValid() const;
  bool isPlayerInside() const;

  std::uint32_t loopEffectId_ = 0;
  std::int32_t warpState_ = kSleeping;
  float checkRadius_ = 0.0f;
  float cooldown_ = 0.0f;
  std::uint32_t destinationId_ = 0;
  float dwellTime_ = 0.0f;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
