// The controller screens' model over the default work tables: pad and
// keyboard rows read from a table, the popups' candidates, a new button or
// key trading places with its holder, the menus taking decide and cancel
// at once through the pad layer, the reset by pad layout, the record's
// load and store, and the pad diagram's rows, popups and cursor positions.
#include "game/menu/option/key_assign_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/app/cpad.h"

namespace vask::test {
namespace {

using T = KeyAssignTables;

// Pad buttons of the assignment table.
constexpr std::int32_t kSquare = 1, kTriangle = 2, kCross = 3, kCircle = 4, kL = 5, kL2 = 6, kR = 7, kR2 = 8;
constexpr std::int32_t kLStick = 11, kRStick = 12;
// Scan codes.
constexpr std::int32_t kQ = 0x10, kT = 0x14, kSpace = 0x39;

std::uint32_t padIndex(const KeyAssignModel& m, std::int32_t id) {
  for (std::uint32_t i = 0; i < m.padRows().count(); ++i) {
    if (m.padRows()[i].id == id) return i;
  }
  return 99;
}

std::uint32_t keyIndex(const KeyAssignModel& m, std::int32_t id, std::int32_t direction) {
  for (std::uint32_t i = 0; i < m.keyRows().count(); ++i) {
    if (m.keyRows()[i].id == id && m.keyRows()[i].direction == direction) return i;
  }
  return 99;
}

std::int32_t padValue(const KeyAssignModel& m, std::int32_t id) { return m.padRows()[padIndex(m, id)].value; }
std::int32_t keyValue(const KeyAssignModel& m, std::int32_t id, std::int32_t d = -1) {
  return m.keyRows()[keyIndex(m, id, d)].value;
}

template <typename V>
std::vector<std::int32_t> list(const ovn::SimpleVector<V>& v) {
  return std::vector<std::int32_t>(v.begin(), v.end());
}

ovn::CPADWork defaults(std::int32_t layout = 0) {
  ovn::CPADWork table;
  ovn::resetPadAssignment(table, layout);
  return table;
}

class KeyAssignModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::CPAD::create(0);
    ASSERT_NE(ovn::CPAD::getInstance(), nullptr);
    model_.loadFromWork(defaults());
  }
  void TearDown() override { ovn::CPAD::destroy(); }
  const ovn::CPADWork& live() const { return ovn::CPAD::getInstance()->getWork(); }

  KeyAssignModel model_;
};

TEST_F(KeyAssignModelTest, RowsReadTheDefaultTable) {
  ASSERT_EQ(model_.padRows().count(), KeyAssignModel::kPadRowCount);
  ASSERT_EQ(model_.keyRows().count(), KeyAssignModel::kKeyRowCount);
  const std::pair<std::int32_t, std::int32_t> pad[] = {{1, kSquare}, {2, kTriangle}, {3, kCross}, {4, kCircle},
                                                       {5, kR},      {6, kR2},       {7, kL},     {8, kL2},
                                                       {9, 10},      {10, 9},        {11, kLStick}, {12, kRStick},
                                                       {14, 14},     {16, kCircle},  {17, kCross}};
  for (const auto& [id, button] : pad) EXPECT_EQ(padValue(model_, id), button) << "row " << id;
  EXPECT_EQ(model_.faceRoleA(), 0x400000u);  // triangle
  EXPECT_EQ(model_.faceRoleB(), 0x800000u);  // square
  EXPECT_EQ(keyValue(model_, 1), 0xFF0);     // mouse button 0
  EXPECT_EQ(keyValue(model_, 3), 0xF00 + kSpace);
  EXPECT_EQ(keyValue(model_, 5, 0), 0xF00 + kQ);
  EXPECT_EQ(keyValue(model_, 8), 0xF00 + kT);
  EXPECT_EQ(keyValue(model_, 11, 0), 0xF11);  // W
  EXPECT_EQ(keyValue(model_, 12, 2), 0xF4C);  // numpad 5
  EXPECT_EQ(keyValue(model_, 15, 1), 0xF03);  // 2 on the right
}

TEST_F(KeyAssignModelTest, PadChoicesByKind) {
  ovn::SimpleVector<std::int32_t> out;
  struct Case {
    std::int32_t id;
    std::vector<std::int32_t> choices;
  };
  const Case cases[] = {
      {1, {kSquare, kTriangle, kCross, kCircle, kL, kL2, kR2}},  // not the skill menu's R
      {5, {kL, kL2, kR, kR2}},
      {16, {kSquare, kTriangle, kCross, kCircle}},
      {11, {kLStick, kRStick}},
      {10, {9, 10}},
      {14, {13, 14}},
  };
  for (const Case& c : cases) {
    model_.collectPadChoices(c.id, padValue(model_, c.id), out);
    EXPECT_EQ(list(out), c.choices) << "row " << c.id;
  }
}

TEST_F(KeyAssignModelTest, PadChoiceTradesWithinItsGroup) {
  // Light attack to cross while jump holds it: jump takes square.
  EXPECT_FALSE(model_.applyPadChoice(padIndex(model_, 1), kCross));
  EXPECT_EQ(padValue(model_, 1), kCross);
  EXPECT_EQ(padValue(model_, 3), kSquare);
  EXPECT_EQ(padValue(model_, 17), kCross) << "the menu rows are another group";

  // The right stick for movement gives the camera the left.
  model_.applyPadChoice(padIndex(model_, 11), kRStick);
  EXPECT_EQ(padValue(model_, 12), kLStick);
  ControllerOptionRecord record;
  record.table = defaults();
  model_.storeOptions(record, ControllerItems());
  EXPECT_EQ(record.table.moveStick, 1u);
  EXPECT_EQ(record.table.cameraStick, 0u);
  EXPECT_EQ(record.table.padMasks[8], 0x200u) << "light attack on cross";
  EXPECT_EQ(record.table.padMasks[10], 0x400u) << "jump on square";
  EXPECT_TRUE(ovn::CPAD::isValidWork(&record.table, sizeof record.table));
}

TEST_F(KeyAssignModelTest, MenuDecideAndCancelReachTheMenusAtOnce) {
  ASSERT_FALSE(ovn::CPAD::getInstance()->isConfirmSwapped());
  // Decide to cross while cancel holds it: cancel takes circle.
  EXPECT_TRUE(model_.applyPadChoice(padIndex(model_, 16), kCross));
  EXPECT_EQ(padValue(model_, 16), kCross);
  EXPECT_EQ(padValue(model_, 17), kCircle);
  EXPECT_EQ(live().menuMasks[3], 0x200u);
  EXPECT_EQ(live().menuMasks[4], 0x200000u);
  EXPECT_EQ(live().menuMasks[2], 0x800u);
  EXPECT_EQ(live().menuMasks[6], 0x100000u);
  EXPECT_TRUE(ovn::CPAD::getInstance()->isConfirmSwapped()) << "decide on the jump button";

  // Decide to triangle: the role on triangle takes decide's old bit.
  model_.applyPadChoice(padIndex(model_, 16), kTriangle);
  EXPECT_EQ(model_.faceRoleA(), 0x200000u);
  EXPECT_EQ(model_.faceRoleB(), 0x800000u);
}

TEST_F(KeyAssignModelTest, BlockedKeysAndCapturedKeys) {
  ovn::SimpleVector<std::uint32_t> blocked;
  // Jump's key is no skill key: nothing blocked; Q is taken while the
  // skill-up direction keeps it (another group).
  model_.collectBlockedKeys(keyIndex(model_, 3, -1), blocked);
  EXPECT_EQ(blocked.count(), 0u);
  model_.applyCapturedKey(keyIndex(model_, 3, -1), kQ);
  EXPECT_EQ(keyValue(model_, 3), 0xF00 + kQ);
  EXPECT_EQ(keyValue(model_, 5, 0), 0xF00 + kQ);
  EXPECT_EQ(live().keys[1], 0xF00 + kQ) << "the keys reach the pad layer at once";

  // The skill menu blocks the four skill-direction keys; a skill direction
  // the keys of rows 5, 8, 9 and 10.
  model_.collectBlockedKeys(keyIndex(model_, 5, -1), blocked);
  EXPECT_EQ(list(blocked), (std::vector<std::int32_t>{0xF10, 0xF12, 0xF13, 0xF21}));
  model_.collectBlockedKeys(keyIndex(model_, 5, 2), blocked);
  EXPECT_EQ(list(blocked), (std::vector<std::int32_t>{0xF1D, 0xF14, 0xF2F, 0xF0F}));
  // Jump now shares Q with a skill direction: T (special attack) is blocked.
  model_.collectBlockedKeys(keyIndex(model_, 3, -1), blocked);
  EXPECT_NE(std::find(blocked.begin(), blocked.end(), 0xF00u + kT), blocked.end());

  // Light attack to the skill menu's key: they swap.
  const std::int32_t skillKey = keyValue(model_, 5);
  model_.applyCapturedKey(keyIndex(model_, 1, -1), skillKey & 0xFF);
  EXPECT_EQ(keyValue(model_, 1), skillKey);
  EXPECT_EQ(keyValue(model_, 5), 0xFF0);
  model_.applyCapturedKey(keyIndex(model_, 1, -1), 0);  // nothing captured
  EXPECT_EQ(keyValue(model_, 1), skillKey);
}

TEST_F(KeyAssignModelTest, ResetByPadLayout) {
  model_.applyPadChoice(padIndex(model_, 1), kCross);
  model_.items().vibration = 0;
  model_.items().item21 = 2.0f;
  struct Case {
    std::int32_t layout;
    std::int32_t decide;
    std::int32_t cancel;
  };
  for (const Case& c : {Case{1, kCross, kCircle}, Case{0, kCircle, kCross}}) {
    model_.resetToDefaults(c.layout);
    EXPECT_EQ(padValue(model_, 16), c.decide) << "layout " << c.layout;
    EXPECT_EQ(padValue(model_, 17), c.cancel);
    EXPECT_EQ(padValue(model_, 1), kSquare);
    EXPECT_EQ(model_.items().vibration, 1);
    EXPECT_EQ(model_.items().item21, 5.0f);
    EXPECT_EQ(std::memcmp(&live(), &model_.inputWork(), sizeof(ovn::CPADWork)), 0);
    EXPECT_EQ(live().menuMasks[3], c.decide == kCross ? 0x200u : 0x800u);
  }
}

TEST_F(KeyAssignModelTest, RecordLoadAndStore) {
  ControllerOptionRecord record;
  record.table = defaults();
  record.item21 = 0.5f;
  record.vibration = 0;
  record.item20 = 0;
  record.item22 = 0;
  model_.loadOptions(record);
  EXPECT_EQ(model_.items().item21, 5.0f);
  EXPECT_EQ(model_.items().vibration, 0);
  EXPECT_EQ(model_.items().item22, 0) << "background input as loaded, not the default";

  ControllerOptionRecord out;
  out.table = defaults();
  ControllerItems items;
  items.item21 = 5.0f;
  items.item22 = 0;
  model_.storeOptions(out, items);
  EXPECT_EQ(out.item21, 5.0f);
  EXPECT_EQ(out.item21Copy, 5.0f);
  EXPECT_EQ(out.item22, 0);
  EXPECT_EQ(out.vibration, 1);
  // The default rows write the default table back, but decide and cancel
  // as face bits.
  ovn::CPADWork expected = defaults();
  EXPECT_EQ(std::memcmp(out.table.padMasks, expected.padMasks, sizeof expected.padMasks), 0);
  EXPECT_EQ(std::memcmp(out.table.keys, expected.keys, sizeof expected.keys), 0);
  EXPECT_EQ(std::memcmp(out.table.menuMasks, expected.menuMasks, sizeof expected.menuMasks), 0);
}

TEST_F(KeyAssignModelTest, EmptyKeySlotStaysEmpty) {
  ovn::CPADWork table = defaults();
  table.keys[0] = 0;  // light attack without a key
  model_.loadFromWork(table);
  EXPECT_EQ(keyValue(model_, 1), 0);
  model_.applyToInput(false, true);
  EXPECT_EQ(model_.inputWork().keys[0], 0u);
  EXPECT_EQ(live().keys[0], 0u) << "the pad layer took the table";
}

// ---- the pad diagram

TEST_F(KeyAssignModelTest, DiagramRowsReadAndStoreTheDefaultTable) {
  model_.loadDiagramFromWork(defaults());
  const std::int32_t expected[] = {8, 7, 15, 10, 11, 13, 6, 5, 9, 2, 4, 1, 3, 12, 14};
  for (std::uint32_t i = 0; i < 15; ++i) EXPECT_EQ(model_.diagramRows()[i].action, expected[i]) << "row " << i;

  ControllerOptionRecord record;
  record.table = defaults();
  std::memset(record.table.padMasks + 20, 0xAB, 4 * 4);  // the direction pad's words
  const ControllerOptionRecord before = record;
  model_.storeDiagram(record, true);
  EXPECT_EQ(std::memcmp(&record.table, &before.table, sizeof record.table), 0);
  EXPECT_EQ(record.vibration, 1);
}

TEST_F(KeyAssignModelTest, DiagramPopupsAndChoices) {
  model_.loadDiagramFromWork(defaults());
  ovn::SimpleVector<std::int32_t> out;
  model_.collectActionChoices(0, out);  // L2
  EXPECT_EQ(list(out), (std::vector<std::int32_t>{8, 7, 6, 5, 2, 4, 1, 3}));
  model_.collectActionChoices(9, out);  // triangle
  EXPECT_EQ(list(out), (std::vector<std::int32_t>{8, 7, 6, 2, 4, 1, 3}));
  model_.collectActionChoices(7, out);  // R, the skill menu
  EXPECT_EQ(list(out), (std::vector<std::int32_t>{8, 7, 6, 5}));
  model_.collectActionChoices(4, out);  // left stick
  EXPECT_EQ(list(out), (std::vector<std::int32_t>{11, 12}));

  model_.applyActionChoice(0, 3);  // L2 takes jump
  EXPECT_EQ(model_.diagramRows()[0].action, 3);
  EXPECT_EQ(model_.diagramRows()[12].action, 8) << "cross takes special attack";
  model_.applyActionChoice(4, 12);  // left stick takes the camera
  ControllerOptionRecord record;
  record.table = defaults();
  model_.storeDiagram(record, false);
  EXPECT_EQ(record.table.moveStick, 1u);
  EXPECT_EQ(record.table.cameraStick, 0u);
  EXPECT_EQ(record.table.padMasks[10], 0x1000u) << "jump on L2";
  EXPECT_EQ(record.vibration, 0);

  // A mask no action uses keeps the row's action (0 after construction).
  KeyAssignModel fresh;
  ovn::CPADWork table = defaults();
  table.padMasks[19] = 0;  // special attack on nothing
  fresh.loadDiagramFromWork(table);
  EXPECT_EQ(fresh.diagramRows()[0].action, 0);
}

TEST_F(KeyAssignModelTest, DiagramPositionsSkipTheDirectionPad) {
  model_.loadDiagramFromWork(defaults());
  EXPECT_EQ(model_.labelCount(0), 5);
  EXPECT_EQ(model_.labelCount(1), 8);
  EXPECT_EQ(model_.positionRow(0, 5), 5);
  EXPECT_EQ(model_.positionRow(1, 8), 14);
  EXPECT_EQ(model_.positionRow(1, 9), -1);
  EXPECT_TRUE(model_.isPositionLocked(0, 2));
  EXPECT_EQ(model_.stepPosition(0, 1, true), 3);
  EXPECT_EQ(model_.stepPosition(0, 3, false), 1);
  EXPECT_EQ(model_.stepPosition(0, 0, false), 5);
  EXPECT_EQ(model_.stepPosition(1, 8, true), 0);
  EXPECT_EQ(model_.stepPosition(1, 10, false), 7) << "off the side: from its end";
  EXPECT_EQ(model_.switchSidePosition(0, 8), 5);
  EXPECT_EQ(model_.switchSidePosition(0, 2), 3);
  EXPECT_EQ(model_.switchSidePosition(1, 5), 5);
}

}  // namespace
}  // namespace vask::test
