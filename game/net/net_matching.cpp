#include "game/net/net_matching.h"

#include <cstdio>

#include "game/net/online_services.h"

namespace vask {

namespace {

NetMatching* instance = nullptr;

bool holds(const ovn::WeakHandle& handle, const void* actor) {
  return handle.isAlive() && handle.object() == actor;
}

}  // namespace

NetMatching* NetMatching::createInstance() {
  if (!instance) instance = new NetMatching();
  return instance;
}

void NetMatching::destroyInstance() {
  delete instance;
  instance = nullptr;
}

NetMatching* NetMatching::getInstance() { return instance; }

void NetMatching::update(float) {}

void NetMatching::attachPlayerActor(const ovn::WeakHandle& actor, std::int32_t slot) {
  if (slot < 0 || slot >= kPlayerSlots) return;
  players_[slot] = actor;
}

void NetMatching::attachEnemyActor(const ovn::WeakHandle& actor, std::int32_t index) {
  if (index < 0 || index >= kMaxEnemies) return;
  if (static_cast<std::size_t>(index) >= enemies_.size()) enemies_.resize(static_cast<std::size_t>(index) + 1);
  enemies_[static_cast<std::size_t>(index)] = actor;
}

ovn::WeakHandle NetMatching::netActor(std::int32_t netIndex) const {
  if (inRange(netIndex)) return players_[netIndex];
  const std::int32_t n = netIndex - kFirstEnemyIndex;
  if (n >= 0 && static_cast<std::size_t>(n) < enemies_.size()) return enemies_[static_cast<std::size_t>(n)];
  return ovn::WeakHandle();
}

std::int32_t NetMatching::netIndexOf(const ActorBase* actor) {
  if (!instance || !actor) return -1;
  // The handles hold the actor as its ActorBase address.
  const void* object = actor;
  for (std::int32_t slot = 0; slot < kPlayerSlots; ++slot) {
    if (holds(instance->players_[slot], object)) return slot;
  }
  for (std::size_t n = 0; n < instance->enemies_.size(); ++n) {
    if (holds(instance->enemies_[n], object)) return kFirstEnemyIndex + static_cast<std::int32_t>(n);
  }
  return -1;
}

void NetMatching::setRoomSettings(const char* name, const char* comment, std::int32_t flag) {
  std::snprintf(roomName_, sizeof(roomName_), "%s", name ? name : "");
  std::snprintf(roomComment_, sizeof(roomComment_), "%s", comment ? comment : "");
  roomFlag_ = flag;
}

void NetMatching::setRoomPassword(const char* text) {
  std::snprintf(roomPassword_, sizeof(roomPassword_), "%s", text ? text : "");
}

void NetMatching::readLocalUserName() {
  // No user service reports a name on this system.
  std::snprintf(localUserName_, sizeof(localUserName_), "%s", "No Name");
}

std::int32_t NetMatching::uploadRankingScore(std::int64_t points, const std::int32_t* details, std::int32_t count) {
  ScoreRankingSteam* board = ScoreRankingSteam::getInstance();
  return board ? board->upload(points, details, count) : -1;
}

void NetMatching::listMember(std::int32_t member, std::int32_t team) {
  if (!inRange(member) || listedCount_ >= kPlayerSlots) return;
  listed_[listedCount_++] = ListedMember{member, team};
}

const NetMatching::MemberRecord* NetMatching::memberRecord(std::int32_t member) const {
  return member >= 0 && member < kPlayerSlots ? &members_[member] : nullptr;
}

void NetMatching::setMemberRecord(std::int32_t member, std::int32_t team, std::int32_t charaIndex,
                                  std::int32_t costume, const char* name) {
  if (member < 0 || member >= kPlayerSlots) return;
  MemberRecord& record = members_[member];
  record.used = true;
  record.team = team;
  record.charaIndex = charaIndex;
  record.costume = costume;
  std::snprintf(record.name, sizeof(record.name), "%s", name ? name : "");
}

const char* NetMatching::memberName(std::int32_t member) const {
  const MemberRecord* record = memberRecord(member);
  return record && record->used ? record->name : "";
}

}  // namespace vask
