// Bytes as one of the hero's weapon-part event packets (25 hand shots, 37
// iron maiden, 41 to 43 guardian, 44 mirrors, 45 parts shown or hidden): the first
// byte picks the sender (-1 to 6) and the type, the rest is the payload. Whatever the bytes, nothing is
// read past the payload, only the sender's own hero changes, and only a
// whole packet changes it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/task_base.h"
#include "fuzz/check.h"
#include "fuzz/game/chara/hero/online_hero_stage.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/hero/hero.h"
#include "game/chara/parts/parts_guardian_bits.h"
#include "game/chara/parts/parts_mirror.h"
#include "game/chara/parts/kinds/parts_iron_maiden.h"
#include "game/net/event_packet_manager.h"
#include "game/net/mirror_packet.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "tests/support/actor_packet_writer.h"

namespace {

// The selector byte picks from this table by position, so reordering it changes what the seeds
// mean. Byte 0x1A, for example, gives 0x1A >> 3 = 3, the guardian attack, and sender 2 - 1 = 1.
constexpr std::int32_t kTypes[] = {vask::Hero::kEventTypeHandShots, vask::Hero::kEventTypeIronMaiden,
                                   vask::Hero::kEventTypeGuardian, vask::Hero::kEventTypeGuardianAttack,
                                   vask::Hero::kEventTypeGuardianPause, vask::kEventTypeMirror,
                                   vask::Hero::kEventTypePartsScrew};

std::int32_t launches = 0;
// Stands in as the launcher so that an attempted launch is counted and no shot is made.
vask::ShotBase* countLaunch(const vask::ShotLaunchParam&) {
  ++launches;
  return nullptr;
}

// Member 1's guardian (kind 24), member 2's iron maiden (kind 4) and
// member 3's mirrors and daggers (kind 5), copies of the peers' heroes; a
// guardian, a maiden and a blade (kind 28) of no member.
struct World : ovn::fuzz::OnlineHeroStage {
  World() {
    vask::Hero::setEventReceivers(true);
    vask::ShotLaunchParam::setLauncher(&countLaunch);
    guardian = hero(24, 23, 1);
    maiden = hero(4, 3, 2);
    mirrors = hero(5, 18, 3);
    strangerGuardian = hero(24, 23, -1);
    strangerMaiden = hero(4, 3, -1);
    strangerBlade = hero(28, 16, -1);
  }
  // parts is a count: descriptors get ids 0 to parts - 1 and are pushed before createPartsFor and
  // attachParts run. The counts reach the ids looked up later: 23 for the guardian's bits at 19 to
  // 22, 16 for the blade's part 15, 3 for part 2 of the maiden.
  vask::Hero* hero(std::int32_t kind, std::int32_t parts, std::int32_t member) {
    auto* made = dynamic_cast<vask::Hero*>(manager->createHeroWithoutSetup(kind, 0, 0, 0, 0));
    made->setActive(true);
    for (std::int32_t id = 0; id < parts; ++id) {
      vask::PartsDescriptor definition;
      definition.id = id;
      made->slotAt(0)->attachments.push(definition);
    }
    made->createPartsFor(kind, 0);
    made->attachParts(0);
    // A negative member skips the network setup, so the hero keeps the controller it was made
    // with. Senders start at -1 as well, and such a sender must not reach these heroes either.
    if (member >= 0) {
      made->addActorFlags(vask::ActorBase::kActorNetworkSynced);
      made->setNetIndices(member, 0);
      made->changeController(vask::CON_NETWORK);
    }
    return made;
  }
  // Part 2 is looked up here and in ironMaiden, but its class depends on the hero's kind. Pass a
  // hero of kind 24: for another class the cast gives null, which stateOf does not test for.
  static vask::GuardianBitController* carrier(vask::Hero* hero) {
    return dynamic_cast<vask::GuardianBitController*>(hero->getPart(2, -1));
  }
  static vask::PartsIronMaiden* ironMaiden(vask::Hero* hero) {
    return dynamic_cast<vask::PartsIronMaiden*>(hero->getPart(2, -1));
  }
  vask::Hero* guardian = nullptr;
  vask::Hero* maiden = nullptr;
  vask::Hero* mirrors = nullptr;
  vask::Hero* strangerGuardian = nullptr;
  vask::Hero* strangerMaiden = nullptr;
  vask::Hero* strangerBlade = nullptr;
};

// The carrier's state and its bits' (a fire order moves a bit, a pause
// pauses them).
struct GuardianState {
  std::int32_t state;
  std::int32_t next;
  bool paused;
  std::int32_t bits[4];
  bool bitsPaused[4];
  bool operator==(const GuardianState& o) const {
    for (int i = 0; i < 4; ++i) {
      if (bits[i] != o.bits[i] || bitsPaused[i] != o.bitsPaused[i]) return false;
    }
    return state == o.state && next == o.next && paused == o.paused;
  }
};

// The bits are parts of the hero, ids 19 to 22, so the hero is needed besides the carrier. A bit
// that is not there counts as state -1 and not paused.
GuardianState stateOf(vask::GuardianBitController* c, vask::Hero* hero) {
  GuardianState s{c->state(), c->nextBit(), c->isPaused(), {}, {}};
  for (int i = 0; i < 4; ++i) {
    const auto* bit = dynamic_cast<vask::GuardianBit*>(hero->getPart(19 + i, -1));
    s.bits[i] = bit ? bit->state() : -1;
    s.bitsPaused[i] = bit && bit->isPaused();
  }
  return s;
}

struct MirrorState {
  std::int32_t count;
  std::int32_t skill;
  bool noShot;
  bool operator==(const MirrorState& o) const { return count == o.count && skill == o.skill && noShot == o.noShot; }
};

MirrorState stateOf(vask::PartsMirror* m) { return {m->activeCount(), m->skillValue(), m->isNoShot()}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first call and kept, so changes made by one input are still there for the next.
  // That is why heroes that may change are compared with values taken just before the dispatch,
  // not with fixed ones.
  static World world;
  if (size < 1) return 0;
  const std::int32_t sender = static_cast<std::int32_t>(data[0] & 0x7) - 1;
  const std::int32_t type = kTypes[(data[0] >> 3) % 7];
  const std::vector<std::uint8_t> payload(data + 1, data + size);
  // An empty payload goes in as null with length 0, so the readers and receivers meet that case
  // too.
  const std::uint8_t* p = payload.empty() ? nullptr : payload.data();
  const auto length = static_cast<std::uint32_t>(payload.size());

  std::int32_t netIndex = 0;
  std::int32_t kind = 0;
  std::int32_t level = 0;
  // Each reader is tried on the payload whatever type was picked. Comparing the rewritten bytes
  // with the whole payload also proves the length: a reader that accepted a longer packet or
  // dropped a field would fail here.
  if (vask::readMirrorPacket(p, length, netIndex, kind, level)) {
    ovn::fuzz::require(kind >= 1 && kind <= 4 && netIndex >= 0 && netIndex <= 255);
    std::uint8_t again[vask::kMirrorPacketSize];
    vask::writeMirrorPacket(again, netIndex, kind, level);
    ovn::fuzz::require(std::vector<std::uint8_t>(again, again + sizeof again) == payload);
  }
  auto* mirror = dynamic_cast<vask::PartsMirror*>(world.mirrors->getPart(12, -1));
  const MirrorState mirrorBefore = stateOf(mirror);
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  if (vask::Hero::readHandShotPacket(p, length, left, right)) {
    ovn::fuzz::require(left != 0 && right != 0);
    const std::vector<std::uint8_t> again = ovn::test::writeHandShotPacket(left, right);
    ovn::fuzz::require(again == payload);
  }

  bool daggersShown = false;
  // This packet is not written back; just its kind and length are checked. netIndex and kind are
  // reused from the mirror read, whose values are no longer needed.
  if (vask::Hero::readPartsScrewPacket(p, length, netIndex, kind, daggersShown)) {
    ovn::fuzz::require((kind == 5 || kind == 28) && length == vask::Hero::kPartsScrewPacketSize);
  }
  // Looks up both parts anew at each call, so the same code gives the visibility before and after
  // the dispatch.
  const auto daggers = [&] {
    return std::vector<bool>{world.mirrors->getPart(9, -1)->isVisible(), world.mirrors->getPart(10, -1)->isVisible()};
  };
  const std::vector<bool> daggersBefore = daggers();
  const bool bladeBefore = world.strangerBlade->getPart(15, -1)->isVisible();
  const GuardianState guardianBefore = stateOf(World::carrier(world.guardian), world.guardian);
  const GuardianState strangerBefore = stateOf(World::carrier(world.strangerGuardian), world.strangerGuardian);
  const std::uint32_t maidenBefore = World::ironMaiden(world.maiden)->specialPositionId();
  vask::EventPacketManager::dispatch(static_cast<std::uint16_t>(type), sender, p, length);

  // The length of a whole guardian, iron maiden or mirror packet. The parts packet has 8 bytes and
  // is tested for that below.
  const bool whole = length == 4;
  // The range test relies on the three guardian types being consecutive, 41 to 43.
  const bool guardianType = type >= vask::Hero::kEventTypeGuardian && type <= vask::Hero::kEventTypeGuardianPause;
  // Nothing is required when a whole guardian packet comes from member 1, because it may leave the
  // state as it was. The checks on the maiden, mirrors and daggers work the same way: a change
  // needs the right packet, but the right packet need not cause a change.
  if (!(guardianType && whole && sender == 1)) {
    ovn::fuzz::require(stateOf(World::carrier(world.guardian), world.guardian) == guardianBefore);
  }
  const bool maidenStarted = World::ironMaiden(world.maiden)->specialPositionId() != maidenBefore;
  ovn::fuzz::require(!maidenStarted || (type == vask::Hero::kEventTypeIronMaiden && whole && sender == 2));
  ovn::fuzz::require(stateOf(World::carrier(world.strangerGuardian), world.strangerGuardian) == strangerBefore);
  const bool mirrorsMoved = !(stateOf(mirror) == mirrorBefore);
  ovn::fuzz::require(!mirrorsMoved || (type == vask::kEventTypeMirror && whole && sender == 3));
  // Compared with 0 and not with a snapshot, so a start left by an earlier input would fail here
  // too.
  ovn::fuzz::require(World::ironMaiden(world.strangerMaiden)->specialPositionId() == 0);
  const bool daggersMoved = daggers() != daggersBefore;
  ovn::fuzz::require(!daggersMoved || (type == vask::Hero::kEventTypePartsScrew && length == 8 && sender == 3));
  // A parts packet may name kind 28, and this is the one hero here of that kind. A receiver that
  // went by kind instead of by sender would show up as a change of part 15.
  ovn::fuzz::require(world.strangerBlade->getPart(15, -1)->isVisible() == bladeBefore);
  // No hero here holds the hand nodes, and the mirrors launch only in their
  // update: nothing is ever launched.
  ovn::fuzz::require(launches == 0);
  return 0;
}
