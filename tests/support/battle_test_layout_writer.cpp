/*
 * Turns a fixed table of screen places into a binary layout in which each place is a visible,
 * labelled box. Every table row yields three objects: a group at the row's position and scale, and
 * a tinted texture and a text as its children. The children are tied to their group by id alone,
 * so ids are drawn before the objects are built.
 */
#include "tests/support/battle_test_layout_writer.h"

#include <string>

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {

// Columns are name, x, y, scale, box width, box height and label. Names need their two-character
// prefix, which the writer strips to name the children.
const BattleTestNode kBattleTestNodes[23] = {
    {"n_pc_01", 40.0f, 840.0f, 1.0f, 340.0f, 200.0f, u"Player HUD01"},
    {"n_pc_02", 40.0f, 700.0f, 0.75f, 340.0f, 200.0f, u"Player HUD02"},
    {"n_cc_01", 420.0f, 900.0f, 1.0f, 300.0f, 140.0f, u"CharmSkill01"},
    {"n_cc_02", 420.0f, 780.0f, 0.75f, 300.0f, 140.0f, u"CharmSkill02"},
    {"n_map_01", 1560.0f, 40.0f, 1.0f, 320.0f, 320.0f, u"Map"},
    {"n_s_gauge_01", 760.0f, 20.0f, 1.0f, 400.0f, 60.0f, u"Regime Gauge(big)01"},
    {"n_s_gauge_02", 760.0f, 100.0f, 1.0f, 400.0f, 60.0f, u"Regime Gauge(big)02"},
    {"n_s_gauge_s_01", 600.0f, 40.0f, 0.5f, 300.0f, 60.0f, u"Regime Gauge(small)01"},
    {"n_s_gauge_s_02", 1160.0f, 40.0f, 0.5f, 300.0f, 60.0f, u"Regime Gauge(small)02"},
    {"n_talk_01", 40.0f, 200.0f, 1.0f, 480.0f, 130.0f, u"Talk01"},
    {"n_talk_02", 40.0f, 360.0f, 1.0f, 480.0f, 130.0f, u"Talk02"},
    {"n_msg_01", 660.0f, 300.0f, 1.0f, 600.0f, 90.0f, u"Message"},
    {"n_agressor_01", 1500.0f, 420.0f, 1.0f, 380.0f, 80.0f, u"Agressor01"},
    {"n_agressor_02", 1500.0f, 520.0f, 1.0f, 380.0f, 80.0f, u"Agressor02"},
    {"n_time_01", 880.0f, 160.0f, 1.0f, 160.0f, 50.0f, u"Time01"},
    {"n_time_02", 880.0f, 220.0f, 0.75f, 160.0f, 50.0f, u"Time02"},
    {"n_ko_01", 1640.0f, 860.0f, 1.0f, 240.0f, 60.0f, u"Ko"},
    {"n_exp_01", 1640.0f, 940.0f, 1.0f, 240.0f, 60.0f, u"Exp+Lv"},
    {"n_sector_01", 760.0f, 620.0f, 1.0f, 400.0f, 70.0f, u"Leave the Sector"},
    {"n_lvup_01", 1640.0f, 780.0f, 1.0f, 240.0f, 60.0f, u"LvUp"},
    {"n_seiatsu_msg_01", 660.0f, 420.0f, 1.0f, 600.0f, 60.0f, u"Seiatsu Msg01"},
    {"n_seiatsu_msg_02", 660.0f, 500.0f, 1.0f, 600.0f, 60.0f, u"Seiatsu Msg02"},
    {"n_combo_01", 1400.0f, 300.0f, 1.0f, 200.0f, 90.0f, u"Combo"},
};

namespace {

// Shared by group, box and label, so that all three cover the same span.
constexpr float kLength = 1.0f;
constexpr float kLabelSize = 28.0f;
// The box: a translucent blue that leaves the game readable beneath it.
constexpr float kBoxColor[4] = {110.0f, 40.0f, 90.0f, 200.0f};  // a, r, g, b

}  // namespace

std::vector<std::uint8_t> writeBattleTestLayout() {
  D2bLayout layout;
  std::uint16_t id = 1;
  for (const BattleTestNode& node : kBattleTestNodes) {
    // Three ids per row, counted from 1: the first row takes 1, 2 and 3, the last 67, 68 and 69.
    const std::uint16_t nodeId = id++;
    const std::uint16_t boxId = id++;
    const std::uint16_t labelId = id++;
    D2bObject group = d2bKeyed(5, nodeId, node.name, node.x, node.y, node.scale, node.scale, kLength);
    group.refType = 0;
    group.children = {boxId, labelId};
    layout.objects.push_back(group);
    // "n_pc_01" gives "pc_01", hence "t_box_pc_01" and "m_label_pc_01"; distinct table names keep
    // the child names distinct.
    const std::string base = std::string(node.name).substr(2);
    D2bObject box = d2bTexture(boxId, "t_box_" + base, "sys_white", 0.0f, 0.0f, node.width, node.height);
    // Channels follow the order of kBoxColor, alpha first, so color[0] takes 110.
    for (int c = 0; c < 4; ++c) box.color[c] = d2bValue(kBoxColor[c]);
    box.dispEnd = kLength;
    layout.objects.push_back(box);
    // The text size goes in where the group passes its scale, 28 on both axes.
    D2bObject label = d2bKeyed(1, labelId, "m_label_" + base, 10.0f, 8.0f, kLabelSize, kLabelSize, kLength);
    label.text = {{0, node.label, 0}};
    layout.objects.push_back(label);
  }
  return writeD2b(layout);
}

}  // namespace ovn::test
