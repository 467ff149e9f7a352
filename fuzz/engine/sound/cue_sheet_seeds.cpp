#include "fuzz/seeds.h"
#include "tests/support/cue_sheet_writer.h"

OVN_FUZZ_SEEDS(cue_sheet) {
  using namespace ovn::test;
  std::vector<std::uint8_t> cut = writeCueSheet({{1, "SE_A", 100, 0, 0, {}}});
  cut.resize(cut.size() - 2);
  return {writeCueSheet({{1, "SE_A", 100, 0, 0, {3, 4}}, {2, "SE_LOOP", 0, 0, 500, {}}}),
          writeLoopingCueSheet("BGM_MAINTHEME_M", false), writeLoopingCueSheet("BGM_STREAM", true), cut,
          writeCueSheet({})};
}
