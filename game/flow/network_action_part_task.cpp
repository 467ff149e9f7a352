/*
 * Runs the battle part of an online match on one machine: it gives the listed members heroes,
 * starts the fight and ends it with a result the members share. Loading polls stepLoad, which
 * moves the member set-up one state at a time until the present members are ready. After that
 * updateWhileRunning does the frame work: leavers, waves, reminders and the result. Messages and
 * packets mostly set flags or table entries that a later frame acts on. The host decides for the
 * others: it declares the winner, collects the combo values and sends the full table back. The
 * packet receivers reach the task through one global pointer, which the constructor sets and the
 * destructor clears.
 */
#include "game/flow/network_action_part_task.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/wide_string.h"
#include "engine/online/matching.h"
#include "engine/text/text_database_system.h"
#include "game/database/difficulty_db.h"
#include "game/database/game_rule_db.h"
#include "game/database/stage_data.h"
#include "game/database/user_title_db.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/battle_log_manager.h"
#include "game/flow/battle_services.h"
#include "game/flow/multi_game_task.h"
#include "game/flow/player_info_manager.h"
#include "game/flow/sequence_param.h"
#include "game/flow/symbol_chat_manager.h"
#include "game/flow/team_point_manager.h"
#include "game/menu/result/stage_result_multi.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/net_tasks.h"
#include "game/net/online_battle_services.h"
#include "game/net/point_mamager.h"
#include "game/rules/values/message_observable.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_battle_count_down.h"
#include "game/ui/d2a_network_views.h"
#include "game/ui/team_information.h"

namespace vask {
namespace {

// The packet receivers are plain functions without a context argument, so this pointer is their
// way to the task. It is null while no battle part exists, and each receiver tests it first.
NetworkActionPartTask* networkActionPartTaskInstance = nullptr;

constexpr std::int32_t kControllerNetwork = 4;
constexpr std::int32_t kControllerAi = 2;
// Exact payload lengths: one 32-bit integer for the winner and the combo packet, and one for each
// of the eight members in the distribution, 8 * 4 = 32 bytes. The receivers drop a payload of
// another length, which keeps readInt inside the buffer.
constexpr std::uint32_t kWinnerPacketSize = 4;
constexpr std::uint32_t kComboPacketSize = 4;
constexpr std::uint32_t kDistributePacketSize = 32;

void post(std::int32_t category, std::int32_t code, std::int32_t routing, message::appendData data = {}) {
  message::sendMessage({category, code, 0}, routing, false, data);
}

// Copies the bytes because a payload offset need not be aligned for an integer. The value is taken
// in the machine's own byte order, and the caller must have checked the length.
std::int32_t readInt(const void* payload, std::uint32_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, static_cast<const std::uint8_t*>(payload) + offset, 4);
  return value;
}

// A winner counts only when it comes from the session host; declareWinner then checks the range of
// the team itself.
void receiveWinner(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (!networkActionPartTaskInstance || length != kWinnerPacketSize || !isSessionHostMember(sender)) return;
  networkActionPartTaskInstance->declareWinner(readInt(payload, 0));
}

// Accepted from any member, and filed under the sender the packet layer names, not under an id in
// the payload. On a guest the value goes nowhere, because storeComboOf works on the host only.
void receiveCombo(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (!networkActionPartTaskInstance || length != kComboPacketSize) return;
  networkActionPartTaskInstance->storeComboOf(sender, readInt(payload, 0));
}

void receiveDistribute(std::int32_t sender, const void* payload, std::uint32_t length) {
  // Only the host hands out the results.
  if (!networkActionPartTaskInstance || length != kDistributePacketSize || !isSessionHostMember(sender)) return;
  // Entry i lies at byte 4 * i, so the last one starts at 28 and ends with the packet.
  // storeComboAt keeps an entry that was already received, so a repeated packet changes nothing.
  for (std::int32_t i = 0; i < NetworkActionPartTask::kMembers; ++i) {
    networkActionPartTaskInstance->storeComboAt(i, readInt(payload, static_cast<std::uint32_t>(4 * i)));
  }
}

const OnlineBattleServices& online() { return onlineBattleServices(); }

// A count grown by delta, kept within 0..99,999,999.
std::int64_t capped(std::int64_t count, std::int64_t delta) {
  // The sum is made in 64 bits, so it cannot wrap before the clamp: 99,999,998 plus 5 gives
  // 99,999,999, and a stored negative count comes back as 0 or more.
  return std::clamp<std::int64_t>(count + delta, 0, NetworkActionPartTask::kCountCap);
}

void addToTotal(UserOptions& options, std::int32_t position, std::int64_t delta) {
  // Narrowing to 32 bits loses nothing, since capped returns at most 99,999,999.
  options.setOnlineTotal(position, static_cast<std::int32_t>(capped(options.onlineTotal(position), delta)));
}

// Titles of the user title table not yet held whose count (uses, wins or
// losses of the title's character, or the totals for character 0) reaches
// the title's threshold.
void grantTitles(UserOptions& options) {
  const UserTitleDB* titles = UserTitleDB::getInstance();
  if (!titles) return;
  // The kind of a title is the hash of a name, so the three names are hashed once and compared as
  // numbers. A title of another kind is skipped below.
  static const std::uint32_t kUse = ovn::crc32String("USE_NUM");
  static const std::uint32_t kWin = ovn::crc32String("WIN_NUM");
  static const std::uint32_t kLose = ovn::crc32String("LOSE_NUM");
  const SaveDate today = todaySaveDate();
  // The table may hold more titles than the options have slots for, so the loop ends at the
  // smaller of the two counts.
  const auto count = static_cast<std::int32_t>(std::min<std::uint32_t>(titles->count(), UserOptions::kTitleCount));
  for (std::int32_t i = 0; i < count; ++i) {
    const UserTitle* title = titles->titleAt(i);
    if (!title || options.isTitleOwned(i)) continue;
    const std::uint32_t kind = title->secondText.nameId;
    const bool total = title->chara == 0;
    std::int32_t value = 0;
    if (kind == kUse) {
      value = total ? options.onlineTotal(UserOptions::kTotalUses) : options.charaUses(title->chara);
    } else if (kind == kWin) {
      value = total ? options.onlineTotal(UserOptions::kTotalWins) : options.charaWins(title->chara);
    } else if (kind == kLose) {
      value = total ? options.onlineTotal(UserOptions::kTotalLosses) : options.charaLosses(title->chara);
    } else {
      continue;
    }
    // Reaching the threshold is enough: with a threshold of 10, a count of 9 is passed over and 10
    // grants the title. An owned title was skipped above, so its date stays that of the first
    // grant.
    if (value < title->number) continue;
    options.markTitle(i);
    options.setTitleDate(i, today);
  }
}

// The text of user title index into out (cut to fit); empty without the
// title or its text.
void titleText(std::int32_t index, char16_t (&out)[MultiResultRecord::kNameLength]) {
  // Terminated before the early returns, so that the caller reads an empty string when the title
  // or the text database is missing.
  out[0] = u'\0';
  const UserTitleDB* titles = UserTitleDB::getInstance();
  const std::uint32_t key = titles ? titles->nameIdAt(index) : 0;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (key == 0 || !texts) return;
  ovn::SimpleStringWide text;
  texts->getRawString(key, text);
  ovn::wcsncpyTruncWrapper(out, MultiResultRecord::kNameLength, text.c_str(), text.length());
}

}  // namespace

// Returns null without a parent. It does not look for an existing task: a second call makes a
// second one, and the global pointer then moves to the newer.
NetworkActionPartTask* NetworkActionPartTask::createInstance(ovn::TaskBase* parent,
                                                             const NetworkActionPartSequenceParam& param) {
  if (!parent) return nullptr;
  return new ("NetworkActionPartTask") NetworkActionPartTask(parent, param);
}

NetworkActionPartTask* NetworkActionPartTask::getInstance() { return networkActionPartTaskInstance; }

// True also while no battle part exists. It turns false when message 220061 arrives with mode 2
// and no seconds left to count.
bool NetworkActionPartTask::isCountDownPending() {
  return !networkActionPartTaskInstance || !networkActionPartTaskInstance->countDownDone_;
}

// Only a first value of 1 means team 1; any other value gives team 0. A time limit of zero or less
// is stored as 0, which keeps a negative number from turning into a huge unsigned one.
NetworkActionPartTask::NetworkActionPartTask(ovn::TaskBase* parent, const NetworkActionPartSequenceParam& param)
    : ActionPartTask(parent, param, "NetworkActionPartTask"),
      team_(param.firstValue == 1 ? 1 : 0),
      battleTimeLimit_(param.secondValue > 0 ? static_cast<std::uint32_t>(param.secondValue) : 0) {
  networkActionPartTaskInstance = this;
  // Teams alternate over the slots: even members are team 0, odd ones team 1. fillResult relies on
  // the same pattern when it turns a slot into a result row.
  for (std::int32_t m = 0; m < kMembers; ++m) members_[m].team = m & 1;
  const ovn::Matching* session = ovn::Matching::getInstance();
  // presence_ holds 1 for a member who is present, 0 for a slot that is empty or was found empty
  // at set-up, and 2 for one who left during the battle.
  for (std::int32_t m = 0; m < kMembers; ++m) presence_[m] = session && session->isMemberPresent(m) ? 1 : 0;
  if (auto createViews = online().createViews) createViews(this);
  PointMamager::create(this);
  SymbolChatManager::create(this);
  TeamPointManager::create(this, battleTimeLimit_);
  BattleLogManager::create(this);
  // Without a set record there is no introduction, so stageIntro_ can be null and message 71 tests
  // it.
  if (getSetRecord()) {
    stageIntro_ = D2aNetworkStageIntroduction::createInstance(this, getStageId(), getSetNameHash(), respawnRow_);
  }
  countDown_ = D2aBattleCountDown::setTask(this);
  // Registered last, when the members and the child managers exist, because a receiver writes
  // straight into this task.
  EventPacketManager::setReceiver(EventPacketManager::kTypeResultWinnerDistribute, &receiveWinner);
  EventPacketManager::setReceiver(EventPacketManager::kTypeResultComboCorrect, &receiveCombo);
  EventPacketManager::setReceiver(EventPacketManager::kTypeResultDistribute, &receiveDistribute);
}

NetworkActionPartTask::~NetworkActionPartTask() {
  TeamInformation::destroy();
  // Only the task that owns the global pointer takes the receivers down. If a newer battle part
  // has replaced this one, its pointer and receivers stay in place.
  if (networkActionPartTaskInstance == this) {
    networkActionPartTaskInstance = nullptr;
    EventPacketManager::setReceiver(EventPacketManager::kTypeResultWinnerDistribute, nullptr);
    EventPacketManager::setReceiver(EventPacketManager::kTypeResultComboCorrect, nullptr);
    EventPacketManager::setReceiver(EventPacketManager::kTypeResultDistribute, nullptr);
  }
}

void NetworkActionPartTask::onLaunched() {
  ActionPartTask::onLaunched();
  TeamInformation::create();
  // Clears the mark of the previous match; createOnlineResult sets it again once this battle has
  // its result.
  if (MultiGameTask* period = MultiGameTask::getInstance()) period->resultCreated = false;
}

void NetworkActionPartTask::draw(float) {
  TeamInformation* teams = TeamInformation::getInstance();
  OnlineHero hero;
  // Nothing is drawn while messages 100001 and 100005 hold the clock, or while the player's hero
  // has no member index to look its countdown up by.
  if (clockHeld_ || !teams || !findPlayerHero(hero) || hero.memberIndex < 0) return;
  teams->drawLocalCountdown(hero.team, hero.memberIndex, hero.teamMemberNumber);
}

// ---- Loading ----------------------------------------------------------------------------

bool NetworkActionPartTask::stepLoad() {
  // Polled until it returns true. The flag keeps the work after loading, such as the team bases
  // and the player info manager, from running a second time.
  if (setupDone_) return true;
  // Both steps run before either answer is tested, so the member set-up advances while the battle
  // data still loads. It also means the base step is called again after it has finished, for as
  // long as the members are not ready.
  const bool battleLoaded = ActionPartTask::stepLoad();
  const bool membersReady = stepMemberSetup();
  if (!battleLoaded || !membersReady) return false;
  // The team bases the game-rule database names for the set, each with the
  // five base spots standing in it (a spot not found stays zero).
  const GameRuleDB* rules = GameRuleDB::getInstance();
  const auto findSpot = online().findBaseSpot;
  for (std::int32_t team = 0; rules && team < TeamInformation::kTeams; ++team) {
    const std::int32_t area = rules->findStageTypedId(getSetNameHash(), team);
    TeamInformation::StartPoint spots[TeamInformation::kStartPoints];
    std::int32_t found = 0;
    for (std::int32_t i = 0; findSpot && i < TeamInformation::kStartPoints; ++i) {
      const std::uint32_t spot = rules->spawnPointAt(i);
      // A spot keeps its own index and the list is not closed up. If only spots 0 and 2 are found,
      // found is 2 and entries 1, 3 and 4 stay zero.
      if (spot != 0 && findSpot(message::intToId(area), spot, spots[i].position, spots[i].direction)) ++found;
    }
    if (found > 0) {
      const ovn::math::Vector4& first = spots[0].position;
      echoStep("online battle: team %d base with %d spots, the first at (%.1f, %.1f, %.1f)", static_cast<int>(team),
               static_cast<int>(found), static_cast<double>(first.x), static_cast<double>(first.y),
               static_cast<double>(first.z));
    }
    if (TeamInformation* teams = TeamInformation::getInstance()) {
      teams->setTeamPoints(team, area, spots, TeamInformation::kStartPoints);
    }
    // The team table may have more rows than the two playing teams; only teams 0 and 1 have a base
    // area to set.
    if (auto setBase = online().setTeamBaseArea; setBase && team < 2) setBase(team, message::intToId(area));
  }
  ActionPartTask::createMessageControl();
  PlayerInfoManager::create(this);
  setupDone_ = true;
  return true;
}

// A state machine that does one state per call: 0 records the line-up, 2 spawns the heroes, 3
// waits for the other machines, 4 binds heroes to members, 5 is finished. It returns true when
// finished, and at once when there is no session or match to set up.
bool NetworkActionPartTask::stepMemberSetup() {
  ovn::Matching* session = ovn::Matching::getInstance();
  NetMatching* match = NetMatching::getInstance();
  if (!session || !match) return true;
  const OnlineBattleServices& services = online();
  switch (memberSetupState_) {
    case 0: {
      match->setBattlePhase();
      // Every member slot's network player exists from the start of the
      // match; the heroes join them once spawned.
      match->createNetPlayers();
      localMember_ = session->getOwnIndex();
      memberCount_ = match->listedCount();
      // Listed members who are not in the session now: with 8 listed and 6 connected it is 2.
      absentCount_ = memberCount_ - session->countMembers();
      pendingMembers_.clear();
      // One bit for each member slot. With this machine on team 0 and members 0 to 3 listed on
      // alternating teams, the allies are binary 0101 (5) and the enemies 1010 (10).
      allyMask_ = enemyMask_ = 0;
      for (std::int32_t i = 0; i < match->listedCount(); ++i) {
        const NetMatching::ListedMember listed = match->listedAt(i);
        pendingMembers_.push(PendingMember{listed.member, listed.team});
        (listed.team == team_ ? allyMask_ : enemyMask_) |= 1 << listed.member;
      }
      // The player's hero spawned on team 0: it joins this machine's team.
      const ovn::WeakHandle player = services.playerHandle ? services.playerHandle() : ovn::WeakHandle();
      // The team must be set before the registration below, because registerTeamMember reads the
      // hero's team to find it a number.
      if (services.setHeroTeam) services.setHeroTeam(player, team_);
      registerTeamMember(player);
      // The local slot is left out, as its member is the player's hero, which already exists.
      // Slots that are not listed are marked too, but the spawn state walks the listed members
      // only.
      for (std::int32_t m = 0; m < kMembers; ++m) {
        if (m != localMember_) members_[m].state = kSlotToSpawn;
      }
      spawnPending_ = 0;
      memberSetupState_ = 2;
      return false;
    }
    case 2: {
      // A slot needs at least two calls: one creates the hero, a later one finds it loaded.
      // spawnPending_ counts the heroes in between, and this state is left only when it is back at
      // 0.
      for (const PendingMember& pending : pendingMembers_) {
        if (pending.member == localMember_ || pending.member < 0 || pending.member >= kMembers) continue;
        MemberSlot& slot = members_[pending.member];
        if (slot.state == kSlotToSpawn) {
          const MemberRecord* record = match->memberRecord(pending.member);
          // A hero still standing in the slot is removed first, since the handle is overwritten
          // next and would no longer lead to it.
          if (slot.hero.isAlive() && services.removeHero) services.removeHero(slot.hero);
          // A member without a record still gets a hero, with hero index 0 and costume 0, so the
          // team keeps its size.
          slot.hero = services.createMemberHero
                          ? services.createMemberHero(pending.member, record ? record->heroIndex : 0, pending.team,
                                                      record ? record->onlineCostume : 0)
                          : ovn::WeakHandle();
          registerTeamMember(slot.hero);
          ++spawnPending_;
          slot.state = kSlotSpawning;
        } else if (slot.state == kSlotSpawning) {
          // The slot stays in the spawning state and is asked again on the next call; the other
          // members go on meanwhile.
          if (services.isMemberHeroLoaded && !services.isMemberHeroLoaded(slot.hero)) continue;
          const bool present = session->isMemberPresent(pending.member);
          // A present member's hero is driven over the network on every machine. For an absent one
          // the host uses the AI controller (2), while a guest keeps the network controller (4).
          const std::int32_t kind = present || !session->isHost() ? kControllerNetwork : kControllerAi;
          if (services.readyMemberHero) services.readyMemberHero(slot.hero, kind);
          slot.state = kSlotSpawned;
          --spawnPending_;
        }
      }
      // Also true on the first pass when no one but the local member is listed, so a lone player
      // does not wait here.
      if (spawnPending_ == 0) {
        // Every machine waits for the others' "Loaded" before the battle.
        match->sendLoaded();
        match->setAllLoaded();
        memberSetupState_ = 3;
      }
      return false;
    }
    case 3:
      for (std::int32_t m = 0; m < kMembers; ++m) {
        // Only members present now are waited for, so one who drops out during the wait stops
        // holding up the rest.
        if (session->isMemberPresent(m) && !match->isMemberReady(m)) return false;
      }
      memberSetupState_ = 4;
      return false;
    case 4: {
      publishTeamStatus();
      for (const PendingMember& pending : pendingMembers_) {
        const std::int32_t m = pending.member;
        if (m < 0 || m >= kMembers) continue;
        match->setMemberLoading(m, false);
        if (m == localMember_) {
          // This machine's network player is the player's hero.
          const ovn::WeakHandle player = services.playerHandle ? services.playerHandle() : ovn::WeakHandle();
          // Without a living player hero there is nothing to attach; the other members are still
          // bound.
          if (!player.isAlive()) continue;
          match->attachPlayerActor(player, m);
          if (services.bindMemberHero) services.bindMemberHero(player, m, false);
          continue;
        }
        const MemberSlot& slot = members_[m];
        if (slot.hero.isAlive()) match->attachPlayerActor(slot.hero, m);
        if (session->isMemberPresent(m)) {
          if (services.bindMemberHero) services.bindMemberHero(slot.hero, m, false);
        } else {
          // The member may have been present when the task was built and have left while loading.
          // With 0 here, watchLeavers, which looks for 1, does not substitute the slot a second
          // time.
          presence_[m] = 0;
          substituteAi(m);
        }
      }
      // Covers all slots, listed or not; onFinish takes the same marks back.
      for (std::int32_t m = 0; m < kMembers; ++m) match->setPlayerLoaded(m, true);
      pendingMembers_.clear();
      if (NetKeepTask* keep = NetKeepTask::getInstance()) keep->arm();
      // Raised only once the members are bound, and lowered again in onFinish.
      if (NetTask* net = NetTask::getInstance()) net->setSessionFlag(true);
      memberSetupState_ = 5;
      return true;
    }
    default: return true;
  }
}

// Gives a hero its number within its team. The hero's present number goes in as the wish, and the
// hero is written to only when the answer differs. The hero's team must already be set.
void NetworkActionPartTask::registerTeamMember(const ovn::WeakHandle& handle) const {
  TeamInformation* teams = TeamInformation::getInstance();
  const OnlineBattleServices& services = online();
  OnlineHero hero;
  if (!teams || !services.heroOf || !services.setTeamMemberNumber || !services.heroOf(handle, hero)) return;
  const std::int32_t number = teams->assignMemberNumber(hero.team, hero.teamMemberNumber);
  if (number != hero.teamMemberNumber) services.setTeamMemberNumber(handle, number);
}

void NetworkActionPartTask::substituteAi(std::int32_t member) {
  const ovn::Matching* session = ovn::Matching::getInstance();
  // The slot is marked absent even when it has no living hero to hand over.
  if (NetMatching* match = NetMatching::getInstance()) match->markAbsent(member);
  const MemberSlot& slot = members_[member];
  if (!slot.hero.isAlive() || !session) return;
  // The hero is handed over under the host's member index, and fillResult looks for the hero of a
  // substituted member under that same index. The last argument tells whether this machine is the
  // host.
  if (auto label = online().substituteMemberHero) label(slot.hero, session->getHostIndex(), session->isHost());
}

// ---- Battle -------------------------------------------------------------------------------

void NetworkActionPartTask::startBattle() {
  const StageData* set = getSetRecord();
  const GameRuleDB* rules = GameRuleDB::getInstance();
  const std::uint32_t setId = getSetNameHash();
  // Gives 0 without the rule database, in which case no real area counts as a base below.
  const auto baseOf = [rules, setId](std::int32_t team) -> std::uint32_t {
    return rules ? message::intToId(rules->findStageTypedId(setId, team)) : 0;
  };
  // Emptied first, because the two loops below only add and a second start would otherwise keep
  // the old areas.
  contestedAreas_.clear();
  if (set) {
    AreaDataList areas;
    set->copyAreaData(areas, team_ == 1);
    const std::uint32_t otherBase = baseOf(battleState().getOtherTeam());
    for (std::uint64_t i = 0; i < areas.count; ++i) {
      const std::uint32_t id = areas.entries[i].resourceId;
      // The opposing team's base gets no message; the other areas in the local team's list, its
      // own base included, do.
      if (id == otherBase) continue;
      message::appendData data;
      data.pushId(id);
      data.pushBool(true);
      post(512, 180093, message::ROUTE_LOCAL, data);
    }
    // Builds the areas both teams fight over, each list without its own team's base. If team 0
    // lists A, B and its base and team 1 lists B, C and its base, the result is A, B, C: the
    // second loop skips B as already held.
    AreaDataList team0;
    set->copyAreaData(team0, false);
    AreaDataList team1;
    set->copyAreaData(team1, true);
    for (std::uint64_t i = 0; i < team0.count; ++i) {
      if (team0.entries[i].resourceId != baseOf(0)) contestedAreas_.push(team0.entries[i].resourceId);
    }
    for (std::uint64_t i = 0; i < team1.count; ++i) {
      const std::uint32_t id = team1.entries[i].resourceId;
      if (id != baseOf(1) && !isContestedArea(id)) contestedAreas_.push(id);
    }
  }
  // Without a session the battle does not start: the task only notes the local test, and
  // updateWhileRunning then fades the screen. The areas above are prepared in both cases.
  if (!ovn::Matching::getInstance()) {
    localTest_ = true;
    return;
  }
  localTest_ = false;
  ActionPartTask::startBattle();
  if (TeamInformation* teams = TeamInformation::getInstance()) teams->setStarted();
  if (auto create = online().createTowerAis) create();
  if (PointMamager* points = PointMamager::getInstance()) {
    points->reset();
    if (rules) points->setTarget(rules->captureTime());
    points->setGaugeShown(true);
  }
  // The text only decides whether the message is posted; it is not sent along.
  const char* versus = rules ? rules->findStageTextA(setId, team_) : nullptr;
  if (versus && versus[0] != '\0') post(32, 100043, message::ROUTE_LOCAL);
  if (BattleLogManager* log = BattleLogManager::getInstance()) log->setEnabled(true);
  // Waves and reminders wait until onStartReady or a resume message releases them, so the battle
  // clock alone does not start them.
  wavesHeld_ = true;
}

// Second half of the start: startBattle created the tower AIs and held the waves, and this call
// sets both going.
void NetworkActionPartTask::onStartReady() {
  wavesHeld_ = false;
  if (auto enable = online().setTowerAisEnabled) enable(true);
}

void NetworkActionPartTask::updateBattle(float dt) {
  ActionPartTask::updateBattle(dt);
  // Published after the base update, so that the figures are read once this frame's update has
  // run.
  publishTeamStatus();
}

void NetworkActionPartTask::publishTeamStatus() const {
  if (!TeamInformation::getInstance()) return;
  const OnlineBattleServices& services = online();
  const ovn::Matching* session = ovn::Matching::getInstance();
  // The cap matches the status array: four entries for each of the eight members, 32 in all.
  const std::int32_t heroes = services.heroCount ? std::min(services.heroCount(), kMembers * 4) : 0;
  TeamInformation::MemberStatus status[kMembers * 4];
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < heroes; ++i) {
    OnlineHero hero;
    if (!services.heroAt(i, hero)) continue;
    // count moves on only for a hero that could be read, so the entries stay dense even where the
    // hero list has gaps.
    TeamInformation::MemberStatus& entry = status[count++];
    entry.actorId = hero.actorId;
    // The float status value and the status object's two state bytes come
    // with the hero status's own work; they stay 0.
    entry.values[0] = hero.netKills;
    entry.values[1] = hero.netDeaths;
    // The flags are relative to this machine: 1 in the first marks a hero of the local team, so
    // two machines on opposite teams publish opposite values.
    entry.flags[0] = hero.team == team_ ? 1 : 0;
    // Set only for a hero that a member controls and whose member is still in the session; without
    // a session it stays 0.
    entry.flags[1] = hero.memberControlled && session && session->isMemberPresent(hero.memberIndex) ? 1 : 0;
    entry.flags[2] = hero.alive ? 0 : 1;
  }
  TeamInformation::postTeamStatusMessage(status, count);
}

float NetworkActionPartTask::battleTime() const {
  // The team clock is preferred. The scene's own seconds serve only when no team point manager
  // exists.
  if (const TeamPointManager* clock = TeamPointManager::getInstance()) return clock->elapsed();
  return getSceneSeconds();
}

// Hands the hero of a member who has left to the AI. While this machine has no place in the
// session, or no host is known, nobody's absence is judged; a real leaver is then found on a later
// call.
void NetworkActionPartTask::watchLeavers() {
  const ovn::Matching* session = ovn::Matching::getInstance();
  if (!session || session->getOwnIndex() < 0 || session->getHostIndex() < 0 ||
      !session->isMemberPresent(session->getOwnIndex())) {
    return;
  }
  for (std::int32_t m = 0; m < kMembers; ++m) {
    if (presence_[m] != 1 || session->isMemberPresent(m)) continue;
    substituteAi(m);
    // The 2 makes the substitution happen once, and it also tells fillResultWhenComplete not to
    // wait for this member's value.
    presence_[m] = 2;
  }
}

// Runs the waves of one phase row at a time. A row holds start, end, wave length and pause. With
// 60, 180, 30 and 10, the first wave counts from 60 and is over after 90, the next may begin after
// 100, and the phase closes after 180. Each wave must first be armed by message 60.
void NetworkActionPartTask::updateWaves(float time) {
  const GameRuleDB* rules = GameRuleDB::getInstance();
  if (!rules) return;
  const std::int32_t rows = rules->magicBasePhaseCount();
  // The last row has no successor, so for it this is always false and only its own end time can
  // close it.
  const auto nextStartPassed = [rules, rows, time](std::int32_t row) {
    const MagicBasePhase* next = row + 1 < rows ? rules->magicBasePhaseAt(row + 1) : nullptr;
    return next && time > next->times[0];
  };
  if (wavePhase_ < 0) {
    // A row whose successor has started is over, open end or not.
    for (std::int32_t row = 0; row < rows; ++row) {
      const MagicBasePhase* phase = rules->magicBasePhaseAt(row);
      // A negative end means the row is open-ended. Both bounds are strict, so a row starting at
      // 60 is not chosen at exactly 60.
      if (phase->times[0] < time && (phase->times[1] < 0.0f || time < phase->times[1]) && !nextStartPassed(row)) {
        wavePhase_ = row;
        // Below zero means that no wave of this phase has begun yet.
        waveStart_ = -1.0f;
        break;
      }
    }
    if (wavePhase_ < 0) return;
  }
  const MagicBasePhase* phase = rules->magicBasePhaseAt(wavePhase_);
  if (!phase) {
    wavePhase_ = -1;
    return;
  }
  // The phase is dropped here and the next row is looked for on the following call, so one call
  // never both ends and begins a phase.
  if ((phase->times[1] > 0.0f && time > phase->times[1]) || nextStartPassed(wavePhase_)) {
    post(1, 33, message::ROUTE_LOCAL);
    wavePhase_ = -1;
    return;
  }
  const float duration = phase->times[2];
  const float interval = phase->times[3];
  const auto startWave = [this]() {
    message::appendData data;
    data.intsB.push(wavePhase_);
    post(1, 31, message::ROUTE_LOCAL, data);
    // One arming is good for one wave: message 60 has to come again before the next can start.
    waveArmed_ = false;
  };
  if (waveStart_ < 0.0f) {
    if (waveArmed_) {
      startWave();
      // Counted from the phase's planned start, not from the current time, so a frame that comes
      // late does not shift the schedule.
      waveStart_ = phase->times[0];
    }
  } else if (waveArmed_ && time > waveStart_ + duration + interval) {
    startWave();
    // Advances by the fixed step for the same reason: from 60 with 30 and 10 it goes to 100, even
    // if the frame came at 100.02.
    waveStart_ += duration + interval;
  } else if (time > waveStart_ + duration) {
    // Reached when the wave's length has passed and no new wave starts, so the message goes out on
    // each such call, not just once.
    post(1, 33, message::ROUTE_LOCAL);
  }
}

void NetworkActionPartTask::updateReminder(float time) {
  const GameRuleDB* rules = GameRuleDB::getInstance();
  const float interval = rules ? rules->reminderInterval() : 0.0f;
  // No interval, no reminder (a zero one would fire every frame).
  if (remindersStopped_ || interval <= 0.0f || !(interval < time - lastReminder_)) return;
  post(4, 40047, message::ROUTE_LOCAL);
  // The next interval runs from the moment of posting. With an interval of 60 and a reminder at
  // 120, the next comes on the first call after 180. Message 57 ends the reminders for the rest of
  // the battle.
  lastReminder_ = time;
}

// Frame work of the running scene. Messages and packets that arrived earlier left flags, and this
// is where they take effect, with creating the result placed before filling it.
void NetworkActionPartTask::updateWhileRunning(float) {
  if (PointMamager* points = PointMamager::getInstance()) points->updateGauge();
  ovn::Matching* session = ovn::Matching::getInstance();
  if (session) {
    MultiGameTask* period = MultiGameTask::getInstance();
    // State 19 is the online period's wait after the result was shown.
    if (period && period->state() == 19) {
      NetTask* net = NetTask::getInstance();
      // The points must be added before finishMatch, which moves the period on toward the ranking
      // upload. A negative total is left untouched, so adding points cannot make it look like a
      // real one.
      if (multiResult_ && net && net->rankingPoints() >= 0) {
        net->setRankingPoints(net->rankingPoints() + multiResult_->selfPoints());
      }
      period->finishMatch();
    }
    watchLeavers();
    // Waves and reminders are timed by the host alone; a guest skips them whatever its own clock
    // says.
    if (!wavesHeld_ && session->isHost()) {
      const float time = battleTime();
      updateWaves(time);
      updateReminder(time);
    }
  } else if (localTest_) {
    ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Started only when channel 1 is not fading already, as a new start on each frame would keep
    // the fade at its beginning.
    if (fade && !fade->isFading(1)) fade->startFade(1, true, black, 1.0f, false);
  }
  // A meeting point for the members, which begins with the first message 61. With members 0, 1 and
  // 3 present, bits 1011 (11) are needed; a member who leaves is no longer asked for, so the rest
  // are not stuck.
  if (readyBits_ != 0 && session) {
    bool all = true;
    for (std::int32_t m = 0; m < kMembers; ++m) {
      if (session->isMemberPresent(m) && (readyBits_ & (1 << m)) == 0) all = false;
    }
    if (all) {
      if (session->isHost()) post(1, 62, message::ROUTE_LOCAL_AND_HOST);
      // Cleared on guests too, although only the host posts, so that a later round starts from
      // nothing.
      readyBits_ = 0;
    }
  }
  // Creating comes before filling, so that both requests can arrive in the same frame: fillResult
  // needs the result object and does nothing without it.
  if (resultRequested_) {
    createOnlineResult();
    resultRequested_ = false;
  }
  // Tried again on each frame until the combo values are complete; the fill then clears the
  // request.
  if (resultShowRequested_ && session) fillResultWhenComplete();
}

// ---- Result -----------------------------------------------------------------------------

void NetworkActionPartTask::declareWinner(std::int32_t team) {
  // Teams 0 to 2 are accepted, matching the three lists of event characters. spawnOtherMembers
  // fills only the lists of teams 0 and 1, so a winner of 2 replaces no names.
  if (team < 0 || team > 2) return;
  EventManager* events = EventManager::getInstance();
  const GameRuleDB* rules = GameRuleDB::getInstance();
  const char* victory = rules ? rules->findStageTextB(getSetNameHash(), team_) : nullptr;
  for (std::uint64_t i = 0; events && victory && i < eventCharas_[team].count(); ++i) {
    const EventChara& chara = eventCharas_[team][i];
    if (!chara.handle.isAlive()) continue;
    char key[48];
    // The number is the position in the winners' list. A character that is gone is skipped without
    // closing the gap, so the others keep their numbers.
    std::snprintf(key, sizeof key, "EX_CHARA_NETMEMBER_TEAMWIN_INDEX%d", static_cast<int>(i));
    events->setEventReplaceText(victory, key, chara.name);
  }
  winnerTeam_ = team;
  winnerDeclared_ = true;
}

void NetworkActionPartTask::collectStartPositions(ovn::SimpleVector<StartPosition>& list) const {
  const OnlineBattleServices& services = online();
  const GameRuleDB* rules = GameRuleDB::getInstance();
  const char* mapName = rules ? rules->findStageSetName(getSetNameHash()) : nullptr;
  // An id of 0 stands for no map name and turns the locator search off.
  const std::uint32_t mapId = mapName && mapName[0] != '\0' ? ovn::crc32String(mapName) : 0;
  std::int32_t perTeam[3] = {};
  for (std::int32_t m = 0; m < kMembers; ++m) {
    OnlineHero hero;
    // The local slot holds no hero handle, so the player's hero is looked up separately.
    if (m == localMember_) {
      if (!findPlayerHero(hero)) continue;
    } else if (!services.heroOf || !services.heroOf(members_[m].hero, hero)) {
      continue;
    }
    StartPosition start;
    start.actorId = hero.actorId;
    if (hero.team >= 0 && hero.team <= 2) {
      char locator[40];
      // The third hero of team 1 gets "start_point_team1_002". The number is used up even when the
      // locator is not found, so the heroes after it keep their places. The hero is listed all the
      // same, without a position from a locator.
      std::snprintf(locator, sizeof locator, "start_point_team%d_%03d", static_cast<int>(hero.team),
                    static_cast<int>(perTeam[hero.team]++));
      ovn::math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
      ovn::math::Vector4 direction{0.0f, 0.0f, 0.0f, 0.0f};
      if (mapId != 0 && services.findLocator && services.findLocator(mapId, locator, position, direction)) {
        start.position = position;
        start.direction = direction;
      }
    }
    list.push(start);
  }
}

void NetworkActionPartTask::spawnOtherMembers() {
  const NetMatching* match = NetMatching::getInstance();
  const auto create = online().createEventChara;
  if (!match || !create) return;
  std::int32_t perTeam[2] = {};
  // Limited to the count noted at set-up, so entries added to the list later do not appear.
  // Without such a count the whole list is used.
  const std::int32_t listed = std::min(match->listedCount(), memberCount_ > 0 ? memberCount_ : match->listedCount());
  for (std::int32_t i = 0; i < listed; ++i) {
    const NetMatching::ListedMember member = match->listedAt(i);
    if (member.team != 0 && member.team != 1) continue;
    const MemberRecord* record = match->memberRecord(member.member);
    if (!record) continue;
    EventChara chara;
    // The index runs separately in each team, so the first listed member of team 1 becomes
    // "EX_CHARA_NETMEMBER_TEAM1_INDEX0". declareWinner later puts this name into the victory text.
    std::snprintf(chara.name, sizeof chara.name, "EX_CHARA_NETMEMBER_TEAM%d_INDEX%d", static_cast<int>(member.team),
                  static_cast<int>(perTeam[member.team]++));
    chara.handle = create(chara.name, record->heroIndex, record->onlineCostume);
    eventCharas_[member.team].push(chara);
  }
}

void NetworkActionPartTask::storeComboOf(std::int32_t member, std::int32_t value) {
  // Guests leave the packet aside: they take their values from the table the host sends at the
  // end.
  if (!isSessionHost()) return;
  const OnlineBattleServices& services = online();
  const std::int32_t heroes = services.heroCount ? std::min(services.heroCount(), kMembers) : 0;
  for (std::int32_t i = 0; i < heroes; ++i) {
    OnlineHero hero;
    if (services.heroAt(i, hero) && hero.memberIndex == member) comboValues_[i] = ComboValue{value, true};
  }
}

void NetworkActionPartTask::storeComboAt(std::int32_t index, std::int32_t value) {
  // The first value stays. When the distribution arrives, entries a machine has filled already are
  // not replaced.
  if (index < 0 || index >= kMembers || comboValues_[index].received) return;
  comboValues_[index] = ComboValue{value, true};
}

// The game clear hands on what the stage's rules decided, which for the
// capture-point game is the winners' member mask, not a team: the winner
// the host's point race declared (and sent to every member) stands.
void NetworkActionPartTask::createResult(std::int32_t team) {
  // Only a request: the result is built in the next updateWhileRunning, not inside the caller.
  resultRequested_ = true;
  if (!winnerDeclared_) declareWinner(team);
}

void NetworkActionPartTask::showResult() { resultShowRequested_ = true; }

void NetworkActionPartTask::createOnlineResult() {
  // The host writes its own combo straight into the table, under the hero whose member index is 0,
  // and the guests send theirs to it.
  if (isSessionHost()) {
    const OnlineBattleServices& services = online();
    const std::int32_t heroes = services.heroCount ? std::min(services.heroCount(), kMembers) : 0;
    for (std::int32_t i = 0; i < heroes; ++i) {
      OnlineHero hero;
      if (services.heroAt(i, hero) && hero.memberIndex == 0) comboValues_[i] = ComboValue{hero.combo, true};
    }
  } else {
    const GameScoreReciever* score = getScoreReceiver();
    // A guest without a score still sends 0, since the host waits for a value from the members who
    // are present.
    const std::int32_t best = score ? score->maxCombo.get() : 0;
    EventPacketManager::send(ovn::Matching::kAllMembers, EventPacketManager::kTypeResultComboCorrect,
                             kComboPacketSize, &best);
  }
  multiResult_ = StageResultMulti::create(this);
  markResultShown();
  if (MultiGameTask* period = MultiGameTask::getInstance()) period->resultCreated = true;
}

bool NetworkActionPartTask::isResultFinished() const {
  // With no result ever made there is nothing to wait for, so that counts as finished.
  return !multiResult_ || multiResult_->state() == StageResultMulti::kClosed;
}

void NetworkActionPartTask::fillResult() {
  if (!multiResult_) return;
  if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) fade->captureScreen(0);
  const ovn::Matching* session = ovn::Matching::getInstance();
  const NetMatching* match = NetMatching::getInstance();
  MultiResultRecord rows[StageResultMulti::kPlayers];
  std::int32_t rowMember[StageResultMulti::kPlayers] = {-1, -1, -1, -1};
  std::int32_t present = 0;
  // Member m sits in room slot m: the slots of a team alternate, so the
  // local team's slots give the rows m / 2.
  for (std::int32_t m = 0; m < kMembers; ++m) {
    if (session && session->isMemberPresent(m)) ++present;
    if ((m & 1) != team_) continue;
    // For team 1 the slots 1, 3, 5 and 7 give the rows 0, 1, 2 and 3; for team 0 the slots 0, 2, 4
    // and 6 do.
    MultiResultRecord& row = rows[m / 2];
    const MemberRecord* record = match ? match->memberRecord(m) : nullptr;
    // A slot counts as AI when its record is missing or empty, or when its member was absent at
    // the start or has left since. A leaver's record can still be filled, and the row then keeps
    // the name.
    const bool substitute = !record || !record->isFilled() || presence_[m] != 1;
    row.isAi = substitute ? 1 : 0;
    row.isSelf = m == localMember_ ? 1 : 0;
    if (record && record->isFilled()) {
      std::snprintf(row.name, sizeof row.name, "%s", record->onlineId);
      titleText(record->titleIds[0], row.title);
    }
    row.scores[0] = comboValues_[m].value;
    // The hero of a substituted member runs under the host's index, so the search below has to
    // look for that one.
    rowMember[m / 2] = substitute && session ? session->getHostIndex() : m;
  }
  const OnlineBattleServices& services = online();
  const std::int32_t heroes = services.heroCount ? services.heroCount() : 0;
  // Several rows can look for the same index. If host 0 is joined by two substitutes in its team,
  // three rows look for 0, and the marks make them take three different heroes in list order.
  bool used[kMembers * 4] = {};
  for (std::int32_t r = 0; r < StageResultMulti::kPlayers; ++r) {
    for (std::int32_t i = 0; i < heroes && i < kMembers * 4; ++i) {
      OnlineHero hero;
      if (used[i] || !services.heroAt(i, hero) || hero.team != team_ || hero.memberIndex != rowMember[r]) continue;
      used[i] = true;
      // Set only when a hero was found; a row without one keeps its default and is not shown as
      // valid by this code.
      rows[r].valid = 1;
      rows[r].heroKind = hero.charaId;
      rows[r].heroValue = hero.level;
      // Category 1, where the fewest rank first: times defeated.
      rows[r].scores[1] = hero.netDeaths;
      break;
    }
  }
  multiResult_->setRecords(rows);
  // A winner of 2 equals neither team, so the result then shows no win on any machine.
  multiResult_->setWon(team_ == winnerTeam_);
  multiResult_->setHumanCount(present);
  // Raised after the rows, the win and the head count are in place, so the result does not start
  // on half its data.
  multiResult_->setDataReady();
  // The result covers the arena for the rest of the scene, as the offline
  // result does: no HUD element (the minimap and its callouts above all)
  // draws over it. The HUD manager's stop would not hold, as network play
  // shows the HUD again on each frame no event plays, so every element is
  // hidden as the pause menu hides them.
  if (auto show = battleServices().showPlayerHuds) show(false);
  // The team gauge is no HUD element: it plays out with the race it shows.
  if (PointMamager* points = PointMamager::getInstance()) {
    points->setGaugeShown(false);
    points->updateGauge();
  }
}

void NetworkActionPartTask::fillResultWhenComplete() {
  ovn::Matching* session = ovn::Matching::getInstance();
  const OnlineBattleServices& services = online();
  const std::int32_t heroes = services.heroCount ? std::min(services.heroCount(), kMembers) : 0;
  for (std::int32_t i = 0; i < heroes; ++i) {
    OnlineHero hero;
    // An AI hero has no machine that would send a value, so it is entered as a received 0 and the
    // wait below can end.
    if (services.heroAt(i, hero) && hero.memberIndex != 0 && hero.aiControlled) comboValues_[i] = ComboValue{0, true};
  }
  // The wait covers the members the session reports, never more than the
  // eight entries; a member who left sends nothing and counts as received.
  const std::int32_t waitFor = std::min(session ? session->countMembers() : 0, kMembers);
  for (std::int32_t i = 0; i < waitFor; ++i) {
    // On a guest the missing entries arrive with the host's distribution, so a guest waits here
    // until the host has finished collecting.
    if (!comboValues_[i].received && presence_[i] != 2) return;
  }
  if (session && session->isHost()) {
    std::int32_t values[kMembers];
    for (std::int32_t i = 0; i < kMembers; ++i) values[i] = comboValues_[i].value;
    // Sent only after the wait, so the table the guests receive is the one the host itself shows.
    EventPacketManager::send(ovn::Matching::kAllMembers, EventPacketManager::kTypeResultDistribute,
                             kDistributePacketSize, values);
  }
  fillResult();
  resultFilled_ = true;
  // Ends the repeated calls from updateWhileRunning, so the result is filled and sent once for a
  // request.
  resultShowRequested_ = false;
}

// ---- Messages -----------------------------------------------------------------------------

void NetworkActionPartTask::onModeMessage(const messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case 13: post(1, 12, message::hostRouting()); break;
    case 57: remindersStopped_ = true; break;
    case 59:
      // Only the host takes the winner from this message. A guest ignores it and waits for the
      // packet, so all machines go by one decision.
      if (isSessionHost()) {
        const std::int32_t team = data.intsB.at(0);
        declareWinner(team);
        EventPacketManager::send(ovn::Matching::kAllMembers, EventPacketManager::kTypeResultWinnerDistribute,
                                 kWinnerPacketSize, &team);
      }
      break;
    case 60: waveArmed_ = true; break;
    case 61: {
      // Counted by the member that sent it (the packet layer's sender),
      // never by the id its payload claims: no peer marks another ready.
      const std::int32_t member = data.sender;
      if (member >= 0 && member < kMembers) readyBits_ |= 1 << member;
      break;
    }
    case 100001: clockHeld_ = true; break;
    case 100005: clockHeld_ = false; break;
    case online_code::kSuspend: wavesHeld_ = true; break;
    case online_code::kResume: wavesHeld_ = false; break;
    case 71:
      // The first integer picks the action: 0 opens the introduction, 1 starts its closing and 2
      // closes it at once.
      if (!stageIntro_) break;
      if (data.intsA.at(0) == 0) stageIntro_->open();
      if (data.intsA.at(0) == 1) stageIntro_->startClose();
      if (data.intsA.at(0) == 2) stageIntro_->close();
      break;
    case 220061: {
      const std::int32_t seconds = data.intsA.at(0);
      const std::int32_t mode = data.intsA.at(1);
      // A count of 0 or less has nothing to count: the message shows at once.
      if (seconds > 0) {
        countDown_->startCount(seconds, mode, message.data.tag);
        break;
      }
      countDown_->startMessage(mode);
      if (mode == 2) {
        countDown_->setAnswerValue(data.intsB.at(0));
        // Mode 2 is the message that ends the count-down; from here on isCountDownPending answers
        // false.
        countDownDone_ = true;
      }
      break;
    }
    case 220063: {
      // Once the host has declared its winner, the banner agrees with it, as
      // the result the player sees next does (createResult): the end
      // screen's team is the last capture point's leader, which a tied or
      // uncaptured point leaves to the second team. A machine whose result
      // already shows (a guest hears the host's end before its own end
      // message has gone) shows no banner over it.
      if (multiResult_) break;
      const bool won = (winnerDeclared_ ? winnerTeam_ : data.intsB.at(0)) == team_;
      message::appendData text;
      text.pushId(ovn::crc32String(won ? "SYS_MES_info_win" : "SYS_MES_info_lose"));
      post(2048, won ? 220095 : 220097, message::ROUTE_LOCAL, text);
      break;
    }
    default: break;
  }
}

// ---- End ----------------------------------------------------------------------------------

void NetworkActionPartTask::onEndRequested() {
  // The game clear ends on an opaque channel 1, which lies over the
  // dialogs: a cover fade toward half would only stay opaque, and the
  // dialog would ask unseen. Channel 1 uncovers and channel 0, under the
  // dialogs, darkens the arena to half behind the dialog.
  if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) {
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Channel 0 starts from its present cover, but never above the target: with a target of 0.5, a
    // cover of 0.2 darkens from 0.2, while a full cover starts at 0.5 and stays there.
    fade->startFadeRange(0, std::min(fade->channel(0).cover, kEndDialogCover), kEndDialogCover, black, 0.5f);
    fade->startFadeRange(1, fade->channel(1).cover, 0.0f, black, 0.5f);
  }
  // The dialog's rows carry no button keys: the two buttons are the
  // decision and cancel pair ("continue" or "return to room", and "return
  // to the top menu").
  resetDialog(0);
  setDialogMessageId(ovn::crc32String("SYS_COMMON_vs_endvs"), 0);
  setDialogButtonsDecisionCancel(0);
  openDialog(true, 0, false, 0, true);
  // Starts the time limit that isReadyToEnd counts while the dialog is open.
  dialogSeconds_ = 0.0f;
}

bool NetworkActionPartTask::isReadyToEnd(float dt) {
  // Not ready while a dialog is open. After kDialogSeconds the dialog is closed from here, and the
  // -1 stops the count, so the close is not asked for again if the dialog needs more frames to go.
  if (isAnyDialogOpen()) {
    if (dialogSeconds_ >= 0.0f) {
      dialogSeconds_ += dt;
      if (dialogSeconds_ > kDialogSeconds) {
        closeDialog(false, 0);
        dialogSeconds_ = -1.0f;
      }
    }
    return false;
  }
  // Read only after the dialog has gone. Result 1 sends the player back to the room; any other
  // result clears that wish.
  if (NetTask* net = NetTask::getInstance()) net->setReturnToRoom(getDialogResult(0) == 1);
  return true;
}

// ---- User data ----------------------------------------------------------------------------

void NetworkActionPartTask::readCharaSkills(StageCharaRecord& chara, std::int32_t charaId,
                                            const UserSlotData& record) const {
  // Takes the skills of the preset that is active for this character, not of a fixed one.
  const std::int32_t preset = record.activeSkillPresetNumber(charaId);
  for (std::int32_t i = 0; i < UserSlotData::kPresetSkillCount; ++i) {
    chara.skills[i] = record.activeSkillPresetSkill(charaId, preset, i);
  }
}

std::int32_t NetworkActionPartTask::readCharaCostume(std::int32_t charaId, const UserSlotData& record) const {
  return record.heroOnlineCostume(charaId);
}

void NetworkActionPartTask::readModeRecord(UserSlotData& record) {
  // Kept in the task between reading and writing the record; onFinish adds this battle to it.
  onlineBattleCount_ = record.onlineBattleCount(getPlayerCharaId());
}

void NetworkActionPartTask::writeModeRecord(UserSlotData& record) {
  record.setOnlineBattleCount(getPlayerCharaId(), onlineBattleCount_);
}

void NetworkActionPartTask::onWriteOptions(UserOptions& options) {
  // A battle that never got as far as a result changes no counts, wins, losses or titles.
  if (!multiResult_) return;
  const std::int32_t chara = getPlayerCharaId();
  const GameScoreReciever* score = getScoreReceiver();
  const std::int32_t level = score ? getLevelFromExp(score->exp.get()) : 0;
  const NetTask* net = NetTask::getInstance();
  OnlineHero hero;
  const bool hasHero = findPlayerHero(hero);
  // The values per character need an online match and a living record of the player's hero; the
  // totals further down are counted without either.
  if (net && net->onlineFlag() && hasHero) {
    options.setCharaValue(chara, UserOptions::kCharaLevelSum,
                          capped(options.charaValue(chara, UserOptions::kCharaLevelSum), level));
    options.setCharaValue(chara, UserOptions::kCharaBattles,
                          capped(options.charaValue(chara, UserOptions::kCharaBattles), 1));
    // Stored as it stands, not added up, because the network task already holds the running total.
    // A negative total is not written.
    if (net->rankingPoints() >= 0) options.setCharaValue(chara, UserOptions::kCharaRankingPoints, net->rankingPoints());
  }
  addToTotal(options, UserOptions::kTotalUses, 1);
  // The two sums take the hero's two online counters (0 without a hero).
  addToTotal(options, UserOptions::kTotalLevelSum, hero.netKills);
  addToTotal(options, UserOptions::kTotalSecondLevelSum, hero.netDeaths);
  if (score) {
    // A negative score counts as 0, so a bad match cannot lower a lifetime sum.
    addToTotal(options, UserOptions::kTotalBaseCount, std::max(0, score->totalMagicbase.get()));
    addToTotal(options, UserOptions::kTotalPointSum, std::max(0, score->totalAddPoint.get()));
    // A best value and not a sum: it is replaced only by a higher combo, within the same cap as
    // the counts.
    if (score->maxCombo.get() > options.onlineTotal(UserOptions::kTotalBestCombo)) {
      options.setOnlineTotal(UserOptions::kTotalBestCombo, std::min(score->maxCombo.get(), kCountCap));
    }
  }
  // Widened before adding 1, so that a count at the 32-bit limit does not overflow in the
  // addition.
  options.setCharaUses(chara, static_cast<std::int64_t>(options.charaUses(chara)) + 1);
  if (multiResult_->selfIsMvp()) addToTotal(options, UserOptions::kTotalMvpCount, 1);
  // Anything but the local team's win counts as a loss, including a winner of 2, which gives both
  // teams one.
  if (team_ == winnerTeam_) {
    addToTotal(options, UserOptions::kTotalWins, 1);
    options.setCharaWins(chara, static_cast<std::int64_t>(options.charaWins(chara)) + 1);
  } else {
    addToTotal(options, UserOptions::kTotalLosses, 1);
    options.setCharaLosses(chara, static_cast<std::int64_t>(options.charaLosses(chara)) + 1);
  }
  // Comes last, so that the counts of this match can already reach a title's threshold.
  grantTitles(options);
}

// ---- Members ------------------------------------------------------------------------------

std::int32_t NetworkActionPartTask::getMemberIndex(const PlayerActor* actor) const {
  if (!actor) return -1;
  // Tested first because the local slot holds no hero, so the search through the slots could not
  // find the player. An actor that belongs to no member gives -1.
  if (isLocalPlayer(actor)) return localMember_;
  const auto same = online().isSameActor;
  for (std::int32_t m = 0; m < kMembers; ++m) {
    if (same && members_[m].hero.isAlive() && same(members_[m].hero, actor)) return m;
  }
  return -1;
}

ovn::WeakHandle NetworkActionPartTask::getMemberActor(std::int32_t index) const {
  // An index outside the slots gives an empty handle, so the -1 from getMemberIndex can be passed
  // in unchecked.
  if (index < 0 || index >= kMembers) return ovn::WeakHandle();
  // This machine's slot holds no hero: its member is the player's hero.
  if (index == localMember_) {
    const auto player = online().playerHandle;
    return player ? player() : ovn::WeakHandle();
  }
  return members_[index].hero;
}

bool NetworkActionPartTask::isContestedArea(std::uint32_t areaId) const {
  // startBattle also calls this while it builds the list, to keep team 1's areas from being
  // entered twice.
  for (std::uint32_t id : contestedAreas_) {
    if (id == areaId) return true;
  }
  return false;
}

// ---- End ----------------------------------------------------------------------------------

void NetworkActionPartTask::onFinish(std::int32_t exitCode) {
  ActionPartTask::onFinish(exitCode);
  if (NetTask* net = NetTask::getInstance()) {
    net->setStageClock(getSceneSeconds());
    // Takes back what the last step of the member set-up raised, as does the loop over the loaded
    // marks below.
    net->setSessionFlag(false);
  }
  if (NetMatching* match = NetMatching::getInstance()) {
    for (std::int32_t m = 0; m < kMembers; ++m) match->setPlayerLoaded(m, false);
  }
  // Counts the battle whatever its outcome and stops at the cap, so 99,999,999 stays as it is.
  onlineBattleCount_ = std::min(onlineBattleCount_ + 1, kCountCap);
}

}  // namespace vask
