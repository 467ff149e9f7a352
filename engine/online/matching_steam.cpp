/*
 * Runs an online session over the store's lobbies and peer-to-peer packets. update drives a main
 * state that hands over to a host flow or a client flow; these issue asynchronous lobby requests
 * and wait until a callback changes the flags or state they look at. Flows and callbacks work on
 * the same session fields and take the session lock to change them. In a room, an update also
 * receives datagrams, checks for silence, delivers, flushes the send lists and announces new
 * members. The host gives arriving members their slots and tells the others by packets.
 */
#include "engine/online/matching_steam.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/load/base32.h"
#include "engine/core/memory.h"
#include "engine/core/random.h"
#include "engine/online/packet_manager.h"
#include "platform/store/user.h"

namespace ovn {
namespace store = platform::store;

namespace {

MatchingSteam* steamSession = nullptr;

constexpr std::uint16_t kPacketMemberJoined = 0x1010;
constexpr std::uint16_t kPacketMemberLeft = 0x1020;
constexpr std::uint16_t kPacketMemberWelcome = 0x1030;
constexpr float kMatchingSteamMemberResend = 1.0f;

// Cuts by bytes and terminates the result whenever outSize is not 0: with outSize 4, "abcdef"
// becomes "abc".
void copyText(char* out, std::size_t outSize, const std::string& text) {
  if (outSize == 0) return;
  std::size_t n = text.size() < outSize - 1 ? text.size() : outSize - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// A 32-bit word takes 7 characters of 5 bits, so the buffer fits two words and the terminator (2 *
// 7 + 1 = 15). count must be 1 or 2.
std::string encodeWords(const std::uint32_t* words, int count) {
  char text[15] = {};
  base32Encode(words, count, text, static_cast<int>(sizeof(text)));
  return std::string(text, static_cast<std::size_t>(7 * count));
}

// Keys 0 to 6 carry the attributes and key 7 the mode value; the host's lobby data and the
// client's search filters must both build them here to match.
std::string filterKey(std::int32_t index) { return "filter_key_" + std::to_string(index); }

// The store's account id rules for an id to be valid.
bool isValidId(std::uint64_t id) {
  // The id splits into a 32-bit account, a 20-bit instance, a 4-bit type and an 8-bit universe.
  // 0x0110000100000001 gives account 1, instance 1, type 1 and universe 1, a valid individual.
  const std::uint32_t account = static_cast<std::uint32_t>(id);
  const std::uint32_t instance = static_cast<std::uint32_t>(id >> 32) & 0xFFFFF;
  const std::uint32_t type = static_cast<std::uint32_t>(id >> 52) & 0xF;
  const std::uint32_t universe = static_cast<std::uint32_t>(id >> 56);
  if (type < 1 || type > 10 || universe < 1 || universe > 4) return false;
  if (type == 1) return account != 0 && instance <= 4;  // individual
  if (type == 7) return account != 0 && instance == 0;  // clan
  if (type == 3) return account != 0;                   // game server
  return true;
}

// ELobbyComparison of comparisons_ kinds 0 to 6.
std::int32_t comparisonOf(std::uint8_t kind) {
  // Kinds 0 and 1 and unknown kinds fall through to 0, a test for equality.
  switch (kind) {
    case 2: return 3;
    case 3: return -1;
    case 4: return -2;
    case 5: return 1;
    case 6: return 2;
    default: return 0;
  }
}

void setName(MemberInfo& info, const std::string& name) {
  copyText(info.name, sizeof(info.name), name);
  copyText(info.userId.name, sizeof(info.userId.name), name);
}

}  // namespace

// An existing session is returned as it is, and value is then ignored. The object is built by
// placement new in a block from memory::allocate, so destroyInstance must run the destructor by
// hand and release the block.
MatchingSteam* MatchingSteam::createInstance(std::int32_t value) {
  if (steamSession) return steamSession;
  void* block = memory::allocate(sizeof(MatchingSteam), "MatchingSteam", 0);
  if (!block) return nullptr;
  steamSession = new (block) MatchingSteam();
  setInstance(steamSession);
  steamSession->modeValue_ = value + kModeBase;
  return steamSession;
}

void MatchingSteam::destroyInstance() {
  if (!steamSession) return;
  MatchingSteam* session = steamSession;
  // The table and the packet manager go while the session is still registered; the pointers are
  // cleared before the destructor runs, so the getters cannot hand out a half-destroyed object.
  // The destructor frees the member table again, so freeMemberTable must accept a second call.
  session->freeMemberTable();
  if (PacketManager::getInstance()) PacketManager::destroyInstance();
  steamSession = nullptr;
  setInstance(nullptr);
  session->~MatchingSteam();
  memory::release(session);
}

MatchingSteam* MatchingSteam::getSteamInstance() { return steamSession; }

// The store calls back into this object until the destructor removes the listener, so the two
// calls must stay paired.
MatchingSteam::MatchingSteam() { store::addLobbyListener(&callbacks_); }

MatchingSteam::~MatchingSteam() {
  store::removeLobbyListener(&callbacks_);
  unregisterCallResults();
  freeMemberTable();
  roomList_.clear();
  extraLobbyData_.clear();
  password_ = SimpleString();
}

bool MatchingSteam::signedIn() const { return store::isLoggedOn(); }

// Forgets the pending requests instead of cancelling them. The three result handlers compare the
// result's handle with the stored one, so a late answer no longer matches and is ignored.
void MatchingSteam::unregisterCallResults() {
  createCall_ = store::kInvalidAPICall;
  listCall_ = store::kInvalidAPICall;
  enterCall_ = store::kInvalidAPICall;
}

// Called on each room entry, from host state 5 and client state 13, before the flow moves on to
// its room state.
void MatchingSteam::resetPacketChannels() {
  PacketManager* packets = PacketManager::getInstance();
  if (!packets) return;
  // The host's welcome record always carries 0x8001 (the members' channels
  // start after it); every channel waits inactive for its member's join.
  packets->setWelcomeReserved(true);
  packets->deactivateMembers(maxMembers_);
}

void MatchingSteam::clearInvitation() {
  inviteJoinPending_ = false;
  inviteRoomReady_ = false;
  inviteAnswered_ = false;
  inviteDeclined_ = false;
}

// ---- requests ----

void MatchingSteam::createRoom(std::int32_t maxMembers, const void* option, std::int32_t optionLength,
                               const char* password) {
  Matching::createRoom(maxMembers, option, optionLength);
  // Null and "" both become null, so there is one form of "no password". The text is published by
  // writeLobbyData once the lobby exists.
  password_ = SimpleString(password && password[0] ? password : nullptr);
}

void MatchingSteam::joinRoom(const RoomInfo* room, const void* option, std::int32_t optionLength,
                             std::uint8_t value, const char* password) {
  Matching::joinRoom(room, option, optionLength, value);
  // Kept until client state 12 compares it with the password in the lobby's data.
  password_ = SimpleString(password && password[0] ? password : nullptr);
}

// Only leaves a request, which client state 3 takes up; for a host, or inside a room, it is
// dropped.
void MatchingSteam::searchRooms() {
  if (!host_ && !inRoom_) searchRequest_ = true;
}

void MatchingSteam::setJoinable(bool joinable, bool ownerGrant) {
  Matching::setJoinable(joinable, ownerGrant);
  // Clients get here too, from onLobbyDataUpdate, with the values they have just read. They must
  // stop at this test so that only the host publishes the flags.
  if (!host_ || ownRoom_.roomId == 0) return;
  store::SetLobbyJoinable(ownRoom_.roomId, joinable);
  store::SetLobbyData(ownRoom_.roomId, "join_enable", joinable ? "1" : "0");
  store::SetLobbyData(ownRoom_.roomId, "owner_grant", ownerGrant ? "1" : "0");
}

// Queues the pair without sending it: writeLobbyData sends the list when the lobby is created,
// applyLobbyData sends it to an existing one. A repeated key is appended, and as the list is
// written in order its last value stays. State 1 of update empties the list, so pairs have to be
// added after that.
void MatchingSteam::addLobbyData(const char* key, const char* value) {
  extraLobbyData_.emplace_back(SimpleString(key && key[0] ? key : nullptr),
                               SimpleString(value && value[0] ? value : nullptr));
}

void MatchingSteam::applyLobbyData() {
  lock();
  if (host_ && ownRoom_.roomId != 0) {
    for (const auto& [key, value] : extraLobbyData_) {
      if (key.empty()) continue;
      store::SetLobbyData(ownRoom_.roomId, key.c_str(), value.empty() ? "" : value.c_str());
    }
  }
  unlock();
}

// A result of true does not mean that a value was found. For a missing key out keeps its contents,
// so the caller has to preset the buffer.
bool MatchingSteam::readLobbyData(const RoomInfo* room, char* out, std::int32_t outSize, const char* key) const {
  if (!room || !out || outSize <= 0 || !key) return true;
  const std::string value = store::GetLobbyData(room->roomId, key);
  if (!value.empty()) copyText(out, static_cast<std::size_t>(outSize), value);
  return true;
}

bool MatchingSteam::readFilterValue(const RoomInfo* room, char* out, std::int32_t outSize, std::int32_t index) const {
  // Only the seven attributes can be read here; key 7, the mode value, is refused.
  if (index < 0 || index > 6) return false;
  return readLobbyData(room, out, outSize, filterKey(index).c_str());
}

// Compares the lobby's decoded build version with the own one. A missing or undecodable version
// counts as another build, so such a lobby is neither listed nor kept after entering.
bool MatchingSteam::isCompatibleLobby(std::uint64_t lobby) const {
  if (!isValidId(lobby)) return false;
  const std::string text = store::GetLobbyData(lobby, "lobby_build_version_key");
  if (text.empty()) return false;
  std::uint32_t word = 0;
  if (base32Decode(text.c_str(), static_cast<int>(text.size()), &word, 1) <= 0) return false;
  return static_cast<std::int32_t>(word) == buildVersion_;
}

RoomInfo MatchingSteam::describeLobby(std::uint64_t lobby) const {
  RoomInfo room;
  room.roomId = lobby;
  const std::int32_t limit = store::GetLobbyMemberLimit(lobby);
  const std::int32_t count = store::GetNumLobbyMembers(lobby);
  // The room description holds both counts in a byte, so they are clamped first: a limit of 300
  // becomes 255 and -1 becomes 0, where a plain cast would wrap.
  room.maxMembers = static_cast<std::uint8_t>(limit < 0 ? 0 : (limit > 255 ? 255 : limit));
  room.memberCount = static_cast<std::uint8_t>(count < 0 ? 0 : (count > 255 ? 255 : count));
  room.passwordFlag = store::GetLobbyData(lobby, "password").empty() ? 0 : 255;
  setName(room.hostMember, store::GetLobbyData(lobby, "lobby_name"));
  const std::string key = store::GetLobbyData(lobby, "host_steam_key");
  std::uint32_t words[2] = {};
  base32Decode(key.c_str(), static_cast<int>(key.size()), words, 2);
  // The low word comes first, as writeLobbyData splits the id: words 2 and 0x01100001 give
  // 0x0110000100000002.
  room.hostMember.userId.userId = words[0] | (static_cast<std::uint64_t>(words[1]) << 32);
  return room;
}

// Needs ownRoom_.roomId, which onLobbyCreated sets just before the call.
void MatchingSteam::writeLobbyData() {
  const std::uint64_t lobby = ownRoom_.roomId;
  store::SetLobbyData(lobby, "lobby_name", store::personaName().c_str());
  store::SetLobbyData(lobby, "password", password_.empty() ? "" : password_.c_str());
  for (std::int32_t i = 0; i < 7; ++i) {
    // Written as decimal text, which the store's numerical filters compare as numbers. A zero
    // attribute is published too, although a search never filters on one.
    store::SetLobbyData(lobby, filterKey(i).c_str(), std::to_string(attributes_[i]).c_str());
  }
  store::SetLobbyData(lobby, filterKey(7).c_str(), std::to_string(modeValue_).c_str());
  const std::uint64_t own = store::userId();
  const std::uint32_t idWords[2] = {static_cast<std::uint32_t>(own), static_cast<std::uint32_t>(own >> 32)};
  store::SetLobbyData(lobby, "host_steam_key", encodeWords(idWords, 2).c_str());
  const std::uint32_t version = static_cast<std::uint32_t>(buildVersion_);
  store::SetLobbyData(lobby, "lobby_build_version_key", encodeWords(&version, 1).c_str());
  // The extra pairs go last, so one that uses a key written above replaces that value.
  for (const auto& [key, value] : extraLobbyData_) {
    if (key.empty()) continue;
    store::SetLobbyData(lobby, key.c_str(), value.empty() ? "" : value.c_str());
  }
}

// ---- update ----

std::int32_t MatchingSteam::update(float dt) {
  // Each call advances the main state by one step, then serves the room if there is one. The two
  // early returns release the lock themselves and skip the room part; a new return must do the
  // same.
  lock();
  switch (state_) {
    case 0:
      state_ = 1;
      break;
    case 1:
      // Both the hub and a signed-in user are required, and there is no retry: otherwise the
      // session ends as terminated.
      if (store::isHubRunning() && signedIn()) {
        extraLobbyData_.clear();
        state_ = 20;
      } else {
        errorCode_ = kCodeNotSignedIn;
        state_ = kStateTerminated;
      }
      break;
    case 20: {
      const std::uint64_t id = store::userId();
      ownMember_.platformId = id;
      ownMember_.userId.userId = id;
      std::string friendName = store::GetFriendPersonaName(id);
      copyText(ownMember_.userId.name, sizeof(ownMember_.userId.name), friendName.empty() ? "No Name" : friendName);
      setName(ownMember_, store::personaName());
      clearInvitation();
      state_ = 21;
      break;
    }
    case 21:
    case 22:
    case 23:
      // The steps count up from 21 to the value after 23, where kStateIdle has to sit for a start
      // request to be seen.
      ++state_;
      break;
    case kStateIdle:
      // host_ is read when the request is taken, so it must be set before startRequest_. The
      // sign-in test is left to the chosen flow, which makes it on every update.
      if (startRequest_) {
        startRequest_ = false;
        if (host_) {
          hostState_ = 1;
          state_ = kStateHostFlow;
        } else {
          clientState_ = 1;
          state_ = kStateClientFlow;
        }
      } else if (!signedIn()) {
        errorCode_ = kCodeNotSignedIn;
        state_ = kStateTerminated;
      }
      break;
    case kStateHostFlow:
      stepHost();
      // State 17 ends the flow normally and 19 ends the session. The sign-in test comes between
      // them, so a sign-out in the same update as 17 still leads to termination.
      if (hostState_ == 17) {
        hostState_ = 0;
        state_ = kStateIdle;
      }
      if (!signedIn()) {
        errorCode_ = kCodeNotSignedIn;
        hostState_ = 19;
      }
      if (hostState_ == 19) {
        leaveSession();
        hostState_ = 0;
        state_ = kStateTerminated;
      }
      break;
    case kStateClientFlow:
      stepClient();
      if (clientState_ == 21) {
        clientState_ = 0;
        state_ = kStateIdle;
      }
      if (!signedIn()) {
        errorCode_ = kCodeNotSignedIn;
        clientState_ = 23;
      }
      if (clientState_ == 23) {
        leaveSession();
        clientState_ = 0;
        state_ = kStateTerminated;
      }
      // An error within kCloseMask closes the session from whatever client state it is in, leaving
      // the room first; state 22 skips that leave.
      if (clientState_ == 22 || (errorFlags_ & kCloseMask) != 0) {
        if (clientState_ != 22) leaveSession();
        clientState_ = 0;
        state_ = kStateClosed;
      }
      break;
    case kStateClosed:
      // A signed-in client returns to idle by itself at the next update. A host, or a signed-out
      // client, keeps getting kUpdateClosed until the close is acknowledged.
      if (closeAcknowledged_) {
        closeAcknowledged_ = false;
        updateResult_ = 0;
        state_ = kStateIdle;
      } else if (!host_ && signedIn()) {
        updateResult_ = 0;
        state_ = kStateIdle;
      } else {
        unlock();
        return kUpdateClosed;
      }
      break;
    case kStateTerminated:
      started_ = false;
      terminate();
      unlock();
      return kUpdateTerminated;
    default:
      break;
  }
  if (inRoom_) {
    // Receiving comes before the silence check, so a datagram already waiting clears its sender's
    // quiet time before that is judged. Flushing follows delivery, so what delivery puts on the
    // send lists leaves in the same update.
    receive();
    watchSilence(dt);
    deliverAllReceived(dt);
    for (std::int32_t i = 0; i < kMemberSlots; ++i) {
      if (isMemberPresent(i) && !isOwnIndex(i)) flushMember(memberSlot(i));
    }
    for (std::int32_t i = 0; i < kMemberSlots; ++i) {
      MemberSlot* slot = getMember(i);
      // The announced flag limits a slot to one announcement, however often its record is stored
      // again.
      if (slot && !slot->announced) {
        announceMember(i, &slot->info);
        slot->announced = true;
      }
    }
    // Comes after both loops, so a kick does not take a slot away while the table is being walked.
    applyPendingKick();
  }
  unlock();
  updateResult_ = 0;
  return kUpdateRunning;
}

// Gives the flow a fresh member table. The host is index 0 on both sides; a host owns that slot at
// once, while a client has no index (-1) yet. Dropping the pending calls keeps answers to an
// earlier round out of the new one.
void MatchingSteam::resetFlow(bool asHost) {
  createMemberTable();
  if (!asHost) roomList_.clear();
  setHostIndex(0);
  setOwnIndex(asHost ? 0 : -1);
  unregisterCallResults();
}

// One state per update: 2 resets, 3 waits for a request, 4 and 5 create the lobby, 7 is the room,
// 10 and 11 the match, and 12 returns to 7. Leaving goes through 13 and 14 back to 2, which keeps
// the flow alive; update reads 17 and 19 as its ends.
void MatchingSteam::stepHost() {
  switch (hostState_) {
    case 1:
      hostState_ = 2;
      break;
    case 2:
      resetFlow(true);
      hostState_ = 3;
      break;
    case 3:
      // A stop wins over a creation asked for at the same time; createRequest_ then stays set.
      if (stopRequest_) {
        stopRequest_ = false;
        leaveRequest_ = false;
        playing_ = false;
        hostState_ = 17;
      } else if (createRequest_) {
        createRequest_ = false;
        selfRegistered_ = false;
        hostState_ = 4;
      }
      break;
    case 4:
      // Cleared before the request, so the flags found later come from this attempt.
      errorFlags_ = 0;
      createCall_ = store::CreateLobby(lobbyType_, maxMembers_);
      hostState_ = 5;
      break;
    case 5:
      // The flow waits here until onLobbyCreated sets inRoom_ or errorCode_. The own record goes
      // into the table before the packet channels are reset and the room state begins.
      if (errorCode_ != 0) {
        hostState_ = 19;
      } else if (inRoom_) {
        storeMember(ownIndex_, &ownMember_);
        resetPacketChannels();
        hostState_ = 7;
      }
      break;
    case 7:
    case 12:
      if (hostState_ == 12) {
        hostState_ = 7;
        break;
      }
      if (inRoom_ && !leaveRequest_) {
        // The own member's mark starts the match, and losing it in state 11 ends it.
        if (isMemberMarked(ownIndex_)) {
          playing_ = true;
          hostState_ = 10;
        }
      } else {
        if (leaveRequest_) leaveRequest_ = false;
        hostState_ = 13;
      }
      break;
    case 10:
      sessionTime_ = 0.0f;
      setMatchOpened(true);
      hostState_ = 11;
      break;
    case 11:
      // leaveRequest_ is not cleared here, because state 7 has to see it. A leave during a match
      // therefore runs 11, 12, 7, 13, 14 and 2.
      if (!leaveRequest_ && isMemberMarked(ownIndex_)) break;
      playing_ = false;
      hostState_ = 12;
      break;
    case 13:
    case 15:
      leaveSession();
      // The leaving flag is up from this step until the next one, so it can be seen between two
      // updates.
      setLeaving(true);
      hostState_ = hostState_ == 13 ? 14 : 16;
      break;
    case 14:
    case 16:
      setLeaving(false);
      hostState_ = 2;
      break;
    default:
      break;
  }
}

void MatchingSteam::addSearchFilters() {
  for (std::int32_t i = 0; i < 7; ++i) {
    // Zero means "any", so a search cannot ask for an attribute of 0.
    if (attributes_[i] == 0) continue;
    store::AddRequestLobbyListNumericalFilter(filterKey(i).c_str(), attributes_[i], comparisonOf(comparisons_[i]));
  }
  // Always required, with equality, which keeps rooms of other mode values out of the list.
  store::AddRequestLobbyListNumericalFilter(filterKey(7).c_str(), modeValue_, 0);
  store::AddRequestLobbyListDistanceFilter(distanceFilter_);
}

// Mirrors the host flow: 3 waits for a request, 6 and 7 search, 12 and 13 join, 15 is the room, 16
// and 17 the match, 18 returns to 15, and 19 and 20 leave and go back to 2. update reads 21 to 23
// as the ends.
void MatchingSteam::stepClient() {
  switch (clientState_) {
    case 1:
      clientState_ = 2;
      break;
    case 2:
      resetFlow(false);
      clientState_ = 3;
      break;
    case 3:
      // One request is taken per visit, in the order stop, search, join, and the others stay set.
      // A search and a join asked for together run 6, 7, 3 and then 12.
      if (stopRequest_) {
        stopRequest_ = false;
        leaveRequest_ = false;
        playing_ = false;
        clientState_ = 21;
      } else if (searchRequest_) {
        searchRequest_ = false;
        clientState_ = 6;
      } else if (joinRequest_) {
        joinRequest_ = false;
        clientState_ = 12;
      }
      break;
    case 6:
      roomList_.clear();
      addSearchFilters();
      listCall_ = store::RequestLobbyList();
      clientState_ = 7;
      break;
    case 7:
      break;  // the list handler returns to 3
    case 12: {
      selfRegistered_ = false;
      if (inviteJoinPending_) {
        // An invited join waits for two independent things: the room's data, brought by
        // onLobbyDataUpdate, and the player's answer. A refusal drops the invitation and restarts
        // the flow.
        if (!inviteRoomReady_ || !inviteAnswered_) break;
        if (inviteDeclined_) {
          clientState_ = 2;
          clearInvitation();
          break;
        }
      } else {
        const std::string lobbyPassword = store::GetLobbyData(currentRoom_.roomId, "password");
        const char* own = password_.empty() ? "" : password_.c_str();
        // The passwords are compared before the lobby is entered. A lobby without one accepts
        // whatever was given.
        if (!lobbyPassword.empty() && lobbyPassword != own) {
          errorFlags_ |= kErrorPassword;
          clientState_ = 2;
          clearInvitation();
          break;
        }
      }
      // Cleared only after the password check, so that state 13 sees just the errors of this join.
      errorFlags_ = 0;
      enterCall_ = store::JoinLobby(currentRoom_.roomId);
      clientState_ = 13;
      break;
    }
    case 13:
      // A refusal of only 0x1 or 0x200 would leave the flow waiting for a
      // room it will never enter: it goes back as the other refusals do.
      if (errorFlags_ & (kJoinFailureMask | kErrorCreateOrJoin | kErrorKicked)) {
        clientState_ = 2;
      } else if (inRoom_) {
        resetPacketChannels();
        // Ends the invitation; while it was pending, onGameLobbyJoinRequested turned further ones
        // away.
        clearInvitation();
        clientState_ = 15;
      }
      break;
    case 15:
    case 18:
      if (clientState_ == 18) {
        clientState_ = 15;
        break;
      }
      if (inRoom_ && !leaveRequest_) {
        if (isMemberMarked(ownIndex_)) {
          playing_ = true;
          clientState_ = 16;
        }
      } else {
        if (leaveRequest_) leaveRequest_ = false;
        clientState_ = 19;
      }
      break;
    case 16:
      sessionTime_ = 0.0f;
      setMatchOpened(true);
      clientState_ = 17;
      break;
    case 17:
      // Ending the match leaves leaveRequest_ set for state 15, which also notices a lost room and
      // goes on to 19.
      if (inRoom_ && !leaveRequest_ && isMemberMarked(ownIndex_)) break;
      playing_ = false;
      clientState_ = 18;
      break;
    case 19:
      leaveSession();
      setLeaving(true);
      clientState_ = 20;
      break;
    case 20:
      setLeaving(false);
      clientState_ = 2;
      break;
    default:
      break;
  }
}

// ---- members ----

void MatchingSteam::storeMember(std::int32_t index, const MemberInfo* info) {
  MemberSlot* slot = memberSlot(index);
  if (!info || !slot || index == kAllMembers) return;
  // A slot already holding this platform id keeps its state, so a repeated record resets nothing.
  // For another member the slot is rebuilt in place.
  if (slot->info.memberIndex == -1 || slot->info.platformId != info->platformId) {
    // Freed by hand first, since rebuilding the slot would lose the pointer.
    memory::release(slot->option);
    slot->~MemberSlot();
    new (slot) MemberSlot();
    std::memcpy(&slot->info, info, sizeof(MemberInfo));
    // The argument decides the index, whatever the record says.
    slot->info.memberIndex = index;
  }
  if (isOwnIndex(index)) selfRegistered_ = true;
}

void MatchingSteam::addMember(std::int32_t index, const MemberInfo* info) {
  storeMember(index, info);
  MemberSlot* slot = memberSlot(index);
  // A joined record may arrive more than once; joinNotified lets the callbacks run only the first
  // time a slot is filled.
  if (!slot || slot->joinNotified) return;
  if (joinedCallback_) joinedCallback_(index, joinedUser_);
  if (appJoinedCallback_) appJoinedCallback_(index, appJoinedUser_);
  countMembers();
  // A client can hold a mark in markedMask_ for a member it does not know yet. It is applied now,
  // after the joined callbacks, so the application hears of the member before its mark.
  if (!host_ && (markedMask_ & memberMask(index)) != 0) {
    slot->marked = true;
    if (markedCallback_) markedCallback_(index, markedUser_);
  }
  slot->joinNotified = true;
}

// On the host, tells the others about the new member, then sends that member a welcome with its
// own and the host's records, and one joined record for each other member present. Clients only
// note that someone joined.
void MatchingSteam::announceMember(std::int32_t index, const MemberInfo* info) {
  if (index != ownIndex_) memberJoined_ = true;
  if (!host_ || !info) return;
  // Eight header bytes and one 288-byte record make 296; the welcome holds two records, 8 + 2 *
  // 288 = 584. If MemberInfo grows, both sizes must follow or the copies overrun the buffers.
  std::uint8_t joined[296] = {};
  std::memcpy(joined + 8, info, sizeof(MemberInfo));
  sendSystemPacketToMask(joined, maskWithout(index), kPacketMemberJoined, sizeof(joined), true,
                         kMatchingSteamMemberResend);
  if (index == ownIndex_) return;
  std::uint8_t welcome[584] = {};
  welcome[0] = 1;
  std::memcpy(welcome + 8, info, sizeof(MemberInfo));
  std::memcpy(welcome + 8 + sizeof(MemberInfo), &ownMember_, sizeof(MemberInfo));
  sendSystemPacket(welcome, index, kPacketMemberWelcome, sizeof(welcome), true, kMatchingSteamMemberResend);
  // Starting at step 1 leaves out the host itself, already part of the welcome. With own index 2
  // the walk runs 3, 4 and on, wraps to 0 and ends at 1.
  for (std::int32_t step = 1; step < kMemberSlots; ++step) {
    const std::int32_t other = (ownIndex_ + step) % kMemberSlots;
    if (other == index || !isMemberPresent(other)) continue;
    std::uint8_t record[296] = {};
    std::memcpy(record + 8, &memberSlot(other)->info, sizeof(MemberInfo));
    sendSystemPacket(record, index, kPacketMemberJoined, sizeof(record), true, kMatchingSteamMemberResend);
  }
}

void MatchingSteam::removeMember(std::int32_t index, bool asKick) {
  // update and the callbacks come here with the lock already held, so the session lock has to
  // allow nesting.
  lock();
  MemberSlot* slot = memberSlot(index);
  if (!slot || slot->info.memberIndex == -1) {
    unlock();
    return;
  }
  if (host_) {
    // The unmarking, the left packet and the callbacks all need the slot's record, so clearMember
    // must stay at the end.
    if (slot->marked) unmarkMember(index);
    std::uint8_t left[296] = {};
    std::memcpy(left + 8, &slot->info, sizeof(MemberInfo));
    sendSystemPacketToMask(left, maskWithout(index), kPacketMemberLeft, sizeof(left), true, kMatchingSteamMemberResend);
  }
  if (appLeftCallback_) appLeftCallback_(index, appLeftUser_);
  if (leftCallback_) leftCallback_(index, leftUser_);
  if (host_ && index != ownIndex_ && asKick) {
    char kick[kKickMessageSize] = {};
    // A kick travels as lobby chat, for example "kick 3", and is acted on by the client whose own
    // index is 3 in onLobbyChatMsg.
    std::snprintf(kick, sizeof(kick), "kick %d", index);
    store::SendLobbyChatMsg(currentLobby(), kick, static_cast<std::int32_t>(sizeof(kick)));
  }
  if (isValidId(slot->info.platformId)) store::CloseP2PSessionWithUser(slot->info.platformId);
  clearMember(index);
  countMembers();
  unlock();
}

// Takes the lobby id before the room state is reset and leaves the lobby last. Members go without
// a kick message, but their left callbacks still run.
void MatchingSteam::leaveSession() {
  const std::uint64_t lobby = currentLobby();
  playing_ = false;
  setInRoom(false);
  for (std::int32_t i = 0; i < kMemberSlots; ++i) {
    if (isMemberPresent(i)) removeMember(i, false);
  }
  if (lobby != 0) store::LeaveLobby(lobby);
}

// ---- datagrams ----

void MatchingSteam::flushMember(MemberSlot* slot) {
  if (!slot) return;
  // Sends from the head to keep the queue's order. A node is removed whatever the send returns, so
  // a datagram the store refuses is not kept for the next update.
  while (multiplay::List::Node* node = slot->sendList.head()) {
    store::SendP2PPacket(slot->info.platformId, node->data(), static_cast<std::uint32_t>(node->length), 0, 0);
    slot->sendList.remove(node);
  }
}

void MatchingSteam::receive() {
  std::uint32_t size = 0;
  // A datagram from an id without a slot is still read, which takes it off the store's queue, and
  // then dropped. A failed read ends the loop until the next update.
  while (store::IsP2PPacketAvailable(&size, 0)) {
    std::vector<std::uint8_t> buffer(size);
    std::uint32_t read = 0;
    std::uint64_t remote = 0;
    if (!store::ReadP2PPacket(buffer.data(), size, &read, &remote, 0)) break;
    const std::int32_t index = findMemberByPlatformId(remote);
    MemberSlot* slot = index >= 0 ? memberSlot(index) : nullptr;
    if (slot && read > 0) {
      quiet_[index] = 0.0f;
      queueReceived(slot, buffer.data(), read);
    }
  }
}

void MatchingSteam::watchSilence(float dt) {
  // As the session's own time-outs count: a long frame (a load) is none.
  constexpr float kLongFrame = 0.1999f;
  // At 0.05 s per frame a 10 s limit is reached after about 200 silent updates, while a 0.25 s
  // frame adds nothing.
  const float counted = dt > kLongFrame ? 0.0f : dt;
  for (std::int32_t i = 0; i < kMemberSlots; ++i) {
    if (i >= maxMembers_ || !isMemberPresent(i) || isOwnIndex(i)) {
      // Unused slots and the own one are held at zero, so a new member starts with a full
      // time-out.
      quiet_[i] = 0.0f;
      continue;
    }
    quiet_[i] += counted;
    if (quiet_[i] < silenceTimeout_) continue;
    const float heard = quiet_[i];
    // Restarting the count keeps the kick or the error from being raised again on the next frame.
    // On a client only the host's silence matters; for another member the count just begins anew.
    quiet_[i] = 0.0f;
    if (host_) {
      std::fprintf(stderr, "online: member %d dropped: nothing heard from it for %.0f s\n", static_cast<int>(i),
                   static_cast<double>(heard));
      kickMember(i);
    } else if (isHostIndex(i)) {
      std::fprintf(stderr, "online: member %d silent for %.0f s: the connection is lost\n", static_cast<int>(i),
                   static_cast<double>(heard));
      raiseError(kErrorContactLost);
    }
  }
  // Takes the real frame time, long frames included.
  sendKeepAlive(dt);
}

// ---- call results and callbacks ----

void MatchingSteam::Callbacks::onLobbyCreated(const store::LobbyCreated& r) {
  MatchingSteam& s = *owner_;
  // The second test matters when nothing is pending: createCall_ is then kInvalidAPICall itself
  // and would match an invalid handle.
  if (r.call != s.createCall_ || r.call == store::kInvalidAPICall) return;
  s.lock();
  s.createCall_ = store::kInvalidAPICall;
  if (r.result == store::kResultOK) {
    s.ownRoom_.roomId = r.lobby;
    s.ownRoom_.maxMembers = static_cast<std::uint8_t>(store::GetLobbyMemberLimit(r.lobby));
    s.ownRoom_.memberCount = static_cast<std::uint8_t>(store::GetNumLobbyMembers(r.lobby));
    s.ownRoom_.hostMember = s.ownMember_;
    std::memcpy(s.ownRoom_.extBinary, s.roomExtBinary_, sizeof(s.ownRoom_.extBinary));
    s.writeLobbyData();
    // Comes after the room's data is written, because inRoom_ is what lets host state 5 go on.
    s.setInRoom(true);
  } else {
    // The error code is what moves host state 5 to its end; the flags only add the reason.
    s.errorCode_ = kCodeLobbyCreation;
    if (r.result == 2 || r.result == 3 || r.result == 25) s.errorFlags_ |= kErrorCreateOrJoin;
    if (r.result == 15) s.errorFlags_ |= kErrorNotAllowed;
    if (r.result == 16) s.errorFlags_ |= kErrorTimeout;
  }
  s.unlock();
}

void MatchingSteam::Callbacks::onLobbyMatchList(const store::LobbyMatchList& r) {
  MatchingSteam& s = *owner_;
  if (r.call != s.listCall_ || r.call == store::kInvalidAPICall) return;
  s.lock();
  s.listCall_ = store::kInvalidAPICall;
  for (std::uint32_t i = 0; i < r.lobbiesMatching; ++i) {
    const std::uint64_t lobby = store::GetLobbyByIndex(static_cast<std::int32_t>(i));
    // Tested before the cap, so lobbies of another build do not use up places in the list.
    if (!s.isCompatibleLobby(lobby)) continue;
    if (s.roomList_.count() >= static_cast<std::uint32_t>(kMaxListedRooms)) break;
    s.roomList_.push(s.describeLobby(lobby));
  }
  // State 7 has no exit of its own, so this is set even when no lobby matched.
  s.clientState_ = 3;
  s.unlock();
}

void MatchingSteam::Callbacks::onLobbyEnter(const store::LobbyEnter& r) {
  MatchingSteam& s = *owner_;
  if (r.call != s.enterCall_ || r.call == store::kInvalidAPICall) return;
  s.lock();
  s.enterCall_ = store::kInvalidAPICall;
  const bool compatible = s.isCompatibleLobby(r.lobby);
  if (r.response == store::kChatRoomEnterSuccess && compatible) {
    s.currentRoom_.hostMember.platformId = store::GetLobbyOwner(r.lobby);
    const std::int32_t limit = s.currentRoom_.maxMembers;
    // A limit outside the table falls back to kMemberSlots. The mask has one bit per allowed
    // member: 4 members give (1 << 4) - 1 = 0xF.
    s.maxMembers_ = limit >= 1 && limit <= kMemberSlots ? limit : kMemberSlots;
    s.memberMask_ = (1u << s.maxMembers_) - 1;
    s.currentRoom_.hostMember.memberIndex = 0;
    // The lobby's owner is stored at index 0, the host index set by resetFlow, so datagrams from
    // the host find a slot as soon as the room is entered.
    s.storeMember(s.getHostIndex(), &s.currentRoom_.hostMember);
    s.setInRoom(true);
  } else {
    // Entered a lobby of another build: it is left again, not kept.
    if (r.response == store::kChatRoomEnterSuccess) store::LeaveLobby(r.lobby);
    switch (r.response) {
      case 2: s.errorFlags_ |= kErrorNoRoom; break;
      case 4: s.errorFlags_ |= kErrorRoomFull; break;
      case 5: s.errorFlags_ |= kErrorCreateOrJoin; break;
      case 6: s.errorFlags_ |= kErrorKicked; break;
      case 11: s.errorFlags_ |= kErrorBlocked; break;
      case 3: case 7: case 8: case 9: case 10: s.errorFlags_ |= kErrorNotAllowed; break;
      // A successful entry gets here only when the build differs, and so reports the build version
      // error.
      default: s.errorFlags_ |= compatible ? kErrorCreateOrJoin : kErrorBuildVersion; break;
    }
  }
  s.unlock();
}

void MatchingSteam::Callbacks::onLobbyChatMsg(const store::LobbyChatMsg& r) {
  MatchingSteam& s = *owner_;
  s.lock();
  // One byte longer than what is read, so the text stays terminated.
  char text[kKickMessageSize + 1] = {};
  std::uint64_t sender = 0;
  std::int32_t type = 0;
  store::GetLobbyChatEntry(r.lobby, r.chatId, &sender, text, static_cast<std::int32_t>(kKickMessageSize), &type);
  const MemberSlot* hostSlot = s.memberSlot(s.getHostIndex());
  // A kick counts only from the platform id in the host's slot; the same text from another member
  // is ignored.
  const bool fromHost = hostSlot && hostSlot->info.memberIndex != -1 && hostSlot->info.platformId == sender;
  int index = -1;
  if (type == store::kChatEntryTypeChatMsg && fromHost && std::strncmp(text, "kick ", 5) == 0 &&
      std::sscanf(text, "kick %d", &index) == 1 && index == s.ownIndex_) {
    s.errorFlags_ |= kErrorKicked;
    // The room is not left inside the callback; the flow does it when it next sees the request.
    s.leaveRequest_ = true;
  }
  s.unlock();
}

void MatchingSteam::Callbacks::onLobbyChatUpdate(const store::LobbyChatUpdate& r) {
  MatchingSteam& s = *owner_;
  s.lock();
  if (r.lobby != s.currentLobby() || r.lobby == 0) {
    s.unlock();
    return;
  }
  const bool self = r.userChanged == store::userId();
  switch (r.change) {
    case store::kChatMemberEntered: {
      if (!s.host_) break;
      std::int32_t slotIndex = -1;
      // The lowest free slot within the member limit is given out: with 0, 1 and 3 taken, the
      // newcomer gets 2. With none free it stays without a slot.
      for (std::int32_t i = 0; i < s.maxMembers_ && i < kMemberSlots; ++i) {
        if (!s.isMemberPresent(i)) {
          slotIndex = i;
          break;
        }
      }
      if (slotIndex < 0) break;
      MemberInfo info;
      info.memberIndex = slotIndex;
      info.platformId = r.userChanged;
      info.userId.userId = r.userChanged;
      const std::string name = store::GetFriendPersonaName(r.userChanged);
      copyText(info.userId.name, sizeof(info.userId.name), name.empty() ? "No Name" : name);
      // Lets the user service, when there is one, supply the name to show; otherwise the store's
      // name stays. Both name fields end up the same.
      if (UserService* user = UserServiceManager::getInstance()
                                  ? UserServiceManager::getInstance()->userService(-1)
                                  : nullptr) {
        UserInfo pair;
        pair.userId = r.userChanged;
        copyText(pair.name, sizeof(pair.name), name);
        user->copyName(pair, info.userId.name, static_cast<std::int32_t>(sizeof(info.userId.name)));
      }
      copyText(info.name, sizeof(info.name), info.userId.name);
      s.addMember(slotIndex, &info);
      break;
    }
    case store::kChatMemberLeft: {
      const std::int32_t index = s.findMemberByPlatformId(r.userChanged);
      if (index < 0) break;
      if (s.host_) {
        s.removeMember(index, false);
        break;
      }
      // Clients act only on the host's departure here; the host reports other departures with left
      // packets.
      if (index != s.getHostIndex()) break;
      s.removeMember(index, false);
      // The removal runs application callbacks, so the room state is tested again before a new
      // host is chosen.
      if (!s.inRoom_) break;
      bool found = false;
      // With the owner grant, the lobby's new owner takes over as host if it has a slot here. When
      // that is this player, the current room becomes the own one, so host operations address the
      // same lobby.
      if (s.ownerGrant_ || self) {
        const std::int32_t owner = s.findMemberByPlatformId(store::GetLobbyOwner(r.lobby));
        if (owner >= 0) {
          found = true;
          s.setHostIndex(owner);
          if (owner == s.ownIndex_) {
            s.host_ = true;
            s.ownRoom_ = s.currentRoom_;
          }
        }
      }
      // Without a successor the client reports the loss and asks to leave.
      if (!found) {
        s.errorFlags_ |= kErrorHostLeft;
        s.leaveRequest_ = true;
      }
      break;
    }
    case store::kChatMemberDisconnected:
    case store::kChatMemberKicked:
    case store::kChatMemberBanned:
      if (!self) break;
      s.errorFlags_ |= r.change == store::kChatMemberDisconnected ? kErrorContactLost
                       : r.change == store::kChatMemberKicked     ? kErrorKicked
                                                                  : kErrorNotAllowed;
      s.leaveRequest_ = true;
      break;
    default:
      break;
  }
  s.unlock();
}

void MatchingSteam::Callbacks::onLobbyDataUpdate(const store::LobbyDataUpdate& r) {
  MatchingSteam& s = *owner_;
  if (!r.success) return;
  s.lock();
  // Answers the data request made for an invitation: the description is refreshed and client state
  // 12 may go on.
  if (s.inviteJoinPending_ && r.lobby == s.currentRoom_.roomId) {
    s.currentRoom_ = s.describeLobby(r.lobby);
    s.inviteRoomReady_ = true;
  } else if (!s.host_ && r.lobby == s.currentLobby()) {
    const std::string grant = store::GetLobbyData(r.lobby, "owner_grant");
    const std::string enable = store::GetLobbyData(r.lobby, "join_enable");
    // Follows the host's published flags; as host_ is false, nothing is written back.
    s.setJoinable(std::atoi(enable.c_str()) != 0, std::atoi(grant.c_str()) != 0);
  }
  s.unlock();
}

void MatchingSteam::Callbacks::onP2PSessionRequest(const store::P2PSessionRequest& r) {
  MatchingSteam& s = *owner_;
  s.lock();
  const std::uint64_t lobby = s.currentLobby();
  const std::int32_t limit = store::GetLobbyMemberLimit(lobby);
  for (std::int32_t i = 0; i < limit; ++i) {
    // Searches the lobby's own member list rather than the member table, so a peer can be accepted
    // before it has a slot. Zero is excluded because it is no real id.
    if (store::GetLobbyMemberByIndex(lobby, i) == r.remote && r.remote != 0) {
      store::AcceptP2PSessionWithUser(r.remote);
      break;
    }
  }
  s.unlock();
}

// Changes no state; a peer that stays quiet is left to the time-out in watchSilence.
void MatchingSteam::Callbacks::onP2PSessionConnectFail(const store::P2PSessionConnectFail&) {
  owner_->lock();
  owner_->unlock();
}

// Turns an accepted invitation into ordinary requests that bring the flows to client state 12.
// Stages not listed below, such as a host's open room or a running match, ignore it.
void MatchingSteam::Callbacks::onGameLobbyJoinRequested(const store::GameLobbyJoinRequested& r) {
  MatchingSteam& s = *owner_;
  if (!s.invitesEnabled_ || s.inviteJoinPending_ || s.updateResult_ != 0) return;
  // The player is already in that room.
  if ((s.hostState_ == 7 || s.clientState_ == 15) && r.lobby == s.currentLobby()) return;
  s.lock();
  s.clearInvitation();
  bool accepted = false;
  if (s.state_ >= 22 && s.state_ <= 24) {
    s.startRequest_ = true;
    s.joinRequest_ = true;
    accepted = true;
  } else if (s.state_ == kStateHostFlow) {
    const std::int32_t h = s.hostState_;
    if (h == 17) {
      s.startRequest_ = true;
      s.joinRequest_ = true;
      accepted = true;
    } else if ((h >= 1 && h <= 5) || (h >= 13 && h <= 16)) {
      // The host flow must end first: 3 takes the stop and goes to 17, update returns to idle, and
      // the start request, with host_ now false, opens the client flow, whose state 3 takes the
      // join.
      s.startRequest_ = true;
      s.stopRequest_ = true;
      s.joinRequest_ = true;
      s.leaveRequest_ = true;
      accepted = true;
    }
  } else if (s.state_ == kStateClientFlow) {
    const std::int32_t c = s.clientState_;
    // These stages return to state 3 by themselves, so the join request is enough.
    if ((c >= 1 && c <= 3) || c == 6 || c == 7 || c == 19 || c == 20) {
      s.joinRequest_ = true;
      accepted = true;
    } else if (c == 15) {
      // In a room the leave comes first: 15, 19, 20, 2, 3 and then 12.
      s.joinRequest_ = true;
      s.leaveRequest_ = true;
      accepted = true;
    }
  }
  if (accepted) {
    s.currentRoom_ = s.describeLobby(r.lobby);
    s.host_ = false;
    // The description above is provisional. The answer is matched by room id in onLobbyDataUpdate,
    // which needs the lock held here and so sees inviteJoinPending_ already set.
    store::RequestLobbyData(r.lobby);
    s.inviteJoinPending_ = true;
    s.inviteRoomReady_ = false;
  }
  s.unlock();
}

}  // namespace ovn
