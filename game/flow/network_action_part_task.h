#pragma once
// NetworkActionPartTask: the battle scene of an online match between two
// teams of up to four members. Over the battle scene it keeps the match's
// eight-member table, spawns the other members' heroes once every machine
// has loaded, hands the heroes of missing or leaving members to the host's
// AI (labelled "SYS_COMMON_net_ai" everywhere), runs the timed magic-base
// waves and the reminder on the host, decides and distributes the winner,
// and exchanges each member's best combo for the result. It creates the
// online battle's managers: the point race, the symbol chat, the match
// clock and the battle log; at the end of loading it gives the territory
// the two team bases of the game-rule database and makes the player panel.
//
// Without a session (a local test of an online stage) only the area lists
// are built at battle start and the screen fades in; no online step runs.
//
// Messages (onModeMessage; L0/L1 the int lists): 13 -> {1, 12} (to the
// host); 57 stops the reminders; 59 (host) declares L1[0] the winner and
// sends "ResultWinnerDistribute"; 60 arms the next wave; 61 marks member
// L1[0] ready (0 when absent; a member outside 0-7 is ignored); 100001 /
// 100005 hold / release the clock overlay; 180008 / 180010 hold / release
// the waves; 71 shows (L0[0] 0), steps (1) or closes (2) the stage
// introduction; 220061 starts the countdown (L0 [seconds, mode]) or, with
// 0 seconds, shows its mode's message (mode 2: with the side text L1[0],
// and the countdown is done); 220063 tells the win (L1[0] == team) or the
// loss.
//
// Event packets received (outside input, checked): 12
// "ResultWinnerDistribute" (exactly 4 bytes, only from the host), 13
// "ResultComboCorrect" (exactly 4 bytes; the host stores it for the
// sender's heroes), 14 "ResultDistribute" (exactly 32 bytes: eight combo
// values, an entry already received is kept).
//
// Threads: MainThread (task code).

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "game/flow/action_part_task.h"

namespace vask {

class D2aBattleCountDown;
class D2aNetworkStageIntroduction;
class NetworkActionPartSequenceParam;
class StageResultMulti;

class NetworkActionPartTask : public ActionPartTask {
public:
  static constexpr std::int32_t kMembers = 8;
  static constexpr std::int32_t kCountCap = 99999999;
  static constexpr float kDialogSeconds = 20.0f;
  // The share of black over the arena behind the end dialog.
  static constexpr float kEndDialogCover = 0.5f;

  // Slot states of the member table.
  static constexpr std::int32_t kSlotIdle = 1;
  static constexpr std::int32_t kSlotToSpawn = 4;
  static constexpr std::int32_t kSlotSpawning = 5;
  static constexpr std::int32_t kSlotSpawned = 6;

  struct MemberSlot {
    std::int32_t state = kSlotIdle;
    std::int32_t team = 0;
    ovn::WeakHandle hero;
  };
  struct ComboValue {
    std::int32_t value = -1;
    bool received = false;
  };

  // Allocates the scene (tag "NetworkActionPartTask") under parent; null
  // without a parent.
  static NetworkActionPartTask* createInstance(ovn::TaskBase* parent, const NetworkActionPartSequenceParam& param);
  // The running online scene, or null.
  static NetworkActionPartTask* getInstance();
  ~NetworkActionPartTask() override;

  // Heroes hold their start until the countdown has shown its last message:
  // false only while an online scene whose countdown is done exists.
  static bool isCountDownPending();

  // ---- Operations of the packet handlers ----
  // Team 0-2: winnerTeam; with the event manager, the team's live event
  // characters play "EX_CHARA_NETMEMBER_TEAMWIN_INDEX<i>" in the victory
  // event the game-rule database names for the set and this machine's team.
  void declareWinner(std::int32_t team);
  // Host only: the combo of every hero of member.
  void storeComboOf(std::int32_t member, std::int32_t value);
  // An entry not yet received.
  void storeComboAt(std::int32_t index, std::int32_t value);

  // ---- The battle scene's operations ----
  bool isOnline() const override { return true; }
  std::int32_t getTeam() const override { return team_; }
  // The battle scene's start, then the team information (and the online
  // game task's result-created mark is cleared).
  void onLaunched() override;
  // The local player's countdown of the team information, unless the clock
  // overlay is held.
  void draw(float dt) override;
  bool stepLoad() override;
  void startBattle() override;
  // The battle's frame, then the team information posts the members'
  // status.
  void updateBattle(float dt) override;
  void onFinish(std::int32_t exitCode) override;
  // The waves run again and the enemy side's commanders are enabled.
  void onStartReady() override;
  // The team gauge, members who left, the host's waves and reminder, the
  // ready announcement and the result's steps.
  void updateWhileRunning(float dt) override;
  void onModeMessage(const messageData& message) override;
  // The end dialog: both fade channels to half, dialog 0 with
  // "SYS_COMMON_vs_endvs" and two buttons.
  void onEndRequested() override;
  // False while a dialog is open (it closes itself after 20 s); then button
  // 1 asks to return to the room, anything else not.
  bool isReadyToEnd(float dt) override;
  void createMessageControl() override {}
  // Online, a character plays its selected active-skill preset and its
  // online costume.
  void readCharaSkills(StageCharaRecord& chara, std::int32_t charaId, const UserSlotData& record) const override;
  std::int32_t readCharaCostume(std::int32_t charaId, const UserSlotData& record) const override;
  // The player hero's online battle count.
  void readModeRecord(UserSlotData& record) override;
  void writeModeRecord(UserSlotData& record) override;
  // Once a result exists: the player's online statistics, and the titles
  // they now reach (dated today). Every count stops at 99,999,999.
  void onWriteOptions(UserOptions& options) override;
  std::int32_t getAllyMemberMask() const override { return allyMask_; }
  std::int32_t getEnemyMemberMask() const override { return enemyMask_; }
  // Members 0-7 in order, each with a live hero: the locator
  // "start_point_team<t>_<n>" (n counts team t's members, three digits) of
  // the area map the game-rule database names for the set; zero without
  // the map, the locator, or for a team outside 0-2.
  void collectStartPositions(ovn::SimpleVector<StartPosition>& list) const override;
  // An event character "EX_CHARA_NETMEMBER_TEAM<t>_INDEX<n>" for each listed
  // member of team 0 or 1 (n counts that team's members).
  void spawnOtherMembers() override;
  void createResult(std::int32_t team) override;
  void showResult() override;
  // No online result, or it has closed.
  bool isResultFinished() const override;
  std::int32_t getMemberIndex(const PlayerActor* actor) const override;
  ovn::WeakHandle getMemberActor(std::int32_t index) const override;
  std::int32_t getRespawnRow() const override { return respawnRow_; }
  std::int32_t getBattleTimeLimit() const override { return static_cast<std::int32_t>(battleTimeLimit_); }
  bool isContestedArea(std::uint32_t areaId) const override;

  // ---- State, for the screens and the checks ----
  std::int32_t memberSetupState() const { return memberSetupState_; }
  std::int32_t localMember() const { return localMember_; }
  std::int32_t presence(std::int32_t member) const {
    return member >= 0 && member < kMembers ? presence_[member] : 0;
  }
  const MemberSlot& memberSlot(std::int32_t member) const { return members_[member & 7]; }
  std::int32_t readyBits() const { return readyBits_; }
  bool waveArmed() const { return waveArmed_; }
  std::int32_t wavePhase() const { return wavePhase_; }
  float waveStart() const { return waveStart_; }
  bool wavesHeld() const { return wavesHeld_; }
  bool clockHeld() const { return clockHeld_; }
  bool countDownDone() const { return countDownDone_; }
  bool localTest() const { return localTest_; }
  std::int32_t winnerTeam() const { return winnerTeam_; }
  const ComboValue& comboValue(std::int32_t index) const { return comboValues_[index & 7]; }
  std::int32_t onlineBattleCount() const { return onlineBattleCount_; }
  bool resultFilled() const { return resultFilled_; }
  StageResultMulti* multiResult() const { return multiResult_; }
  const ovn::SimpleVector<std::uint32_t>& contestedAreas() const { return contestedAreas_; }
  std::int32_t eventCharaCount(std::int32_t team) const {
    return team >= 0 && team < 3 ? static_cast<std::int32_t>(eventCharas_[team].count()) : 0;
  }
  D2aNetworkStageIntroduction* stageIntro() const { return stageIntro_; }
  D2aBattleCountDown* countDown() const { return countDown_; }

protected:
  NetworkActionPartTask(ovn::TaskBase* parent, const NetworkActionPartSequenceParam& param);

private:
  struct EventChara {
    ovn::WeakHandle handle;
    char name[48] = {};
  };
  struct PendingMember {
    std::int32_t member = -1;
    std::int32_t team = 0;
  };

  // One step of the member set-up; true once it has finished.
  bool stepMemberSetup();
  void substituteAi(std::int32_t member);
  // The team information gives the hero its team's next member number
  // when it has none.
  void registerTeamMember(const ovn::WeakHandle& hero) const;
  void publishTeamStatus() const;
  void watchLeavers();
  // The battle time of the waves and the reminder.
  float battleTime() const;
  void updateWaves(float time);
  void updateReminder(float time);
  void createOnlineResult();
  void fillResultWhenComplete();
  void fillResult();

  std::int32_t team_ = 0;
  std::int32_t allyMask_ = 0;
  std::int32_t enemyMask_ = 0;
  std::int32_t memberSetupState_ = 0;
  std::int32_t localMember_ = 0;
  std::int32_t memberCount_ = 0;
  std::int32_t absentCount_ = 0;
  std::int32_t spawnPending_ = 0;
  MemberSlot members_[kMembers];
  ovn::SimpleVector<PendingMember> pendingMembers_;
  std::int32_t presence_[kMembers] = {};
  ovn::SimpleVector<EventChara> eventCharas_[3];
  bool waveArmed_ = true;
  std::int32_t wavePhase_ = -1;
  float waveStart_ = -1.0f;
  float lastReminder_ = 0.0f;
  std::int32_t respawnRow_ = 0;
  std::uint32_t battleTimeLimit_ = 0;
  std::int32_t readyBits_ = 0;
  bool remindersStopped_ = false;
  ComboValue comboValues_[kMembers];
  StageResultMulti* multiResult_ = nullptr;
  bool resultRequested_ = false;
  bool resultShowRequested_ = false;
  bool resultFilled_ = false;
  std::int32_t winnerTeam_ = 0;
  // A winner was declared (the host's point race or its packet).
  bool winnerDeclared_ = false;
  bool clockHeld_ = false;
  bool wavesHeld_ = false;
  bool countDownDone_ = false;
  std::int32_t onlineBattleCount_ = 0;
  ovn::SimpleVector<std::uint32_t> contestedAreas_;
  bool localTest_ = false;
  bool setupDone_ = false;
  float dialogSeconds_ = 0.0f;
  D2aNetworkStageIntroduction* stageIntro_ = nullptr;
  D2aBattleCountDown* countDown_ = nullptr;
};

}  // namespace vask
