/*
 * Runs an online session from creation to teardown and keeps what the room shares: member records,
 * slot order, room values, ready and loaded marks, and the network players and enemies. update
 * moves state_ from idle through entering and the room to the match and back, driven by role_ and
 * by request flags. The host decides on ready requests, the lock and the slot order, while each
 * machine broadcasts its own member record. Send and receive functions share payload layouts and
 * must change together. Teardown ends with update destroying the manager it runs on.
 */
#include "game/net/net_matching.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/byte_order.h"
#include "engine/core/date_time.h"
#include "engine/core/kept_block.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "engine/online/matching.h"
#include "engine/online/matching_adhoc.h"
#include "engine/online/matching_internet.h"
#include "engine/online/matching_steam.h"
#include "engine/online/msg_dialog.h"
#include "engine/online/np_basic.h"
#include "engine/online/packet_manager.h"
#include "engine/online/send_data.h"
#include "engine/online/user_service_manager.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/net/net_tasks.h"
#include "game/net/onetime_packet_manager.h"
#include "platform/store/user.h"

namespace vask {

namespace {

NetMatching* matchingInstance = nullptr;
// Kept outside the manager, so a handler set before a manager exists, or while one is replaced,
// stays in force.
std::atomic<NetMatching::MemberLeaveHandler> leaveHandler{nullptr};

// Room event packet types.
constexpr std::int32_t kTypeLoaded = 1;
constexpr std::int32_t kTypeReqReady = 2;
constexpr std::int32_t kTypeResultReady = 3;
constexpr std::int32_t kTypeStart = 4;
constexpr std::int32_t kTypeRoom = 6;
constexpr std::int32_t kTypeReqRoom = 7;
constexpr std::int32_t kTypeRoomCount = 8;
constexpr std::int32_t kTypeRoomForceStart = 9;
constexpr std::int32_t kTypeMember = 10;
constexpr std::int32_t kTypeTeam = 11;
constexpr std::int32_t kTypeForceRoom = 15;
constexpr std::int32_t kTypeLockRoom = 16;
constexpr std::int32_t kTypeJoined = 17;
constexpr std::int32_t kTypeResultJoined = 18;
// Payload sizes in bytes. The receive functions refuse a shorter payload and accept a longer one.
constexpr std::uint32_t kRoomSize = 60;
constexpr std::uint32_t kRoomCountSize = 8;
constexpr std::uint32_t kForceStartSize = 12;
constexpr std::uint32_t kTeamSize = 40;
constexpr std::uint32_t kNoticeSize = 4;

// The packet manager's send image and the LAN session's text.
constexpr std::uint64_t kSendImageSize = 1024;
constexpr const char* kLanSessionText = "qdrvaskmatchingsessn";
// The same digits as MemberRecord::kVersion. setSearchAttributes parses them into attribute 4 for
// hosts and guests alike.
constexpr char16_t kBuildNumberText[] = u"38558";

// Session update results that end the session.
bool isFatalResult(std::int32_t result, std::int32_t from) { return result >= from && result <= 3; }

std::int32_t matchingReadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(ovn::loadLittleEndian32(p)); }

void matchingWriteI32(std::uint8_t* p, std::int32_t v) { ovn::storeLittleEndian32(p, static_cast<std::uint32_t>(v)); }

NetTask* net() { return NetTask::getInstance(); }

// The manager is looked up at the time of the call, so a call that comes after destroyInstance has
// cleared the pointer does nothing.
void memberLeftTrampoline(std::int32_t member, void*) {
  if (matchingInstance) matchingInstance->onMemberLeft(member);
}

}  // namespace

NetMatching::NetMatching() = default;

std::uint64_t NetMatching::nextMemberTableStamp() {
  // The counter is shared by all managers, so a new manager does not repeat a stamp of the one
  // before it. The first stamp is 1, which leaves 0 unused. Relaxed order is enough because only
  // the number itself has to be unique.
  static std::atomic<std::uint64_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

NetMatching::~NetMatching() {
  // destroyInstance has already done this on its way here; the second pass finds null pointers and
  // an empty list.
  deleteNetPlayers();
  deleteNetEnemies();
}

namespace {
// The block of the last manager that went: its member, ranking and room
// tables make it large, and a match's start makes one.
ovn::memory::KeptBlock keptManager(sizeof(NetMatching));
}  // namespace

NetMatching* NetMatching::createInstance() {
  if (matchingInstance) return matchingInstance;
  void* block = keptManager.take();
  // If this fails too, the instance stays null, the caller gets null, and a later call tries
  // again.
  if (!block) block = ovn::memory::allocate(sizeof(NetMatching), "NetMatching", 0);
  if (block) matchingInstance = new (block) NetMatching();
  return matchingInstance;
}

NetMatching* NetMatching::getInstance() { return matchingInstance; }

void NetMatching::destroyInstance() {
  NetMatching* self = matchingInstance;
  if (!self) return;
  if (NetTask* task = net()) {
    task->setOnlineFlag(0, false);
    task->setSessionFlag(false);
    task->setMode(0);
  }
  self->deleteNetPlayers();
  self->deleteNetEnemies();
  // The callback goes before the packet managers and the session, so a member leaving during the
  // rest of the teardown does not reach this object.
  if (ovn::Matching* session = ovn::Matching::getInstance()) session->setAppLeftCallback(nullptr, nullptr);
  OnetimePacketManager::destroyInstance();
  EventPacketManager::destroyInstance();
  ovn::SendDataManager::destroyInstance();
  ovn::PacketManager::destroyInstance();
  if (self->mode_ == NetTask::kModeLan) ovn::MatchingAdhoc::destroyInstance();
  if (self->mode_ == NetTask::kModeSteam) ovn::MatchingSteam::destroyInstance();
  // Cleared before the destructor runs, so getInstance cannot hand out a manager that is half
  // destroyed.
  matchingInstance = nullptr;
  self->~NetMatching();
  // The destructor was called by hand because the memory outlives the object: the block is kept
  // for the next createInstance, and released only when keep declines it.
  if (!keptManager.keep(self)) ovn::memory::release(self);
}

// ---- State machine ----------------------------------------------------------------------------

std::int32_t NetMatching::ownIndex() const {
  const ovn::Matching* session = ovn::Matching::getInstance();
  return session ? session->getOwnIndex() : -1;
}

bool NetMatching::isHostMachine() const {
  const ovn::Matching* session = ovn::Matching::getInstance();
  return session && session->isHost();
}

// Takes or creates the session for mode_, then creates the packet managers that work on it. With
// another mode, or when no session could be made, it returns with state_ unchanged, so update
// tries again on its next call.
void NetMatching::stepStart() {
  // One session exists at a time: a session already running (made before
  // the manager) is this period's.
  ovn::Matching* session = ovn::Matching::getInstance();
  if (mode_ == NetTask::kModeLan) {
    if (!session) {
      session = ovn::MatchingAdhoc::createInstance(1);
      if (session) session->setSessionText(kLanSessionText);
    }
  } else if (mode_ == NetTask::kModeSteam) {
    if (!session) {
      ovn::MatchingSteam* steam = ovn::MatchingSteam::createInstance(1);
      if (steam) {
        steam->buildVersion_ = kBuildNumber;
        steam->setPlatformMode(1);
      }
      session = steam;
    }
  } else {
    return;
  }
  if (!session) return;
  ovn::PacketManager::createInstance(kSendImageSize, false);
  ovn::SendDataManager::createInstance();
  EventPacketManager::createInstance();
  OnetimePacketManager::createInstance();
  session->setAppLeftCallback(&memberLeftTrampoline, nullptr);
  unmarkRequest_ = false;
  startFlag_ = forceRoomFlag_ = false;
  slotOrderReceived_ = slotOrderFlag_ = false;
  lockFlag_ = false;
  roomListTaken_ = false;
  leaveRequest2_ = false;
  // The room counts as full until stepInRoom has counted its members.
  roomFull_ = true;
  if (ovn::MatchingSteam* steam = ovn::MatchingSteam::getSteamInstance()) steam->invitesEnabled_ = true;
  testBuild_ = !platform::store::currentBetaName().empty();
  state_ = kStateIdle;
}

// One state acts per call. A match passes kStateInRoom, 9, kStateMatchRuns, 11 and kStateInRoom
// again; teardown passes kStateTearDown, 2, then 3 if needed, and 4. States that read
// abortRequest_ test it first, so a request raised further down in a state is taken up by the next
// update.
void NetMatching::update(float dt) {
  ovn::Matching* session = ovn::Matching::getInstance();
  switch (state_) {
    case kStateStart: stepStart(); break;
    case kStateTearDown:
      if (session) session->leaveRoom();
      if (ovn::MatchingSteam* steam = ovn::MatchingSteam::getSteamInstance()) steam->invitesEnabled_ = false;
      dialogOpen_ = false;
      state_ = 2;
      break;
    case 2:
      if (!session) {
        state_ = 4;
      } else if (session->errorCode() != 0) {
        session->terminate();
        state_ = 4;
      } else if ((session->isInRoom() && session->getUpdateResult() != 2 && session->getUpdateResult() != 3) ||
                 session->isLeaving()) {
        // Still leaving the room.
      } else {
        // Terminating may last longer than this call: state 3 waits until it is no longer under
        // way, and state 4 until the session reports itself terminated.
        session->terminate();
        if (session->isTerminating()) {
          session->continueTerminate();
          state_ = 3;
        } else {
          state_ = 4;
        }
      }
      break;
    case 3:
      if (!session || !session->isTerminating()) state_ = 4;
      break;
    case 4:
      if (session && !session->isTerminated()) break;
      if (dialogOpen_) {
        if (MsgDialogTask* dialog = MsgDialogTask::getInstance()) dialog->cancel();
        dialogOpen_ = false;
      }
      // This destroys the object update is running on, so the return must follow at once and no
      // member may be touched afterwards.
      destroyInstance();
      return;
    case kStateIdle:
      if (abortRequest_) {
        state_ = kStateTearDown;
        break;
      }
      if (!session) break;
      // Result 1 ends an idle session but not an entering one, whose test starts at 2.
      if (isFatalResult(session->getUpdateResult(), 1)) abortRequest_ = true;
      if (session->getState() == ovn::Matching::kStateClosed) {
        const std::uint32_t kept = session->errorFlags() & ovn::Matching::kErrorKicked;
        // The argument names the flags to clear. With the kicked flag set, everything else goes;
        // without it kept is 0 and all go. The kicked flag then lasts until the next start clears
        // it.
        session->clearError(~kept);
        session->acknowledgeClose();
        break;
      }
      if (session->isReady() && searchAllowed_ && (role_ == 1 || role_ == 2)) {
        leaveRequest_ = false;
        lockFlag_ = false;
        setSearchAttributes();
        // answerJoined reports the room closed once the seconds fall below 0, so each new start
        // needs a fresh positive value.
        countdownSeconds_ = 300.0f;
        countdownValue_ = -1;
        session->clearError(ovn::Matching::kErrorHostLeft | ovn::Matching::kErrorKicked);
        session->start(role_ == 1);
        if (ovn::MatchingInternet::getInternetInstance() || ovn::MatchingSteam::getSteamInstance()) {
          session->setRoomFlag(1);
        }
        sessionFlags_ = 0;
        if (role_ == 1) hostStep_ = 0;
        else guestStep_ = 0;
        state_ = kStateEntering;
      }
      break;
    // Starts the same role again without setSearchAttributes, so a host keeps its room number, and
    // the countdown is not reset.
    case kStateRestart:
      if (abortRequest_) {
        state_ = kStateTearDown;
        break;
      }
      if (!session) break;
      if (session->getUpdateResult() == 1) abortRequest_ = true;
      if (session->isReady()) {
        session->restart(role_ == 1);
        if (role_ == 1) hostStep_ = 0;
        else guestStep_ = 0;
        state_ = kStateEntering;
      }
      break;
    case kStateEntering:
      if (abortRequest_) {
        state_ = kStateTearDown;
        break;
      }
      if (!session) break;
      if (isFatalResult(session->getUpdateResult(), 2)) abortRequest_ = true;
      if (restartRequest_) {
        restartRequest_ = false;
        state_ = kStateRestart;
        break;
      }
      if (role_ == 1) stepHost(dt);
      else stepGuest();
      if (session->isInRoom() && session->isMemberRegistered()) {
        roomListTaken_ = false;
        roomFull_ = true;
        state_ = kStateInRoom;
        break;
      }
      if (session->isInRoom()) {
        // Measures time spent in a room without being registered as a member. Being out of the
        // room zeroes it, so only an unbroken wait raises the timeout flag.
        waitTimer_ += dt;
        if (waitTimer_ > kRegisterTimeout) setFlags(kFlagStepTimeout);
      } else {
        waitTimer_ = 0.0f;
      }
      // Not reached on the update that enters the room; a leave request pending then is left for
      // stepInRoom.
      if (leaveRequest_) {
        leaveRequest_ = false;
        leaveRoomState();
      }
      break;
    case kStateInRoom: stepInRoom(dt); break;
    case 9:
      // The host closes the room to newcomers before the match state takes over.
      if (session && session->isHost()) session->setJoinable(false, false);
      unmarkRequest_ = false;
      startFlag_ = forceRoomFlag_ = false;
      state_ = kStateMatchRuns;
      break;
    case kStateMatchRuns:
      if (abortRequest_) {
        state_ = kStateTearDown;
        break;
      }
      // stepInRoom marked all members with -1, and unmarking uses the same -1. When the session no
      // longer reports a match, state 11 brings the room back.
      if (session && session->isPlaying()) {
        if (unmarkRequest_) {
          unmarkRequest_ = false;
          session->unmarkMember(-1);
        }
      } else {
        state_ = 11;
      }
      break;
    case 11: {
      const NetTask* task = net();
      // Only the host reopens the room, and a quick match's room is not reopened.
      if (session && session->isHost() && !(task && task->quickMatch())) session->setJoinable(true, false);
      deleteNetPlayers();
      deleteNetEnemies();
      lockFlag_ = false;
      roomFull_ = true;
      state_ = kStateInRoom;
      break;
    }
    case kStateLeaveHost:
    case kStateLeaveGuest:
      deleteNetPlayers();
      deleteNetEnemies();
      if (session) session->stop();
      role_ = 0;
      state_ = kStateIdle;
      break;
    default: break;
  }
}

// This machine counts at once, with or without a stored record; another member counts when its
// "Member" packet has filled its record.
bool NetMatching::isIntroduced(std::int32_t member) const {
  if (!inRange(member)) return false;
  return member == ownIndex() || memberRecords_[member].isFilled();
}

// Keeps a timer per slot that grows while a member is present with an unfilled record, and kicks
// that member when it reaches kRegisterTimeout. Every other condition zeroes the timer, so a
// newcomer to a slot starts from 0 and a guest's timers stay at 0.
void NetMatching::dropUnintroducedMembers(ovn::Matching& session, float dt) {
  // Only the host drops members, and only in the room: once the match
  // runs, its own member records stand.
  const bool watching = session.isHost() && session.isInRoom() && session.isStarted() && !session.isPlaying();
  const std::int32_t own = ownIndex();
  for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot) {
    if (!watching || slot == own || !session.isMemberPresent(slot) || isIntroduced(slot)) {
      unintroducedTime_[slot] = 0.0f;
      continue;
    }
    // Long frames (loading) do not count, as for the session's silence.
    if (dt > 0.0f && dt < kLongFrameSeconds) unintroducedTime_[slot] += dt;
    if (unintroducedTime_[slot] < kRegisterTimeout) continue;
    // Zeroed before the kick, so a member that is still present on the next update gets a full
    // period again instead of a kick per frame.
    unintroducedTime_[slot] = 0.0f;
    session.kickMember(slot);
    std::fprintf(stderr, "online: member %d dropped: it never sent the room its member record\n", static_cast<int>(slot));
  }
}

void NetMatching::leaveRoomState() { state_ = role_ == 1 ? kStateLeaveHost : kStateLeaveGuest; }

// hostStep_ 0 clears the timers, 1 asks for the room once, and 2 waits. Success is not noted here:
// update sees that the session is in a room and changes state. The caller has checked that a
// session exists.
void NetMatching::stepHost(float dt) {
  ovn::Matching* session = ovn::Matching::getInstance();
  switch (hostStep_) {
    case 0:
      waitTimer_ = hostTimer_ = 0.0f;
      hostStep_ = 1;
      break;
    case 1:
      if (friendsOnly_) session->setReservation(8, true);
      else session->setReservation(0, false);
      if (ovn::MatchingSteam* steam = ovn::MatchingSteam::getSteamInstance(); steam && steam == session) {
        // The lobby takes the room's attributes with its own data.
        writeOwnRoomAttributes();
        steam->createRoom(8, nullptr, 0, roomPassword_);
      } else {
        session->createRoom(8, nullptr, 0);
      }
      hostTimer_ = 0.0f;
      hostStep_ = 2;
      break;
    case 2:
      hostTimer_ += dt;
      if (hostTimer_ > kHostRoomTimeout) setFlags(kFlagStepTimeout);
      break;
    default: break;
  }
}

// guestStep_ 0 starts a search, 1 waits until rooms are listed and roomListTaken_ is set, and 2
// watches for a search failure, which leads back to 0 and a new search. While a Steam invite is
// pending, step 0 starts no search of its own.
void NetMatching::stepGuest() {
  ovn::Matching* session = ovn::Matching::getInstance();
  switch (guestStep_) {
    case 0: {
      ovn::MatchingSteam* steam = ovn::MatchingSteam::getSteamInstance();
      const bool direct = ovn::MatchingAdhoc::getAdhocInstance() || ovn::MatchingInternet::getInternetInstance();
      if (steam && steam == session && !steam->inviteJoinPending_) {
        // searchRange_ 1, 2 and 3 become filters 0, 1 and 2; any other value becomes 3.
        steam->setDistanceFilter(searchRange_ >= 1 && searchRange_ <= 3 ? searchRange_ - 1 : 3);
        session->searchRooms();
      } else if (direct || (session && !steam)) {
        session->searchRooms();
      }
      waitTimer_ = 0.0f;
      roomListTaken_ = false;
      guestStep_ = 1;
      break;
    }
    case 1:
      if (session->getRoomCount() > 0 && roomListTaken_) guestStep_ = 2;
      break;
    case 2:
      if (session->errorFlags() & kSearchFailureMask) {
        roomListTaken_ = false;
        guestStep_ = 0;
      }
      break;
    default: break;
  }
}

// The room is left in two directions. The host's markAllRequest_ or a running match leads to state
// 9. A leave request, a session that is no longer in a started room, or a running match while the
// monitor reports offline leads to leaveRoomState. Otherwise the early return keeps the state.
void NetMatching::stepInRoom(float dt) {
  ovn::Matching* session = ovn::Matching::getInstance();
  if (!session) return;
  dropUnintroducedMembers(*session, dt);
  const std::int32_t present = buildPresentMembers();
  if (present >= session->getMaxMembers()) roomFull_ = true;
  else roomFull_ = false;
  if (session->isInRoom() && session->isStarted()) {
    if (session->isHost() && markAllRequest_) {
      markAllRequest_ = false;
      session->markMember(-1, nullptr);
      state_ = 9;
      return;
    }
    if (session->isHost()) {
      for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot) {
        // releaseRecord makes the record unfilled, so this test fails on the next update and a
        // departure is handled once.
        if (!session->isMemberPresent(slot) && memberRecords_[slot].isFilled()) releaseRecord(slot);
      }
    }
    if (session->isPlaying()) {
      const NetMonitorTask* monitor = NetMonitorTask::getInstance();
      if (!monitor || !monitor->isOffline()) {
        state_ = 9;
        return;
      }
    } else if (!leaveRequest_ && !leaveRequest2_) {
      return;
    }
    leaveRequest_ = leaveRequest2_ = false;
  }
  leaveRoomState();
}

// ---- Search attributes ---------------------------------------------------------------------------

void NetMatching::setSearchAttributes() {
  // A host fills in what its room offers, a guest what it looks for. All values go to the session
  // for both roles, but only attributes 2 and 3 have their comparison kinds set.
  std::memset(searchValues_, 0, sizeof searchValues_);
  std::memset(searchKinds_, 0, sizeof searchKinds_);
  const NetTask* task = net();
  const bool quick = task && task->quickMatch();
  const bool host = role_ == 1;
  if (host) {
    std::int64_t micros = 0;
    ovn::currentTimeMicroseconds(&micros);
    // Adding 9999 before the second remainder keeps the number from being negative: -1 gives 9998,
    // and 1000000 gives 100. With 0 turned into 1, numbers run from 1 to 9998, so a room's number
    // is never the 0 a guest uses when it has none.
    std::int32_t number = static_cast<std::int32_t>(((micros % 9999) + 9999) % 9999);
    if (number == 0) number = 1;
    roomNumber_ = number;
    searchValues_[0] = number;
  } else {
    searchValues_[0] = quick || roomNumber_ < 1 ? 0 : roomNumber_;
  }
  searchKinds_[0] = 1;
  searchValues_[1] = quick ? 1 : 2;
  searchKinds_[1] = 1;
  if (quick) {
    const std::int64_t rating = task->rating();
    // With a rating of 1200, d is 1701: the host writes 2201 and 1201, and a guest writes 1701
    // twice to compare with them. A negative rating counts as 0. As d is at least 501, the host's
    // lower value is at least 1.
    const std::int64_t d = rating < 0 ? 501 : rating + 501;
    if (host) {
      searchValues_[2] = static_cast<std::int32_t>(d + 500);
      searchValues_[3] = static_cast<std::int32_t>(d - 500);
      searchKinds_[2] = searchKinds_[3] = 1;
    } else {
      searchValues_[2] = searchValues_[3] = static_cast<std::int32_t>(d);
      searchKinds_[2] = 6;
      searchKinds_[3] = 4;
    }
  } else {
    searchKinds_[2] = searchKinds_[3] = 1;
  }
  searchValues_[4] = ovn::parseIntWide(kBuildNumberText);
  searchKinds_[4] = 1;
  // A beta build gets another value here than a regular one, which writes 0.
  searchValues_[5] = testBuild_ ? static_cast<std::int32_t>(ovn::crc32String("VASK_STEAM_TEST_MATCH")) : 0;
  searchKinds_[5] = 1;
  ovn::Matching* session = ovn::Matching::getInstance();
  if (!session) return;
  for (std::int32_t i = 0; i < kSearchAttributes; ++i) session->setAttribute(i, searchValues_[i]);
  session->setAttributeComparison(2, static_cast<std::uint8_t>(searchKinds_[2]));
  session->setAttributeComparison(3, static_cast<std::uint8_t>(searchKinds_[3]));
  session->setAttribute(6, 0);
}

// Changes a quick search in place: attribute 2 drops to 0 and attribute 3 is set again to the
// value it had. The comparison kinds stay, and outside a quick match nothing happens.
void NetMatching::widenQuickSearch() {
  const NetTask* task = net();
  if (!task || !task->quickMatch()) return;
  searchValues_[2] = 0;
  if (ovn::Matching* session = ovn::Matching::getInstance()) {
    session->setAttribute(2, 0);
    session->setAttribute(3, searchValues_[3]);
  }
}

std::int32_t NetMatching::buildPresentMembers() {
  presentMembers_.clear();
  const ovn::Matching* session = ovn::Matching::getInstance();
  if (!session) return 0;
  // Bounded by the session's size and by the tables' size, whichever is smaller. The list is
  // rebuilt on each call, in ascending member order.
  for (std::int32_t i = 0; i < session->getMaxMembers() && i < kPlayerSlots; ++i) {
    if (session->isMemberPresent(i)) presentMembers_.push_back(i);
  }
  return static_cast<std::int32_t>(presentMembers_.size());
}

// ---- Room values and member records ------------------------------------------------------------

void NetMatching::sendEvent(std::int32_t member, std::int32_t type, std::uint32_t length, const void* data) const {
  EventPacketManager::send(member, type, length, data);
}

void NetMatching::sendValue(std::int32_t member, std::int32_t type, std::int32_t value) const {
  std::uint8_t payload[kNoticeSize];
  matchingWriteI32(payload, value);
  sendEvent(member, type, kNoticeSize, payload);
}

// The payload holds the room values from 0, eight hero indexes from 24 and the take flag at 56.
// With the flag 0, receivers ignore the hero indexes. The sender takes the values over itself,
// including value 3, which receivers set to 0.
void NetMatching::sendRoomUpdate(const std::int32_t (&values)[kRoomValues], bool takeIds) {
  std::uint8_t payload[kRoomSize] = {};
  for (std::int32_t i = 0; i < kRoomValues; ++i) matchingWriteI32(payload + 4 * i, values[i]);
  for (std::int32_t i = 0; i < kPlayerSlots; ++i) matchingWriteI32(payload + 24 + 4 * i, memberRecords_[i].heroIndex);
  matchingWriteI32(payload + 56, takeIds ? 1 : 0);
  sendEvent(ovn::Matching::kAllMembers, kTypeRoom, kRoomSize, payload);
  setRoomValues(values);
}

void NetMatching::setRoomValues(const std::int32_t (&values)[kRoomValues]) {
  std::memcpy(roomValues_, values, sizeof roomValues_);
}

void NetMatching::requestRoom() { sendValue(ovn::Matching::kAllMembers, kTypeReqRoom, 0); }

// The host answers with the room values, and every machine called here adds its own record, so the
// asker collects the table from several senders. The record asks for no answer, so no further
// round follows.
void NetMatching::answerRoomRequest() {
  if (isHostMachine()) sendRoomUpdate(roomValues_, false);
  sendOwnRecord(false);
}

// answer asks each receiver to send its own record back.
void NetMatching::sendOwnRecord(bool answer) {
  std::uint8_t payload[kMemberPacketSize];
  packMemberPacket(ownRecord_, answer, payload);
  sendEvent(ovn::Matching::kAllMembers, kTypeMember, kMemberPacketSize, payload);
  const std::int32_t own = ownIndex();
  // The table needs this machine's record too: validateReady compares heroes against the table,
  // not against ownRecord_.
  if (inRange(own)) storeRecord(own, ownRecord_);
}

// Copies everything but the slot's local byte. The flags word is replaced as a whole, so a
// ready-pending mark ends when that member's next record arrives, because unpacked flags never
// contain it.
void NetMatching::storeRecord(std::int32_t slot, const MemberRecord& record) {
  if (!inRange(slot)) return;
  MemberRecord& stored = recordToChange(slot);
  const std::uint8_t local = stored.localByte;
  stored = record;
  stored.localByte = local;
  memberAttributesChanged_ = true;
}

void NetMatching::clearRecord(std::int32_t slot) {
  if (inRange(slot)) emptyMemberRecord(recordToChange(slot));
}

// Unlike clearRecord, this keeps the hero index, online id, experience, local byte and
// kFlagMember. Version -1 makes the record unfilled, so memberName gives "" although the id is
// still stored.
void NetMatching::releaseRecord(std::int32_t slot) {
  if (!inRange(slot)) return;
  MemberRecord& r = recordToChange(slot);
  r.flags &= ~(MemberRecord::kFlagReady | MemberRecord::kFlagReadyPending | MemberRecord::kFlagDress);
  r.version = -1;
  r.onlineCostume = 0;
  r.dressId = 0;
  std::memset(r.packedDress, 0, sizeof r.packedDress);
  std::memset(r.installSkillIds, 0, sizeof r.installSkillIds);
  std::memset(r.installSkillLevels, 0, sizeof r.installSkillLevels);
  std::memset(r.activeSkillIds, 0, sizeof r.activeSkillIds);
}

void NetMatching::setRecordHero(std::int32_t slot, std::int32_t heroIndex) {
  if (inRange(slot)) recordToChange(slot).heroIndex = heroIndex;
}

void NetMatching::setRecordLocalByte(std::int32_t slot, std::uint8_t value) {
  if (inRange(slot)) recordToChange(slot).localByte = value;
}

void NetMatching::markRecordPending(std::int32_t slot) {
  // Only the host holds pending marks; packMemberPacket leaves them out.
  if (inRange(slot) && isHostMachine()) recordToChange(slot).flags |= MemberRecord::kFlagReadyPending;
}

void NetMatching::clearRecordReady(std::int32_t slot) {
  if (inRange(slot) && isHostMachine()) recordToChange(slot).flags &= ~MemberRecord::kFlagReady;
}

const char* NetMatching::memberName(std::int32_t member) const {
  const MemberRecord* record = memberRecord(member);
  return record && record->isFilled() ? record->onlineId : "";
}

// ---- Ready, loaded, join -------------------------------------------------------------------------

void NetMatching::requestReady(bool ready) {
  if (isHostMachine()) {
    // The host decides for itself at once. A guest's own flag does not change here; that waits for
    // applyReadyAnswer.
    validateReady(ownIndex(), ready);
  } else {
    sendValue(ovn::Matching::kAllMembers, kTypeReqReady, ready ? 1 : 0);
  }
}

// Grants a request unless the hero rule in roomValues_[5] forbids it: with 0, no other ready or
// pending member may have the same hero; with 1, none on the same side. Other rule values, a quick
// match and a member without a slot skip the check. A guest is sent the result, while the host's
// own result goes into its record and is broadcast.
void NetMatching::validateReady(std::int32_t member, bool ready) {
  if (!isHostMachine() || !inRange(member)) return;
  if (lockFlag_ && !ready) {
    // While locked nobody becomes unready.
    sendValue(member, kTypeResultReady, 1);
    return;
  }
  const std::int32_t own = ownIndex();
  bool granted = true;
  const NetTask* task = net();
  const std::int32_t heroRule = roomValues_[5];
  if (ready && !(task && task->quickMatch()) && (heroRule == 0 || heroRule == 1)) {
    const std::int32_t position = slotOfMember(member);
    if (position >= 0) {
      const std::int32_t hero = member == own ? ownRecord_.heroIndex : memberRecords_[member].heroIndex;
      for (std::int32_t j = 0; j < kPlayerSlots && granted; ++j) {
        if (j == member) continue;
        const MemberRecord& other = memberRecords_[j];
        // Pending counts like ready. Between the grant to a guest and the arrival of its record
        // with the ready bit, a second request for the same hero must already fail.
        if (!other.isFilled() || !(other.isReady() || other.isPending()) || other.heroIndex != hero) continue;
        // Example: a member on side 0 asks with hero 7, and a ready member on side 1 has hero 7
        // too. Rule 1 passes over that member and grants; rule 0 refuses.
        if (heroRule == 1) {
          const std::int32_t otherPosition = slotOfMember(j);
          if (otherPosition < 0 || slotOrder_[otherPosition].side != slotOrder_[position].side) continue;
        }
        granted = false;
      }
    }
  }
  if (ready && granted && member != own) recordToChange(member).flags |= MemberRecord::kFlagReadyPending;
  if (member == own) {
    if (granted && ready) ownRecord_.flags |= MemberRecord::kFlagReady;
    else ownRecord_.flags &= ~MemberRecord::kFlagReady;
    sendOwnRecord(false);
    return;
  }
  // Withdrawing clears the bit in the host's table at once. A refused request leaves the table as
  // it was, and the member is only told 0.
  if (!ready) recordToChange(member).flags &= ~MemberRecord::kFlagReady;
  sendValue(member, kTypeResultReady, granted && ready ? 1 : 0);
}

// The record is broadcast after a refusal as well, so the other tables follow this machine's flag.
// At the host its arrival replaces the pending mark with the ready bit.
void NetMatching::applyReadyAnswer(bool granted) {
  readyAnswered_ = true;
  if (granted) ownRecord_.flags |= MemberRecord::kFlagReady;
  else ownRecord_.flags &= ~MemberRecord::kFlagReady;
  sendOwnRecord(false);
}

void NetMatching::sendLoaded() {
  sendValue(ovn::Matching::kAllMembers, kTypeLoaded, 0);
  // The packet informs the others, and the own mark is set here. Without a session the index is
  // -1, which markLoaded ignores.
  markLoaded(ownIndex());
}

// A member that has loaded its battle is ready there.
void NetMatching::markLoaded(std::int32_t member) {
  if (!inRange(member)) return;
  // Member 3 sets bit 0x8; a repeated notice changes nothing.
  loadedMask_ |= 1u << member;
  ready_[member] = true;
}

void NetMatching::sendJoined() {
  const NetTask* task = net();
  const ovn::Matching* session = ovn::Matching::getInstance();
  if (!session || (task && task->hostFlag())) return;
  sendValue(session->getHostIndex(), kTypeJoined, 0);
}

void NetMatching::answerJoined() {
  const ovn::Matching* session = ovn::Matching::getInstance();
  // Closed while a match runs or once the countdown is below 0; exactly 0 is still open. The
  // answer goes to all members, not only to the one that asked.
  const bool closed = (session && session->isPlaying()) || countdownSeconds_ < 0.0f;
  sendValue(ovn::Matching::kAllMembers, kTypeResultJoined, closed ? 0 : 1);
}

// ---- Lock, start, countdown ------------------------------------------------------------------------

void NetMatching::setLock(bool locked) {
  // On the host the flag makes validateReady answer a request to become unready with 1, so the
  // member stays ready. A guest's call does nothing.
  if (!isHostMachine()) return;
  sendValue(ovn::Matching::kAllMembers, kTypeLockRoom, locked ? 1 : 0);
  lockFlag_ = locked;
}

void NetMatching::sendStart() {
  sendValue(ovn::Matching::kAllMembers, kTypeStart, 0);
  startFlag_ = true;
}

void NetMatching::sendForceRoom() { sendValue(ovn::Matching::kAllMembers, kTypeForceRoom, 0); }

// The value travels before the seconds, the reverse of the parameters, and receiveCountdown reads
// it that way. Only the host also sets its own countdown here.
void NetMatching::sendCountdown(float seconds, std::int32_t value) {
  std::uint8_t payload[kRoomCountSize];
  matchingWriteI32(payload, value);
  ovn::storeLittleEndianFloat(payload + 4, seconds);
  sendEvent(ovn::Matching::kAllMembers, kTypeRoomCount, kRoomCountSize, payload);
  if (isHostMachine()) setCountdown(seconds, value);
}

void NetMatching::sendStartSelection() {
  std::uint8_t payload[kForceStartSize];
  matchingWriteI32(payload, startSelection_);
  matchingWriteI32(payload + 4, startValue_);
  ovn::storeLittleEndian32(payload + 8, (startChanged_ ? 0x1u : 0u) | (startSpecial_ ? 0x4u : 0u));
  sendEvent(ovn::Matching::kAllMembers, kTypeRoomForceStart, kForceStartSize, payload);
  // Both marks are sent once: another send without a new change carries 0 in those bits.
  startChanged_ = startSpecial_ = false;
}

// ---- Slot order ----------------------------------------------------------------------------------------

void NetMatching::resetSlotOrder() {
  // Each position gets the member of the same number, with sides alternating: members 0, 2, 4 and
  // 6 on side 0, the others on side 1. slotCount_ goes to 0, so sendSlotOrder and listSlotMembers
  // pass over these positions until a count is set.
  for (std::int32_t i = 0; i < kPlayerSlots; ++i) slotToChange(i) = Slot{i, i & 1};
  slotOrderReceived_ = slotOrderFlag_ = false;
  slotCount_ = 0;
  resendSlotOrder_ = true;
}

void NetMatching::setSlot(std::int32_t position, Slot slot) {
  if (position >= 0 && position < kPlayerSlots) slotToChange(position) = slot;
}

void NetMatching::clearSlot(std::int32_t position) { setSlot(position, Slot{}); }

void NetMatching::swapSlots(std::int32_t a, std::int32_t b) {
  if (a < 0 || a >= kPlayerSlots || b < 0 || b >= kPlayerSlots) return;
  // A copy, because position a is overwritten before its old content goes to b.
  const Slot held = slotOrder_[a];
  slotToChange(a) = slotOrder_[b];
  slotToChange(b) = held;
  resendSlotOrder_ = true;
}

// The payload holds the count at 0, the flag at 4 and four-byte entries from 6. Eight entries end
// at byte 38 of the 40, so slotCount_ must not exceed kPlayerSlots. On a guest the call only
// clears the resend mark.
void NetMatching::sendSlotOrder(bool flag) {
  resendSlotOrder_ = false;
  if (!isHostMachine()) return;
  slotOrderReceived_ = true;
  // Sending with false leaves an earlier true standing; resetSlotOrder lowers it.
  if (flag) slotOrderFlag_ = true;
  std::uint8_t payload[kTeamSize] = {};
  matchingWriteI32(payload, slotCount_);
  payload[4] = flag ? 1 : 0;
  for (std::int32_t i = 0; i < slotCount_; ++i) {
    // A member of -1 goes out as 0xFFFF, which the receiver's signed 16-bit read turns back into
    // -1.
    ovn::storeLittleEndian16(payload + 6 + 4 * i, static_cast<std::uint16_t>(slotOrder_[i].member));
    ovn::storeLittleEndian16(payload + 8 + 4 * i, slotOrder_[i].side == 1 ? 1 : 0);
  }
  sendEvent(ovn::Matching::kAllMembers, kTypeTeam, kTeamSize, payload);
}

std::int32_t NetMatching::slotOfSelf() const { return slotOfMember(ownIndex()); }

std::int32_t NetMatching::slotOfMember(std::int32_t member) const {
  // Positions without a member can hold -1, which a search for -1 would otherwise find.
  if (member < 0) return -1;
  for (std::int32_t i = 0; i < kPlayerSlots; ++i) {
    if (slotOrder_[i].member == member) return i;
  }
  return -1;
}

// Gives -1 when this machine has no position. The loop does not stop at a match, so with a
// duplicate entry the last position decides, whereas slotOfMember returns the first.
std::int32_t NetMatching::ownSide() const {
  const std::int32_t own = ownIndex();
  std::int32_t side = -1;
  if (own < 0) return side;
  for (const Slot& slot : slotOrder_) {
    if (slot.member == own) side = slot.side;
  }
  return side;
}

std::int32_t NetMatching::countSide(std::int32_t side) const {
  std::int32_t count = 0;
  // Every position is counted, including those from slotCount_ on.
  for (const Slot& slot : slotOrder_) {
    if (slot.side == side) ++count;
  }
  return count;
}

// ---- Room packets --------------------------------------------------------------------------------------

bool NetMatching::receiveRoom(const void* payload, std::uint32_t length) {
  if (!payload || length < kRoomSize) return false;
  const auto* p = static_cast<const std::uint8_t*>(payload);
  for (std::int32_t i = 0; i < kRoomValues; ++i) roomValues_[i] = matchingReadI32(p + 4 * i);
  // The host's flow values stay with the host.
  roomValues_[3] = 0;
  setSlotCount(roomValues_[0]);
  resendSlotOrder_ = true;
  // Without the take flag the hero table stays as it is. With it, the entry of this machine is
  // still skipped, because its hero is set here and not by the sender.
  if (matchingReadI32(p + 56) != 0) {
    const std::int32_t own = ownIndex();
    for (std::int32_t i = 0; i < kPlayerSlots; ++i) {
      // An index outside the hero order table names no hero.
      const std::int32_t hero = matchingReadI32(p + 24 + 4 * i);
      if (i != own) recordToChange(i).heroIndex = hero >= 0 && hero < NetTask::kHeroOrderCount ? hero : -1;
    }
  }
  return true;
}

bool NetMatching::receiveCountdown(const void* payload, std::uint32_t length) {
  if (!payload || length < kRoomCountSize) return false;
  const auto* p = static_cast<const std::uint8_t*>(payload);
  const float seconds = ovn::loadLittleEndianFloat(p + 4);
  // Infinity or NaN would break later tests such as the one in answerJoined, where NaN is never
  // below 0 and the room would not close.
  if (!std::isfinite(seconds)) return false;
  setCountdown(seconds, matchingReadI32(p));
  return true;
}

bool NetMatching::receiveStartSelection(const void* payload, std::uint32_t length) {
  if (!payload || length < kForceStartSize) return false;
  const auto* p = static_cast<const std::uint8_t*>(payload);
  const std::int32_t selection = matchingReadI32(p);
  const std::uint32_t bits = ovn::loadLittleEndian32(p + 8);
  // The comparison must come before the new selection is stored. Holding 2, an arriving 5 counts
  // as changed even with bit 0x1 unset; a second 5 does not.
  startChanged_ = (bits & 0x1) != 0 || selection != startSelection_;
  startSelection_ = selection;
  startSpecial_ = (bits & 0x4) != 0;
  startValue_ = matchingReadI32(p + 4);
  return true;
}

bool NetMatching::receiveMember(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (!inRange(sender)) return false;
  // Starting from the stored record hands the slot's local byte to unpackMemberPacket, which keeps
  // it.
  MemberRecord record = memberRecords_[sender];
  bool answer = false;
  if (!unpackMemberPacket(static_cast<const std::uint8_t*>(payload), length, record, answer)) return false;
  storeRecord(sender, record);
  // The reply asks for no answer, so the exchange ends after one round instead of going back and
  // forth.
  if (answer) sendOwnRecord(false);
  return true;
}

bool NetMatching::receiveSlotOrder(const void* payload, std::uint32_t length) {
  if (!payload || length < kTeamSize) return false;
  const auto* p = static_cast<const std::uint8_t*>(payload);
  const std::int32_t count = matchingReadI32(p);
  // Checked before anything is stored, so a refused packet leaves the old order whole. After an
  // accepted one, positions from count on keep their earlier content.
  if (count < 0 || count > kPlayerSlots) return false;
  resendSlotOrder_ = true;
  slotCount_ = count;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto member = static_cast<std::int16_t>(ovn::loadLittleEndian16(p + 6 + 4 * i));
    const auto side = static_cast<std::int16_t>(ovn::loadLittleEndian16(p + 8 + 4 * i));
    // A member of 9 is stored as -1, and a side other than 1 as 0, so the stored values can be
    // used without another range check.
    slotToChange(i) = Slot{member >= 0 && member < kPlayerSlots ? member : -1, side == 1 ? 1 : 0};
  }
  slotOrderReceived_ = true;
  slotOrderFlag_ = p[4] != 0;
  return true;
}

// ---- Network players and enemies ---------------------------------------------------------------------

void NetMatching::createNetPlayers() {
  const ovn::Matching* session = ovn::Matching::getInstance();
  const std::int32_t own = ownIndex();
  const bool host = session && session->isHost();
  for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot) {
    // Existing players are kept, along with the choice of who drives them.
    if (players_[slot]) continue;
    bool drive = false;
    // This machine drives its own slot, a present member drives its own, and the host drives the
    // empty ones, so that each slot has one driver.
    if (slot == own) drive = true;
    else if (session && session->isMemberPresent(slot)) drive = false;
    else drive = host;
    players_[slot] = new NetPlayer(slot, drive);
  }
}

void NetMatching::deleteNetPlayers() {
  for (NetPlayer*& player : players_) {
    delete player;
    player = nullptr;
  }
}

// The network index is the position in enemies_ plus kFirstEnemyIndex, taken before the new enemy
// is appended. Enemies are therefore only added at the end and deleted all together; removing one
// from the middle would shift the indexes of those behind it. A bad id or a full list gives null.
NetEnemy* NetMatching::addNetEnemy(std::int32_t objectId, std::int32_t id, bool driveLocally) {
  if (id < 0 || id > NetEnemy::kMaxId || enemyCount() >= kMaxEnemies) return nullptr;
  auto* enemy = new NetEnemy(id, kFirstEnemyIndex + enemyCount());
  enemies_.push_back(enemy);
  enemy->start(objectId, id, driveLocally);
  return enemy;
}

void NetMatching::attachEnemyActor(const ovn::WeakHandle& actor, std::int32_t index) {
  const std::int32_t n = index - kFirstEnemyIndex;
  if (n < 0 || n >= enemyCount()) return;
  NetEnemy* enemy = enemies_[static_cast<std::size_t>(n)];
  enemy->setActor(actor);
  // Syncing is switched on only after the object has its actor.
  enemy->setSyncEnabled(true);
  enemy->setAttached(true);
}

void NetMatching::deleteNetEnemies() {
  for (NetEnemy* enemy : enemies_) delete enemy;
  enemies_.clear();
}

void NetMatching::attachPlayerActor(const ovn::WeakHandle& actor, std::int32_t slot) {
  if (!inRange(slot)) return;
  // An actor can come before createNetPlayers has run; the player is then made here by the same
  // rule for who drives it.
  if (!players_[slot]) {
    const ovn::Matching* session = ovn::Matching::getInstance();
    const bool drive = slot == ownIndex() || (session && session->isHost() && !session->isMemberPresent(slot));
    players_[slot] = new NetPlayer(slot, drive);
  }
  players_[slot]->setActor(actor);
  players_[slot]->setSyncEnabled(true);
}

// Indexes 0 to 7 are players, those from kFirstEnemyIndex on are enemies. The result is null for
// any other index and for a slot whose player has not been made.
NetObject* NetMatching::findNetObject(std::int32_t index) const {
  if (inRange(index)) return players_[index];
  const std::int32_t n = index - kFirstEnemyIndex;
  if (n >= 0 && n < enemyCount()) return enemies_[static_cast<std::size_t>(n)];
  return nullptr;
}

ovn::WeakHandle NetMatching::netActor(std::int32_t netIndex) const {
  const NetObject* object = findNetObject(netIndex);
  return object ? object->actor() : ovn::WeakHandle();
}

// The reverse of findNetObject: searches players first, then enemies, and gives -1 for an actor
// that none of them holds or while no manager exists. A null actor is turned away first, since it
// could match an object without a live actor.
std::int32_t NetMatching::netIndexOf(const ActorBase* actor) {
  if (!matchingInstance || !actor) return -1;
  // The handles hold the actor as its ActorBase address.
  const void* object = actor;
  for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot) {
    const NetPlayer* player = matchingInstance->players_[slot];
    if (player && player->liveActor() == object) return slot;
  }
  for (std::size_t n = 0; n < matchingInstance->enemies_.size(); ++n) {
    if (matchingInstance->enemies_[n]->liveActor() == object) return kFirstEnemyIndex + static_cast<std::int32_t>(n);
  }
  return -1;
}

void NetMatching::setMemberLeaveHandler(MemberLeaveHandler handler) {
  // The release store pairs with the acquire load in onMemberLeft, so what was written before the
  // handler was set is visible when it runs. Null switches the handler off.
  leaveHandler.store(handler, std::memory_order_release);
}

void NetMatching::onMemberLeft(std::int32_t member) {
  const MemberLeaveHandler handler = leaveHandler.load(std::memory_order_acquire);
  const NetPlayer* player = getNetPlayer(member);
  if (!handler || !player) return;
  ovn::SharedRef actor;
  // The strong reference holds the actor for the whole handler call. If the actor is already gone,
  // the handler is not called.
  if (actor.assignFromWeak(player->actor())) handler(actor.object());
}

// ---- Settings ----------------------------------------------------------------------------------------------

void NetMatching::setRoomSettings(const char* name, const char* comment, std::int32_t flag) {
  // The texts are passed as arguments of "%s", so a percent sign in a room name is plain text.
  // What does not fit is cut, and the terminator is always written.
  std::snprintf(roomName_, sizeof(roomName_), "%s", name ? name : "");
  std::snprintf(roomComment_, sizeof(roomComment_), "%s", comment ? comment : "");
  roomFlag_ = flag;
}

void NetMatching::setRoomPassword(const char* text) {
  std::snprintf(roomPassword_, sizeof(roomPassword_), "%s", text ? text : "");
}

void NetMatching::readLocalUserName() {
  ovn::UserInfo info;
  ovn::UserServiceManager* users = ovn::UserServiceManager::getInstance();
  ovn::UserService* user = users ? users->userService(-1) : nullptr;
  if (user) user->getUserInfo(info);
  // The name is ended by force before it is read as text, in case it fills its field. An empty one
  // becomes "No Name".
  info.name[sizeof info.name - 1] = '\0';
  std::snprintf(localUserName_, sizeof(localUserName_), "%s", info.name[0] ? info.name : "No Name");
  if (ovn::NpBasic* basic = ovn::NpBasic::getInstance()) basic->setUserName(localUserName_);
}

void NetMatching::listMember(std::int32_t member, std::int32_t team) {
  // A member out of range or beyond the eighth entry is dropped silently.
  if (!inRange(member) || listedCount_ >= kPlayerSlots) return;
  listed_[listedCount_++] = ListedMember{member, team};
}

void NetMatching::listSlotMembers() {
  listedCount_ = 0;
  for (std::int32_t i = 0; i < slotCount_; ++i) {
    const Slot& slot = slotOrder_[i];
    // A position counts only if it names a member whose record is filled, so members that left or
    // have not sent a record are passed over.
    if (!inRange(slot.member) || !memberRecords_[slot.member].isFilled()) continue;
    bool listed = false;
    // A member named at two positions is listed once, with the side of the first: positions
    // holding 2, 5, 2 list 2 and 5.
    for (std::int32_t k = 0; k < listedCount_; ++k) listed = listed || listed_[k].member == slot.member;
    if (!listed) listMember(slot.member, slot.side == 1 ? 1 : 0);
  }
}

}  // namespace vask
