// Bytes as event packet 33 (a hero's hit counts), 34 (a hero's defeat) or
// 29 (a charm skill replayed): the first byte picks the sender (-1 to 6,
// bits 0-2) and the type (bit 4: 29, else bit 3: 34, else 33), the rest is
// the payload, which waits in the queue until the task thread takes it. A
// counts or charm-skill packet that reads is written back to the same
// bytes. Whatever the bytes, nothing is read past the payload, and a combo,
// a count of defeats dealt or taken, or a cast moves only for a whole packet
// from a member allowed to send it (a count taken to the packet's, held at
// 99).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/game/chara/hero/online_hero_stage.h"
#include "game/net/defeat_packet.h"
#include "game/net/event_packet_manager.h"

namespace {

// This machine is member 0 with its hero (team 0, player 3); member 1's
// (team 1, player 5) and member 2's (team 1, player 6) heroes are copies.
vask::ActorBase* lastCaster = nullptr;
int casts = 0;

struct World : ovn::fuzz::OnlineHeroStage {
  World() {
    vask::Hero::setProgressReceivers(true);
    vask::Hero::setCharmSkillCaster([](std::int32_t, std::int32_t slot, vask::ActorBase* caster, bool replay) {
      ovn::fuzz::require(replay && slot >= 0 && slot < 4);
      lastCaster = caster;
      ++casts;
    });
    heroes[0] = hero(0, 0, 3);
    heroes[1] = hero(1, 1, 5);
    heroes[2] = hero(2, 1, 6);
  }
  vask::Hero* hero(std::int32_t member, std::int32_t camp, std::int32_t player) {
    vask::Hero* made = activeHero(1, camp, member);
    made->setTeamMemberIndex(player);
    return made;
  }
  vask::Hero* heroes[3] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size < 1) return 0;
  const std::int32_t sender = static_cast<std::int32_t>(data[0] & 0x7) - 1;
  const bool charm = (data[0] & 0x10) != 0;
  const bool counts = !charm && (data[0] & 0x8) == 0;
  const std::int32_t type = charm    ? vask::Hero::kEventTypeCharmSkill
                            : counts ? vask::Hero::kEventTypeHitCounters
                                     : vask::kEventTypeDefeat;
  const std::vector<std::uint8_t> payload(data + 1, data + size);
  const std::uint8_t* p = payload.empty() ? nullptr : payload.data();
  const auto length = static_cast<std::uint32_t>(payload.size());

  std::int32_t member = -1;
  vask::Hero::HitCounters counters = {};
  const bool read = vask::Hero::readHitCountersPacket(p, length, member, counters);
  if (read) {
    ovn::fuzz::require(member == vask::kNoMember || (member >= 0 && member < 8));
    // The padding bytes are not read: compare the rest.
    std::uint8_t again[vask::Hero::kHitCountersPacketSize];
    vask::Hero::writeHitCountersPacket(again, member, counters);
    ovn::fuzz::require(again[0] == payload[0]);
    for (std::uint32_t i = 4; i < vask::Hero::kHitCountersPacketSize; ++i) ovn::fuzz::require(again[i] == payload[i]);
  }

  std::uint32_t slot = 0;
  std::int32_t charmSkillId = 0;
  const bool charmRead = vask::Hero::readCharmSkillPacket(p, length, slot, charmSkillId);
  if (charmRead) {
    ovn::fuzz::require(slot < 4);
    std::uint8_t again[vask::Hero::kCharmSkillPacketSize];
    vask::Hero::writeCharmSkillPacket(again, slot, charmSkillId);
    for (std::uint32_t i = 0; i < vask::Hero::kCharmSkillPacketSize; ++i) ovn::fuzz::require(again[i] == payload[i]);
  }

  const int castsBefore = casts;
  std::int32_t combos[3];
  std::int32_t dealt[3];
  std::int32_t taken[3];
  for (int i = 0; i < 3; ++i) {
    combos[i] = world.heroes[i]->getHeroStatus().combo();
    dealt[i] = world.heroes[i]->getDefeatsDealt();
    taken[i] = world.heroes[i]->getDefeatsTaken();
  }
  vask::EventPacketManager::dispatch(static_cast<std::uint16_t>(type), sender, p, length);
  vask::EventPacketManager::deliverQueued();

  vask::DefeatPacketFields defeat;
  const bool defeatRead = vask::unpackDefeatPacket(p, length, defeat);
  for (int i = 0; i < 3; ++i) {
    const bool takenMoved = world.heroes[i]->getDefeatsTaken() != taken[i];
    // Only the copy of the sender's own hero, to the count the packet holds.
    ovn::fuzz::require(!takenMoved || (!charm && !counts && defeatRead && (i == 1 || i == 2) && sender == i &&
                                       world.heroes[i]->getDefeatsTaken() == (defeat.count < 99 ? defeat.count : 99)));
    const bool comboMoved = world.heroes[i]->getHeroStatus().combo() != combos[i];
    ovn::fuzz::require(!comboMoved || (counts && read && member == i && sender != i && sender >= 0));
    const bool dealtMoved = world.heroes[i]->getDefeatsDealt() != dealt[i];
    // Only our own hero counts defeats dealt, on a report of another member.
    ovn::fuzz::require(!dealtMoved || (!charm && !counts && length == 4 && i == 0 && (sender == 1 || sender == 2)));
  }
  // A cast replays on the sender's own copy, never on ours.
  ovn::fuzz::require(casts == castsBefore ||
                     (casts == castsBefore + 1 && charm && charmRead && (sender == 1 || sender == 2) &&
                      lastCaster == world.heroes[sender]));
  return 0;
}
