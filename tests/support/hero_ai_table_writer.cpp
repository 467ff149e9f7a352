/*
 * Turns command and offer rows into keyed cells and writes them as two tables in one file. Cells
 * are matched to columns by position alone, so the order they are pushed in is the file's column
 * order. The columns get the placeholder names c0, c1 and so on.
 */
#include "tests/support/hero_ai_table_writer.h"

#include "tests/support/database_cell_writer.h"

namespace ovn::test {
namespace {

std::vector<std::string> columnNames(int count) {
  std::vector<std::string> names;
  for (int c = 0; c < count; ++c) names.push_back("c" + std::to_string(c));
  return names;
}

}  // namespace

std::vector<std::uint8_t> writeHeroAiFile(const std::vector<HeroAiCommandRow>& commands,
                                          const std::vector<HeroAiOfferRow>& offers) {
  std::vector<std::vector<KeyedCell>> commandCells;
  for (const HeroAiCommandRow& command : commands) {
    std::vector<KeyedCell> cells{KeyedCell::string(command.name)};
    // Column c takes tokens[c - 1]. A short token list leaves the remaining cells default, so the
    // numbers still start at column 13; tokens past the twelfth are dropped.
    for (int c = 1; c <= 12; ++c) {
      const std::size_t t = static_cast<std::size_t>(c - 1);
      cells.push_back(t < command.tokens.size() && !command.tokens[t].empty() ? KeyedCell::string(command.tokens[t])
                                                                                : KeyedCell{});
    }
    // Keys outside 13 to 45 are never looked up, so such numbers are silently left out.
    for (int c = 13; c < 46; ++c) {
      const auto found = command.numbers.find(c);
      cells.push_back(KeyedCell::number(found != command.numbers.end() ? found->second : 1.1e38f));
    }
    commandCells.push_back(cells);
  }
  std::vector<std::vector<KeyedCell>> offerCells;
  for (const HeroAiOfferRow& offer : offers) {
    offerCells.push_back({KeyedCell::integer(offer.level), KeyedCell::string(offer.mode), KeyedCell::string(offer.kind),
                          KeyedCell::string(offer.command), KeyedCell::number(offer.weight),
                          KeyedCell::number(offer.range), KeyedCell::number(offer.angle),
                          KeyedCell::number(offer.guardChance)});
  }
  return writeKeyedCellFile(9, {dbCellTable("SV_COMMAND_DEFINE", columnNames(46), commandCells),
                                dbCellTable("SV_CMD_PROBABILITY", columnNames(8), offerCells)})
      .bytes;
}

}  // namespace ovn::test
