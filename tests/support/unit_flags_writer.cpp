/*
 * Walks a fixed table of key names and member pointers to build a one-line JSON object, so the key
 * order stays the same whichever members are set.
 */
#include "tests/support/unit_flags_writer.h"

#include <utility>

namespace ovn::test {

std::string writeUnitFlags(const UnitFlags& flags) {
  const std::pair<const char*, const std::string*> keys[] = {
      {"no_damage", &flags.noDamage},     {"undead", &flags.undead},
      {"boss", &flags.boss},              {"item_drop", &flags.itemDrop},
      {"enter_scene", &flags.enterScene}, {"class_change", &flags.classChange},
      {"initial_change", &flags.initialChange},
  };
  std::string out = "{";
  for (const auto& [key, value] : keys) {
    if (value->empty()) continue;
    // Size 1 means only the brace is there, so skipped leading keys leave no comma.
    if (out.size() > 1) out += ", ";
    out += "\"";
    out += key;
    out += "\": ";
    out += *value;
  }
  out += "}";
  return out;
}

}  // namespace ovn::test
