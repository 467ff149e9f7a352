#pragma once
// The robot boss's own states and the motion listener they carry. The
// boss's motion scripts time its moves: they send motion events (700 to
// 715) through the actor's motion-event operation, which hands those of
// the states below (and of the strikes) to the current state's listener.
// The listener turns the boss toward its target, keeps tracking it and
// collects the values that override a state's defaults.
//
// Each state's work block is its listener followed by the state's own
// members; the controller fills the jump's destination and the down's kind,
// times and health gate before it changes state.
//
// Here: the plain attack (14), the charge of the first form (66), the
// charge of the second form (68), the jump (6), the walk (4) and the down
// (36); the strikes 64, 65 and 67 derive from BossRoboState elsewhere.
//
// Threads: the task tree's thread (the owner's update).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/enemy/state/enemy_states.h"

namespace vask {

class ActorBase;
class Actor_BossRobo;

// The robot's own state ids beside the shared ones.
enum BossRoboStateId : std::uint32_t {
  STATE_BOSSROBO_WALK = 4,
  STATE_BOSSROBO_JUMP = 6,
  STATE_BOSSROBO_ATTACK = 14,
  STATE_BOSSROBO_DOWN = 36,
  STATE_BOSSROBO_V1_ATTACK_6 = 64,
  STATE_BOSSROBO_V1_ATTACK_7 = 65,
  STATE_BOSSROBO_ATTACK8 = 66,
  STATE_BOSSROBO_V1_ATTACK_9 = 67,
  STATE_BOSSROBO_V2_ATTACK_4 = 68,
};

// The motion events the listeners take.
enum BossRoboMotionEvent : std::int32_t {
  kBossEventMoveStart = 700,
  kBossEventMoveStop = 701,
  kBossEventTurnStart = 702,
  kBossEventTurnOffset = 703,
  kBossEventTurnLimit = 704,
  kBossEventLeapStart = 705,
  kBossEventLeapStop = 706,
  kBossEventTrackRate = 707,
  kBossEventTrackOn = 708,
  kBossEventTrackOff = 709,
  kBossEventValue = 711,
  kBossEventArm = 712,
};

// What every boss state's work block starts with. An event's integer or
// float argument is the value of the motion command that sent it (0
// without a runtime).
class BossRoboMotionListener {
public:
  virtual ~BossRoboMotionListener() = 0;
  // 702 starts a turn of the integer argument's frames, 703 and 704 set its
  // offset and limit (degrees), 707 the track rate, 708 starts tracking on
  // the integer argument's side (0 either), 709 stops it.
  virtual void onMotionEvent(std::int32_t event, Actor_EnemyBase& actor);
  // Clears the turn and track switches and the fixed-origin switch, then
  // restores the state's defaults (restoreDefaults).
  virtual void resetParams();

  // Every frame before the state's own step (nothing without a model): a
  // started turn eases the yaw from its start by turnAmount over
  // turnFrames / 30 s at the model's motion speed; with a limit and a
  // target it aims at the target from turnOffset, by at most turnLimit.
  void turnStep(Actor_EnemyBase& actor, float dt);
  // While tracking, with a target and a model: the yaw moves by trackRate
  // of the angle to the target each frame (not scaled by time), only for
  // targets on trackSign's side unless it is 0 (an angle of 0 counts as
  // positive).
  void trackStep(Actor_EnemyBase& actor);

  std::uint8_t turnActive = 0;
  std::uint8_t turnInit = 0;
  std::uint8_t trackActive = 0;
  std::int32_t turnFrames = 0;
  float turnOffset = 0.0f;  // radians
  float turnLimit = 0.0f;   // radians; 0 turns by the offset alone
  float turnStartYaw = 0.0f;
  float turnAmount = 0.0f;
  float turnDuration = 0.0f;
  float turnElapsed = 0.0f;
  // Kept for the scripts; nothing here sets it.
  std::uint8_t fixedOrigin = 0;
  ovn::math::Vector4 origin;
  std::int32_t trackSign = 0;
  float trackRate = 0.0f;

protected:
  BossRoboMotionListener() = default;
  virtual void restoreDefaults() {}
};

// A listener with the common events only.
class BossRoboCommonListener final : public BossRoboMotionListener {};

// What the boss's states share: the boss, its listener, and the attack
// states' entry check and common exit.
class BossRoboState : public EnemyState {
public:
  // Null for a state that takes no motion events.
  virtual BossRoboMotionListener* getListener() { return nullptr; }

protected:
  BossRoboState(Actor_EnemyBase* owner, const char* name, std::uint32_t id) : EnemyState(owner, name, id) {}

  // The owner as the boss; null when it is another kind.
  Actor_BossRobo* boss() const;
  // The boss's valid target; null without one.
  ActorBase* target() const;
  // Action 10; without a target back to wait (false).
  bool enterAttack();
  // Stops the motion commands, ends a running counter and switches the
  // move-collision groups 2 and 3 back on.
  void exitAttack();
  // The motion speed of the current model's layer 0; 1 when it is 0 or
  // there is no model.
  float motionSpeed() const;
  // Adds a move of the frame to the enemy's displacement, unless it would
  // take the enemy past the largest numbers.
  void moveBy(const ovn::math::Vector4& step) const;
};

// Hands a motion event to the boss state's listener when the current state
// is one of 6, 14, 36 or 64 to 68; false when it was not handed on.
bool dispatchBossRoboMotionEvent(Actor_EnemyBase& actor, std::int32_t event);

// Id 14: the current attack's motion (named by its id), turning and
// tracking as the script says; done when the motion ends.
class State_BossRobo_Attack final : public BossRoboState {
public:
  struct Work {
    BossRoboCommonListener listener;
  };
  explicit State_BossRobo_Attack(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
  void* getWork() override { return &work_; }
  BossRoboMotionListener* getListener() override { return &work_.listener; }
  Work& work() { return work_; }

private:
  Work work_;
};

// The first form's listener for its charge: 705 starts the leap (its frames
// the integer argument), 706 stops it, each 711 sets the next of chargeSpeed,
// endRange and endAngle (degrees) since the reset.
class BossRoboChargeListener final : public BossRoboMotionListener {
public:
  static constexpr float kChargeSpeed = 5.3f;
  static constexpr std::int32_t kLeapFrames = 30;
  static constexpr float kEndRange = 55.0f;
  static constexpr float kEndAngleDegrees = 45.0f;

  void onMotionEvent(std::int32_t event, Actor_EnemyBase& actor) override;

  float chargeSpeed = kChargeSpeed;
  std::int32_t leapFrames = kLeapFrames;
  float endRange = kEndRange;
  float endAngle = 0.0f;  // radians
  std::uint8_t leapActive = 0;
  std::uint8_t leapInit = 0;
  // How many 711 values came since the reset.
  std::int32_t valueCount = 0;

protected:
  void restoreDefaults() override;
};

// Id 66: the first form's charge, one or two loops, then a leap at a target
// in range and in front, or a cancel.
class State_BossRobo_v1_Attack8 final : public BossRoboState {
public:
  // A leap of 0 frames or less takes this many.
  static constexpr std::int32_t kDefaultLeapFrames = 46;
  struct Work {
    BossRoboChargeListener listener;
    // 0 start, 1 charging, 2 leap, 3 cancel, 4 done.
    std::int32_t phase = 0;
    std::int32_t loops = 0;
    float leapSpeed = 0.0f;
    ovn::math::Vector4 leapDirection;
    ovn::math::Vector4 goal;
    std::uint8_t hasGoal = 0;
  };
  explicit State_BossRobo_v1_Attack8(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
  void* getWork() override { return &work_; }
  BossRoboMotionListener* getListener() override { return &work_.listener; }
  Work& work() { return work_; }

private:
  void endLoops();
  void startLeap();

  Work work_;
};

// Id 68: the second form's charge, one to three loops, then its end at a
// target in range or a cancel; the charge glow (slot 256) lasts the loops.
class State_BossRobo_v2_Attack_4 final : public BossRoboState {
public:
  static constexpr float kChargeSpeed = 6.375f;
  static constexpr float kEndRange = 45.0f;
  struct Work {
    BossRoboCommonListener listener;
    // 0 start, 1 charging, 2 end, 3 done.
    std::int32_t phase = 0;
    std::int32_t loops = 0;
    float chargeSpeed = kChargeSpeed;
    float endRange = kEndRange;
  };
  explicit State_BossRobo_v2_Attack_4(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
  void* getWork() override { return &work_; }
  BossRoboMotionListener* getListener() override { return &work_.listener; }
  Work& work() { return work_; }

private:
  Work work_;
};

// The jump's listener: 700 starts the move, 701 stops it.
class BossRoboJumpListener final : public BossRoboMotionListener {
public:
  void onMotionEvent(std::int32_t event, Actor_EnemyBase& actor) override;
  // 0 before, 1 moving (the script), 2 moving (the landing), 3 stopped.
  std::int32_t movePhase = 0;
};

// Id 6: the jump (the robot's run) to its destination, turning by the
// rotation change's y (radians) within the 26 frames of its rise.
class State_BossRobo_Jump final : public BossRoboState {
public:
  // 26 frames at 30 a second.
  static constexpr float kRiseSeconds = 0.8666667f;
  struct Work {
    BossRoboJumpListener listener;
    ovn::math::Vector4 destination;
    ovn::math::Vector4 rotationChange;
    std::int32_t step = 0;
    float elapsed = 0.0f;
    float speed = 0.0f;
    float turnRate = 0.0f;
  };
  explicit State_BossRobo_Jump(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
  void* getWork() override { return &work_; }
  BossRoboMotionListener* getListener() override { return &work_.listener; }
  Work& work() { return work_; }

private:
  Work work_;
};

// Id 4: walks toward the target (the goal the controller gave without
// one), turning at 1 radian a second; stops within 28 units or after 7 s.
class State_BossRobo_Walk final : public BossRoboState {
public:
  static constexpr float kArriveSq = 784.0f;
  static constexpr float kMaxSeconds = 7.0f;
  static constexpr float kTurnRate = 1.0f;
  struct Work {
    // 0 start, 1 walking, 2 end, 3 done.
    std::int32_t step = 0;
    float speed = 0.0f;
    float turnRate = kTurnRate;
    float elapsed = 0.0f;
    ovn::math::Vector4 goal;
  };
  explicit State_BossRobo_Walk(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
  void* getWork() override { return &work_; }
  Work& work() { return work_; }
  const ovn::math::Vector4& getGoal() const { return work_.goal; }
  void setGoal(const ovn::math::Vector4& goal) { work_.goal = goal; }

private:
  Work work_;
};

// The down's listener: 712 hands the arm event (1 detach, 2 re-attach).
class BossRoboDownListener final : public BossRoboMotionListener {
public:
  void onMotionEvent(std::int32_t event, Actor_EnemyBase& actor) override;
  std::int32_t armEvent = 0;
};

// Id 36: the boss lies down after a break until its timer (started once
// the health gate opens) reaches the duration, then recovers. A core hit
// by a player restarts the timer once; a restarted down goes on where it
// stopped.
class State_BossRobo_Down final : public BossRoboState {
public:
  // What a restart takes back from where the down stopped.
  struct Progress {
    std::int32_t extendPending = 0;
    std::int32_t extendDone = 0;
    std::int32_t armEvent = 0;
    std::uint8_t ended = 0;
    std::uint8_t armDetached = 0;
    float timer = 0.0f;
  };
  struct Work {
    BossRoboDownListener listener;
    std::int32_t downKind = 0;  // 0 left, 1 right, 2 centre
    float duration = 0.0f;
    std::uint8_t restart = 0;
    std::uint8_t hpGate = 0;
    float hpGateRatio = 0.0f;
    std::int32_t extendPending = 0;
    std::int32_t extendDone = 0;
    std::uint8_t ended = 0;
    std::uint8_t armDetached = 0;
    float timer = 0.0f;
    Progress saved;
    // 0 start, 1 lying, 2 getting up.
    std::int32_t phase = 0;
  };
  explicit State_BossRobo_Down(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
  void* getWork() override { return &work_; }
  BossRoboMotionListener* getListener() override { return &work_.listener; }
  Work& work() { return work_; }

  // The down motions of kind (0 start, 1 loop, 2 end); null for another
  // kind.
  static const char* motionOf(std::int32_t kind, std::int32_t which);

private:
  void playMotion(std::int32_t which);
  void detachArm(Actor_BossRobo& boss, bool detach);

  Work work_;
};

}  // namespace vask
