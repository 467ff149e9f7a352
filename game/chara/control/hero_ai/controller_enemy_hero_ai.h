#pragma once
// ControllerEnemyHeroAi (kind 2, allocation tag "AIControllerPad"): plays a
// hero when no local pad drives it (allied and enemy heroes, a master in
// hero form). It writes the same input record the pad controller writes,
// from the per-character AI tables (HeroAiTables).
//
// The hero creates it through the creator installed at start-up
// (Hero::RoleControllers::createHeroAi); the actor framework hands it a
// spawn request's AI level and start-in-place value through HeroAiControl.
//
// Start-up: restart requests the character's AI file; once it is found
// onStartUp builds the mode blocks from the shared rows of the owner's AI
// level index and parses the tables (a master in hero form parses none;
// online every hero plays at AI level 400).
//
// Every frame runs one action (0 to 17), each with its own step:
//   0 search, 1 decide, 2 wait, 3 approach, 4 attack, 5 climb, 6 guard,
//   7 evade, 8 reaction, 9 air recovery, 10 special attack, 11 route,
//   12 follow point, 13 follow player, 14 and 15 hold, 16 form start,
//   17 follow actor.
// Built here: the action machine and its frame bookkeeping, the behaviour
// modes with the decision, the form sequence and the pressure rules
// (hero_ai_modes.cpp), the targets with the search (hero_ai_targets.cpp),
// the attack commands with their reactions (hero_ai_attacks.cpp), the
// orders with their actions 11 to 17 (hero_ai_orders.cpp), and the waiting,
// guarding, evading, climbing, air recovery and special attack
// (hero_ai_evasion.cpp).
//
// The controller reaches its owner, target and threats only through weak
// handles and keeps no actor pointer across frames.
//
// Threads: the owner's (the task tree's).

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/hero_ai/hero_ai_tables.h"
#include "game/chara/control/hero_ai_control.h"
#include "game/enemy/area/enemy_area_graph.h"

namespace vask {

class ActorBase;
class Hero;
struct HeroMovementBlock;

// The AI level index (0 to 10) of a hero's parameter block: online its
// online level; else for camp 0 its default level; else its level for the
// difficulty (0 to 3; any other gives 0) plus its bonus level for a boss or
// on a boss map. Without a block 0.
std::int32_t heroAiLevelIndex(const HeroMovementBlock* block, bool online, std::int32_t camp, std::int32_t difficulty,
                              bool bossBonus);

// The weighted pick of the decision: walks the shares in order, adding up
// those above 0, and answers the first whose running sum reaches x; -1 when
// none does.
std::int32_t heroAiWeightedPick(const float* shares, std::int32_t count, float x);

class ControllerEnemyHeroAi final : public ControllerBase, public HeroAiControl {
public:
  static constexpr const char* kTag = "AIControllerPad";

  enum Action : std::int32_t {
    kActionSearch = 0,
    kActionDecide = 1,
    kActionWait = 2,
    kActionApproach = 3,
    kActionAttack = 4,
    kActionClimb = 5,
    kActionGuard = 6,
    kActionEvade = 7,
    kActionReaction = 8,
    kActionAirRecovery = 9,
    kActionSpecialAttack = 10,
    kActionRoute = 11,
    kActionFollowPoint = 12,
    kActionFollowPlayer = 13,
    kActionHold = 14,
    kActionHoldIdle = 15,
    kActionFormStart = 16,
    kActionFollowActor = 17,
  };
  // Actions that go on without a target: 0, 11, 12, 13, 15, 17.
  static constexpr std::uint32_t kTargetFreeActions = 0x2B801;
  static constexpr std::int32_t kModeNone = 8;

  // Bits of actionFlags_.
  static constexpr std::uint32_t kDestinationKept = 0x1;
  static constexpr std::uint32_t kComboStarted = 0x2;
  static constexpr std::uint32_t kComboIssued = 0x4;
  static constexpr std::uint32_t kLastDecisionWait = 0x20;
  static constexpr std::uint32_t kAirRecoveryArmed = 0x40;
  static constexpr std::uint32_t kObstacleBehind = 0x100;
  static constexpr std::uint32_t kReaimNextToken = 0x400;

  // Owner flags the AI reads or changes.
  static constexpr std::uint32_t kFloatDamageMark = 0x8000000;  // flags2
  static constexpr std::uint32_t kClassChangeUnit = 0x10;       // flags4 "class_change"
  static constexpr std::uint32_t kInitialChangeUnit = 0x20;     // flags4 "initial_change"
  // flags4: the hero's special-running mark; the second form refuses what
  // the special attack's wind-up refuses.
  static constexpr std::uint32_t kFormLock = 0x10000;
  static constexpr std::uint32_t kAreaJump = 0x10;              // flags5
  static constexpr std::uint32_t kAiProtect = 0x4;              // flags1: hits are ignored
  static constexpr std::uint32_t kTurnFlag = 0x400;             // flags3
  static constexpr std::uint32_t kAreaJumping = 0x4000000;      // flags3: an area jump runs

  // Action classes of the owner (its action mode).
  static constexpr std::int32_t kClassWaiting = 2;
  static constexpr std::int32_t kClassMoving = 3;
  static constexpr std::int32_t kClassGuarding = 6;
  static constexpr std::int32_t kClassAirRecovery = 9;
  static constexpr std::int32_t kClassAttacking = 10;
  static constexpr std::int32_t kClassSpecialAttack = 11;
  static constexpr std::int32_t kClassDamaged = 12;

  explicit ControllerEnemyHeroAi(ControllerOwner* owner) : ControllerBase(owner, CON_AI) {}
  ~ControllerEnemyHeroAi() override;

  void setAiLevel(std::int32_t level) override { aiLevel_ = level; }
  void setStartInPlace(std::int32_t value) override { startInPlace_ = value != 0; }
  std::int32_t getAiLevel() const { return aiLevel_; }
  bool getStartInPlace() const { return startInPlace_ != 0; }

  // ---- Life cycle ---------------------------------------------------------------------------------------
  void onUpdate(float dt) override;
  void draw(float /*dt*/) const override {}
  void reset() override { clearTarget(); }
  void onStartUp() override;
  // Resume with a mode reset (the special mode at once for an owner with a
  // class-change unit flag).
  void onReady() override;
  // Resume.
  void activate() override;
  // Unless the tables are parsed: start-up again, empty tables, and request
  // the AI file of the owner's character.
  void restart() override;
  // True until the AI file and both its tables are found.
  bool isStartingUp() override { return !commandParam_.update() || !commandParam_.hasTables(); }
  bool isAutonomous() const override { return true; }

  // Releases the target; the air recovery is armed again, the special
  // entries are forgotten and no mode is chosen.
  void clearTarget();
  void clearTables();

  // ---- The action machine ---------------------------------------------------------------------------------
  // Enters action n (see the class comment); its entry may turn an evade
  // that finds nothing into a search.
  void changeAction(std::int32_t n) override;
  // Leaves the running action: scratch, limits and flags cleared, the mode
  // chosen again when there is a target (or none was chosen yet).
  void stop();
  // stop, then the search without running a step.
  void stopAndSearch() {
    stop();
    action_ = kActionSearch;
  }
  bool isPressureOver() const override { return pressure_ > pressureLimit_; }
  bool ignoresAirHits() const override {
    return action_ == kActionAirRecovery && (actionFlags_ & kObstacleBehind) != 0;
  }
  bool recoversByJump() const override { return (actionFlags_ & kObstacleBehind) != 0; }
  bool isSpecialAttackBroken() const override { return specialAttackHits_ >= 1.0f; }
  // The hero is hit: true when the AI guards the hit. While guarding it
  // counts the repeated hits; waiting or moving it guards by the guard
  // chance (raised by hits in quick succession) or during the get-up guard
  // time.
  bool onDamaged() override;
  void addSpecialAttackHits(float hits) override { specialAttackHits_ += hits; }
  void setKnockBack(const ovn::math::Vector4& knock) override { knockBack_ = knock; }
  // The next evade looks with the command's look timings.
  void startLookEvade();

  // ---- Modes, decisions, form and pressure (hero_ai_modes.cpp) ---------------------------------------------
  // Applies the block of mode m (the rampage reverses 5 and 6 use the blocks
  // of 3 and 4); nothing without one.
  void setMode(std::int32_t m);
  // The mode by the owner's rampage level, else by its hit points.
  void updateMode();
  // Action 1: attack, evade, wait or guard by the mode's shares.
  void decide();
  // Action 16: the hero changes into its second form.
  void formStart(float dt);
  // Aborts a running form sequence while the owner is in its second form;
  // with neutral it returns to its neutral state. True when it did.
  bool endForm(bool neutral) override;
  // endForm, then the owner back to its first form with gauge 0 empty.
  void resetForm() override;
  // Gauge 0 empty and the owner back to its first form; true when there is
  // an owner.
  bool leaveForm() override;

  // ---- Targets (hero_ai_targets.cpp) -----------------------------------------------------------------------
  // An attacker hit the owner: listed with a starting score, or raised (to
  // 200 with max). The handle is released at the end.
  void addThreat(ovn::WeakHandle& actor, bool max) override;
  // Scores fall by 2 per second; dead, defeated, suspended and spent
  // entries go.
  void decayThreats(float dt);
  // The best threat that is not hidden becomes the target.
  bool pickTopThreat();
  // Empties the list; unless the owner attacks, back to the search.
  void clearThreats() override;
  // Action 0: an order, a target by the threats, the player's targets or
  // the priority rules, then the decision; an idle ally goes near the
  // player.
  void search();
  // The point the AI aims at: the target's (its aim point for character
  // 701), else the owner's; the decoy's for a weak threat of the player's
  // enemies.
  ovn::math::Vector4 targetPoint() const;
  bool pickByRule(std::int32_t rule, bool boss, float hpLimit, float maxDistance);
  bool pickUnit(bool aggressor, float maxDistance);
  bool pickPlayerTarget();
  // Escort kind 2 online: the opposing hero within 1.3 x radius of point
  // that is nearest both the owner and the point, else the first shown,
  // active member of a unit of the owner's area there; false (the target
  // released) when none.
  bool pickEscortTarget(const ovn::math::Vector4& point, float radius);
  ovn::math::Vector4 pointNearPlayer() const;

  // ---- Attack commands and reactions (hero_ai_attacks.cpp) ---------------------------------------------------
  // Chooses and loads the next attack command of the mode: the form's
  // command (first token 10) while the form starts; else a weighted draw
  // over the commands with weight (no 10 or 21 tokens first, no dash (11)
  // within 5 m of the target point), redrawn up to 5 times while it would
  // be the third of the same command in a row.
  void resetAttackCommand();
  // Loads entry index of the attack list of mode list (the current mode for
  // -1 or above 6); the last two serials are kept.
  void loadCommand(std::int32_t index, std::int32_t list);
  // Primes the first untried reaction command of the mode that applies to
  // the target (a jump or a guard) and wins its weight draw.
  bool findReaction();
  // Action 3: walk into the command's range, dodging on long ways, then
  // wait the attack delay.
  void approach(float dt);
  // Actions 4 and 8: the command's tokens one by one.
  void attack(float dt);
  // Action 10: back off from a near target, then start the owner's special
  // attack and wait for its end; then look.
  void specialAttack(float dt);
  // The skill id of the owner's first skill row whose group is number:
  // online among all the character's rows, offline among the rows its level
  // (the mode's status value) opens; -1 when none.
  std::int32_t skillOfNumber(std::int32_t number) const;

  // ---- Waiting, guarding and evading (hero_ai_evasion.cpp) ---------------------------------------------------
  // Action 2: walk to the wait point, turn to the target, wait.
  void wait(float dt);
  // Action 5: jump towards a higher target, then approach.
  void climb(float dt);
  // Action 6: hold guard while the target attacks facing the owner, at
  // least the guard time and length.
  void guard(float dt);
  // Action 7 by evadeKind_: 1 far away, 2 jump over, 3 back off, 4 jumps
  // in a row, 5 look.
  void evade(float dt);
  // Action 9: the action button after the delay, then guard, approach or
  // search.
  void airRecover(float dt);
  // Turns the owner at once towards the target point; nothing for the
  // origin.
  void faceTarget();

  // ---- The owner's data ------------------------------------------------------------------------------------
  // The owner's AI level index (heroAiLevelIndex from its current
  // parameter block); 0 without an owner.
  std::int32_t levelIndex() const;
  // The shared parameter row of mode m for the owner: row mode class +
  // 5 x level index, bounded by the rows; null without an owner, without
  // the shared parameters or past their rows.
  const HeroSharedParam* modeRow(std::int32_t m) const;

  // ---- Orders, escort and routes (hero_ai_orders.cpp) ------------------------------------------------------
  // Command codes the orders write.
  static constexpr std::int32_t kCodeMove = 2;
  static constexpr std::int32_t kCodeJump = 5;
  static constexpr std::int32_t kCodeDodge = 28;
  // Message 180027 tells the mission how a hold order ended: (the order's
  // value, the owner's name id, 0 released by the player's stay or 1
  // cancelled), flag true.
  static constexpr std::int32_t kMessageHoldEnded = 180027;

  // Walk the nodes towards the goal area (action 11).
  void startRoute(std::int32_t goal, const ovn::SimpleVector<AreaGraphNode>& nodes);
  // The position of the node {node, gate} in the route; -1 when none.
  std::int32_t routeIndexOf(std::int32_t node, std::int32_t gate) const;
  // Kinds 1 and 2 keep the AI near the actor (2 also fights only within
  // radius 0 of it), 3 and 4 make it the target. The target is released,
  // the owner's escort flag set for 3 and 4, the radii and values zeroed.
  void setEscort(std::int32_t kind, ActorBase* actor);
  void clearEscort();
  // Radius index of the escort; an index outside 0 to 4 changes nothing.
  void setEscortRadius(float value, std::int32_t index);
  // Hold the position (action 14); with waitForPlayer the order ends once
  // the player has stayed within 8 m for 30 s, and with leaveField the
  // hero leaves the field after the attack that follows.
  void startHold(std::int32_t value, bool waitForPlayer, bool leaveField) override;
  // Ends a running hold order, telling the mission (180027 with 1).
  void cancelHold() override;
  // Ends a running hold order without a word: back to the search.
  void endHold();
  // Wait (action 13) until the player is within radius; with 0 or less
  // until endWaitForPlayer.
  void startWaitForPlayer(float radius) override;
  void endWaitForPlayer() override;
  // Follow the actor (action 17); nothing for null.
  void startFollowActor(ActorBase* actor) override;
  void endFollowActor() override;
  // One step of walking to point: 0 walking, 1 on a jump edge, 2 stuck
  // below or above it. The code to write is left in work_.
  std::int32_t pathStep(float dt, const ovn::math::Vector4& point);
  // One step of jumping up to point: 1 once it is not above the owner.
  std::int32_t stepUp(float dt, const ovn::math::Vector4& point);

  bool isEscortActive() const { return escortActive_ != 0; }
  std::int32_t getEscortKind() const { return escortKind_; }
  const ovn::WeakHandle& getEscortActor() const { return escortActor_; }
  float getEscortRadius(std::int32_t index) const {
    return static_cast<std::uint32_t>(index) < 5 ? escortRadius_[index] : 0.0f;
  }
  std::int32_t getRouteGoal() const { return routeGoal_; }
  const ovn::SimpleVector<AreaGraphNode>& getRoute() const { return route_; }
  std::int32_t getHoldState() const { return holdActive_ ? holdState_ : 0; }
  float getHoldTimer() const { return holdTimer_; }
  void setFollowPoint(const ovn::math::Vector4& point) { followPoint_ = point; }

  // ---- Read by tests and the owner -------------------------------------------------------------------------
  bool isTablesReady() const { return tablesReady_ != 0; }
  const HeroAiTables& tables() const { return tables_; }
  // The tables to change in place (tests put commands the file cannot
  // express into them).
  HeroAiTables& editTables() { return tables_; }
  std::int32_t getAction() const { return action_; }
  std::int32_t getLastMainAction() const { return lastMainAction_; }
  std::int32_t getMode() const { return mode_; }
  const HeroAiModeBlock& getModeBlock() const { return modeBlock_; }
  std::uint32_t getActionFlags() const { return actionFlags_; }
  float getWaitTime() const { return timerA_; }
  const ovn::math::Vector4& getDestination() const { return destination_; }
  std::int32_t getEvadeKind() const { return evadeKind_; }
  float getGuardChanceBonus() const { return guardChanceBonus_; }
  const ovn::WeakHandle& getTarget() const override { return target_; }
  void setTarget(const ovn::WeakHandle& target) override { target_ = target; }
  float getThreatScore() const { return threatScore_; }
  std::uint32_t threatCount() const { return threats_.count(); }
  float threatScoreOf(const ActorBase* actor) const;
  float getPressure() const { return pressure_; }
  float getModeTimer() const { return modeTimer_; }
  std::int32_t getFormState() const { return formState_; }
  bool isFormGaugeFilled() const { return formGaugeFilled_ != 0; }
  std::int32_t getSpecialSwitches() const { return specialSwitches_; }
  std::uint32_t recentCommandCount() const { return recentCommands_.count(); }
  // The serial of the command loaded last; -1 before any.
  std::int32_t lastCommandSerial() const {
    return recentCommands_.count() ? recentCommands_[recentCommands_.count() - 1] : -1;
  }
  bool isFirstDecision() const { return firstDecision_ != 0; }

private:
  struct Threat {
    ovn::WeakHandle actor;
    float score = 0.0f;
  };

  // The game's player actor while it lives, else null.
  static ActorBase* playerActor();
  // The owner's character id; -1 without an owner.
  std::int32_t ownerCharaId() const;
  // The owning actor (it outlives its controllers); null without one.
  ActorBase* ownerActor() const;
  // The owner while its handle lives, else null.
  Hero* ownerHero() const;
  // The target while its handle lives, else null.
  ActorBase* targetActor() const;
  // The owner's rows of the seven modes and the fixed parameters.
  HeroAiModeRows modeRows() const;
  const HeroAiModeBlock* findBlock(std::int32_t m) const;
  // Copies block into the mode fields (shared by setMode and updateMode).
  void applyBlock(const HeroAiModeBlock& block, std::int32_t m, const Hero* owner);
  // The rampage mode of the owner (3 to 6), or -1 below rampage level 1.
  static std::int32_t rampageMode(const Hero& owner);
  void clearScratch();
  // Steps 1 to 5 of changeAction; keepRange keeps the range, angle limit
  // and attack delay (action 8); keepEvade the evade kind (action 7).
  void leaveAction(bool keepRange, bool keepEvade);
  void runStep(float dt);
  // Turns the stick to face point (magnitude amount) and, with turnOwner,
  // the owner at once.
  void faceTowards(Hero& owner, const ovn::math::Vector4& point, float amount, bool turnOwner);

  // hero_ai_modes.cpp
  void formRules(Hero& owner);
  void specialCheck(Hero& owner, float dt);
  void pressureBookkeeping(Hero& owner, float dt);
  // True when it ends the frame.
  bool pressureResponse(Hero& owner, float dt);

  // hero_ai_orders.cpp
  // Frame step 13: the hold order waits for the player's stay.
  void holdStep(Hero& owner, float dt);
  // The stick along storedDirection_ at amount.
  void steerStored(float amount);
  // 180027 with how the hold order ended.
  void sendHoldEnded(const Hero& owner, std::int32_t how) const;
  void route(Hero& owner, float dt);
  void followPoint(Hero& owner, float dt);
  void waitForPlayer();
  void followActor(Hero& owner, float dt);

  void clearReactionMarks();

  // hero_ai_evasion.cpp
  // A wait command of the mode and a point near the target to wait at (the
  // owner's own after 10 misses); the wait time, 0 without a command.
  float chooseWaitPoint();
  void chooseGuard();
  // An evade command for the distance to the target and its first point;
  // false (evadeKind_ 0) when none applies.
  bool chooseEvade();
  // The air recovery chance: on success action 9.
  void drawAirRecovery();
  bool findFarAwayPoint();
  void setUpJumps();
  bool findJumpPoint();
  void evadeFarAway(Hero& owner, float dt);
  void evadeJumpOver(Hero& owner, float dt);
  // Jumps back from the target repeats times within reach (phase 3 after a
  // landing with a repeat left).
  void backOff(Hero& owner, float dt, std::int32_t repeats, float reach);
  void evadeJumps(Hero& owner, float dt);

  // hero_ai_attacks.cpp
  std::int32_t attackListMode() const;
  static bool isAttackCandidate(const HeroAiAttackCommand& command, float distance);
  // The token codes, range, angle, look and guard values and first combo of
  // a command (attack or reaction).
  void takeCommand(const HeroAiAttackCommand& command);
  // The next point of the walk towards point: the owner's route step over
  // the way points of its area (with its jump-edge flag), else the point.
  ovn::math::Vector4 stepPointTowards(const ovn::math::Vector4& point, float dt, bool& jumpEdge) const;
  // Writes code; a jump (5) or dash (11) only when it differs from the last.
  void writeCode(std::int32_t code);
  void issueToken(Hero& owner);
  void steer(Hero& owner);

  std::uint8_t tablesReady_ = 0;
  std::int32_t aiLevel_ = 0;
  std::int32_t action_ = 0;
  std::int32_t lastMainAction_ = kActionHold;
  std::int32_t evadeKind_ = 0;
  ovn::WeakHandle target_;
  float threatScore_ = 0.0f;
  std::int32_t step_ = 0;
  std::int32_t count_ = 0;
  std::int32_t phase_ = 0;
  std::int32_t subKind_ = 0;
  std::int32_t work_ = 0;
  float timerA_ = 0.0f;
  float timerB_ = 0.0f;
  float timerC_ = 0.0f;
  float timerD_ = 0.0f;
  float timerE_ = 0.0f;
  float sinceSpecialAttack_ = 0.0f;
  float formTime_ = 0.0f;
  float range_ = 0.0f;  // squared
  float angleLimit_ = 0.0f;
  float sideSign_ = 0.0f;
  // The evade command's parameters.
  static constexpr std::int32_t kMoveParams = 8;
  float moveParams_[kMoveParams] = {};
  ovn::math::Vector4 storedPoint_;
  ovn::math::Vector4 storedDirection_;
  std::int32_t comboCode_ = 0;
  std::int32_t commandCodes_[kHeroAiTokenCells] = {};
  ovn::math::Vector4 destination_;
  std::uint32_t actionFlags_ = 0;
  float getUpGuardTime_ = 0.0f;
  float guardChance_ = 0.0f;
  float guardLength_ = 0.0f;
  float aimLimit_ = -1.0f;
  HeroAiCombo currentCombo_;
  bool hasCombo_ = false;
  std::int32_t comboIndex_ = -1;
  float lookTime_ = 0.0f;
  float lookLength_ = 0.0f;
  float lookRange_ = 0.0f;
  float attackDelay_ = 0.0f;
  float lookDefault_ = 0.0f;
  std::int32_t mode_ = kModeNone;
  HeroAiModeBlock modeBlock_;
  float guardTime_ = 0.0f;
  float guardElapsed_ = 0.0f;
  float reactionDelay_ = 0.0f;
  float specialAttackHits_ = 0.0f;
  ovn::math::Vector4 knockBack_;
  float modeTimer_ = 0.0f;
  float pressure_ = 0.0f;
  float hitWindow_ = 0.0f;
  float guardRepeatTime_ = 0.0f;
  std::int32_t guardRepeats_ = 0;
  float pressureLimit_ = 0.0f;
  float pressureCooldownLength_ = 0.0f;
  float pressureCooldown_ = 0.0f;
  float turnLimit_ = 0.0f;
  float downGuardDelay_ = 0.0f;
  float downTime_ = 0.0f;
  float guardChanceBonus_ = 0.0f;
  std::int32_t guardBonusCountdown_ = 1;
  float guardBonusTimer_ = 0.0f;
  float airRecoverDelay_ = 0.0f;
  std::uint8_t startInPlace_ = 1;
  std::uint8_t firstDecision_ = 1;
  std::uint8_t formGaugeFilled_ = 0;
  std::int32_t specialSwitches_ = 0;
  std::uint8_t reactionPrimed_ = 0;
  std::uint8_t lookRequested_ = 0;
  std::uint8_t specialHold_ = 0;
  std::uint8_t specialUsed_ = 0;
  std::uint8_t wallTestDone_ = 0;
  std::uint8_t wallBehind_ = 0;
  std::int32_t lastCode_ = 0;
  std::uint8_t halfTimerSwitch_ = 0;
  std::uint8_t carefulSeen_ = 0;
  HeroCommandParam commandParam_;
  HeroAiTables tables_;
  ovn::SimpleVector<HeroTargetPriority> priorityRow_;
  float priorityRowLimit_ = 0.0f;
  ovn::SimpleVector<std::int32_t> recentCommands_;
  ovn::SimpleVector<Threat> threats_;
  std::int32_t routeGoal_ = -1;
  ovn::math::Vector4 followPoint_;
  std::uint8_t holdActive_ = 0;
  std::uint8_t holdLeavesField_ = 0;
  std::int32_t holdState_ = 0;
  std::uint8_t followPlayerActive_ = 0;
  std::int32_t formState_ = 0;
  std::uint8_t followActorActive_ = 0;
  ovn::SimpleVector<AreaGraphNode> route_;
  AreaGraphEdge routeEdge_;
  std::uint8_t escortActive_ = 0;
  std::int32_t escortKind_ = 0;
  ovn::WeakHandle escortActor_;
  float escortRadius_[5] = {};
  std::int32_t escortValue_[5] = {};
  std::uint8_t holdWaitForPlayer_ = 0;
  float holdTimer_ = 0.0f;
  float holdTime_ = 30.0f;
  float holdRadius_ = 8.0f;
  std::int32_t holdMessageValue_ = 0;
  ovn::WeakHandle followActor_;
  float followDistance_ = 3.0f;
  float waitRange_ = -1.0f;  // squared; the wait for the player's radius
  std::int32_t lastStepResult_ = 0;
};

// The hero's creator of its kind-2 controller (Hero::RoleControllers).
ControllerBase* createHeroAiController(ControllerOwner* owner);

}  // namespace vask
