#pragma once
// EnemyControllerBase: the base of every enemy controller. Unlike the hero
// controllers it fills no input for states to read: it drives its enemy
// directly, changing the enemy's state (wait, relax, walk, run, attack).
//
// Its centre is the mode: an integer saying which behaviour runs (1 guard,
// 2 engage, 3 hold, 4 attack, 5 return, 6 wander; 8 and above belong to
// single kinds), with a request that waits until the enemy's current state
// has finished (requestMode, then applyModeRequest in the kind's frame
// step). The base carries one whole behaviour, the guard (updateGuard),
// which is the frame step of a kind that overrides nothing.
//
// The controller is owned by its enemy and reads it through the owner view
// the controller base keeps (the enemy outlives its controllers); other
// actors only through weak handles, looked up again every frame.
//
// Threads: the task tree's thread, inside the enemy's update; draw (the
// debug spheres) may run on a distribution thread and writes nothing.

#include <cstdint>

#include "game/chara/control/controller_base.h"
#include "game/chara/control/enemy_control.h"

namespace vask {

class Actor_EnemyBase;

class EnemyControllerBase : public ControllerBase, public EnemyControl {
public:
  // The generic modes.
  enum Mode : std::int32_t {
    kModeNone = 0,
    kModeGuard = 1,
    kModeEngage = 2,
    kModeHold = 3,
    kModeAttack = 4,
    kModeReturn = 5,
    kModeWander = 6,
  };

  // owner may be null (the controller then does nothing); the kind mask
  // also carries the enemy bit (1 << 6).
  EnemyControllerBase(Actor_EnemyBase* owner, std::int32_t kind);
  ~EnemyControllerBase() override;

  // ---- Controller slots ----
  // Command and buttons 0, then the guard behaviour.
  void onUpdate(float dt) override;
  bool isAutonomous() const override { return true; }

  // ---- Added slots, in order ----
  void requestMode(std::int32_t mode) override;
  void requestGuardMode() override { requestMode(kModeGuard); }
  void requestEngageMode() override { requestMode(kModeEngage); }
  // The enemy asks for it when it takes a target.
  void requestAttackMode() override { requestMode(kModeAttack); }
  void requestHoldMode() override { requestMode(kModeHold); }
  virtual void extraModeHook() {}
  // A mid-boss unit sends its members back to their posts; nothing here.
  void resetToPost() override {}
  // Nothing for the current mode. Otherwise makes mode current: entering 4
  // resets the enemy's attack count; a pending request for this mode is
  // cancelled.
  void setMode(std::int32_t mode) override;
  virtual void updateGuard(float dt);
  virtual void updateHold(float /*dt*/) {}
  virtual void updateEngage(float /*dt*/) {}
  virtual void updateAttack(float /*dt*/) {}
  virtual void updateWander(float /*dt*/) {}

  // ---- Mode machine ----
  // Applies a pending request while mode changes are enabled, the request
  // differs from the mode and the enemy's state has finished. Every kind's
  // frame step calls it once before dispatching on the mode.
  void applyModeRequest();
  // thinkTimer_ := random in [0.3, 1.0].
  void resetThinkTimer();

  Actor_EnemyBase* getOwnerEnemy() const { return enemy_; }
  std::int32_t getMode() const override { return mode_; }
  std::int32_t getRequestedMode() const { return requestedMode_; }
  bool isModeChangeEnabled() const { return modeChangeEnabled_; }
  void setModeChangeEnabled(bool on) { modeChangeEnabled_ = on; }
  bool isModeRequestPending() const { return modeRequestPending_; }
  void setModeRequestPending(bool on) { modeRequestPending_ = on; }
  bool getHoldFlag() const { return holdFlag_; }
  float getThinkTimer() const { return thinkTimer_; }
  float getWalkTimer() const { return walkTimer_; }

protected:
  // Marks the enemy's current state finished (so that it ends cleanly
  // before a change); nothing without one.
  void markStateFinished();

  Actor_EnemyBase* enemy_ = nullptr;
  std::int32_t mode_ = kModeNone;
  std::int32_t requestedMode_ = kModeNone;
  bool modeChangeEnabled_ = true;
  bool modeRequestPending_ = false;
  // Cleared by the guard behaviour when a relax ends; the kinds use it for
  // their hold mode.
  bool holdFlag_ = false;
  float thinkTimer_ = 0.0f;
  float modeTimer_ = 0.0f;
  // The time left for a walk the guard behaviour started.
  float walkTimer_ = 0.0f;
  // Three timers for the kinds.
  float kindTimers_[3] = {};
};

}  // namespace vask
