#include "tests/support/battle_test_layout_writer.h"

#include "tests/support/d2b_writer.h"

namespace ovn::test {

const BattleTestNode kBattleTestNodes[23] = {
    {"n_pc_01", 40.0f, 840.0f, 1.0f},          {"n_pc_02", 40.0f, 700.0f, 0.75f},
    {"n_cc_01", 420.0f, 900.0f, 1.0f},         {"n_cc_02", 420.0f, 780.0f, 0.75f},
    {"n_map_01", 1560.0f, 40.0f, 1.0f},        {"n_s_gauge_01", 760.0f, 20.0f, 1.0f},
    {"n_s_gauge_02", 760.0f, 100.0f, 1.0f},    {"n_s_gauge_s_01", 600.0f, 40.0f, 0.5f},
    {"n_s_gauge_s_02", 1160.0f, 40.0f, 0.5f},  {"n_talk_01", 40.0f, 200.0f, 1.0f},
    {"n_talk_02", 40.0f, 360.0f, 1.0f},        {"n_msg_01", 660.0f, 300.0f, 1.0f},
    {"n_agressor_01", 1500.0f, 420.0f, 1.0f},  {"n_agressor_02", 1500.0f, 520.0f, 1.0f},
    {"n_time_01", 880.0f, 160.0f, 1.0f},       {"n_time_02", 880.0f, 220.0f, 0.75f},
    {"n_ko_01", 1640.0f, 860.0f, 1.0f},        {"n_exp_01", 1640.0f, 940.0f, 1.0f},
    {"n_sector_01", 760.0f, 620.0f, 1.0f},     {"n_lvup_01", 1640.0f, 780.0f, 1.0f},
    {"n_seiatsu_msg_01", 660.0f, 420.0f, 1.0f}, {"n_seiatsu_msg_02", 660.0f, 500.0f, 1.0f},
    {"n_combo_01", 1400.0f, 300.0f, 1.0f},
};

std::vector<std::uint8_t> writeBattleTestLayout() {
  D2bLayout layout;
  std::uint16_t id = 1;
  for (const BattleTestNode& node : kBattleTestNodes) {
    layout.objects.push_back(d2bKeyed(2, id++, node.name, node.x, node.y, node.scale, node.scale, 1.0f));
  }
  return writeD2b(layout);
}

}  // namespace ovn::test
