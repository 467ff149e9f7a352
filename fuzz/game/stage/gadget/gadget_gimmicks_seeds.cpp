/*
 * Scripts five inputs for the gimmick fuzzer. Each seed opens with the byte that sets host (bit 0)
 * and started point (bit 1), and append then adds records that the fuzzer delivers one at a time,
 * with a frame after each. Gimmicks keep their state between records, so a start has to come
 * before the messages meant for a running gimmick.
 */
#include "engine/core/name_id.h"
#include "fuzz/seeds.h"
#include "tests/support/message_packet_writer.h"
#include "tests/support/packed_bytes.h"

using ovn::test::MessagePacketFields;
using ovn::test::packBytes;
using ovn::test::writeMessagePacket;

namespace {

// A record: kind (kind % 3: message, capture, health; kind / 3: sender),
// length, payload.
void append(ovn::fuzz::Seed& seed, std::uint8_t kind, const std::vector<std::uint8_t>& payload) {
  seed.push_back(kind);
  // The length is a single byte, so a payload must stay below 256 bytes; a message's 160 fit. One
  // of 260 would be announced as 4, and the rest would be read as further records.
  seed.push_back(static_cast<std::uint8_t>(payload.size()));
  seed.insert(seed.end(), payload.begin(), payload.end());
}

}  // namespace

OVN_FUZZ_SEEDS(gadget_gimmicks) {
  // These two texts must match the label and name that the fuzzer's World gives its capture point:
  // messages address it by label, capture and health packets by name.
  const auto label = static_cast<std::int32_t>(ovn::crc32String("cp"));
  const std::uint32_t point = ovn::crc32String("CP_FUZZ");
  // Hosting: the stage rules start, ask, set progress and stop the point.
  ovn::fuzz::Seed rules{1};
  // The seed's first byte is 1, which leaves bit 1 clear, so the point has not been started until
  // this message arrives.
  append(rules, 0, writeMessagePacket({.category = 4, .code = 40044, .intsA = {label}, .floats = {20.0f}, .bools = {1}}));
  append(rules, 0, writeMessagePacket({.category = 4, .code = 40047}));
  append(rules, 0, writeMessagePacket({.category = 4, .code = 40048, .intsB = {0, 1, 5}, .floats = {2.0f, 3.0f}}));
  append(rules, 0, writeMessagePacket({.category = 512, .code = 180008}));
  append(rules, 0, writeMessagePacket({.category = 512, .code = 180010}));
  append(rules, 0, writeMessagePacket({.category = 1, .code = 59, .floats = {1.0f, 2.0f, 3.0f, 4.0f}}));
  append(rules, 0, writeMessagePacket({.category = 4, .code = 40046}));
  MessagePacketFields overlong{.category = 4, .code = 40048, .intsB = {0, 1}, .floats = {1.0f}};
  overlong.forcedCounts = {255, 0, 200, 0, 255};
  append(rules, 0, writeMessagePacket(overlong));
  MessagePacketFields emptyStart{.category = 4, .code = 40044, .intsA = {label}};
  emptyStart.forcedCounts = {0, 255, 0, 0, 0};
  append(rules, 0, writeMessagePacket(emptyStart));
  // Another machine, started: the host's packets, good and bad.
  ovn::fuzz::Seed client{2};
  append(client, 1, packBytes(point, std::int32_t{1}));
  // 7 lies outside the -1 to 2 that the fuzzer accepts as capturer at the end of a run.
  append(client, 1, packBytes(point, std::int32_t{7}));
  // Kind 4 gives 4 % 3 = 1, a capture packet, and 4 / 3 % 3 = 1, a sender other than the host,
  // which is member 0.
  append(client, 4, packBytes(point, std::int32_t{0}));  // from member 1
  // The id alone, four bytes short of a full capture packet.
  append(client, 1, packBytes(point));
  append(client, 2, packBytes(50.0f, 100.0f, point));
  append(client, 2, packBytes(-1.0f, 100.0f, point));
  // The extra zero makes this payload 16 bytes where the two health packets above have 12.
  append(client, 2, packBytes(0.0f, 0.0f, point, 0u));
  // 3 sets both bits, so this start reaches a hosted point that is already started, and it stops
  // after 90 of its 160 bytes.
  ovn::fuzz::Seed cut{3};
  std::vector<std::uint8_t> start = writeMessagePacket({.category = 4, .code = 40044, .intsA = {label}});
  start.resize(90);
  append(cut, 0, start);
  // The magic base, the cannon obstacle and the pillar cannon: started,
  // hit, handed over, asked to fire and turned, with lists of any length.
  const auto base = static_cast<std::int32_t>(ovn::crc32String("mb"));
  // The base is known by two ids: its label in the 40025 and 40027 messages, its actor name in the
  // 40031 hits.
  const auto baseActor = static_cast<std::int32_t>(ovn::crc32String("MB_FUZZ"));
  const auto hero = static_cast<std::int32_t>(ovn::crc32String("hero_a"));
  const auto pillar = static_cast<std::int32_t>(ovn::crc32String("pc"));
  ovn::fuzz::Seed gimmicks{1};
  append(gimmicks, 0, writeMessagePacket({.category = 4, .code = 40025, .intsB = {0, 100}, .intsA = {base}, .bools = {1}}));
  append(gimmicks, 0, writeMessagePacket({.category = 4, .code = 40031, .intsA = {baseActor, hero}, .floats = {30.0f}}));
  // A huge but finite amount, with no second actor id; the base's health must still end finite and
  // not negative.
  append(gimmicks, 0, writeMessagePacket({.category = 4, .code = 40031, .intsA = {baseActor}, .floats = {1e30f}}));
  append(gimmicks, 0, writeMessagePacket({.category = 4, .code = 40027, .intsB = {1}, .intsA = {base}}));
  append(gimmicks, 0, writeMessagePacket({.category = 1024, .code = 200094, .intsB = {1}, .intsA = {1, 0}}));
  append(gimmicks, 0, writeMessagePacket({.category = 4, .code = 40065, .intsB = {0}}));
  append(gimmicks, 0, writeMessagePacket({.category = 4, .code = 40068, .floats = {0.0f, 3.0f, 0.0f, 0.1f}}));
  append(gimmicks, 0, writeMessagePacket({.category = 4, .code = 40069, .intsA = {pillar}, .floats = {0.0f, 90.0f, 0.0f}}));
  // 27 is also the kind that World puts in the pillar cannon's data row.
  append(gimmicks, 0, writeMessagePacket({.category = 4, .code = 40023, .intsB = {27}, .bools = {0}}));
  append(gimmicks, 0, writeMessagePacket({.category = 2, .code = 20001}));
  append(gimmicks, 0, writeMessagePacket({.category = 2, .code = 20002}));
  MessagePacketFields emptyTurn{.category = 4, .code = 40068};
  // Claims 255 entries for a message that lists no values.
  emptyTurn.forcedCounts = {0, 0, 255, 0, 0};
  append(gimmicks, 0, writeMessagePacket(emptyTurn));
  // 0 means neither host nor started.
  ovn::fuzz::Seed guest{0};
  append(guest, 0, writeMessagePacket({.category = 4, .code = 40025, .intsA = {base}, .bools = {1}}));
  append(guest, 0, writeMessagePacket({.category = 4, .code = 40025, .bools = {0}}));
  append(guest, 4, writeMessagePacket({.category = 4, .code = 40031, .intsA = {baseActor, hero}, .floats = {-5.0f}}));
  return {rules, client, cut, gimmicks, guest};
}
