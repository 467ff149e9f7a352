// Who defeated a hero (message 91 and event packet 34), the hero's
// saturating defeat counters, and the per-frame hit counters that feed the
// combo and reach the hero's owner as event packet 33.
#include <algorithm>
#include <cstring>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/net/defeat_packet.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/net/online_game.h"
#include "game/rules/values/message_observable.h"

namespace vask {
namespace {

// Carries defeats and hits between the machines of an online game. On the machine that drives the
// defeated hero, reportDefeat raises the counters, sends the defeat packet and posts the defeat
// message; receiveDefeatPacket checks that packet on a peer and calls reportDefeat with the peer
// kind, which posts the message but sends no packet. Hits gather in hitCounters_ through countHit
// until flushHitCounters applies them, passes them on if the hero is network driven, and clears
// them. setProgressReceivers installs and removes the packet receivers.
constexpr std::int32_t kDefeatsAllMembers = 8;
constexpr std::int32_t kMembers = 8;
// Kinds of reportDefeat. Values 0 and 2 also go out as the first value of the report message; a
// peer's report is posted with 0 as well.
constexpr std::int32_t kReportByHero = 0;
constexpr std::int32_t kReportFromPeer = 1;
constexpr std::int32_t kReportSelf = 2;
// Hit flags of counters 1 to 3.
constexpr std::uint32_t kCounterFlags[] = {0x8000, 0x4000, 0x800};

bool isMember(std::int32_t index) { return index >= 0 && index < kMembers; }

// A hero whose owner is member (the local hero or a peer's copy).
Hero* heroOwnedBy(std::int32_t member) {
  const ActorManager* manager = ActorManager::getInstance();
  if (!manager || !isMember(member)) return nullptr;
  const std::int32_t count = manager->getActorCount(ActorBase::kCategoryHero);
  for (std::int32_t i = 0; i < count; ++i) {
    // The cast gives null for an actor that is not a Hero, so such entries are skipped.
    auto* hero = dynamic_cast<Hero*>(manager->getActor(ActorBase::kCategoryHero, i, true));
    if (hero && hero->getNetIndex() == member) return hero;
  }
  return nullptr;
}

}  // namespace

// ---- Defeat reports -------------------------------------------------------------------------

std::uint8_t Hero::countDefeat(std::uint8_t& value) {
  // The cap is tested before adding, so the 8-bit value cannot wrap round to 0.
  value = value < kDefeatCountCap ? static_cast<std::uint8_t>(value + 1) : kDefeatCountCap;
  return value;
}

void Hero::takeDefeatsTaken(std::uint32_t count) {
  // Clamped while still 32 bits wide: narrowing first would turn a count of 300 into 44.
  const auto taken = static_cast<std::uint8_t>(std::min<std::uint32_t>(count, kDefeatCountCap));
  if (taken == defeatsTaken_) return;
  defeatsTaken_ = taken;
  if (scoreSender_) scoreSender_->totalDead.set(taken);
}

std::int32_t Hero::memberOrNone() const {
  const std::int32_t member = getNetIndex();
  return isMember(member) ? member : kNoMember;
}

// Adds in 64 bits so that a value near the integer maximum cannot overflow before the limit is
// applied. With value 98, n 5 and limit 99 the result is 99. Only the upper side is bounded.
std::int32_t Hero::addWithLimit(std::int32_t& value, std::int32_t n, std::int32_t limit) {
  value = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(value) + n, limit));
  return value;
}

PlayerWork* Hero::countProgress() {
  if (!playerWork_) return nullptr;
  // The record's spare counter holds the magic bases taken; cap bounds it.
  const std::int32_t count = addWithLimit(playerWork_->reserved, 1, playerWork_->cap);
  if (scoreSender_) scoreSender_->totalMagicbase.set(count);
  return playerWork_;
}

void Hero::updateOnlinePoints() {
  const OnlineGame* game = OnlineGame::getInstance();
  if (!NetTask::isOnlineActive() || !game) return;
  const float points = game->points(getTeamMemberIndex());
  // Held to the counters' range before it becomes an integer.
  const auto whole = [](float value) {
    // Written as a negated test so that NaN gives 0 too, as zero and negative points do.
    if (!(value > 0.0f)) return 0;
    return static_cast<std::int32_t>(std::min<double>(value, GameScoreSender::kCounterCap));
  };
  // Compares whole points, since only those are sent. Going from 10.2 to 10.9 changes nothing and
  // keeps 10.2 stored; reaching 11.0 then sends 11.
  if (whole(points) == whole(onlinePoints_)) return;
  onlinePoints_ = points;
  if (scoreSender_) scoreSender_->totalAddPoint.set(whole(points));
}

// Looks a hero up by team and place in the team, the pair that defeat packets carry; the first
// match wins, and null means no such hero is present here.
Hero* Hero::findHero(std::int32_t team, std::int32_t player) {
  const ActorManager* manager = ActorManager::getInstance();
  if (!manager) return nullptr;
  const std::int32_t count = manager->getActorCount(kCategoryHero);
  for (std::int32_t i = 0; i < count; ++i) {
    auto* hero = dynamic_cast<Hero*>(manager->getActor(kCategoryHero, i, true));
    if (hero && hero->getTeam() == team && hero->getTeamMemberIndex() == player) return hero;
  }
  return nullptr;
}

void Hero::sendReport(std::int32_t code, std::int32_t routing, std::int32_t first, std::int32_t second,
                      std::int32_t third) {
  message::appendData data;
  data.pushInt(first);
  data.pushInt(second);
  data.pushInt(third);
  message::sendMessage({1, code, -1}, routing, false, data);
}

void Hero::sendReportLocal(std::int32_t first, std::int32_t second, std::int32_t third) {
  sendReport(kMessageDefeatReport, message::ROUTE_LOCAL, first, second, third);
}

void Hero::sendReportToHost(std::int32_t first, std::int32_t second, std::int32_t third) {
  sendReport(kMessageDefeatReport, message::ROUTE_HOST, first, second, third);
}

void Hero::sendReportSuited(std::int32_t first, std::int32_t second, std::int32_t third) {
  sendReport(kMessageDefeatReport, message::hostRouting(), first, second, third);
}

// With kReportByHero, this is the defeated hero and a to d are overwritten from the two heroes.
// With kReportFromPeer they are inputs: the victim's team and player, then the winner's. Other
// kinds than the three are ignored.
void Hero::reportDefeat(std::int32_t kind, ActorBase* defeater, std::int32_t a, std::int32_t b, std::int32_t c,
                        std::int32_t d) {
  // Telling the battle scene (kind, defeater, a) joins with its defeat
  // notification.
  Hero* victim = nullptr;
  Hero* winner = nullptr;
  bool counted = false;
  if (kind == kReportByHero) {
    if (!defeater) return;
    if (defeater->getClassBits() & kClassShot) {
      // A shot stands for the hero that fired it. If its owner is gone, the shot stays the
      // defeater and has to pass the hero test below itself.
      const ovn::WeakHandle owner = defeater->getOwnerHandle();
      if (owner.isAlive()) defeater = owner.get<ActorBase>();
    }
    if (!(defeater->getClassBits() & kClassHero)) return;
    winner = dynamic_cast<Hero*>(defeater);
    if (!winner) return;
    victim = this;
    a = getTeam();
    b = getTeamMemberIndex();
    c = winner->getTeam();
    d = winner->getTeamMemberIndex();
    // Counted before the packet is packed below, so that the packet carries the total with this
    // defeat included.
    countDefeat(defeatsTaken_);
    counted = true;
  } else if (kind == kReportFromPeer) {
    victim = findHero(a, b);
    winner = findHero(c, d);
    if (!victim || !winner) return;
    counted = true;
  } else if (kind == kReportSelf) {
    victim = winner = this;
    // The hero is named as both sides. Because counted stays false, the common report at the end
    // is not posted on top of this one.
    const std::int32_t own = message::idToInt(nameHash_);
    sendReportSuited(kReportSelf, own, own);
  } else {
    return;
  }

  if (isNetworkLocal() && kind == kReportByHero) {
    // A winner driven elsewhere is not counted here; its own machine does that when the packet
    // arrives in receiveDefeatPacket.
    if (winner->isNetworkLocal()) countDefeat(winner->defeatsDealt_);
    std::uint32_t word = 0;
    packDefeatPacket(word, victim->memberOrNone(), a, b, winner->memberOrNone(), d, c, victim->defeatsTaken_);
    EventPacketManager::send(kDefeatsAllMembers, kEventTypeDefeat, sizeof word, &word);
  }
  const NetTask* net = NetTask::getInstance();
  if (counted && NetTask::isOnlineActive() && net && net->getSessionFlag()) {
    sendReportSuited(kReportByHero, message::idToInt(winner->getNameHash()), message::idToInt(victim->getNameHash()));
  }
}

void Hero::receiveDefeatPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  DefeatPacketFields fields;
  // The sender must be the member named as defeated, so a member can report only its own hero's
  // defeat.
  if (!isMember(sender) || !unpackDefeatPacket(payload, length, fields) || fields.defeatedMember != sender) return;
  Hero* victim = findHero(fields.defeatedTeam, fields.defeatedPlayer);
  Hero* winner = findHero(fields.defeaterTeam, fields.defeaterPlayer);
  // Only the member that drives the defeated hero reports its defeat; a
  // hero this machine drives is never a peer's to report (a packet that
  // names our own member as its sender is not from its driver).
  if (!victim || !winner || victim->getNetIndex() != sender || victim->isNetworkLocal()) return;
  if (winner->isNetworkLocal()) countDefeat(winner->defeatsDealt_);
  // The packet carries the defeated hero's count as its driver keeps it.
  victim->takeDefeatsTaken(static_cast<std::uint32_t>(fields.count));
  // The peer kind keeps reportDefeat from sending another packet, which would otherwise pass the
  // same defeat round the members again.
  victim->reportDefeat(kReportFromPeer, nullptr, fields.defeatedTeam, fields.defeatedPlayer, fields.defeaterTeam,
                       fields.defeaterPlayer);
}

// ---- Hit counters ---------------------------------------------------------------------------

void Hero::countHit(std::uint32_t hitFlags) {
  auto count = [this](std::int32_t i) {
    hitCounters_[i].changed = 1;
    hitCounters_[i].count = std::min(hitCounters_[i].count + 1, HeroStatus::kCounterCap);
  };
  count(0);
  // Counter 0 takes every hit, the others only hits with their flag. Flags 0x8800 raise counters
  // 0, 1 and 3.
  for (std::int32_t i = 1; i < 4; ++i) {
    if (hitFlags & kCounterFlags[i - 1]) count(i);
  }
}

// Used both for hits counted here and for those a peer sent. Counter 0 feeds the combo, counters 1
// to 3 the chain, and the result tells whether there was anything to apply.
bool Hero::applyHitCounters(const HitCounters& counters) {
  bool any = false;
  for (std::int32_t i = 0; i < 4; ++i) {
    if (!counters[i].changed) continue;
    any = true;
    if (i == 0) {
      status_.addComboHits(counters[i].count);
    } else {
      actionTable_.addChainHits(counters[i].count);
    }
  }
  // Read after the loop so that the score gets a maximum that includes these hits.
  if (scoreSender_) scoreSender_->maxCombo.set(status_.maxCombo());
  return any;
}

void Hero::flushHitCounters() {
  // applyHitCounters has to stand on the left: it must run for heroes driven here too, while the
  // packet goes out only for a hero driven over the network.
  if (applyHitCounters(hitCounters_) && isNetworkDriven()) {
    std::uint8_t packet[kHitCountersPacketSize];
    writeHitCountersPacket(packet, memberOrNone(), hitCounters_);
    EventPacketManager::send(kDefeatsAllMembers, kEventTypeHitCounters, sizeof packet, packet);
  }
  // Clearing comes last, after the packet has read the counters. Left in place, the same hits
  // would be added again at the next flush.
  clearHitCounters();
}

void Hero::clearHitCounters() {
  for (HitCounter& counter : hitCounters_) counter = HitCounter{};
}

// Byte 0 holds the owner's member index, and four 16-bit counts in the machine's byte order follow
// at offsets 4, 6, 8 and 10. The rest stays zero from the memset.
void Hero::writeHitCountersPacket(std::uint8_t* out, std::int32_t member, const HitCounters& counters) {
  std::memset(out, 0, kHitCountersPacketSize);
  out[0] = static_cast<std::uint8_t>(isMember(member) ? member : kNoMember);
  for (std::int32_t i = 0; i < 4; ++i) {
    // The changed mark is not sent: an unchanged counter is written as 0 and read back as
    // unchanged. Clamping before the narrowing makes 40000 arrive as 32767, not as a negative
    // number.
    const auto count = static_cast<std::int16_t>(std::clamp(counters[i].changed ? counters[i].count : 0, 0, 0x7FFF));
    std::memcpy(out + 4 + 2 * i, &count, sizeof count);
  }
}

bool Hero::readHitCountersPacket(const void* payload, std::uint32_t length, std::int32_t& member,
                                 HitCounters& counters) {
  // The length must match exactly, which also keeps the reads below inside the payload.
  if (!payload || length != kHitCountersPacketSize) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(payload);
  if (!isMember(bytes[0]) && bytes[0] != kNoMember) return false;
  HitCounters read = {};
  for (std::int32_t i = 0; i < 4; ++i) {
    std::int16_t count = 0;
    std::memcpy(&count, bytes + 4 + 2 * i, sizeof count);
    // The writer clamps to 0 and above, so a negative count marks a malformed packet and the whole
    // of it is refused.
    if (count < 0) return false;
    read[i] = HitCounter{static_cast<std::uint8_t>(count > 0), count};
  }
  // The outputs are written only after all four counts have passed, so a refused packet leaves the
  // caller's values alone.
  member = bytes[0];
  std::copy(std::begin(read), std::end(read), std::begin(counters));
  return true;
}

void Hero::receiveHitCountersPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  std::int32_t member = kNoMember;
  HitCounters counters = {};
  // A member drives its own hero and counts its hits directly, so a packet about the sender's own
  // hero is dropped.
  if (!isMember(sender) || !readHitCountersPacket(payload, length, member, counters) || member == sender) return;
  // With the no-member value the lookup finds no hero, and the packet has no effect.
  if (Hero* hero = heroOwnedBy(member)) hero->applyHitCounters(counters);
}

// Passing false sets the three receivers to null, so the same call serves to install and to remove
// them.
void Hero::setProgressReceivers(bool on) {
  EventPacketManager::setQueuedReceiver(kEventTypeCharmSkill, on ? &receiveCharmSkillPacket : nullptr);
  EventPacketManager::setQueuedReceiver(kEventTypeHitCounters, on ? &receiveHitCountersPacket : nullptr);
  EventPacketManager::setQueuedReceiver(kEventTypeDefeat, on ? &receiveDefeatPacket : nullptr);
}

}  // namespace vask
