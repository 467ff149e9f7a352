#pragma once
// vask::NetMatching: the online session's game side: the room flow, the
// network players (one per member slot 0 to 7) and the network enemies, and
// the network index that names them in packets: 0 to 7 a member slot's
// player, 16 + n network enemy n, -1 (255 in a byte) none.
//
// It holds the instance, the actors of the network players and enemies,
// which give actors their network index, the match's member records and
// list, and the settings and marks through which the online game task and
// the online battle scene steer the room flow (mode, role, search, ranking,
// battle phase, loading and ready marks). Nothing acts on them over a
// session: a start, a battle set-up or a ranking preparation is recorded
// and ends at once, and an end request ends the match manager.
//
// Threads: the main task thread.

#include <cstdint>
#include <vector>

#include "engine/core/shared_block.h"

namespace vask {

class ActorBase;

class NetMatching {
public:
  static constexpr std::int32_t kPlayerSlots = 8;
  static constexpr std::int32_t kFirstEnemyIndex = 16;
  // Enemy n's index 16 + n must fit a byte below 255 (none).
  static constexpr std::int32_t kMaxEnemies = 255 - kFirstEnemyIndex;

  // Creates the instance when none exists; returns it.
  static NetMatching* createInstance();
  static void destroyInstance();
  static NetMatching* getInstance();
  // Asks the match manager to end (the room is left); it is gone afterwards.
  static void requestEnd() { destroyInstance(); }
  // The room flow's frame step; the network task runs it once per frame,
  // before the packet manager and the session.
  void update(float dt);
  // The session is to be torn down, and the room left (the network task's
  // markSessionEnding sets both).
  bool abortRequest() const { return abortRequest_; }
  void setAbortRequest(bool on) { abortRequest_ = on; }
  bool leaveRequest() const { return leaveRequest_; }
  void setLeaveRequest(bool on) { leaveRequest_ = on; }
  // The room is to be left (the online game task's request after a room
  // broke up in a battle).
  bool leaveRequest2() const { return leaveRequest2_; }
  void setLeaveRequest2(bool on) { leaveRequest2_ = on; }
  // Every member is to be unmarked while the match runs (the online game
  // task's request after a battle).
  bool unmarkRequest() const { return unmarkRequest_; }
  void setUnmarkRequest(bool on) { unmarkRequest_ = on; }

  // ---- Room flow settings and marks ----
  // Role: 0 none, 1 host, 2 join.
  std::int32_t mode() const { return mode_; }
  void setMode(std::int32_t mode) { mode_ = mode; }
  std::int32_t role() const { return role_; }
  void setRole(std::int32_t role) { role_ = role; }
  void setLanSearchTime(float seconds) { lanSearchTime_ = seconds; }
  bool isJoining() const { return joining_; }
  void setJoining(bool on) { joining_ = on; }
  bool waitForChoice() const { return waitForChoice_; }
  void setWaitForChoice(bool on) { waitForChoice_ = on; }
  bool postBattle() const { return postBattle_; }
  void setPostBattle(bool on) { postBattle_ = on; }
  // Flags (2: a room step timed out; 4: a member was lost in a battle;
  // 0x20: the player left a running battle). The manager only keeps them.
  static constexpr std::uint32_t kFlagMemberLost = 4;
  static constexpr std::uint32_t kFlagBattleLeft = 0x20;
  void setFlags(std::uint32_t flags) { flags_ |= flags; }
  void clearFlags(std::uint32_t flags) { flags_ &= ~flags; }
  bool testFlags(std::uint32_t flags) const { return (flags_ & flags) != 0; }
  bool hostStart() const { return hostStart_; }
  void setHostStart(bool on) { hostStart_ = on; }
  void setRoomSettings(const char* name, const char* comment, std::int32_t flag);
  const char* roomComment() const { return roomComment_; }
  // The host's room password ("" for none, at most 63 bytes kept) and its
  // friends-only flag.
  void setRoomPassword(const char* text);
  const char* roomPassword() const { return roomPassword_; }
  bool friendsOnly() const { return friendsOnly_; }
  void setFriendsOnly(bool on) { friendsOnly_ = on; }
  // The local user's name from the user service; "No Name" without one.
  void readLocalUserName();
  const char* localUserName() const { return localUserName_; }
  // Starts the room flow in its role; a started flow searches for a quick
  // match while the network task's quick-match flag is set.
  void start() { started_ = true; }
  bool isStarted() const { return started_; }
  bool isSearching() const { return started_ && role_ != 1 && !joining_; }
  void beginBattleSetup() { battleSetup_ = true; }
  bool battleSetup() const { return battleSetup_; }
  void requestRoomList() { ++roomListRequests_; }
  std::int32_t roomListRequests() const { return roomListRequests_; }
  void prepareRanking() { rankingBusy_ = false; }
  bool isRankingBusy() const { return rankingBusy_; }
  // Uploads to the battle leaderboard (ScoreRankingSteam); < 0 when it
  // cannot start.
  std::int32_t uploadRankingScore(std::int64_t points, const std::int32_t* details, std::int32_t count);

  // ---- The match's members during a battle ----
  // The match in its battle phase.
  void setBattlePhase() { battlePhase_ = true; }
  bool battlePhase() const { return battlePhase_; }
  // The members as the match lists them: {member index, team}.
  struct ListedMember {
    std::int32_t member = -1;
    std::int32_t team = 0;
  };
  std::int32_t listedCount() const { return listedCount_; }
  ListedMember listedAt(std::int32_t index) const {
    return index >= 0 && index < listedCount_ ? listed_[index] : ListedMember();
  }
  // Lists a member (at most eight; a member 0 to 7 only).
  void listMember(std::int32_t member, std::int32_t team);
  // Every member's hero has loaded here.
  void setAllLoaded() { allLoaded_ = true; }
  bool allLoaded() const { return allLoaded_; }
  // A member's ready mark (it has loaded everywhere), its loading mark and
  // its absent mark; false for an index outside 0 to 7.
  bool isMemberReady(std::int32_t member) const { return inRange(member) && ready_[member]; }
  void setMemberReady(std::int32_t member, bool ready) {
    if (inRange(member)) ready_[member] = ready;
  }
  bool isMemberLoading(std::int32_t member) const { return inRange(member) && loading_[member]; }
  void setMemberLoading(std::int32_t member, bool loading) {
    if (inRange(member)) loading_[member] = loading;
  }
  bool isAbsent(std::int32_t member) const { return inRange(member) && absent_[member]; }
  void markAbsent(std::int32_t member) {
    if (inRange(member)) absent_[member] = true;
  }
  // The network player of member 0 to 7: its hero is loaded everywhere.
  bool isPlayerLoaded(std::int32_t member) const { return inRange(member) && playerLoaded_[member]; }
  void setPlayerLoaded(std::int32_t member, bool loaded) {
    if (inRange(member)) playerLoaded_[member] = loaded;
  }
  // The actor attached to the network player of member (empty handle for
  // none or another index).
  ovn::WeakHandle playerActor(std::int32_t member) const {
    return inRange(member) ? players_[member] : ovn::WeakHandle();
  }

  // The two leave flags of the network player of member 0 to 7, set when
  // the member's hero is left to the machine that keeps it (the session's
  // handling of a leaving member reads them); false for an index outside.
  void setPlayerLeaveFlags(std::int32_t member, bool first, bool second) {
    if (!inRange(member)) return;
    leaveFlags_[member][0] = first;
    leaveFlags_[member][1] = second;
  }
  bool playerLeaveFlag(std::int32_t member, std::int32_t which) const {
    return inRange(member) && which >= 0 && which < 2 && leaveFlags_[member][which];
  }

  // The actor a network index names: the network player's of 0 to 7, network
  // enemy n's of 16 + n; an empty handle for any other index.
  ovn::WeakHandle netActor(std::int32_t netIndex) const;

  // The actor of the network player of slot 0 to 7, or of network enemy
  // index (0 to kMaxEnemies - 1); other slots and indices are ignored. An
  // empty handle detaches.
  void attachPlayerActor(const ovn::WeakHandle& actor, std::int32_t slot);
  void attachEnemyActor(const ovn::WeakHandle& actor, std::int32_t index);

  // The slot of the network player whose live actor is actor; else 16 + n
  // for the first network enemy whose live actor it is; else -1 (also for a
  // null actor or without an instance).
  static std::int32_t netIndexOf(const ActorBase* actor);

  // The network-synchronised record of a special character: its sync
  // number (16 upward), the member that registered it and that member's
  // host flag. No synchronisation reads them.
  struct NetEnemy {
    std::int32_t member = -1;
    std::int32_t syncNumber = 0;
    bool host = false;
  };
  void addNetEnemy(std::int32_t member, std::int32_t syncNumber, bool host) {
    netEnemies_.push_back(NetEnemy{member, syncNumber, host});
  }
  const std::vector<NetEnemy>& netEnemies() const { return netEnemies_; }

  // ---- The match's members ----
  // A member's record as the room flow filled it; names are UTF-8 texts of
  // at most 63 bytes (the room flow cuts longer ones).
  struct MemberRecord {
    bool used = false;
    std::int32_t team = 0;
    std::int32_t charaIndex = 0;  // 0 to 26, see NetTask::charaIdOfIndex
    std::int32_t costume = 0;
    std::int32_t title = 0;
    char name[64] = {};
  };
  // The record of member 0 to 7 (null for another index).
  const MemberRecord* memberRecord(std::int32_t member) const;
  // Stores a record for member 0 to 7 (others are ignored); the name is cut
  // to 63 bytes.
  void setMemberRecord(std::int32_t member, std::int32_t team, std::int32_t charaIndex, std::int32_t costume,
                       const char* name);
  // The user title (index of the title table) member 0 to 7 shows.
  void setMemberTitle(std::int32_t member, std::int32_t title) {
    if (inRange(member)) members_[member].title = title;
  }
  // The member's name, "" when the record is unused.
  const char* memberName(std::int32_t member) const;

private:
  NetMatching() = default;
  static bool inRange(std::int32_t member) { return member >= 0 && member < kPlayerSlots; }

  ovn::WeakHandle players_[kPlayerSlots];
  std::vector<ovn::WeakHandle> enemies_;
  std::vector<NetEnemy> netEnemies_;
  MemberRecord members_[kPlayerSlots];
  std::int32_t mode_ = 0;
  std::int32_t role_ = 0;
  float lanSearchTime_ = 0.0f;
  bool joining_ = false;
  bool waitForChoice_ = false;
  bool postBattle_ = false;
  std::uint32_t flags_ = 0;
  bool hostStart_ = false;
  bool abortRequest_ = false;
  bool leaveRequest_ = false;
  bool leaveRequest2_ = false;
  bool unmarkRequest_ = false;
  char roomName_[64] = {};
  char roomComment_[64] = {};
  char roomPassword_[64] = {};
  bool friendsOnly_ = false;
  std::int32_t roomFlag_ = 0;
  char localUserName_[64] = "No Name";
  bool started_ = false;
  bool battleSetup_ = false;
  std::int32_t roomListRequests_ = 0;
  bool rankingBusy_ = false;
  bool battlePhase_ = false;
  ListedMember listed_[kPlayerSlots];
  std::int32_t listedCount_ = 0;
  bool allLoaded_ = false;
  bool ready_[kPlayerSlots] = {};
  bool loading_[kPlayerSlots] = {};
  bool absent_[kPlayerSlots] = {};
  bool playerLoaded_[kPlayerSlots] = {};
  bool leaveFlags_[kPlayerSlots][2] = {};
};

}  // namespace vask
