#pragma once
// DeadCamera: when a character is defeated in battle it takes the view for a
// short time. It places its unit "DEAD" (an xsca unit with no animation,
// priority 5) at a free spot around the character, aims it at the chest
// ("Spine0") or the hips ("Hips"), plays the defeat cue, starts a screen
// effect and slow motion, holds for the hold time and hands the view back.
// The battle scene creates the one instance as its child and forwards the
// defeats its characters report; a disabled instance ignores them all.
//
// States: 0 idle, 1 starting, 2 effect start, 3 holding, 4 returning, 99
// finished (0 again at the next update). A more important defeat during a
// running one restarts it on the new character without delay: the player's
// character over everyone, a hero over any other character, a newer defeat
// over an older one of the same rank.
//
// Messages it posts: (1, 74) [2] [hold word 30] at placement (slow motion
// kind 2); (0x200, 180088) [effect id] [1, 65536] at the effect start;
// (0x200, 180089) [effect id] when the hold ends and at the finish; (1, 75)
// [2] at the finish of a running framing. The effect id is the name id of
// "xb_common_prd_002_00".
//
// Threads: the task tree's execute phase (main task thread), before the
// camera pass of the same frame reads the unit.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"
#include "game/camera/camera_unit.h"

namespace vask {

// What the dead camera reads of a defeated character; actors implement it
// (the camera library sits below them).
class DeadCameraActor {
public:
  struct State {
    std::int32_t kindId = -1;  // character kind id
    std::uint32_t flags = 0;   // the first flag word (0x400: may be framed; 0x1 with the player's team: not)
    std::uint32_t flags2 = 0;  // the second flag word (0x1000000: the player's character)
    std::int32_t team = 0;
    bool suspended = false;  // task flag 4
    bool flagged = false;    // bit 0 of the character flag byte
    ovn::math::Vector4 position;
  };
  // The actor's self handle: alive while the actor exists.
  virtual const ovn::WeakHandle& getSelfHandle() const = 0;
  virtual State getDeadCameraState() const = 0;
  // Position of the skeleton node nodeNameId of the model in the current
  // model slot; false without a model or node.
  virtual bool getDeadCameraNode(std::uint32_t nodeNameId, ovn::math::Vector4& out) = 0;

protected:
  ~DeadCameraActor() = default;
};

class DeadCamera final : public ovn::TaskBase {
public:
  static constexpr const char* kDefeatCue = "ACT_ETC_DEFEAT";
  static constexpr const char* kScreenEffect = "xb_common_prd_002_00";
  static constexpr std::int32_t kSlowMotionKind = 2;
  static constexpr std::int32_t kBossKind = 701;

  // What the dead camera asks of the actor and enemy sides (installed by
  // the game; a null member is skipped).
  struct Services {
    // The actor manager's blocking flag: defeats do not start the camera.
    bool (*actorsBlocked)() = nullptr;
    // The enemy manager's mark and unmark of the player's team.
    void (*markPlayerTeam)() = nullptr;
    void (*unmarkPlayerTeam)() = nullptr;
  };
  // services must outlive its installation; null removes it.
  static void setServices(const Services* services);

  // The instance; a new one under parent when there is none and parent is
  // not null.
  static DeadCamera* createInstance(ovn::TaskBase* parent, bool disabled);
  static DeadCamera* getInstance();
  // Clears the instance, releases the unit and the character.
  ~DeadCamera() override;

  bool query() override { return true; }
  void execute(float dt) override { update(dt); }
  void update(float dt);

  // A defeat the battle scene forwards (the second argument is ignored).
  void onCharacterDefeated(DeadCameraActor* actor, std::int32_t ignored, bool delayed);
  // Screen fades before and after the hand-back (negative: none).
  void setFadeTimes(float preReturn, float postReturn);
  bool isRunning() const { return running_; }
  bool isFraming(const DeadCameraActor* actor) const;
  // The unit is switched on and the top unit of its view.
  bool isInControl() const;
  bool isCharacterFlagged() const;
  void refreshFocus();
  // The framed node of the character (its position without it).
  ovn::math::Vector4 focusPoint() const;
  // Ends the framing: slow motion off, the unit off, the marks cleared, the
  // effect stopped; state 99.
  void finish();

  std::int32_t state() const { return state_; }
  const ovn::math::Vector4& focus() const { return focus_; }
  float timer() const { return timer_; }
  const CameraUnitPtr& unit() const { return unit_; }

private:
  DeadCamera(ovn::TaskBase* parent, bool disabled);

  bool isAlive() const { return character_.isAlive(); }
  bool isMoreImportant(DeadCameraActor* actor) const;
  void startFraming();
  void postEffectStop();

  std::int32_t state_ = 0;
  ovn::WeakHandle character_;
  // Read only while character_ is alive.
  DeadCameraActor* actor_ = nullptr;
  float timer_ = 0.0f;
  std::int32_t jointSelector_ = 0;
  bool delayed_ = false;
  float delay_ = 0.0f;
  bool running_ = false;
  float preReturnFade_ = -1.0f;
  float postReturnFade_ = -1.0f;
  CameraUnitPtr unit_;
  ovn::math::Vector4 focus_;
  bool disabled_ = false;
};

}  // namespace vask
