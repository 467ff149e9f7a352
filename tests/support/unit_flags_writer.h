#pragma once
// The unit flags object of a unit's members (JSON text), for tests and fuzz
// seeds. Each value is a raw JSON text: an empty text leaves the key out, so
// a test can write a key of the wrong kind ("1.5" for the item, "1" for a
// bool).

#include <string>

namespace ovn::test {

struct UnitFlags {
  std::string noDamage = {};
  std::string undead = {};
  std::string boss = {};
  std::string itemDrop = {};
  std::string enterScene = {};
  std::string classChange = {};
  std::string initialChange = {};
};

// {"no_damage": ..., ...} with the given keys in the table's order.
std::string writeUnitFlags(const UnitFlags& flags);

}  // namespace ovn::test
