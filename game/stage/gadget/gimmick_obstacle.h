#pragma once
// Gimmick_Obstacle: the class of the "OBSTACLE" placements. The kind of the
// gadget's data row picks what it does:
//   21 a spell mark whose looping effect shows while the mark is active; it
//      goes inactive while its area is on the player's side;
//   22 a gate with a looping effect while active and a vanishing effect when
//      it stops being active;
//   24 a four-barrelled cannon that turns while its area is not the
//      player's, stops and fires on the stage rules' request (40065 with
//      target 0), or along a scripted turn (40068), and tells the support
//      barrage that it fired (40066);
//   any other kind a plain blocking object whose collision is on while it
//      is enabled and its area active.
// The rules and event scripts switch obstacles by label (40022) or by kind
// (40023) and open or close them with the motion commands "open" and
// "close" (40087, 40088).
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

class Gimmick_Obstacle : public GimmickGadgetBase {
public:
  static constexpr std::int32_t kKindSpellMark = 21;
  static constexpr std::int32_t kKindTorii = 22;
  static constexpr std::int32_t kKindCannon = 24;
  static constexpr std::int32_t kEffectLoop = 2300;
  static constexpr std::int32_t kEffectVanish = 2400;
  // Categories 0-59,999 and 200,000-219,999.
  static constexpr std::int32_t kCategoryMask = 0x407;
  // The cannon's barrels: offset in the gadget's frame, tilt, 90 degrees
  // apart, each 45 degrees off its offset's direction.
  static constexpr float kBarrelOffset[3] = {72.0f, 35.5f, 60.0f};
  static constexpr const char* kShotEffect = "xg_com_202_00";
  static constexpr const char* kCueTurn = "BG_TEBB_CANNON_START";
  static constexpr const char* kCueStop = "BG_TEBB_CANNON_STOP";
  static constexpr const char* kCueShot = "BG_TEBB_CANNON_SHOT";

  enum CannonState : std::int32_t {
    kTurning = 0,
    kPreparing = 1,
    kReporting = 2,
    kCoolingDown = 3,
    kScriptedTurn = 4,
    kAimed = 5,
  };

  // Message codes.
  static constexpr std::int32_t kCodePause = 38;
  static constexpr std::int32_t kCodeResume = 39;
  static constexpr std::int32_t kCodeSwitch = 40022;
  static constexpr std::int32_t kCodeSwitchKind = 40023;
  static constexpr std::int32_t kCodeBarrage = 40065;
  static constexpr std::int32_t kCodeFired = 40066;
  static constexpr std::int32_t kCodeScriptedTurn = 40068;
  static constexpr std::int32_t kCodeMotion = 40087;
  static constexpr std::int32_t kCodeMotionStop = 40088;
  static constexpr std::int32_t kCodeAreaSide = 200094;

  // Reads the 128-byte record (readCommonRecord, then the second text at
  // +120); a null record places the obstacle at the origin.
  Gimmick_Obstacle(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                   const std::uint8_t* record, std::uint32_t dataId);
  ~Gimmick_Obstacle() override;

  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;
  // Pause and resume of the cannon's turning sound.
  void kindHookA() override;
  void kindHookB() override;

  void onMessage(const message::messageData& message);

  // The data row's kind; -1 without a row.
  std::int32_t kind() const { return getDataKind(); }
  std::int32_t side() const { return side_; }
  std::int32_t cannonState() const { return cannonState_; }
  bool effectOn() const { return effectOn_ != 0; }
  float turnRate() const { return turnRate_; }

private:
  void placementSetUp();
  void executeSpellMark();
  void executeTorii(float dt);
  void executeCannon(float dt);
  void fire();
  void stopLoopSound();
  void playLoopSound();
  void playCue(const char* cue);
  void playLoopEffect(std::int32_t id, const char* parameter);
  void pauseEffects(bool paused);

  std::int32_t side_ = -1;
  std::uint8_t effectOn_ = 0;
  std::uint8_t effectsPaused_ = 0;
  std::int32_t cannonState_ = kTurning;
  float turretSpeed_ = 0.0f;
  float prepareTime_ = 0.0f;
  float sleepTime_ = 0.0f;
  float phaseTimer_ = 0.0f;
  float turnFrom_ = 0.0f;
  float turnTo_ = 0.0f;
  float turnDuration_ = 0.0f;
  float fireDelay_ = 0.0f;
  float turnRate_ = 0.0f;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
