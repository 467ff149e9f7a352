// The custom room's member tools under a peer's records, slot order and
// remote cursors: the first byte picks the role (this machine is member 1:
// bit 0 makes it the host, else member 0 hosts) and the hero duplication
// rule (bits 1 and 2); then eight member records of three bytes
// (flags, hero index as a signed byte, bit 0 present in the session and
// bit 1 a filled record), a slot-order packet of the host ("Team", 40
// bytes) and operations of two bytes (what, a signed value): remote move
// and decide on the slot select, remote decide on the side swap, remote
// move and decide on the AI hero choice, frames, the AI choice's
// exclusions, and the tools closed and opened again.
//
// Whatever the bytes: the cursors stay on the eight slots, the AI choice's
// cell on its grid and its hero a playable one or none, the exclusions
// within the eight members, and a client's tools never change the slot
// order (only the host's do).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/task_base.h"
#include "fuzz/check.h"
#include "game/flow/network_member_tools.h"
#include "game/flow/network_room_pages.h"
#include "game/net/member_record.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/save/playable_chara.h"
#include "tests/support/matching_stub.h"

namespace {

using ovn::fuzz::require;

constexpr std::size_t kMembers = 8;
constexpr std::size_t kRecordBytes = 3;
constexpr std::size_t kTeamBytes = 40;
constexpr std::size_t kHeader = 1 + kMembers * kRecordBytes + kTeamBytes;
constexpr float kFrame = 1.0f / 30.0f;

struct World {
  World() {
    net = vask::NetTask::create(&root);
    match = vask::NetMatching::createInstance();
  }
  ~World() {
    root.destroyChildren();
    vask::NetMatching::destroyInstance();
  }

  ovn::test::MatchingStub session{1, 0, {}};
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::NetTask* net = nullptr;
  vask::NetMatching* match = nullptr;
};

bool isPlayableOrNone(std::int32_t hero) {
  if (hero == -1) return true;
  for (std::int32_t i = 0; i < vask::playableCharaCount(); ++i) {
    if (vask::playableCharaIdAt(i) == hero) return true;
  }
  return false;
}

void check(const vask::RoomSlotSelect& select, const vask::SideSwapSelect& swap, const vask::AiHeroOverlay& overlay) {
  require(select.cursor() >= 0 && select.cursor() < 8);
  require(swap.cursor() >= 0 && swap.cursor() < 8);
  require(select.decidedMember() >= -1 && select.decidedMember() < 8);
  require(swap.firstSlot() >= -1 && swap.firstSlot() < 8);
  require(overlay.cellColumn() >= 0 && overlay.cellColumn() < vask::AiHeroOverlay::kColumns);
  require(overlay.gridIndex() >= 0 && overlay.gridIndex() < vask::playableCharaCount());
  require(isPlayableOrNone(overlay.resultHero()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size < kHeader) return 0;
  const bool host = (data[0] & 1) != 0;
  const std::int32_t rule = (data[0] >> 1) & 3;
  world.session.setHostRole(host ? 1 : 0);
  world.session.start(host);
  vask::NetMatching* match = world.match;
  match->resetSlotOrder();
  for (std::size_t i = 0; i < kMembers; ++i) {
    const std::uint8_t* r = data + 1 + i * kRecordBytes;
    vask::MemberRecord record;
    record.flags = r[0];
    record.heroIndex = static_cast<std::int8_t>(r[1]);
    if (r[2] & 2) record.version = vask::MemberRecord::kVersion;
    match->storeRecord(static_cast<std::int32_t>(i), record);
    world.session.setPresent(static_cast<std::int32_t>(i), (r[2] & 1) != 0 || i == 1);
  }
  // An exact copy: a read past the packet is a read past the buffer.
  const std::vector<std::uint8_t> team(data + 1 + kMembers * kRecordBytes, data + kHeader);
  match->receiveSlotOrder(team.data(), static_cast<std::uint32_t>(team.size()));

  vask::RoomSlotSelect select(67);
  vask::SideSwapSelect swap(67);
  vask::AiHeroOverlay overlay;
  select.setInputEnabled(false);
  swap.setInputEnabled(false);
  swap.setDuplicationRule(rule);
  overlay.setTakesInput(false);
  select.open();
  swap.open();
  overlay.open(vask::NetworkCustomMatchRoom::excludedHeroes(rule, 2));
  vask::NetMatching::Slot before[8];
  for (std::int32_t p = 0; p < 8; ++p) before[p] = *match->getSlot(p);

  for (std::size_t at = kHeader; at + 2 <= size; at += 2) {
    const std::int32_t value = static_cast<std::int8_t>(data[at + 1]);
    switch (data[at] % 8) {
      case 0: select.moveRemoteCursor(value, false); break;
      case 1: select.decideRemoteCursor(value); break;
      case 2: swap.decideRemoteCursor(value); break;
      case 3: overlay.moveRemoteCursor(value); break;
      case 4: overlay.decideRemoteCursor(value); break;
      case 5:
        for (std::int32_t i = 0; i < (value & 15); ++i) {
          select.update(kFrame);
          swap.update(kFrame);
          overlay.update(kFrame);
          overlay.handleInput();
        }
        break;
      case 6: {
        const ovn::SimpleVector<std::int32_t> excluded = vask::NetworkCustomMatchRoom::excludedHeroes(rule, value);
        require(excluded.count() <= 8);
        break;
      }
      default:
        select.close();
        swap.close();
        overlay.close();
        select.update(kFrame);
        swap.update(kFrame);
        select.open();
        swap.open();
        overlay.open(vask::NetworkCustomMatchRoom::excludedHeroes(rule, value));
        break;
    }
    check(select, swap, overlay);
  }
  if (!host) {
    for (std::int32_t p = 0; p < 8; ++p) {
      require(match->getSlot(p)->member == before[p].member && match->getSlot(p)->side == before[p].side);
    }
  }
  return 0;
}
