// Seeds of the attack-commands target: one minion file with parameter rows
// for minion type 1 at levels 1 and 2 and attack-command rows of every kind
// (ground and flying, a counter command, an HP band, blocks across pi and
// plain ones, a stop-angle limit, a look motion, a long name, a kind out of
// range), behind heads that pick type 1 at level 1 or 2, flying or not, in
// the counter state or not, with a target near or far, HP maxima of 100 and
// 0, and the file cut short.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/database_cell_writer.h"

namespace vask::fuzz::attack_commands_seeds {

using ovn::test::KeyedCell;

KeyedCell i(std::int32_t value) { return KeyedCell::integer(value); }
KeyedCell f(float value) { return KeyedCell::number(value); }
KeyedCell s(const std::string& text) { return KeyedCell::string(text); }

std::vector<std::string> columns(int n) {
  std::vector<std::string> out;
  for (int c = 0; c < n; ++c) out.push_back("c" + std::to_string(c));
  return out;
}

std::vector<KeyedCell> command(std::int32_t level, bool flying, const std::string& name, std::int32_t kind,
                               std::vector<std::pair<int, KeyedCell>> cells) {
  std::vector<KeyedCell> row(39, f(0.0f));
  for (int c : {10, 13, 16, 25, 26, 28, 29}) row[c] = i(0);
  for (int c : {19, 34, 35, 36, 37, 38}) row[c] = s("");
  row[0] = i(1);
  row[1] = i(level);
  row[2] = i(flying ? 1 : 0);
  row[3] = s(name);
  row[4] = f(100.0f);
  row[9] = f(10.0f);
  row[22] = f(100.0f);
  row[27] = i(kind);
  for (auto& [column, cell] : cells) row[static_cast<std::size_t>(column)] = cell;
  return row;
}

std::vector<std::uint8_t> minionFile() {
  std::vector<std::vector<KeyedCell>> params;
  for (std::int32_t level : {1, 2}) {
    std::vector<KeyedCell> row(93, f(1.0f));
    row[0] = i(1);
    row[1] = i(level);
    for (int c : {3, 4, 17, 18, 20, 24, 27, 28}) row[static_cast<std::size_t>(c)] = i(0);
    params.push_back(row);
  }
  std::vector<std::vector<KeyedCell>> commands = {
      command(1, false, "ATTACK_1", 1, {{31, f(4.0f)}, {32, f(6.0f)}, {36, s("ATTACK_1B")}, {38, s("ATTACK_1D")}}),
      command(1, false, "ATTACK_2", 2, {{6, f(1.0f)}, {7, f(3.0f)}, {14, f(2.5f)}, {15, f(-2.5f)}, {34, s("LOOP")}}),
      command(1, false, "ATTACK_3", 3, {{10, i(1)}, {14, f(0.5f)}, {15, f(1.5f)}, {21, f(30.0f)}, {22, f(60.0f)}}),
      command(1, false, "COUNTER", 0, {{13, i(1)}, {8, f(0.0f)}, {9, f(0.0f)}, {7, f(4.0f)}}),
      command(1, false, "ATTACK_5", 5, {{16, i(1)}, {17, f(-1.0f)}, {18, f(1.0f)}, {28, i(3)}, {29, i(2)}}),
      command(1, false, std::string(90, 'L'), 99, {{19, s("MOT_0001")}, {5, f(50.0f)}}),
      command(1, true, "FLY_4", 4, {{28, i(1)}, {11, f(0.5f)}, {12, f(1.0f)}, {23, f(1.5f)}, {26, i(7)}}),
      command(1, true, "FLY_6", 6, {{4, f(0.0f)}, {28, i(2)}}),
      command(2, false, "LEVEL2_7", 7, {{28, i(30)}, {31, f(0.1f)}, {32, f(0.2f)}}),
  };
  return ovn::test::writeKeyedCellFile(9, {ovn::test::dbCellTable("MINION_PARAM", columns(93), params),
                                           ovn::test::dbCellTable("ATTACK_COMMANDS", columns(39), commands)})
      .bytes;
}

// The 32-byte head: type, level, flags, rounds, the target's offset, HP,
// its maximum, the range query's squared distance and bearing.
std::vector<std::uint8_t> head(std::uint8_t level, std::uint8_t flags, float distance, float hp, float maxHp) {
  std::vector<std::uint8_t> out = {1, level, flags, 3};
  const float values[7] = {0.0f, 0.0f, distance, hp, maxHp, 16.0f, 0.3f};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(values);
  out.insert(out.end(), bytes, bytes + sizeof values);
  return out;
}

}  // namespace vask::fuzz::attack_commands_seeds

OVN_FUZZ_SEEDS(attack_commands) {
  namespace seeds = vask::fuzz::attack_commands_seeds;
  const std::vector<std::uint8_t> file = seeds::minionFile();
  std::vector<ovn::fuzz::Seed> out;
  const auto add = [&](std::vector<std::uint8_t> seed, const std::vector<std::uint8_t>& payload) {
    seed.insert(seed.end(), payload.begin(), payload.end());
    out.push_back(seed);
  };
  add(seeds::head(1, 0x20 | 0x8, 5.0f, 45.0f, 100.0f), file);
  add(seeds::head(1, 0x20 | 0x2, 50.0f, 10.0f, 100.0f), file);
  add(seeds::head(1, 0x20 | 0x1 | 0x10 | 0x4, 2.0f, 100.0f, 100.0f), file);
  add(seeds::head(1, 0x0, 0.0f, 0.0f, 0.0f), file);
  add(seeds::head(2, 0x20, 3.0f, 60.0f, 100.0f), file);
  const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2));
  add(seeds::head(1, 0x20, 5.0f, 50.0f, 100.0f), cut);
  return out;
}
