// Seeds of the minion-files target: one file holding every minion table
// (model tables with a row 0, parameter rows of three kinds, one full, an EQS row with
// percentages and floors to apply, M_LIMITS rows 0 to 3), given to all six
// files, to the model file alone, and cut short.
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/database_cell_writer.h"

namespace vask::fuzz::minion_files_seeds {

using ovn::test::KeyedCell;

std::vector<std::string> columns(int n) {
  std::vector<std::string> out;
  for (int c = 0; c < n; ++c) out.push_back("c" + std::to_string(c));
  return out;
}

std::vector<std::uint8_t> minionFile() {
  const auto s = [](const char* text) { return KeyedCell::string(text); };
  const auto i = [](std::int32_t value) { return KeyedCell::integer(value); };
  const auto f = [](float value) { return KeyedCell::number(value); };
  std::vector<KeyedCell> eqs(17, f(20.0f));
  eqs[4] = i(0);
  eqs[11] = i(0);
  eqs[15] = f(-3.0f);
  // A full row of minion type 8: floats, with the integer columns and the
  // counter ratios of the four difficulties.
  std::vector<KeyedCell> wide(93, f(1.5f));
  wide[0] = i(8);
  wide[1] = i(3);
  for (int c : {3, 4, 17, 18, 20, 24, 27, 28}) wide[c] = i(1);
  wide[16] = f(0.0f);
  std::vector<KeyedCell> limits = {i(40), i(41), i(42), i(7), i(6), i(5), i(4), f(30.0f), f(20.0f), f(10.0f)};
  return ovn::test::writeKeyedCellFile(
             9, {ovn::test::dbCellTable("MINION_CHR", {"chr_file"}, {{s("zero.chr")}, {s("soldier.chr")}}),
                 ovn::test::dbCellTable("MINION_MOTION_CMD", {"motion_cmd_file"}, {{s("")}, {s("soldier.bin")}}),
                 ovn::test::dbCellTable("MINION_DAMAGE_COLLISION", {"damage_collision_file"}, {{s("")}, {s("hit.json")}}),
                 ovn::test::dbCellTable("MINION_MOVE_COLLISION", {"move_collision_file"}, {{s("")}, {s("move.json")}}),
                 ovn::test::dbCellTable("MINION_PARAM", columns(93),
                                        {{i(1), i(1), i(0), i(1), i(1)}, {i(7), i(2), i(0), i(5)}, {i(12), i(1), i(0), i(0)},
                                         wide}),
                 ovn::test::dbCellTable("MINION_EQS", columns(17), {std::vector<KeyedCell>(17, f(1.0f)), eqs}),
                 ovn::test::dbCellTable("M_LIMITS", columns(10), {{}, {}, limits, limits})})
      .bytes;
}

}  // namespace vask::fuzz::minion_files_seeds

OVN_FUZZ_SEEDS(minion_files) {
  const std::vector<std::uint8_t> file = vask::fuzz::minion_files_seeds::minionFile();
  std::vector<ovn::fuzz::Seed> seeds = {ovn::fuzz::selected(0x3F, file), ovn::fuzz::selected(0x01, file)};
  std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() * 2 / 3));
  seeds.push_back(ovn::fuzz::selected(0x3F, cut));
  return seeds;
}
