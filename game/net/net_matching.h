#pragma once
// vask::NetMatching: the online session's game side. It chooses between the
// local-network and the Steam session, creates the packet layers, drives the
// session through hosting or searching, joining, the room, the match and
// leaving (states 0 to 13, below), and keeps the game's picture of the room:
// the room number and search attributes, the room values, the member
// records and slot order, ready, lock, countdown and start values (kept in
// step through the room event packets), the network players and enemies and
// the network index that names them in packets: 0 to 7 a member slot's
// player, 16 + n network enemy n, -1 (255 in a byte) none.
//
// States: 0 start (creates the session of mode_ and the packet layers; a
// mode other than 1 or 2 stays here), 1 to 4 tear down and destroy the
// instance, 5 idle without a room, 6 restart, 7 entering a room (host and
// guest steps), 8 in the room, 9 to 11 the match begins, runs and ends, 12
// and 13 leave the room (back to 5).
//
// It also keeps the settings and marks through which the online game task
// and the online battle scene steer the room flow (role, room settings,
// search, ranking, battle phase, loading and ready marks).
//
// Threads: the main task thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/shared_block.h"
#include "engine/online/score_ranking_steam.h"
#include "game/net/member_record.h"
#include "game/net/net_object.h"
#include "game/net/room_attributes.h"

namespace ovn {
class Matching;
struct RoomInfo;
}

namespace vask {

class ActorBase;

class NetMatching {
public:
  static constexpr std::int32_t kPlayerSlots = 8;
  static constexpr std::int32_t kFirstEnemyIndex = 16;
  // Enemy n's index 16 + n must fit a byte below 255 (none).
  static constexpr std::int32_t kMaxEnemies = 255 - kFirstEnemyIndex;
  static constexpr std::int32_t kBuildNumber = 38558;
  static constexpr std::int32_t kRoomValues = 6;
  static constexpr std::int32_t kSearchAttributes = 6;
  // Session states.
  static constexpr std::int32_t kStateStart = 0;
  static constexpr std::int32_t kStateTearDown = 1;
  static constexpr std::int32_t kStateIdle = 5;
  static constexpr std::int32_t kStateRestart = 6;
  static constexpr std::int32_t kStateEntering = 7;
  static constexpr std::int32_t kStateInRoom = 8;
  static constexpr std::int32_t kStateMatchRuns = 10;
  static constexpr std::int32_t kStateLeaveHost = 12;
  static constexpr std::int32_t kStateLeaveGuest = 13;
  // Seconds a room step may take before bit kFlagStepTimeout is set.
  static constexpr float kHostRoomTimeout = 45.0f;
  static constexpr float kRegisterTimeout = 15.0f;
  // Session error bits of a failed search or join (the guest searches again).
  static constexpr std::uint32_t kSearchFailureMask = 0x211E3;

  // Creates the instance when none exists; returns it.
  static NetMatching* createInstance();
  // Clears the network task's online flag, session flag and session kind,
  // deletes the network players and enemies, destroys the packet layers and
  // the session of the mode, and deletes the instance.
  static void destroyInstance();
  static NetMatching* getInstance();
  // The online game task's end: the manager and what it made are gone
  // afterwards.
  static void requestEnd() { destroyInstance(); }
  // The state machine; the network task runs it once per frame, before the
  // packet manager and the session.
  void update(float dt);
  std::int32_t state() const { return state_; }
  std::int32_t hostStep() const { return hostStep_; }
  std::int32_t guestStep() const { return guestStep_; }
  // The guest's step as the room flow reads it (1: waiting for the room
  // to join); set by the guest steps, and by tests.
  void setGuestStep(std::int32_t step) { guestStep_ = step; }

  // ---- Requests ----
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
  bool restartRequest() const { return restartRequest_; }
  void setRestartRequest(bool on) { restartRequest_ = on; }
  // The host marks every member at once when the match starts.
  bool markAllRequest() const { return markAllRequest_; }
  void setMarkAllRequest(bool on) { markAllRequest_ = on; }
  // The room select page has taken the room list.
  bool roomListTaken() const { return roomListTaken_; }
  void setRoomListTaken(bool on) { roomListTaken_ = on; }
  // The room holds as many members as it has slots.
  bool roomFull() const { return roomFull_; }
  // A message dialog task to close on teardown.
  void setDialogOpen(bool on) { dialogOpen_ = on; }
  bool dialogOpen() const { return dialogOpen_; }
  // Set by the room sequence: state 5 waits for it to search or host.
  bool searchAllowed() const { return searchAllowed_; }
  void setSearchAllowed(bool on) { searchAllowed_ = on; }
  // The room sequence's end-after-battle request.
  bool endAfterBattle() const { return endAfterBattle_; }
  void setEndAfterBattle(bool on) { endAfterBattle_ = on; }

  // ---- Room flow settings and marks ----
  // Mode: 1 local network, 2 Steam. Role: 0 none, 1 host, 2 join.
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
  // Session flags: 2 a room step timed out; 4 a member was lost in a
  // battle; 0x20 the player left a running battle. The manager sets only
  // bit 2 and keeps the others.
  static constexpr std::uint32_t kFlagStepTimeout = 2;
  static constexpr std::uint32_t kFlagMemberLost = 4;
  static constexpr std::uint32_t kFlagBattleLeft = 0x20;
  void setFlags(std::uint32_t flags) { sessionFlags_ |= flags; }
  void clearFlags(std::uint32_t flags) { sessionFlags_ &= ~flags; }
  bool testFlags(std::uint32_t flags) const { return (sessionFlags_ & flags) != 0; }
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
  // The program runs on a beta branch of the store: the test leaderboard
  // and the test search attribute.
  bool testBuild() const { return testBuild_; }
  void setTestBuild(bool on) { testBuild_ = on; }
  // The guest's search distance 1 to 3 (else 4).
  std::int32_t searchRange() const { return searchRange_; }
  void setSearchRange(std::int32_t range) { searchRange_ = range; }
  // The local user's name from the user service ("No Name" without one),
  // also handed to the basic network-platform object.
  void readLocalUserName();
  const char* localUserName() const { return localUserName_; }
  // The online game task lets the room flow search or host in its role.
  void start() { searchAllowed_ = true; }
  bool isStarted() const { return searchAllowed_; }
  bool isSearching() const { return searchAllowed_ && role_ != 1 && !joining_; }
  void beginBattleSetup() { battleSetup_ = true; }
  bool battleSetup() const { return battleSetup_; }
  void requestRoomList() { ++roomListRequests_; }
  std::int32_t roomListRequests() const { return roomListRequests_; }

  // ---- Battle ranking (over ovn::ScoreRankingSteam) ----
  // "Vyre Kaverne Vask Battle Ranking", or its "... Test" board in a test
  // build.
  static constexpr std::int32_t kRankingEntries = 100;
  static constexpr std::int32_t kRankingDetailBytes = 84;
  struct RankingResult {
    std::int32_t detail0 = 0;  // 1 for every uploaded score
    std::int32_t rank = 0;
    std::int64_t score = 0;
    char name[64] = {};  // the persona name, ending within the field
    std::int32_t heroKind = 0;
    std::int32_t firstTitle = 0;
    std::int32_t secondTitle = 0;
  };
  const char* getRankingBoardName() const;
  // -1 for a negative score; else fills details (21 integers: 1, the own
  // hero's kind or -1, the own two title ids, zeros) and uploads: 1 when
  // the client took it, 0 when it refused.
  std::int32_t uploadRankingScore(std::int32_t score, ovn::ScoreDetails& details);
  // 1 when the client found or is finding the board, else -1.
  std::int32_t findRankingBoard();
  // findRankingBoard with the download maximum set to 100.
  std::int32_t prepareRankingDownload();
  // Downloads the signed-in user's own entry; 1, or -1 when refused.
  std::int32_t requestOwnRankingEntry();
  // Downloads global ranks 0 to the maximum; 1, or -1 when refused.
  std::int32_t requestRankingDownload();
  // The client exists and is busy or finding a board.
  bool isRankingBusy() const;
  // Result records from the entries the last download stored; 1.
  std::int32_t readRankingEntries();
  // The own record: the local user's entry among those downloaded, else
  // rank 0, score -1 and the user's own name; 1.
  std::int32_t readOwnRankingEntry();
  // The result records of the first min(downloaded, maximum) entries (held
  // to 0 to 100), the rest of out's 100 emptied; nameOf gives an entry's
  // name (null: none). Their number.
  using NameOf = std::string (*)(void* context, std::uint64_t id);
  static std::int32_t fillRankingResults(const ovn::ScoreEntry* entries, const ovn::ScoreDetails* details,
                                         std::int32_t downloaded, std::int32_t maximum, NameOf nameOf,
                                         void* context, RankingResult* out);
  // Record 0 to 99, null otherwise.
  const RankingResult* getRankingResult(std::int32_t index) const {
    return index >= 0 && index < kRankingEntries ? &rankingResults_[index] : nullptr;
  }
  const RankingResult& ownRankingResult() const { return ownRankingResult_; }
  std::int32_t rankingResultCount() const { return rankingResultCount_; }
  std::int32_t rankingTotal() const { return rankingTotal_; }

  // ---- Room attributes and room list (the Steam session only) ----
  static constexpr std::int32_t kRoomEntries = 20;
  // The host's own block from its settings (friends-only, the comment unless
  // chat is restricted, the room number), written to its lobby.
  void writeOwnRoomAttributes();
  // Clears the member-attributes mark; on the host, the members' hero
  // indices, account ids and online ids (255 and zeros for other slots).
  void writeMemberAttributes();
  // Sets block's attributes on the Steam session's lobby.
  void writeRoomAttributes(const RoomAttributes& block);
  // Decodes the attributes of a room of the session's list (zeros without
  // the Steam session).
  void readRoomAttributes(const ovn::RoomInfo* room, RoomAttributes& block) const;
  std::int32_t readRoomAttributeWord(const ovn::RoomInfo* room, const char* key) const;
  // Rebuilds the twenty entries from the session's rooms, leaving out
  // friends-only rooms whose host is not a friend.
  void refreshRoomList();
  // Entry 0 to 19; the current room's entry for another index.
  const RoomEntry& getRoomEntry(std::int32_t index) const {
    return index >= 0 && index < kRoomEntries ? roomEntries_[index] : currentRoomEntry_;
  }
  // The session's room count, 0 without a session.
  std::int32_t getRoomCount() const;
  const RoomAttributes& ownRoomAttributes() const { return ownAttributes_; }

  // ---- Search attributes ----
  // Fills and hands to the session the attributes of the role (state 5 runs
  // it when a room flow starts): 0 the room number (a host draws a new one),
  // 1 the match kind, 2 and 3 the quick match's rating window, 4 the build
  // number, 5 the test mark.
  void setSearchAttributes();
  // A quick match's search that waited: attribute 2 to 0, attribute 3 sent
  // again.
  void widenQuickSearch();
  std::int32_t searchValue(std::int32_t index) const {
    return index >= 0 && index < kSearchAttributes ? searchValues_[index] : 0;
  }
  std::int32_t searchKind(std::int32_t index) const {
    return index >= 0 && index < kSearchAttributes ? searchKinds_[index] : 0;
  }
  // -1 at construction; the host's number 1 to 9998 or the one a guest
  // searches.
  std::int32_t roomNumber() const { return roomNumber_; }
  void setRoomNumber(std::int32_t number) { roomNumber_ = number; }

  // ---- Members present ----
  // Refills the list of present member indices below the session's member
  // count; their number.
  std::int32_t buildPresentMembers();
  const std::vector<std::int32_t>& presentMembers() const { return presentMembers_; }

  // ---- Room values, member records ----
  // Room value 0: the number of slots; 5: the hero rule (0 no two ready
  // members with one hero, 1 not on one side, 2 or more free).
  std::int32_t roomValue(std::int32_t index) const {
    return index >= 0 && index < kRoomValues ? roomValues_[index] : 0;
  }
  // Sends "Room" to all with the values, the eight records' hero indices and
  // takeIds, then keeps the values.
  void sendRoomUpdate(const std::int32_t (&values)[kRoomValues], bool takeIds);
  void setRoomValues(const std::int32_t (&values)[kRoomValues]);
  // Sends "ReqRoom" to all.
  void requestRoom();
  // "ReqRoom" arrived: the host answers with "Room" (no ids), everyone with
  // its own record.
  void answerRoomRequest();
  // Sends the own record as "Member" to all with the answer flag, then
  // keeps it as the record of the own index.
  void sendOwnRecord(bool answer);
  MemberRecord& ownRecord() { return ownRecord_; }
  // The record of member slot 0 to 7 (null for another index).
  const MemberRecord* memberRecord(std::int32_t member) const {
    return inRange(member) ? &memberRecords_[member] : nullptr;
  }
  // A stamp of the member records and the slot order: it changes with every
  // call that may change one of them, and no two contents of any two
  // instances of the process share one, so an unchanged stamp means the
  // records and slots are as they were (what the room's sums rely on).
  std::uint64_t memberTableStamp() const { return memberTableStamp_; }
  // Copies a record into slot 0 to 7, keeping the slot's local byte.
  void storeRecord(std::int32_t slot, const MemberRecord& record);
  void clearRecord(std::int32_t slot);
  void releaseRecord(std::int32_t slot);
  void setRecordHero(std::int32_t slot, std::int32_t heroIndex);
  void setRecordLocalByte(std::int32_t slot, std::uint8_t value);
  void markRecordPending(std::int32_t slot);
  void clearRecordReady(std::int32_t slot);
  // The member has introduced itself to the room: its record arrived
  // ("Member"), or it is this machine's own member. A member the
  // session lists without one is a member of the session only: neither
  // counted in the room nor ready.
  bool isIntroduced(std::int32_t member) const;
  // The member's name, its record's online id; "" for an empty record.
  const char* memberName(std::int32_t member) const;
  // The first title member 0 to 7 shows.
  void setMemberTitle(std::int32_t member, std::int32_t title) {
    if (inRange(member)) recordToChange(member).titleIds[0] = title;
  }
  bool memberAttributesChanged() const { return memberAttributesChanged_; }
  void setMemberAttributesChanged(bool on) { memberAttributesChanged_ = on; }

  // ---- Ready, loaded, join ----
  // The host validates its own request; a guest sends "ReqReady".
  void requestReady(bool ready);
  // The host's decision on member's request (guests return at once).
  void validateReady(std::int32_t member, bool ready);
  // "ResultReady" arrived.
  void applyReadyAnswer(bool granted);
  bool readyAnswered() const { return readyAnswered_; }
  void setReadyAnswered(bool on) { readyAnswered_ = on; }
  void sendLoaded();
  void markLoaded(std::int32_t member);
  bool isLoaded(std::int32_t member) const { return inRange(member) && (loadedMask_ >> member & 1u) != 0; }
  std::uint32_t loadedMask() const { return loadedMask_; }
  void clearLoaded() {
    loadedMask_ = 0;
    for (bool& ready : ready_) ready = false;
  }
  void sendJoined();
  void answerJoined();
  std::int32_t joinVerdict() const { return joinVerdict_; }
  void setJoinVerdict(std::int32_t verdict) { joinVerdict_ = verdict; }

  // ---- Lock, start, countdown ----
  // The host sends "LockRoom" and keeps it.
  void setLock(bool locked);
  bool lockFlag() const { return lockFlag_; }
  void setLockFlag(bool on) { lockFlag_ = on; }
  void sendStart();
  bool startFlag() const { return startFlag_; }
  void setStartFlag(bool on) { startFlag_ = on; }
  void sendForceRoom();
  bool forceRoomFlag() const { return forceRoomFlag_; }
  void setForceRoomFlag(bool on) { forceRoomFlag_ = on; }
  void sendCountdown(float seconds, std::int32_t value);
  void setCountdown(float seconds, std::int32_t value) {
    countdownSeconds_ = seconds;
    countdownValue_ = value;
  }
  float countdownSeconds() const { return countdownSeconds_; }
  std::int32_t countdownValue() const { return countdownValue_; }
  // Sends "RoomForceStart" from the start values and clears both pending
  // bytes.
  void sendStartSelection();
  void setStartSelection(std::int32_t selection, std::int32_t value, bool changed, bool special) {
    startSelection_ = selection;
    startValue_ = value;
    startChanged_ = changed;
    startSpecial_ = special;
  }
  std::int32_t startSelection() const { return startSelection_; }
  std::int32_t startValue() const { return startValue_; }
  bool startChanged() const { return startChanged_; }
  bool startSpecial() const { return startSpecial_; }

  // ---- Slot order ----
  struct Slot {
    std::int32_t member = -1;
    std::int32_t side = -1;
  };
  void resetSlotOrder();
  void setSlot(std::int32_t position, Slot slot);
  void clearSlot(std::int32_t position);
  void swapSlots(std::int32_t a, std::int32_t b);
  // Position 0 to 7, null for another.
  const Slot* getSlot(std::int32_t position) const {
    return position >= 0 && position < kPlayerSlots ? &slotOrder_[position] : nullptr;
  }
  std::int32_t slotCount() const { return slotCount_; }
  void setSlotCount(std::int32_t count) { slotCount_ = count < 0 ? 0 : count > kPlayerSlots ? kPlayerSlots : count; }
  // Clears the resend mark; the host then sends "Team".
  void sendSlotOrder(bool flag);
  std::int32_t slotOfSelf() const;
  std::int32_t slotOfMember(std::int32_t member) const;
  // The side of the own member's position (the last one), -1 for none.
  std::int32_t ownSide() const;
  std::int32_t countSide(std::int32_t side) const;
  bool slotOrderReceived() const { return slotOrderReceived_; }
  bool slotOrderFlag() const { return slotOrderFlag_; }
  void setSlotOrderFlag(bool on) { slotOrderFlag_ = on; }
  bool resendSlotOrder() const { return resendSlotOrder_; }
  void setResendSlotOrder(bool on) { resendSlotOrder_ = on; }

  // ---- Room packets that arrived (payloads are outside input: a payload
  // shorter than its type's size changes nothing and gives false) ----
  bool receiveRoom(const void* payload, std::uint32_t length);
  bool receiveCountdown(const void* payload, std::uint32_t length);
  bool receiveStartSelection(const void* payload, std::uint32_t length);
  bool receiveMember(std::int32_t sender, const void* payload, std::uint32_t length);
  bool receiveSlotOrder(const void* payload, std::uint32_t length);

  // ---- Network players and enemies ----
  // For each slot: the own slot's player sends; a present member's player
  // receives; an empty slot's player sends on the host (which runs its
  // computer hero) and receives on guests.
  void createNetPlayers();
  void deleteNetPlayers();
  // Registers network enemy n (the next index, 16 + n): its registration id
  // (0 to NetEnemy::kMaxId) and object id; it sends when driveLocally.
  // Null when the id is outside that range or the table is full.
  NetEnemy* addNetEnemy(std::int32_t objectId, std::int32_t id, bool driveLocally);
  // Gives network enemy index (16 + n) its actor, enables its streams and
  // marks it attached; an index of no registered enemy is ignored.
  void attachEnemyActor(const ovn::WeakHandle& actor, std::int32_t index);
  void deleteNetEnemies();
  std::int32_t enemyCount() const { return static_cast<std::int32_t>(enemies_.size()); }
  // The network player of slot 0 to 7 gets the actor and its streams are
  // enabled; the slot's player is made when none exists (driven as
  // createNetPlayers would). Another slot is ignored.
  void attachPlayerActor(const ovn::WeakHandle& actor, std::int32_t slot);
  // 0-7 the player of that slot, 16 + n enemy n; null otherwise.
  NetObject* findNetObject(std::int32_t index) const;
  NetPlayer* getNetPlayer(std::int32_t index) const { return inRange(index) ? players_[index] : nullptr; }
  // The actor a network index names (empty handle for none).
  ovn::WeakHandle netActor(std::int32_t netIndex) const;
  ovn::WeakHandle playerActor(std::int32_t member) const { return inRange(member) ? netActor(member) : ovn::WeakHandle(); }
  // The slot of the network player whose live actor is actor; else 16 + n
  // for the first network enemy whose live actor it is; else -1 (also for a
  // null actor or without an instance).
  static std::int32_t netIndexOf(const ActorBase* actor);

  // A member's leave from the session reaches the actor of its network
  // player: the game installs the handler (the hero's network leave); null
  // removes it.
  using MemberLeaveHandler = void (*)(void* actor);
  static void setMemberLeaveHandler(MemberLeaveHandler handler);
  // The session reports that member left.
  void onMemberLeft(std::int32_t member);

  // ---- The match's members during a battle ----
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
  // The room's start: the list becomes the members of the slot order's
  // first slotCount positions, in that order, each on its position's side:
  // those whose member record is filled (the players and the host's
  // computer-controlled heroes). What was listed before is dropped.
  void listSlotMembers();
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
  bool isPlayerLoaded(std::int32_t member) const { return inRange(member) && playerLoaded_[member]; }
  void setPlayerLoaded(std::int32_t member, bool loaded) {
    if (inRange(member)) playerLoaded_[member] = loaded;
  }
  // The two leave flags of the network player of member 0 to 7, set when
  // the member's hero is left to the machine that keeps it; false for an
  // index outside.
  void setPlayerLeaveFlags(std::int32_t member, bool first, bool second) {
    if (!inRange(member)) return;
    leaveFlags_[member][0] = first;
    leaveFlags_[member][1] = second;
  }
  bool playerLeaveFlag(std::int32_t member, std::int32_t which) const {
    return inRange(member) && which >= 0 && which < 2 && leaveFlags_[member][which];
  }

private:
  NetMatching();
  ~NetMatching();
  static bool inRange(std::int32_t member) { return member >= 0 && member < kPlayerSlots; }
  void stepStart();
  void stepHost(float dt);
  void stepGuest();
  void stepInRoom(float dt);
  // The host drops a member that joined the session but has not sent the
  // room its member record (the game's own hello) within kRegisterTimeout
  // seconds of the room, as a member that fell silent is dropped.
  void dropUnintroducedMembers(ovn::Matching& session, float dt);
  void leaveRoomState();
  // The own member index (the session's), -1 without one.
  std::int32_t ownIndex() const;
  bool isHostMachine() const;
  void sendEvent(std::int32_t member, std::int32_t type, std::uint32_t length, const void* data) const;
  void sendValue(std::int32_t member, std::int32_t type, std::int32_t value) const;

  // Session control.
  std::int32_t mode_ = 0;
  std::int32_t state_ = kStateStart;
  std::int32_t hostStep_ = 0;
  std::int32_t guestStep_ = 0;
  std::int32_t role_ = 0;
  bool abortRequest_ = false;
  bool unmarkRequest_ = false;
  bool roomListTaken_ = false;
  bool restartRequest_ = false;
  bool leaveRequest_ = false;
  bool leaveRequest2_ = false;
  bool markAllRequest_ = false;
  bool roomFull_ = false;
  bool dialogOpen_ = false;
  bool searchAllowed_ = false;
  std::uint32_t sessionFlags_ = 0;
  float waitTimer_ = 0.0f;
  float hostTimer_ = 0.0f;
  bool testBuild_ = false;
  bool friendsOnly_ = false;
  std::int32_t searchRange_ = 1;

  // Room bookkeeping.
  std::uint32_t loadedMask_ = 0;
  bool startFlag_ = false;
  bool forceRoomFlag_ = false;
  bool lockFlag_ = false;
  bool readyAnswered_ = false;
  std::int32_t joinVerdict_ = 0;
  std::int32_t roomValues_[kRoomValues] = {8, 0, 0, 0, 0, 0};
  // Every write of memberRecords_ and slotOrder_ goes through these, which
  // take a new stamp first.
  static std::uint64_t nextMemberTableStamp();
  MemberRecord& recordToChange(std::int32_t slot) {
    memberTableStamp_ = nextMemberTableStamp();
    return memberRecords_[slot];
  }
  Slot& slotToChange(std::int32_t position) {
    memberTableStamp_ = nextMemberTableStamp();
    return slotOrder_[position];
  }
  MemberRecord memberRecords_[kPlayerSlots];
  MemberRecord ownRecord_;
  std::int32_t roomNumber_ = -1;
  std::int32_t searchValues_[kSearchAttributes] = {};
  std::int32_t searchKinds_[kSearchAttributes] = {};
  bool slotOrderReceived_ = false;
  bool slotOrderFlag_ = false;
  std::int32_t slotCount_ = 0;
  Slot slotOrder_[kPlayerSlots];
  std::uint64_t memberTableStamp_ = nextMemberTableStamp();
  bool resendSlotOrder_ = false;
  bool memberAttributesChanged_ = false;
  bool endAfterBattle_ = false;
  float countdownSeconds_ = 300.0f;
  std::int32_t countdownValue_ = -1;
  std::int32_t startSelection_ = 0;
  bool startChanged_ = false;
  bool startSpecial_ = false;
  std::int32_t startValue_ = 0;

  // Objects and lists.
  NetPlayer* players_[kPlayerSlots] = {};
  std::vector<NetEnemy*> enemies_;
  std::vector<std::int32_t> presentMembers_;

  // The online game task's and the battle scene's marks.
  float lanSearchTime_ = 0.0f;
  bool joining_ = false;
  bool waitForChoice_ = false;
  bool postBattle_ = false;
  bool hostStart_ = false;
  char roomName_[64] = {};
  char roomComment_[64] = {};
  char roomPassword_[64] = {};
  std::int32_t roomFlag_ = 0;
  char localUserName_[64] = "No Name";
  bool battleSetup_ = false;
  std::int32_t roomListRequests_ = 0;
  // Ranking.
  ovn::ScoreEntry rankingEntries_[kRankingEntries] = {};
  ovn::ScoreDetails rankingDetails_[kRankingEntries] = {};
  std::int32_t rankingTotal_ = 0;
  std::int32_t rankingMaximum_ = kRankingEntries;
  RankingResult rankingResults_[kRankingEntries];
  RankingResult ownRankingResult_;
  std::int32_t rankingResultCount_ = 0;
  // Room attributes and list.
  RoomAttributes ownAttributes_;
  RoomEntry roomEntries_[kRoomEntries];
  RoomEntry currentRoomEntry_;
  bool battlePhase_ = false;
  ListedMember listed_[kPlayerSlots];
  std::int32_t listedCount_ = 0;
  bool allLoaded_ = false;
  bool ready_[kPlayerSlots] = {};
  bool loading_[kPlayerSlots] = {};
  bool absent_[kPlayerSlots] = {};
  bool playerLoaded_[kPlayerSlots] = {};
  bool leaveFlags_[kPlayerSlots][2] = {};
  // Seconds of the room each present member has spent without a record.
  float unintroducedTime_[kPlayerSlots] = {};
  static constexpr float kLongFrameSeconds = 0.1999f;
};

}  // namespace vask
