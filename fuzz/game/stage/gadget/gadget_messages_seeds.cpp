/*
 * Builds five inputs for the gadget manager's message handler: warp messages, switches, forced
 * list counts, barrage requests and a cut packet. The fuzzer slices its input every 160 bytes and
 * runs a frame after each slice, so the packets of one seed act on the same world in turn.
 */
#include "engine/core/name_id.h"
#include "fuzz/seeds.h"
#include "tests/support/message_packet_writer.h"

using ovn::test::MessagePacketFields;
using ovn::test::writeMessagePacket;

namespace {

void append(ovn::fuzz::Seed& seed, const MessagePacketFields& fields) {
  const std::vector<std::uint8_t> packet = writeMessagePacket(fields);
  // Packets must be whole here: a shorter one would shift each later packet off its 160-byte
  // slice.
  seed.insert(seed.end(), packet.begin(), packet.end());
}

}  // namespace

OVN_FUZZ_SEEDS(gadget_messages) {
  // The fuzzer's World adds its one group under this name, so a different text would address no
  // group there.
  const auto area = static_cast<std::int32_t>(ovn::crc32String("AREA_1"));
  ovn::fuzz::Seed warp;
  append(warp, {.category = 4, .code = 40084, .intsA = {1, 2}});
  append(warp, {.category = 4, .code = 40085, .intsA = {3, 4}});
  append(warp, {.category = 4, .code = 40086});
  ovn::fuzz::Seed switches;
  append(switches, {.category = 4, .code = 40005, .intsB = {area}, .bools = {1}});
  append(switches, {.category = 4, .code = 40079, .intsA = {5}, .vectors = {{1.0f, 2.0f, 3.0f}}, .bools = {1}});
  // "7" is the label World gives its item folder.
  append(switches, {.category = 4, .code = 40007, .intsB = {0}, .intsA = {static_cast<std::int32_t>(ovn::crc32String("7"))}});
  append(switches, {.category = 32, .code = 100001});
  append(switches, {.category = 512, .code = 180008});
  append(switches, {.category = 2, .code = 20001});
  MessagePacketFields overlong{.category = 4, .code = 40005, .intsB = {area, 1, 2, 3, 4}};
  overlong.forcedCounts = {255, 6, 200, 255, 0};
  ovn::fuzz::Seed longLists;
  append(longLists, overlong);
  // Barrage requests: a target pair, a cut pair, kinds without a strike,
  // and the cannon's fire signal.
  ovn::fuzz::Seed barrage;
  append(barrage, {.category = 4, .code = 40065, .intsB = {0}, .intsA = {area, 5, area}, .floats = {2.0f}});
  append(barrage, {.category = 4, .code = 40065, .intsB = {2}, .intsA = {area, 5}});
  append(barrage, {.category = 4, .code = 40065, .intsB = {-7}, .intsA = {area, 5}});
  append(barrage, {.category = 4, .code = 40066});
  ovn::fuzz::Seed cut = writeMessagePacket({.category = 4, .code = 40084, .intsA = {1, 2}});
  // At 100 bytes the packet fills only part of a slice and is delivered with that shorter length.
  cut.resize(100);
  return {warp, switches, longLists, barrage, cut};
}
