#pragma once
// ActionPartTask: the scene task that runs one battle stage. There is one
// at a time, reachable through getInstance() (null outside battles), which
// the HUDs and screens consult; it owns and writes the battle state
// (game/stage/battle_state.h), the instance the floors below the flow read
// while it runs, and answers the questions that record passes up.
//
// Over the stage scene base it assembles the battle: at its start the HUDs,
// managers and effect tasks in a fixed order, in its own loading the set
// name, the defeat camera, the damage-reaction data and the stage's drops,
// and through beginLoad the stage's rule manager. While the battle runs it
// keeps the player's score (the score receiver mirrors the hero's status
// record), bond points, money, picked-up items and stock counters, answers
// the messages that steer the battle (below), ends the battle on message 10,
// builds the result on 50 and shows it on 51, plays the player's character
// event once the result has closed (offline), and at its end writes the
// outcome into the user record.
//
// What it creates above the flow (the stage rules, HUDs, actor and
// character tasks) it creates through the battle services
// (battle_services.h); each is skipped when the game has not installed it.
//
// Messages (onMessage; L0/L1 the int lists, L2 the floats, B the bytes, an
// absent value 0): 1 answers 2; 10 asks for the end (once); 46-49 the halt
// kind; 50 the result; 51 shows it; 78-80 achievements; 82 and 84 the
// scripted start's positions and ready notice (answered 83, 85); 89
// interrupts the ultimate (90 once it is idle); 160029/160030 the key help
// (slots 0 and 1 only); 160031 begins the challenge missions; 160034 the clear;
// 180033 a pick-up; 180037 the charm-skill report; 180047 the health report.
// Requests 160027 (-> 160028, the player's character in L1) and 160025 (-> 160026
// once the kill count reaches L0) are answered on category 256.
//
// Sent every frame once the battle runs: {2048, 220056} with the stage clock
// in L2.
//
// Threads: MainThread (task code).

#include <cstdint>

#include "engine/app/message/message_answer.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/flow/stage_sequence_base.h"
#include "game/menu/result/stage_result.h"
#include "game/stage/battle_state.h"
#include "game/ui/item_slot_table.h"

namespace vask {

class ActionPartSequenceParam;
class ChallengeMissionManager;
class DeadCameraActor;
class GameScoreReciever;
class PlayerActor;
class SideMissionHandle;

class ActionPartTask : public StageSequenceBase {
public:
  // Challenge-mission and key-help requests are answered on this category.
  static constexpr std::int32_t kAnswerCategory = 256;
  static constexpr std::int32_t kMaxRewards = static_cast<std::int32_t>(StageRewardList::kCapacity);
  static constexpr std::int32_t kMaxNewCostumes = static_cast<std::int32_t>(CostumeUnlockList::kCapacity);
  // Bond points a completed side mission grants (doubled with its flag).
  static constexpr std::int32_t kSideMissionBond = 50;
  // Reward items drawn for each cleared challenge.
  static constexpr std::int32_t kChallengeRewardDraws = 5;

  struct ItemPair {
    std::int32_t key = 0;
    std::int32_t value = 0;
  };
  struct CharaBond {
    std::int32_t charaId = -1;
    std::int32_t points = 0;
  };
  // A dress reward of the stage: kind 0 is granted with any cleared result,
  // kind 1 only with the overall rank EX; secondGroup names the dress's
  // second unlock flag.
  struct Reward {
    std::int32_t kind = 0;
    std::int32_t itemId = -1;
    bool secondGroup = false;
  };
  struct Rewards {
    std::uint32_t count = 0;
    Reward entries[kMaxRewards];
  };

  // Allocates the scene (tag "ActionPartTask") of param's stage under parent
  // and makes it the instance; null without a parent.
  static ActionPartTask* createInstance(ovn::TaskBase* parent, const ActionPartSequenceParam& param);
  // The running battle scene, or null.
  static ActionPartTask* getInstance();

  // Clears the instance; ends the timer's slow motion and hit stop; the
  // score receiver and the damage-reaction data go.
  ~ActionPartTask() override;

  // ---- The scene base's operations ----
  void draw(float) override {}
  // The HUDs, managers and effect tasks of the battle (see the cpp).
  void onLaunched() override;
  // The base's end, then the final values (rank, bond points, sortie count,
  // money).
  void onFinish(std::int32_t exitCode) override;
  std::int32_t loadingScreenVariant() const override { return 1; }
  bool skipsFadeIn() const override { return true; }
  bool wantsAutoSave() const override { return true; }
  void readUserRecord(UserSlotData& record) override;
  void readOptions(UserOptions& options) override;
  void writeUserRecord(UserSlotData& record) override;
  void setUpSideMissions(SequenceVaskData& data) override;
  // Load step 0, then createMessageControl.
  void beginLoad() override;
  // One load step: 0 (the set's event lists to the event manager) -> 1 (the
  // stage's events ready) -> 2 (set name, pause texts, defeat camera,
  // minimap) -> 3 (damage-reaction data) -> 4 (its load) -> 5 (the stage's
  // drops once every child is active) -> 6: true.
  bool stepLoad() override;
  // onBattleStarted; offline {1, 81} with L0 [3].
  void startBattle() override;
  void updateBattle(float dt) override;
  // The score receiver and the player HUD.
  void onPlayerCreated(std::uint32_t actorId) override;
  bool hasScriptedStart() const override { return true; }
  // The two support heroes, then spawnOtherMembers.
  void spawnSupports() override;
  bool defersStageMusic() const override { return true; }
  // The messages above, then onModeMessage.
  void handleStageMessage(const messageData& message) override;

  // ---- Hooks of the battle (ActionPartTask's answers; the online battle
  // replaces several) ----
  virtual void onBattleStarted() {}
  virtual void updateWhileRunning(float) {}
  virtual void onEndRequested() {}
  virtual bool isReadyToEnd(float) { return true; }
  virtual void readModeRecord(UserSlotData&) {}
  // The player hero's sortie count.
  virtual void writeModeRecord(UserSlotData& record);
  virtual void onModeMessage(const messageData&) {}
  // The stage's rule manager, when the set record exists.
  virtual void createMessageControl();
  // Member bit masks of the two teams: this machine's team (1 offline) and
  // the other one (0 offline).
  virtual std::int32_t getAllyMemberMask() const { return 1; }
  virtual std::int32_t getEnemyMemberMask() const { return 0; }
  // The camp the player fights for in the stage's camp marks: 0 in every
  // battle scene.
  virtual std::int32_t getPlayerCamp() const { return 0; }
  virtual void spawnOtherMembers() {}
  // Builds the stage result (the kind is not used here).
  virtual void createResult(std::int32_t kind);
  virtual void showResult();
  // No result, or its finished test holds.
  virtual bool isResultFinished() const;
  virtual std::int32_t getMemberIndex(const PlayerActor*) const { return 0; }
  // The local player's team index.
  std::int32_t getLocalTeam() const { return getTeam(); }
  virtual ovn::WeakHandle getMemberActor(std::int32_t) const { return ovn::WeakHandle(); }
  virtual bool isTimerStopped() const { return timerStopped_; }
  virtual void setTimerStopped(bool stopped) { timerStopped_ = stopped; }
  // A hero consults it before its special attack [false].
  virtual bool isSpecialAttackBlocked() const { return false; }
  // Actors starting an effect [false, 1.0].
  virtual bool overridesActorEffectSpeed() const { return false; }
  virtual float getActorEffectSpeed() const { return 1.0f; }
  // An event tells the battle of a status change of the player (1: the
  // player's hero was given its forced action) [nothing].
  virtual void notify(std::int32_t /*value*/) {}
  // The pad and support controllers skip their input [false].
  virtual bool isPadInputBlocked(std::int32_t) const { return false; }
  // The row of the respawn table [-1: none].
  virtual std::int32_t getRespawnRow() const { return -1; }
  // Seconds; 0: no limit.
  virtual std::int32_t getBattleTimeLimit() const { return 0; }
  // HUDs consult it for an area [true].
  virtual bool isContestedArea(std::uint32_t) const { return true; }

  // ---- Used by actors, HUDs and rules ----
  // What the battle tells the floors below the flow (BattleState::getInstance
  // while this scene runs); the scene writes it.
  BattleState& battleState() { return battleState_; }
  const BattleState& battleState() const { return battleState_; }
  // The character id of the special-attack slot's live actor; -1 when none.
  std::int32_t getUltimateCharaId(std::int32_t index) const;

  // The defeat camera: starts on the actor while the battle state is armed
  // for it.
  void startDeadCamera(DeadCameraActor* actor, std::int32_t value);
  // The defeat camera exists and runs; it frames actor; its unit has the
  // view.
  bool isDeadCameraActive() const;
  bool isDeadCameraTarget(const DeadCameraActor* actor) const;
  bool isDeadCameraUnitActive() const;

  // Online, whether an area takes part in the area checks [true].
  virtual bool isAreaOpen(std::int32_t /*areaId*/) const { return true; }

  GameScoreReciever* getScoreReceiver() const { return scoreReceiver_; }
  // The accepted side missions, one handle each, in the sequence data's
  // order; the stage's challenge missions (null only if not made).
  const ovn::SimpleVector<SideMissionHandle*>& sideMissions() const { return sideMissions_; }
  ChallengeMissionManager* challengeMissions() const { return challengeMissions_; }
  void requestMinimapRefresh();
  // Leaves the scene backwards, marked as a flagged end (the pause menu's
  // quit page).
  void retire();
  // An enemy of kind 701 was created.
  void noteEnemySpawned(const PlayerActor* actor);
  // Heroes read it every frame to choose their camera variant.
  bool hasKind701Enemy() const { return enemy701Present_; }
  // Seconds until actor respawns: 30 without the game-rule database; else
  // the first entry of the respawn row whose level threshold is at least the
  // actor's level (0 for an actor that is not a hero), else the row's last,
  // 0 for an empty row.
  float getRespawnTime(const PlayerActor* actor) const;
  // The actor is the game task's player.
  bool isLocalPlayer(const PlayerActor* actor) const;
  // The set record's name is "st025" or "st026".
  bool isSpecialStage() const;
  // Stock counter index minus its value at start (0 outside 0..2).
  std::int32_t getStockGained(std::int32_t index) const;
  // The character's bond points at start, 0 when not listed.
  std::int32_t getCharaBondAtStart(std::int32_t charaId) const;
  // out becomes a copy of pairs sorted by key, ascending (equal keys keep
  // their order), whatever their number.
  static void sortPairsByKey(ovn::SimpleVector<ItemPair>& out, const ovn::SimpleVector<ItemPair>& pairs);

  // ---- State, for the screens and the checks ----
  std::int32_t loadStepIndex() const { return loadStep_; }
  std::int32_t endState() const { return endState_; }
  bool endsWithFlag() const { return endWithFlag_; }
  std::int32_t resultRank() const { return resultRank_; }
  StageResult* stageResult() const { return stageResult_; }
  const ovn::SimpleString& setName() const { return setName_; }
  const ItemSlotTable& inventory() const { return inventory_; }
  const ovn::SimpleVector<ItemPair>& pickedItems() const { return pickedItems_; }
  std::int32_t stock(std::int32_t index) const { return index >= 0 && index < 3 ? stock_[index] : 0; }
  std::int32_t money() const { return money_; }
  std::int32_t sortieCount() const { return sortieCount_; }
  const Rewards& rewards() const { return rewards_; }
  const CostumeUnlockList& newCostumes() const { return newCostumes_; }
  bool gameOption(std::int32_t index) const { return index >= 0 && index < 3 && gameOptions_[index]; }
  // The game page's three switches in a battle's pause (0 to 2; others
  // change nothing).
  void setGameOption(std::int32_t index, bool on) {
    if (index >= 0 && index < 3) gameOptions_[index] = on;
  }
  std::int32_t bondByPlayable(std::int32_t index) const;
  const ovn::SimpleVector<CharaBond>& bondBonuses() const { return bondBonuses_; }
  std::int32_t kind701Counter() const { return kind701Counter_; }

  // 0, or 1 or 2 while a hero's special state runs (the actor manager sets
  // it; the scene look turns violet).
  std::int32_t getHeroSpecialState() const { return heroSpecialState_; }
  void setHeroSpecialState(std::int32_t state) { heroSpecialState_ = state; }

protected:
  // The online battle passes its own parameter and task name.
  ActionPartTask(ovn::TaskBase* parent, const StageSequenceParam& param, const char* name = "ActionPartTask");
  // A result is shown: {1, 52} follows once isResultFinished answers true
  // and, offline, the player's character event that the closed result
  // asked for (100032 of kind 3) has played.
  void markResultShown() { resultShown_ = true; }

private:
  void collectRewards(const UserSlotData& record);
  void collectNewCostumes(const UserSlotData& record);
  void pickUpItem(std::int32_t itemId);
  void showKeyhelp(const messageData& message);
  void reportDefeat(const messageData& message);
  void createTerritory();
  void countAreas(std::int32_t& held, std::int32_t& total) const;
  void buildSideMissionResults(SideMissionResultList& out);
  // Each cleared challenge draws kChallengeRewardDraws reward items from the
  // item database into out (sorted, with the item table before them), which
  // the item table then takes; nothing without a cleared challenge or the
  // item database.
  void addChallengeRewards(InstallSkillGainList& out);
  void trackBond();
  // Once the result has finished: asks (once) for the player's character
  // event, and answers whether it still plays. Never online.
  bool waitsForCharaEvent();

  BattleState battleState_;
  std::int32_t loadStep_ = 0;
  ovn::SimpleString setName_;
  std::int32_t endState_ = 0;
  std::int32_t resultRank_ = -1;
  StageResult* stageResult_ = nullptr;
  bool resultShown_ = false;
  bool charaEventAsked_ = false;
  std::uint32_t charaEventRequest_ = 0;
  ItemSlotTable inventory_;
  ovn::SimpleVector<ItemPair> pickedItems_;
  std::int32_t stockAtStart_[3] = {};
  MessageAnswer answers_;
  std::int32_t startExp_ = -1;
  Rewards rewards_;
  CostumeUnlockList newCostumes_;
  bool endWithFlag_ = false;
  bool clearConfirmed_ = false;
  // "stage: game over" was told (once a battle).
  bool gameOverShown_ = false;
  bool resultRequested_ = false;
  std::int32_t sortieCount_ = 0;
  std::int32_t money_ = 0;
  GameScoreReciever* scoreReceiver_ = nullptr;
  ovn::SimpleVector<SideMissionHandle*> sideMissions_;
  ChallengeMissionManager* challengeMissions_ = nullptr;
  bool enemy701Present_ = false;
  bool gameOptions_[3] = {true, true, false};
  ovn::SimpleVector<CharaBond> charaBond_;
  ovn::SimpleVector<CharaBond> bondBonuses_;
  std::int32_t bondByPlayable_[kPlayableCharaCount] = {};
  std::int32_t bondAchievementValue_ = -1;
  std::int8_t kind701Counter_ = 0;
  bool allAreasFlag_ = false;
  std::int32_t bondTrackCount_ = 0;
  std::int32_t lastBondSample_ = 0;
  std::int32_t bondMaxCount_ = 0;
  std::int32_t masterGender_ = 0;
  std::int32_t moneyAtStart_ = 0;
  std::int32_t stock_[3] = {};
  bool challengeEnabled_ = false;
  bool messageControlIdleNotice_ = false;
  bool timerStopped_ = false;
  bool damageReactionCreated_ = false;
  std::int32_t heroSpecialState_ = 0;
};

}  // namespace vask
