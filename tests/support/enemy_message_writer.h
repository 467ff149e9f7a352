#pragma once
// The forwarded messages a peer may send the enemy manager (event packet
// type 49 payloads, see message_packet_writer.h), for tests and fuzz seeds:
// one of each code the manager handles, for an area and a unit name, with
// the payload lists as the manager reads them (the first integers, the
// second integers, the floats, the vectors and the bytes), followed by the
// hostile forms a peer could send: counts and levels at the ends of the
// 32-bit range, a variant out of range and lists cut short.

#include <cstdint>
#include <vector>

#include "tests/support/message_packet_writer.h"

namespace ovn::test {

struct EnemyMessageTargets {
  std::int32_t area = 0;
  std::int32_t unitNameId = 0;  // a unit that exists
  std::int32_t gaugeUnitNameId = 0;  // the unit of the second boss gauge
};

std::vector<MessagePacketFields> enemyManagerMessages(const EnemyMessageTargets& targets);

}  // namespace ovn::test
