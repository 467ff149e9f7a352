/*
 * Builds the starting inputs of the stage gimmick target, each a first byte whose bit 0 makes this
 * machine the host, followed by a run of records. writeMessagePacket turns message fields into a
 * payload and appendRecord frames it with sender and length. The target runs one frame after each
 * record, so a seed is a script: order matters, and repeated records let time pass. The gimmicks
 * share one world, and codes such as 40022 and 40076 are sent to more than one of them, so the
 * hash in intsA tells which is meant.
 */
#include <cstdint>

#include "engine/core/name_id.h"
#include "fuzz/seeds.h"
#include "tests/support/message_packet_writer.h"

using ovn::test::MessagePacketFields;
using ovn::test::writeMessagePacket;

namespace stage_gimmicks_seeds {

// A record: the sender (kind % 3), length, payload.
void appendRecord(ovn::fuzz::Seed& seed, std::uint8_t sender, const std::vector<std::uint8_t>& payload) {
  // The target takes this byte modulo 3, so 0, 1 and 2 arrive unchanged.
  seed.push_back(sender);
  // The length is a single byte, so a payload must not exceed 255 bytes. A full packet of 160
  // fits; 256 would be written as 0 and the target would read the payload as further records.
  seed.push_back(static_cast<std::uint8_t>(payload.size()));
  seed.insert(seed.end(), payload.begin(), payload.end());
}

}  // namespace stage_gimmicks_seeds

using stage_gimmicks_seeds::appendRecord;

OVN_FUZZ_SEEDS(stage_gimmicks) {
  // These strings must equal the names, label and group set up in the target's World, or the
  // messages address nothing there. The cast keeps the 32 hash bits in the signed type of the
  // message integers.
  const auto plain = static_cast<std::int32_t>(ovn::crc32String("IF_FUZZ"));
  const auto charge = static_cast<std::int32_t>(ovn::crc32String("IF_CHARGE"));
  // The plain box has the label "if" and the charge box "ifc", so this hash singles out the plain
  // one.
  const auto label = static_cast<std::int32_t>(ovn::crc32String("if"));
  const auto area = static_cast<std::int32_t>(ovn::crc32String("AREA_1"));
  // The item boxes: charge drawn in both forms, broken, put back, supplied.
  ovn::fuzz::Seed boxes{1};
  // The charge box is named twice around the plain one, with 4 and -1 at its two positions, so one
  // message holds a repeated id and a negative amount.
  appendRecord(
      boxes, 0,
      writeMessagePacket(
          {.category = 1, .code = 54, .intsA = {charge, plain, charge}, .floats = {4.0f, 9.0f, -1.0f}, .bools = {1}}));
  appendRecord(boxes, 0,
               writeMessagePacket({.category = 1, .code = 54, .intsA = {charge}, .floats = {-5.0f}, .bools = {0}}));
  // 1e30 is finite but far above the charge_num_ps4 of 10 in the World; the target requires the
  // charge used to end between 0 and the capacity.
  appendRecord(boxes, 0, writeMessagePacket({.category = 1, .code = 54, .intsA = {charge}, .floats = {1e30f}}));
  appendRecord(boxes, 0, writeMessagePacket({.category = 4, .code = 40019, .intsA = {plain}}));
  appendRecord(boxes, 0, writeMessagePacket({.category = 4, .code = 40019, .intsA = {charge}}));
  // Follows the two 40019 records, so that there are broken boxes to put back.
  appendRecord(boxes, 0, writeMessagePacket({.category = 4, .code = 40007, .intsB = {0}, .intsA = {label}}));
  appendRecord(boxes, 0, writeMessagePacket({.category = 4, .code = 40009, .intsB = {0}}));
  appendRecord(boxes, 0, writeMessagePacket({.category = 1024, .code = 200094, .intsB = {1}, .intsA = {1, area}}));
  appendRecord(boxes, 0, writeMessagePacket({.category = 1024, .code = 200094, .intsA = {7, area}}));
  // Nine different keys, one more than the eight supply groups a box may keep, so the last one
  // arrives at the limit.
  for (std::int32_t key = 1; key <= 9; ++key) {
    appendRecord(
        boxes, 0,
        writeMessagePacket({.category = 1024, .code = 200097, .intsA = {7, area, 0, key}, .bools = {0, 0, 0, 0, 1}}));
  }
  // Lists that claim more (or fewer) entries than they carry.
  ovn::fuzz::Seed lists{0};
  // One id, one float and one bool are carried, while three of the counts claim 255.
  MessagePacketFields longCharge{.category = 1, .code = 54, .intsA = {charge}, .floats = {2.0f}, .bools = {1}};
  longCharge.forcedCounts = {0, 255, 255, 0, 255};
  appendRecord(lists, 1, writeMessagePacket(longCharge));
  // The opposite case: five bools are carried but the claimed count is 4, which leaves the set
  // fifth one outside the list.
  MessagePacketFields shortGroup{.category = 1024, .code = 200097, .intsA = {7, area}, .bools = {0, 0, 0, 0, 1}};
  shortGroup.forcedCounts = {0, 0, 0, 0, 4};
  appendRecord(lists, 1, writeMessagePacket(shortGroup));
  MessagePacketFields emptyBreak{.category = 4, .code = 40019};
  emptyBreak.forcedCounts = {255, 0, 0, 0, 0};
  appendRecord(lists, 2, writeMessagePacket(emptyBreak));
  MessagePacketFields emptyControl{.category = 1024, .code = 200094};
  emptyControl.forcedCounts = {0, 255, 0, 0, 0};
  appendRecord(lists, 0, writeMessagePacket(emptyControl));
  ovn::fuzz::Seed cut{1};
  std::vector<std::uint8_t> partial = writeMessagePacket({.category = 1, .code = 54, .intsA = {charge}});
  // Cuts the packet itself, not the record: the length byte becomes 70, so the target dispatches a
  // complete record whose payload is too short for a 160-byte packet.
  partial.resize(70);
  appendRecord(cut, 0, partial);
  // The virus sprinkler: its bar range, woken by label and group (another
  // group first), put down by kind, and lists cut short or claimed longer.
  const auto sprinkler = static_cast<std::int32_t>(ovn::crc32String("do"));
  ovn::fuzz::Seed destructable{1};
  appendRecord(destructable, 0, writeMessagePacket({.category = 2, .code = 20007, .intsA = {2}}));
  appendRecord(destructable, 0, writeMessagePacket({.category = 2, .code = 20007}));
  // The label fits but the group is one off the hash of AREA_1. This has to come before the
  // matching record, while the sprinkler still sleeps, to show whether the group is compared.
  appendRecord(destructable, 0, writeMessagePacket({.category = 4, .code = 40070, .intsA = {sprinkler, area + 1}}));
  appendRecord(destructable, 0, writeMessagePacket({.category = 4, .code = 40070, .intsA = {sprinkler, area}}));
  // 25 is the object kind of the sprinkler, so this record needs no label.
  appendRecord(destructable, 0, writeMessagePacket({.category = 4, .code = 40023, .intsB = {25}}));
  // Each record brings a frame of 1/30 s, so six give 0.2 s and outlast the explosion_delay_time
  // of 0.1 s before the next label message arrives.
  for (int i = 0; i < 6; ++i) appendRecord(destructable, 0, writeMessagePacket({.category = 2, .code = 20007}));
  appendRecord(destructable, 0, writeMessagePacket({.category = 4, .code = 40022, .intsA = {sprinkler}, .bools = {1}}));
  appendRecord(destructable, 0, writeMessagePacket({.category = 4, .code = 40070}));
  MessagePacketFields emptySwitch{.category = 4, .code = 40022, .intsA = {sprinkler}};
  emptySwitch.forcedCounts = {255, 0, 0, 0, 255};
  appendRecord(destructable, 1, writeMessagePacket(emptySwitch));
  MessagePacketFields emptyKind{.category = 4, .code = 40023};
  emptyKind.forcedCounts = {0, 255, 0, 0, 0};
  appendRecord(destructable, 2, writeMessagePacket(emptyKind));
  // The warp hole: woken, activated, asked to place a character, with lists
  // of any length.
  const auto hole = static_cast<std::int32_t>(ovn::crc32String("wh"));
  ovn::fuzz::Seed warp{0};
  // The hole starts invisible, so it is woken before the activation and placing records.
  appendRecord(warp, 0, writeMessagePacket({.category = 4, .code = 40021, .intsA = {hole}}));
  appendRecord(warp, 0, writeMessagePacket({.category = 4, .code = 40022, .intsA = {hole}}));
  appendRecord(warp, 0, writeMessagePacket({.category = 4, .code = 40022, .intsA = {hole}, .bools = {1}}));
  appendRecord(warp, 0, writeMessagePacket({.category = 4, .code = 40076, .intsA = {hole, 5, area}, .bools = {1}}));
  // 99 stands where the previous record had the group hash, and no bool is sent.
  appendRecord(warp, 0, writeMessagePacket({.category = 4, .code = 40076, .intsA = {hole, 5, 99}}));
  MessagePacketFields longPlace{.category = 4, .code = 40076, .intsA = {hole}, .bools = {1}};
  longPlace.forcedCounts = {0, 255, 0, 255, 255};
  appendRecord(warp, 1, writeMessagePacket(longPlace));
  MessagePacketFields emptyActivate{.category = 4, .code = 40022};
  emptyActivate.forcedCounts = {0, 0, 0, 0, 255};
  appendRecord(warp, 2, writeMessagePacket(emptyActivate));
  // The switch collision: where-is, place and ring requests for its label
  // with lists short, long and hostile, and state batches of any buffer.
  const auto sw = static_cast<std::int32_t>(ovn::crc32String("sw"));
  ovn::fuzz::Seed switches{1};
  appendRecord(switches, 0, writeMessagePacket({.category = 4, .code = 40074, .intsA = {sw}}));
  appendRecord(switches, 1, writeMessagePacket({.category = 4, .code = 40074, .intsB = {1}, .intsA = {sw}}));
  appendRecord(switches, 0, writeMessagePacket({.category = 4, .code = 40076, .intsA = {sw, 7, 0}, .bools = {1}}));
  appendRecord(switches, 0, writeMessagePacket({.category = 4, .code = 40077, .intsB = {1, 4}, .intsA = {sw, 7}}));
  // The extremes of the integer range show up any index or sum formed from these values without a
  // range check.
  appendRecord(switches, 2,
               writeMessagePacket({.category = 4, .code = 40077, .intsB = {INT32_MAX, INT32_MIN}, .intsA = {sw}}));
  appendRecord(switches, 0, writeMessagePacket({.category = 4, .code = 40078, .intsB = {1, -3, 2}, .intsA = {sw, 7}}));
  const MessagePacketFields farRing{.category = 4, .code = 40078, .intsB = {1, 1, 3}, .intsA = {sw}, .floats = {1e30f}};
  appendRecord(switches, 0, writeMessagePacket(farRing));
  // State batches carry no label; the values 5 and then -1 try buffer numbers on both sides of the
  // small ones.
  appendRecord(switches, 0, writeMessagePacket({.category = 512, .code = 180118, .intsB = {5}}));
  appendRecord(switches, 0, writeMessagePacket({.category = 512, .code = 180118, .intsB = {-1, 1}}));
  MessagePacketFields emptyRing{.category = 4, .code = 40078, .intsA = {sw}};
  emptyRing.forcedCounts = {255, 0, 255, 0, 0};
  appendRecord(switches, 0, writeMessagePacket(emptyRing));
  // The sacred wall: broken, raised, held by an event command, with lists
  // short and long.
  const auto wall = static_cast<std::int32_t>(ovn::crc32String("wall"));
  ovn::fuzz::Seed walls{0};
  appendRecord(walls, 0, writeMessagePacket({.category = 4, .code = 40081, .intsA = {wall}}));
  appendRecord(walls, 0, writeMessagePacket({.category = 4, .code = 40081, .intsA = {wall}, .bools = {1}}));
  appendRecord(walls, 0, writeMessagePacket({.category = 32, .code = 100018}));
  appendRecord(walls, 1, writeMessagePacket({.category = 32, .code = 100019}));
  // Twenty-five more frames, about 0.83 s, let the wall run on under the event command before the
  // next 40081. The seed has 32 records in all, within the 64 the target reads.
  for (int i = 0; i < 25; ++i) appendRecord(walls, 0, writeMessagePacket({.category = 32, .code = 100019}));
  appendRecord(walls, 0, writeMessagePacket({.category = 4, .code = 40081, .intsA = {wall}, .bools = {0}}));
  MessagePacketFields longRaise{.category = 4, .code = 40081, .intsA = {wall}, .bools = {1}};
  longRaise.forcedCounts = {255, 0, 0, 0, 255};
  appendRecord(walls, 2, writeMessagePacket(longRaise));
  MessagePacketFields emptyRaise{.category = 4, .code = 40081};
  emptyRaise.forcedCounts = {0, 0, 0, 0, 255};
  appendRecord(walls, 0, writeMessagePacket(emptyRaise));
  // The basecamp door: room entries with and without a room or ids, lists
  // claimed longer than they are, and state batches of any buffer.
  ovn::fuzz::Seed door{0};
  appendRecord(door, 0, writeMessagePacket({.category = 4, .code = 40080, .intsB = {0}, .intsA = {11, 12}}));
  // No intsB, so the entry names no room, and one id instead of two.
  appendRecord(door, 0, writeMessagePacket({.category = 4, .code = 40080, .intsA = {11}}));
  appendRecord(door, 1, writeMessagePacket({.category = 4, .code = 40080, .intsB = {-1}, .intsA = {11, 12}}));
  // Both integer lists are empty while two counts claim 255, so nothing claimed is backed by an
  // entry.
  MessagePacketFields longEntry{.category = 4, .code = 40080};
  longEntry.forcedCounts = {255, 255, 0, 0, 0};
  appendRecord(door, 2, writeMessagePacket(longEntry));
  appendRecord(door, 0, writeMessagePacket({.category = 512, .code = 180118, .intsB = {0, 1}}));
  appendRecord(door, 0, writeMessagePacket({.category = 512, .code = 180118, .intsB = {INT32_MIN}}));
  MessagePacketFields emptyBatch{.category = 512, .code = 180118};
  emptyBatch.forcedCounts = {255, 0, 0, 0, 0};
  appendRecord(door, 1, writeMessagePacket(emptyBatch));
  // The seeds stay separate so that each starts in a fresh world. Joined they would hold 94
  // records, and the target stops after 64.
  return {boxes, lists, cut, destructable, warp, switches, walls, door};
}
