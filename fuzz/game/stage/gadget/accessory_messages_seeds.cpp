/*
 * Packs messages into four fuzzer inputs: a run on one area, a run of switches, a message with
 * forced list counts, and one cut short. Within a run, append lays packets end to end with nothing
 * between them, so their order in the code is their order in the input.
 */
#include "engine/core/name_id.h"
#include "fuzz/seeds.h"
#include "tests/support/message_packet_writer.h"

using ovn::test::MessagePacketFields;
using ovn::test::writeMessagePacket;

namespace accessory_messages_seeds {

void append(ovn::fuzz::Seed& seed, const MessagePacketFields& fields) {
  const std::vector<std::uint8_t> packet = writeMessagePacket(fields);
  seed.insert(seed.end(), packet.begin(), packet.end());
}

}  // namespace accessory_messages_seeds

OVN_FUZZ_SEEDS(accessory_messages) {
  using accessory_messages_seeds::append;
  // The id lists hold signed integers, so a hash above 0x7FFFFFFF turns negative here but keeps
  // its bits.
  const auto area = static_cast<std::int32_t>(ovn::crc32String("AREA_1"));
  const auto label = static_cast<std::int32_t>(ovn::crc32String("lamp"));
  ovn::fuzz::Seed group;
  append(group, {.category = 2, .code = 20014, .intsB = {area, 0}});
  append(group, {.category = 2, .code = 20015, .intsB = {area}});
  append(group, {.category = 2, .code = 20016, .intsB = {area, 0}});
  append(group, {.category = 2, .code = 20002});
  append(group, {.category = 2, .code = 20017, .intsB = {area, 0}});
  ovn::fuzz::Seed switches;
  append(switches, {.category = 2, .code = 20018, .bools = {1}});
  // Repeats the code above with no flag at all, the empty-list case.
  append(switches, {.category = 2, .code = 20018});
  append(switches, {.category = 4, .code = 40022, .intsA = {label}, .bools = {0}});
  append(switches, {.category = 4, .code = 40022, .intsA = {label}, .bools = {1}});
  append(switches, {.category = 4, .code = 40014, .bools = {0}});
  append(switches, {.category = 2, .code = 20010});
  append(switches, {.category = 2, .code = 20011});
  MessagePacketFields overlong{.category = 2, .code = 20016, .intsB = {area, 0, 1, 2, 3}};
  // Only five integers are listed, so counts such as 255 and 200 claim far more than the message
  // was given.
  overlong.forcedCounts = {255, 6, 200, 255, 0};
  ovn::fuzz::Seed longLists;
  append(longLists, overlong);
  ovn::fuzz::Seed cut = writeMessagePacket({.category = 4, .code = 40022, .intsA = {label}, .bools = {1}});
  cut.resize(100);
  return {group, switches, longLists, cut};
}
