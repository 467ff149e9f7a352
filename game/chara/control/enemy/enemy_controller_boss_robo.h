#pragma once
// EnemyControllerBossRobo: the robot boss's controller, a machine of five
// modes over the enemy controller base: 8 none (dying), 9 wait, 10 move, 11
// attack, 12 down. It waits, picks an attack by weighted chance among those
// the distance, angle and health allow, walks or jumps to a position first
// when the attack needs one (the best anchor of its area), attacks,
// sometimes backs away, and follows its downs. Its tuning is the level row
// of the battle parameter file for its form, the difficulty and its health
// phase; its attack weights are the stage's.
//
// Threads: the task tree's thread, inside the robot's update.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/chara/control/enemy/enemy_controller_base.h"
#include "game/database/minion_param.h"
#include "game/enemy/kind/actor_boss_robo.h"

namespace vask {

class EnemyControllerBossRobo final : public EnemyControllerBase, public BossRoboControl {
public:
  static constexpr const char* kTag = "EnemyControllerBossRobo::setDefaultController";
  static constexpr std::int32_t kMaxAttacks = 15;

  enum Mode : std::int32_t {
    kModeRoboNone = 8,
    kModeRoboWait = 9,
    kModeRoboMove = 10,
    kModeRoboAttack = 11,
    kModeRoboDown = 12,
  };

  // Reason codes of the last evaluation of an attack entry.
  enum AttackStatus : std::int32_t {
    kCandidate = 0,
    kDisabled = 1,
    kNotWeighted = 2,
    kRepeated = 3,
    kUnavailable = 4,
    kNoWeight = 5,
    kHealthAboveGate = 6,
    kGateCooling = 7,
    kOutOfDistance = 8,
    kOutOfAngle = 9,
    // The robot has no attack command of the entry's id: never a candidate
    // (the command list would otherwise be read at a position that is not
    // the entry's).
    kNoCommand = 10,
  };

  struct AttackEntry {
    float weight = 1.0f;
    bool enabled = true;
    bool selected = false;
    bool hpGated = false;
    bool needsPosition = false;
    std::int32_t status = kCandidate;
    const char* name = nullptr;
    std::uint32_t nameId = 0;
    std::uint32_t stateId = 0;
    // Position of the command with id nameId in the robot's list; -1 when
    // it has none.
    std::int32_t commandIndex = -1;
  };

  struct Anchor {
    ovn::math::Vector4 position;
    ovn::math::Vector4 facingAngles;
    ovn::math::Vector4 facing;  // unit, horizontal
    float total = 0.0f;
    float facingDot = 0.0f;
    float distance = 0.0f;
    float distanceScore = 0.0f;
    float facingScore = 0.0f;
  };

  explicit EnemyControllerBossRobo(Actor_BossRobo* owner);
  ~EnemyControllerBossRobo() override = default;

  // ---- Controller slots ----
  void onUpdate(float dt) override;
  // Phase 0, its level and anchors, then wait.
  void onStartUp() override;
  void restart() override {}
  bool isStartingUp() override { return false; }
  // Only the robot's own modes (above 7); the enemy's request on taking a
  // target does nothing here.
  void requestMode(std::int32_t mode) override;
  void requestAttackMode() override {}
  void setMode(std::int32_t mode) override;
  void updateAttack(float dt) override;

  // ---- BossRoboControl ----
  void buildAttackTable() override;
  // Crossing the next-phase threshold downward advances one phase (at most
  // to 2) and reloads the level.
  void onHealthChanged(float before, float after) override;
  void knockDown(std::int32_t reason) override;
  void extendDown() override;

  void updateWait(float dt);
  void updateMove(float dt);
  void updateDown(float dt);
  void chooseNextMode(bool afterMove);
  bool checkBackOff() const;
  void loadLevel();
  void loadAnchors();
  // "ROBO_CON_MODE_..." for modes 8 to 12; null otherwise.
  static const char* modeName(std::int32_t mode);

  // ---- Attack choice ----
  void evaluateAttacks();
  // A candidate index by weighted chance; -1 when there is none.
  std::int32_t pickWeighted();
  // The best anchor for the target into attackPoint_ and attackFacing_;
  // false without anchors or target.
  bool chooseAttackPoint();

  std::int32_t getStep() const { return step_; }
  std::int32_t getPhase() const { return phase_; }
  const BossLevelParam& level() const { return level_; }
  const ovn::SimpleVector<AttackEntry>& attacks() const { return attacks_; }
  const ovn::SimpleVector<AttackEntry*>& candidates() const { return candidates_; }
  const AttackEntry* chosenAttack() const { return chosenAttack_; }
  std::uint32_t getLastAttackId() const { return lastAttackId_; }
  float getHpGateCooldown() const { return hpGateCooldown_; }
  bool isBackingOff() const { return backOff_; }
  bool isMovingForAttack() const { return moveForAttack_; }
  const ovn::math::Vector4& getAttackPoint() const { return attackPoint_; }
  const ovn::math::Vector4& getAttackFacing() const { return attackFacing_; }
  float getModeTimer() const { return modeTimer_; }
  // The weights by attack name id, as loadLevel filled them (tests and the
  // debug tools set them directly).
  ovn::SimpleVector<BossAttackChoice>& attackWeights() { return attackWeights_; }
  ovn::SimpleVector<Anchor>& anchors() { return anchors_; }

private:
  const BossAttackChoice* findWeight(std::uint32_t nameId) const;

  Actor_BossRobo* robo_;
  std::int32_t step_ = 0;
  ovn::SimpleVector<AttackEntry> attacks_;
  // Point into attacks_, which only buildAttackTable changes.
  ovn::SimpleVector<AttackEntry*> candidates_;
  AttackEntry* chosenAttack_ = nullptr;
  std::uint32_t lastAttackId_ = 0;
  float hpGateCooldown_ = 0.0f;
  bool backOff_ = false;
  bool moveForAttack_ = false;
  ovn::math::Vector4 attackPoint_;
  ovn::math::Vector4 attackFacing_;
  ovn::SimpleVector<Anchor> anchors_;
  BossLevelParam level_;
  ovn::SimpleVector<BossAttackChoice> attackWeights_;
  std::int32_t phase_ = 0;
};

}  // namespace vask
