#pragma once
// Actor_BossRobo: the robot boss (kind 701) of the boss-battle stages, in
// two forms told by the level it is created with (100 first form, 101
// second form). Its controller (kind 17, made through the enemy controller
// maker) decides; the actor moves, attacks and lies down through its own
// states.
//
// Its states (the walk, the jump, the attacks and the down) are in
// boss_robo_states.h; the motion events of its scripts reach them through
// onActorEvent. Its damage handling calls onHealthChanged, knockDown and
// extendDown of BossRoboControl.
//
// Its body is seven parts, each with its own damage-collision group
// (by form) and either hit points of its own or a rate at which it passes
// damage to the robot's: the spawn prepares them from the difficulty
// database and the battle file. Its arms show their looks through the
// model's visibility switches and stand in move-collision shapes by node;
// its part effects play under fixed slots; its motion events switch its
// move-collision groups. It tells the stage rules of breaks, downs and
// recovery (80013 to 80018).
//
// Threads: the task tree's thread (an actor).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/chara/status/chara_status.h"
#include "game/database/minion_param.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/state/boss_robo_states.h"
#include "game/enemy/state/enemy_states.h"

namespace vask {

class MdlEnemyHP;
class ShotBase;

// What the robot asks of its controller, which lives above the enemies.
class BossRoboControl {
public:
  virtual ~BossRoboControl() = default;
  // Rebuilds the attack table for the robot's form.
  virtual void buildAttackTable() = 0;
  // The robot's health ratio before and after a hit.
  virtual void onHealthChanged(float before, float after) = 0;
  // A down starts (reason: 0 left, 1 right, 2 centre).
  virtual void knockDown(std::int32_t reason) = 0;
  // The player's hero hit a core during the down.
  virtual void extendDown() = 0;
};

// One of the seven body parts. Only parts with hit points of their own
// break; damageRate scales what a hit on the part passes to the boss.
struct BossRoboPart {
  bool hasOwnHp = false;
  float damageRate = 1.0f;
  float hp = 0.0f;
  float maxHp = 0.0f;
  float spare = 0.0f;
  // The part can be hit; mirrors its damage-collision group.
  bool collisionOn = false;
};

// The values a barrage runs with, in the order the barrage attack's motion
// events give them. The sixth value is kept and not read.
struct BossRoboBarrageValues {
  std::int32_t waveStrikes = 10;
  float strikeInterval = 0.5f;
  float fireDelay = 0.7f;
  float markerLinger = 0.45f;
  float scatterRadius = 30.0f;
  float spare = 35.0f;
  float centreDuration = 4.0f;
  float burstInterval = 0.2f;
  std::int32_t waves = 3;
  float wavePause = 0.5f;
};

// One mark of the barrage with its shot. A wave opens with a centre strike
// and a burst strike on its centre; scatter strikes fall around it.
struct BossRoboBarrageStrike {
  enum Kind : std::int32_t { kScatter = 0, kCentre = 1, kBurst = 2 };
  enum State : std::int32_t { kNew = 0, kMarked = 1, kFired = 2, kCentreRunning = 3, kBurstRunning = 4, kDone = 5 };
  std::int32_t kind = kScatter;
  std::int32_t index = 0;
  std::int32_t state = kNew;
  float timer = 0.0f;
  float lingerTimer = 0.0f;
  ovn::math::Vector4 point;
  ovn::WeakHandle shot;
};

class Actor_BossRobo : public Actor_EnemyBase {
public:
  static constexpr std::int32_t kKind = 701;
  static constexpr std::int32_t kFirstForm = 100;
  static constexpr std::int32_t kSecondForm = 101;

  // level is the form (100 or 101). Makes its controller current through
  // the enemy controller maker.
  Actor_BossRobo(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair = 0);
  // Stops the part effects, ends the barrage and lets the file go.
  ~Actor_BossRobo() override;

  // The set-up waits for the battle parameter file (asked for on the first
  // call), then goes on as every enemy's.
  bool query() override;
  // The shared states 1 to 3 and the robot's own, the arm switches on and
  // both arms whole, the gauge labels; then the controller builds its
  // attack table.
  void registerStates() override;
  // The enemy's preparation, then the body parts from the databases by
  // form, the form's effects and collisions, the lock-on parts and the HUD
  // gauge to register.
  void prepareSpawn(bool territoryRules, bool first) override;
  void reset() override;
  void updateBody(float dt) override;
  // Hides the gauges and stops the part effects before leaving.
  void leaveUnit(bool pool) override;
  // Events 713, 714 and 715 switch move-collision groups 2, 3 and 1 (on for
  // an integer argument of 1); then the current state's listener hears it.
  // Always handled.
  bool onActorEvent(std::int32_t event) override;
  // Keeps the damage as it came (lastRawDamage) and passes it on scaled by
  // the rate of the part being hit; the rate serves that one damage.
  std::int32_t applyHpDamage(float amount, std::uint32_t hitFlags) override;
  // Hit points / maximum; 0 when the maximum is 0 or less.
  float healthRatio() const;

  std::int32_t getForm() const { return level_; }
  // Downs so far (1 during the first).
  std::int32_t getDownCount() const { return downCount_; }
  void setDownCount(std::int32_t count) { downCount_ = count; }
  // The value the controller hands over from the level row (the robot's
  // own speed; 1 normal).
  float getBossValue() const { return bossValue_; }
  void setBossValue(float value) { bossValue_ = value; }
  BossBattleParam& battleParam() { return param_; }
  const BossBattleParam& battleParam() const { return param_; }
  // The current controller when it is the robot's.
  BossRoboControl* bossControl() const;

  // ---- Body parts ----
  enum PartIndex : std::int32_t {
    kPartArmour = 0,
    kPartHeadCore = 1,
    kPartRightArm = 2,
    kPartRightForearm = 3,
    kPartLeftArm = 4,
    kPartLeftForearm = 5,
    kPartBeltCore = 6,
  };
  static constexpr std::int32_t kPartCount = BossBattleParam::kPartCount;
  // Arms of setArmLook / setArmCollision / armLook.
  static constexpr std::int32_t kLeftArm = 0;
  static constexpr std::int32_t kRightArm = 1;
  // Slots of the attached effects: the part effects, and the marks of
  // the strikes from kStrikeMarkSlot + index.
  static constexpr std::int32_t kSlotPartHit = 672;
  static constexpr std::int32_t kSlotBreak = 673;
  static constexpr std::int32_t kSlotLeftArm = 674;
  static constexpr std::int32_t kSlotRightArm = 675;
  static constexpr std::int32_t kSlotFormAura = 676;
  static constexpr std::int32_t kSlotFormAura2 = 677;
  static constexpr std::int32_t kSlotDown = 678;
  static constexpr std::int32_t kSlotCharge = 256;
  static constexpr std::int32_t kStrikeMarkSlot = 288;

  bool isFirstForm() const { return level_ != kSecondForm; }
  // index 0..6 (PartIndex); callers keep to the range.
  BossRoboPart& part(std::int32_t index) { return parts_[index]; }
  const BossRoboPart& part(std::int32_t index) const { return parts_[index]; }
  std::int32_t armLook(std::int32_t arm) const { return armLook_[arm]; }
  bool isDown() const { return isDown_ != 0; }
  std::int32_t getDownKind() const { return downKind_; }

  // Damage and rate of the hit in progress.
  float lastRawDamage() const { return lastRawDamage_; }
  float activeRate() const { return activeRate_; }
  void setActiveRate(float rate) { activeRate_ = rate; }

  // The parts' damage-collision groups by form (-1 none).
  static std::int32_t partGroup(std::int32_t part, bool firstForm);
  // Part switches and looks. Without a damage collision only the part's
  // flag changes.
  void setPartCollision(std::int32_t part, bool on);
  void setArmLook(std::int32_t arm, std::int32_t look);
  void setArmCollision(std::int32_t arm, bool attached);
  // Part effect 0..12 of the effect table.
  void playPartEffect(std::int32_t index);
  // Stops the attached effect of one slot (the peers are told online).
  virtual void stopEffectSlot(std::int32_t slot);
  void stopPartEffects();

  // Breaks, downs and recovery. receiveHit routes a hit to one part:
  // unlocalised hits (attack flag 0x800) to the first exposed part that
  // takes it, others by the damage-collision group of the node they hit.
  bool receiveHit(HitInfo& hit, HitResult& result) override;
  // The hit on one part: its hit stop, its share of the damage to the boss,
  // its own hit points and break, its effect and the controller's news.
  bool applyPartHit(HitInfo& hit, std::int32_t part);
  void breakLeftArm();
  void breakRightArm();
  void breakLeftForearm();
  void breakRightForearm();
  void breakArmour();
  void goDown(std::int32_t kind);
  void restartDown(std::int32_t kind);
  // Called by the down state when the down ends.
  void recover();

  // The stage of the HUD's second boss gauge ("118_BB1_002").
  static bool isSecondGaugeStage(std::uint32_t nameId);

  // Lock-on parts, gauges and the boss HUD (actor_boss_robo_gauges.cpp).
  // refreshLockonParts: on first use the form's lock-on rows become lock-on
  // parts (the minion data's are switched off); every call makes each
  // targetable while its part is open.
  void refreshLockonParts();
  // Clears the shown and visible bits of the three HP gauges.
  void hideHpGauges();
  // While hudState_ is 1: binds the boss HUD's gauge hudGauge_ to the boss
  // and names it after the battle unit ("DUMMY TEXT" for a missing text).
  void updateHudRegistration();
  // The gauge labels' text ids of the form (state registration).
  void setGaugeLabels();
  // Every HP gauge's values and flags cleared.
  void resetHpGauges();
  // Label slot of the boss's own hit points (the second form's core gauge).
  static constexpr std::int32_t kLabelBoss = kPartCount;
  static constexpr std::int32_t kHpGaugeCount = 3;
  const ovn::SimpleVector<BossLockonPart>& lockonEntries() const { return lockonEntries_; }
  // Gauge 0..2, null when not made.
  MdlEnemyHP* hpGauge(std::int32_t index) const {
    return index >= 0 && index < kHpGaugeCount ? hpBars_[index].gauge : nullptr;
  }
  std::uint32_t partTextId(std::int32_t slot) const {
    return slot >= 0 && slot <= kLabelBoss ? partTextIds_[slot] : 0;
  }
  // The boss registers on gauge (0 or 1) of the boss HUD at its next
  // body update.
  void requestHudRegistration(std::int32_t gauge) {
    hudGauge_ = gauge;
    hudState_ = 1;
  }
  std::int32_t getHudState() const { return hudState_; }

  // Replaced operations: the highlight marks the lock-on part's node; the
  // aim point follows the most important open part; the HP bar is three
  // part gauges (one in the second form) that show while the player is
  // locked on to the part they follow.
  void setHighlight(std::int32_t value, bool flag, std::int32_t point) override;
  void getAimPoint(ovn::math::Vector4& out, std::int32_t index) const override;
  void resetHpBar(std::int32_t gaugeType) override;
  void setHpBarVisible(bool visible) override;
  void updateLockOnMarker() override;
  using Actor_EnemyBase::refreshHpBar;
  void refreshHpBar(float dt, bool tick) override;
  // The boss HUD's gauge the boss registers on (1 on the second gauge's
  // stage).
  std::int32_t hudGauge() const { return hudGauge_; }

  // The barrage that outlives the barrage attack state, stepped by the
  // boss's update: waves of marks around the target, each fired after a
  // delay. A special attack's cut-in or the enemy manager's freeze ends it.
  enum BarragePhase : std::int32_t {
    kBarrageStartWave = 0,
    kBarrageSpawning = 1,
    kBarrageWaiting = 2,
    kBarragePause = 3,
    kBarrageFinished = 4,
  };
  // The most strikes one attack or one wave may count; strike counts from
  // motion events are kept to 1..kMaxStrikes, so the marks' slots stay
  // below the part effects' slots.
  static constexpr std::int32_t kMaxStrikes = 64;
  // Takes the attack's values (counts kept to 1..kMaxStrikes) and starts the
  // first wave on the next step.
  void startBarrage(const BossRoboBarrageValues& values);
  void updateBarrage(float dt);
  void endBarrage();
  bool isBarrageOn() const { return barrageOn_ != 0; }
  std::int32_t getBarragePhase() const { return barragePhase_; }
  const BossRoboBarrageValues& barrageValues() const { return barrage_; }
  const ovn::SimpleVector<BossRoboBarrageStrike>& barrageStrikes() const { return barrageStrikes_; }
  std::int32_t getStrikesLeft() const { return strikesLeft_; }
  const ovn::math::Vector4& getGroundPoint() const { return groundPoint_; }

  // What the strikes share: a point put on the ground of the boss's area
  // (the point itself where none lies below it), the mark of strike index
  // (under kStrikeMarkSlot + index) and the shot fired with the boss's
  // attack values.
  ovn::math::Vector4 groundBelow(const ovn::math::Vector4& point) const;
  void playStrikeMark(const char* effect, std::int32_t index, const ovn::math::Vector4& point);
  void stopStrikeMark(std::int32_t index) { stopEffectSlot(kStrikeMarkSlot + index); }
  ShotBase* launchStrike(const char* shot, const ovn::math::Vector4& from, const ovn::math::Vector4& rotation);

private:
  // An arm breaks: its forearm hangs and opens.
  void breakArm(std::int32_t arm, std::int32_t forearm, std::int32_t side, std::int32_t slot, std::int32_t breakEffect,
                std::int32_t sparksEffect, std::int32_t message);
  // A forearm breaks (its arm already gone): the down of downKind starts.
  void breakForearm(std::int32_t forearm, std::int32_t arm, std::int32_t side, std::int32_t downKind,
                    std::int32_t message);
  // Posts code to the stage rules with the boss's script name id (its
  // unit's name) and true.
  void postBossNews(std::int32_t code);

  // An effect on the model under slot.
  void playModelEffect(const char* name, std::int32_t slot);

  bool paramRequested_ = false;
  BossRoboPart parts_[kPartCount];
  std::int32_t armLook_[2] = {0, 0};
  std::int32_t downKind_ = 0;
  std::uint8_t isDown_ = 0;
  std::int32_t downCount_ = 0;
  // The damage last handed to the status before the part's rate, and the
  // rate of the part being hit.
  float lastRawDamage_ = 0.0f;
  float activeRate_ = 1.0f;
  float bossValue_ = 1.0f;
  BossBattleParam param_;

  // Lock-on parts, gauges and the boss HUD.
  struct HpGauge {
    MdlEnemyHP* gauge = nullptr;  // a child task of the boss
    std::uint32_t textId = 0;     // the label it shows
  };
  // The lock-on position of the first entry of part type (zero without one).
  bool partLockonPosition(std::int32_t type, ovn::math::Vector4& out) const;
  // Gauge index's values and label from part type and hit points.
  void showPartGauge(std::int32_t index, std::int32_t type, std::int32_t label, float value, float maximum,
                     bool mark, bool labelShown);
  HpGauge hpBars_[kHpGaugeCount];
  ovn::SimpleVector<BossLockonPart> lockonEntries_;
  bool lockonFilled_ = false;
  std::uint32_t partTextIds_[8] = {};
  std::int32_t hudGauge_ = 0;
  std::int32_t hudState_ = 0;

  BossRoboBarrageValues barrage_;
  std::uint8_t barrageOn_ = 0;
  std::int32_t barragePhase_ = kBarrageStartWave;
  float barrageTimer_ = 0.0f;
  std::int32_t strikesLeft_ = 0;
  ovn::SimpleVector<BossRoboBarrageStrike> barrageStrikes_;
  ovn::math::Vector4 groundPoint_;

  void resetBarrage();
  void spawnBarrageStrike();
  void stepBarrageStrike(BossRoboBarrageStrike& strike, float dt);
};

}  // namespace vask
