/*
 * Serialises rows, hero and operations into one flat byte vector in a fixed order. Only the rows
 * carry a count; the operations simply run to the end of the output.
 */
#include "tests/support/install_skill_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> installSkillInput(const std::vector<InstallSkillRow>& rows, std::uint8_t heroId,
                                            const std::uint8_t (&traits)[8],
                                            const std::vector<InstallSkillOperation>& operations) {
  std::vector<std::uint8_t> out;
  // The count is a single byte, so rows may hold at most 255 entries.
  out.push_back(static_cast<std::uint8_t>(rows.size()));
  for (const InstallSkillRow& row : rows) {
    const auto id = static_cast<std::uint32_t>(row.id);
    for (std::uint32_t shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(id >> shift));
    out.push_back(row.maxLevel);
    out.push_back(row.group);
    out.push_back(row.composite ? 1 : 0);
    out.push_back(row.conditions[0]);
    out.push_back(row.conditions[1]);
    out.push_back(row.effects[0]);
    out.push_back(row.effects[1]);
    for (std::int8_t p : row.parameters) out.push_back(static_cast<std::uint8_t>(p));
    // The fields above take 15 bytes; this one fills the row up to 16.
    out.push_back(0);
  }
  out.push_back(heroId);
  out.insert(out.end(), traits, traits + 8);
  for (const InstallSkillOperation& op : operations) {
    out.push_back(op.kind);
    out.push_back(static_cast<std::uint8_t>(op.a));
    // Going through the unsigned type makes the shift below well defined for negative values: -2
    // is 0xFFFE, written as FE then FF.
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(op.b) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(op.b) >> 8));
  }
  return out;
}

}  // namespace ovn::test
