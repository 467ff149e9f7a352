/*
 * Builds a fixed list of messages around the ids the caller passes in. Each message starts from a
 * category and a code, gets its payload lists filled and is copied to the end of the list. Loops
 * repeat a code with different payloads, so ordinary and extreme values of one code stand next to
 * each other. The same targets give the same messages in the same order.
 */
#include "tests/support/enemy_message_writer.h"

#include <climits>

namespace ovn::test {

namespace {

// The categories the codes are posted under, one bit per block of 20,000
// codes (the manager takes 0x431).
constexpr std::int32_t kFlow = 0x1;
// The bit is the code divided by 20,000: 80019 gives 4, so 1 << 4 = 0x10; 100046 gives 5 and 0x20;
// 200104 gives 10 and 0x400.
constexpr std::int32_t kRules = 0x10;
constexpr std::int32_t kScene = 0x20;
constexpr std::int32_t kZones = 0x400;

MessagePacketFields enemyMessageWriterMessage(std::int32_t category, std::int32_t code) {
  MessagePacketFields fields;
  fields.category = category;
  fields.code = code;
  return fields;
}

}  // namespace

std::vector<MessagePacketFields> enemyManagerMessages(const EnemyMessageTargets& t) {
  std::vector<MessagePacketFields> out;
  const auto add = [&](MessagePacketFields fields) { out.push_back(fields); };
  const std::array<float, 3> point{3.0f, 0.0f, 4.0f};
  const std::array<float, 3> facing{0.0f, 0.0f, 1.0f};

  add(enemyMessageWriterMessage(kFlow, 4));
  MessagePacketFields drain = enemyMessageWriterMessage(kRules, 80019);
  drain.intsA = {t.area};
  drain.floats = {0.1f, 0.3f};
  add(drain);
  for (std::int32_t won : {0, 1}) {
    MessagePacketFields outcome = enemyMessageWriterMessage(kRules, 80020);
    outcome.intsA = {t.area, 1};
    outcome.bools = {won};
    add(outcome);
  }
  for (std::int32_t code : {80022, 80023, 80027}) {
    MessagePacketFields named = enemyMessageWriterMessage(kRules, code);
    named.intsA = {t.unitNameId};
    add(named);
  }
  for (std::int32_t variant : {1, 2, 3, -1}) {
    MessagePacketFields switched = enemyMessageWriterMessage(kRules, 80025);
    switched.intsA = {t.area, variant};
    add(switched);
  }
  // The two flags follow the count: 0 sends {0, 1}, 2 sends {1, 0} and both extremes send {0, 0}.
  for (std::int32_t count : {0, 2, INT_MAX, INT_MIN}) {
    MessagePacketFields spawn = enemyMessageWriterMessage(kRules, 80026);
    spawn.intsA = {t.unitNameId};
    spawn.intsB = {count, 7};
    spawn.floats = {1.5f};
    spawn.vectors = {point, facing};
    spawn.bools = {count == 2 ? 1 : 0, count == 0 ? 1 : 0};
    add(spawn);
  }
  // Each pass adds three messages, one respawn switch and one gauge switch per unit name, so the
  // loop adds six.
  for (std::int32_t on : {0, 1}) {
    MessagePacketFields respawns = enemyMessageWriterMessage(kRules, 80028);
    respawns.intsA = {t.unitNameId};
    respawns.bools = {on};
    add(respawns);
    for (std::int32_t unit : {t.unitNameId, t.gaugeUnitNameId}) {
      MessagePacketFields gauge = enemyMessageWriterMessage(kRules, 80030);
      gauge.intsA = {unit};
      gauge.bools = {on};
      add(gauge);
    }
  }
  add(enemyMessageWriterMessage(kScene, 100046));
  add(enemyMessageWriterMessage(kScene, 100005));
  // Level pairs rising, equal and falling, then the same with the ends of the 32-bit range.
  const std::int32_t levels[][2] = {{1, 3}, {3, 3}, {3, 1}, {0, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}};
  for (const auto& level : levels) {
    MessagePacketFields zone = enemyMessageWriterMessage(kZones, 200104);
    zone.intsA = {t.area};
    zone.intsB = {level[0], level[1]};
    add(zone);
  }
  MessagePacketFields variant = enemyMessageWriterMessage(kZones, 200112);
  variant.intsA = {t.area};
  add(variant);
  // Lists cut short: the count claims more than the slots carry.
  MessagePacketFields cut = enemyMessageWriterMessage(kRules, 80026);
  cut.intsA = {t.unitNameId};
  cut.intsB = {3};
  // Claims six first integers where one is set; the second list's count of one matches what it
  // holds.
  cut.forcedCounts = {6, 1, 0, 0, 0};
  add(cut);
  return out;
}

}  // namespace ovn::test
