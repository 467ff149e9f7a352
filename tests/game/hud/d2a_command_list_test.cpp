// The command list: combo rows laid into the tree grid by mode, the grid
// shown on the display rows, the glyphs' inputs, the items' frames and
// slots, and the list window's open and close.
#include "game/hud/d2a_command_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_texture.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/key_help_glyphs.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/command_list_layout_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/input_window.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using test::objectPos;

// A combo row of the hero database's table: the kind at byte 24, the step
// texts from byte 32 (null for "").
struct ComboRowBytes {
  ComboRowBytes(std::uint8_t kind, std::vector<const char*> steps) : texts(std::move(steps)) {
    bytes[kComboRowKindOffset] = kind;
    for (std::size_t s = 0; s < texts.size() && s < 8; ++s) {
      const char* text = texts[s] && *texts[s] ? texts[s] : nullptr;
      std::memcpy(bytes + kComboRowStepsOffset + 8 * s, &text, sizeof(text));
    }
  }
  std::uint8_t bytes[376] = {};
  std::vector<const char*> texts;
};

struct BuiltGrid {
  ComboCell cells[kComboGridCells];
  std::int32_t rowsUsed = 1;
  std::int32_t at(int row, int step) const { return cells[row * kComboGridColumns + step].kind; }
};

BuiltGrid build(const std::vector<const ComboRowBytes*>& rows, std::int32_t mode) {
  BuiltGrid grid;
  std::vector<const std::uint8_t*> records;
  for (const ComboRowBytes* row : rows) records.push_back(row ? row->bytes : nullptr);
  buildComboGrid(grid.cells, records.data(), static_cast<std::int32_t>(records.size()), mode, grid.rowsUsed);
  return grid;
}

TEST(ComboGrid, ABranchingComboMovesItsRestOneRowDown) {
  const ComboRowBytes aaba(0, {"A1", "A2", "B1", "A3"});
  const BuiltGrid grid = build({&aaba}, 0);
  EXPECT_EQ(grid.at(0, 0), 1);
  EXPECT_EQ(grid.at(0, 1), 1);
  EXPECT_EQ(grid.at(0, 2), -1);
  EXPECT_EQ(grid.at(1, 2), 2);
  EXPECT_EQ(grid.at(1, 3), 1);
  EXPECT_EQ(grid.rowsUsed, 2);
  // Display row 1 starts with step 1 of grid row 1: empty, then steps 2
  // and 3.
  D2aObjComboTree tree;
  tree.fillTree(grid.cells, true, kComboGridRows, kComboGridColumns, 0, kComboGridRows);
  EXPECT_FALSE(tree.sprite(8).flags & D2aComboButtonSprite::kVisible);
  EXPECT_TRUE(tree.sprite(9).flags & D2aComboButtonSprite::kVisible);
  EXPECT_TRUE(tree.sprite(10).flags & D2aComboButtonSprite::kVisible);
  EXPECT_FALSE(tree.sprite(11).flags & D2aComboButtonSprite::kVisible);
  EXPECT_TRUE(tree.sprite(0).flags & D2aComboButtonSprite::kVisible);
  EXPECT_FALSE(tree.sprite(2).flags & D2aComboButtonSprite::kVisible);
}

TEST(ComboGrid, RowsOfTheOtherKindOrAnotherFirstButtonPlaceNothing) {
  const ComboRowBytes startsWithB(0, {"B1", "A1"});
  const ComboRowBytes otherKind(1, {"A1", "A2"});
  const ComboRowBytes gaps(0, {"A1", nullptr, "A2", "C1"});
  struct Case {
    const ComboRowBytes* row;
    std::int32_t mode;
    std::vector<std::int32_t> row0;
  } cases[] = {
      {&startsWithB, 0, {-1, -1, -1, -1}},
      {&otherKind, 0, {-1, -1, -1, -1}},
      {&otherKind, 2, {1, 1, -1, -1}},
      {&startsWithB, 1, {2, -1, -1, -1}},  // 'B' leads in mode 1; 'A' branches
      // A null step is passed over; a letter other than A or B keeps the
      // cell's kind (and, not the main button, moves down).
      {&gaps, 0, {1, -1, 1, -1}},
  };
  for (const Case& c : cases) {
    const BuiltGrid grid = build({c.row, nullptr}, c.mode);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(grid.at(0, s), c.row0[s]) << "mode " << c.mode << " step " << s;
  }
  EXPECT_EQ(build({&startsWithB, nullptr}, 1).at(1, 1), 1);
}

TEST(ComboGrid, AComboEndsAtTheLastGridRow) {
  // Seven branches would reach grid row 7 (cell 7 x 8 + 7, past the 32).
  const ComboRowBytes zigzag(0, {"A", "B", "B", "B", "B", "B", "B", "B"});
  const BuiltGrid grid = build({&zigzag}, 0);
  EXPECT_EQ(grid.rowsUsed, 4);
  EXPECT_EQ(grid.at(3, 3), 2);
  EXPECT_EQ(grid.at(3, 4), -1);
  BuiltGrid none;
  buildComboGrid(none.cells, nullptr, 5, 0, none.rowsUsed);
  EXPECT_EQ(none.at(0, 0), -1);
  EXPECT_EQ(none.rowsUsed, 1);  // never lowered
}

class CommandListTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ovn::CPAD::create(0);
    for (const auto& [name, bytes] : ovn::test::writeCommandListLayouts()) addFile(name, bytes);
    addFile("ui_com_keyhelp_win_00_00.dds", ovn::test::makeDds2D(16, 16, 1, 28).bytes());
  }
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::CPAD::destroy();
    D2aLayoutFiles::TearDown();
  }
  static bool ready(D2aObjComboList& list) {
    for (int i = 0; i < 200 && !list.isReady(); ++i) ovn::Loader::getInstance()->update();
    return list.isReady();
  }
};

TEST_F(CommandListTest, KindsShowTheirCommandsInputsAndOthersTheRawInput) {
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  ovn::SimpleVector<ovn::CPADAssignment> bindings;
  pad->getAssignment(12, bindings, 1);
  ASSERT_EQ(bindings.count(), 1u);
  EXPECT_EQ(D2aObjComboTree::inputOfKind(3), bindings[0].value);
  for (std::int32_t kind : {-1, 0, 4, 99}) EXPECT_EQ(D2aObjComboTree::inputOfKind(kind), 2048u) << kind;
  EXPECT_EQ(D2aObjComboTree::commandOfKind(1), 8u);
  EXPECT_EQ(D2aObjComboTree::commandOfKind(2), 9u);
}

TEST_F(CommandListTest, TheListSetsUpItsItemsAndClosingDuringInHidesAtOnce) {
  D2aObjComboList list;
  ASSERT_TRUE(ready(list));
  for (int i = 0; i < D2aObjComboList::kItemCount; ++i) {
    ASSERT_TRUE(list.item(i)->isReady()) << i;
    EXPECT_TRUE(list.item(i)->rowFrame().isState(1)) << i;
  }
  EXPECT_EQ(list.item(1)->isContinuation(), true);
  EXPECT_NE(list.item(0)->tree().task(), nullptr);
  EXPECT_EQ(list.item(0)->tree().sprite(0).texture != nullptr, true);
  EXPECT_EQ(list.item(1)->tree().sprite(0).texture, nullptr);
  list.open();
  EXPECT_TRUE(list.isDisplayed());
  EXPECT_TRUE(list.window().isState(D2aObjSimpleInLoopOut2::kIn));
  list.close();
  EXPECT_FALSE(list.isDisplayed());
  // From the loop it slides out first.
  list.open();
  for (int i = 0; i < 15; ++i) list.update(1.0f / 30.0f);
  ASSERT_TRUE(list.window().isState(D2aObjSimpleInLoopOut2::kLoop));
  list.close();
  EXPECT_TRUE(list.isDisplayed());
  EXPECT_TRUE(list.window().isState(D2aObjSimpleInLoopOut2::kOut));
}

TEST_F(CommandListTest, ItemsTakeTheSlotsTheirRowsNeedAndTheirSpritesFollowTheTree) {
  D2aObjComboList list;
  ASSERT_TRUE(ready(list));
  list.setHero(1);  // no hero database: empty trees
  for (int i = 0; i < D2aObjComboList::kItemCount; ++i) EXPECT_EQ(list.item(i)->grid()[0].kind, -1) << i;
  list.open();
  for (int i = 0; i < 12; ++i) list.update(1.0f / 30.0f);
  list.draw();
  // The continuation items built from the empty grid reserve nothing: the
  // others take one slot each, at "n_pos_01", "_02", "_03" and "_04".
  EXPECT_FLOAT_EQ(objectPos(list.item(3)->task(), "_root_", 1), 220.0f + 100.0f * 2.0f);
  // Sprite (1, 2) stands at the root, the tree anchor (20, 30) and the
  // nodes "n_02" (0, 100: a branch row on the next slot) and "n_b_2_3"
  // (120, 0).
  const D2aComboButtonSprite& sprite = list.item(0)->tree().sprite(10);
  EXPECT_FLOAT_EQ(sprite.position[0], 1000.0f + 20.0f + 120.0f);
  EXPECT_FLOAT_EQ(sprite.position[1], 220.0f + 30.0f + 100.0f);
  EXPECT_GT(sprite.alpha, 0.0f);  // "n_pos_01" fades in
}

TEST_F(CommandListTest, TheContinuationOfAThreeRowTreeShowsFrameTwoAndTakesTwoSlots) {
  D2aObjComboList list;
  ASSERT_TRUE(ready(list));
  const ComboRowBytes threeRows(0, {"A", "B", "B"});
  const std::uint8_t* rows[] = {threeRows.bytes};
  list.item(0)->buildTreeFromRows(rows, 1);
  list.item(1)->buildTreeFromRows(rows, 1);
  EXPECT_EQ(list.item(0)->rowsUsed(), 1);
  EXPECT_EQ(list.item(1)->rowsUsed(), 2);
  EXPECT_TRUE(list.item(1)->rowFrame().isState(2));
  EXPECT_TRUE(list.item(0)->tree().sprite(0).flags & D2aComboButtonSprite::kVisible);
  list.draw();
  EXPECT_FLOAT_EQ(objectPos(list.item(2)->task(), "_root_", 1), 220.0f + 100.0f * 3.0f);  // after slots 0, 1 and 2
}

TEST_F(CommandListTest, EveryItemKeepsItsOwnSlotWhateverItsTreeBranches) {
  D2aObjComboList list;
  ASSERT_TRUE(ready(list));
  // Ground combos started by A and by B, each branching once; one air
  // strike of each: the attack's branch has its continuation under it,
  // the strong attack's has none, and the air attack's continuation
  // reserves nothing.
  const ComboRowBytes attack(0, {"A", "A", "B"});
  const ComboRowBytes strong(0, {"B", "B", "A"});
  const ComboRowBytes airA(1, {"A"});
  const ComboRowBytes airB(1, {"B"});
  const std::uint8_t* rows[] = {attack.bytes, strong.bytes, airA.bytes, airB.bytes};
  for (int i = 0; i < D2aObjComboList::kItemCount; ++i) list.item(i)->buildTreeFromRows(rows, 4);
  list.open();
  list.draw();
  struct Case {
    int item;
    int slots;
    int slot;
  };
  // Attack, its combo row, the strong attack over two slots, the air
  // attack, its empty continuation (not drawn) and the air strong attack.
  const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 2, 2}, {3, 1, 4}, {4, 0, 5}, {5, 1, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(list.slotsOf(c.item), c.slots) << c.item;
    EXPECT_FLOAT_EQ(objectPos(list.item(c.item)->task(), "_root_", 1), 220.0f + 100.0f * c.slot) << c.item;
  }
  // The strong attack's branch (display row 1, column 1) stands on the slot
  // under its own, above the air attack's.
  EXPECT_TRUE(list.item(2)->tree().sprite(9).flags & D2aComboButtonSprite::kVisible);
  EXPECT_FLOAT_EQ(list.item(2)->tree().sprite(9).position[1], 220.0f + 100.0f * 3.0f + 30.0f);
  // No continuation names that branch: the strong attack titles it with
  // the continuation's title; the attack, whose continuation does, and
  // the unbranched air attack title nothing there.
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file =
      ovn::test::writeTextDatabase({{.key = "SYS_MENU_3-6-1_preview_mes_02", .text = u"Combo"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  list.titleBranches();
  EXPECT_EQ(test::messageText(list.item(2)->task(), "m_title_branch_anim"), u"Combo");
  for (int item : {0, 3, 5}) EXPECT_EQ(test::messageText(list.item(item)->task(), "m_title_branch_anim"), u"") << item;
}

TEST_F(CommandListTest, WithTheKeyboardInUseTheGlyphsAreTheAssignedKeys) {
  ovn::test::InputWindow window;
  ovn::WindowSettings::padUpdate()();
  ASSERT_TRUE(ovn::CPAD::getInstance()->isKeyboardActive());
  D2aObjComboList list;
  ASSERT_TRUE(ready(list));
  const ComboRowBytes strikes(0, {"A", "B"});
  const std::uint8_t* rows[] = {strikes.bytes};
  list.item(0)->buildTreeFromRows(rows, 1);
  // A pad mask has no key of its own: the attack's and the strong attack's
  // glyphs are the keys the keyboard assignment binds them to.
  for (const auto& [sprite, command] : {std::pair{0, 8u}, std::pair{8, 9u}}) {
    const D2aComboButtonSprite& glyph = list.item(0)->tree().sprite(sprite);
    const ovn::ButtonIconRect key = getKeyGlyphRect(command, 1);
    const ovn::ButtonIconRect none = noGlyphRect();
    EXPECT_FALSE(key.left == none.left && key.top == none.top) << command;
    EXPECT_FLOAT_EQ(glyph.uv[0], key.left) << command;
    EXPECT_FLOAT_EQ(glyph.uv[1], key.top) << command;
    EXPECT_FLOAT_EQ(glyph.uv[2], key.right) << command;
    EXPECT_FLOAT_EQ(glyph.uv[3], key.bottom) << command;
  }
}

class CommandListTagTest : public CommandListTest {
protected:
  void SetUp() override {
    CommandListTest::SetUp();
    addFile("hud_new_icon.dds", ovn::test::makeDds2D(8, 8, 1, 28).bytes());
  }
  D2aCommandListTag* readyTag() {
    auto* tag = new ("D2aCommandListTag") D2aCommandListTag(root_);
    for (int i = 0; i < 200 && !tag->query(); ++i) ovn::Loader::getInstance()->update();
    return tag->query() ? tag : nullptr;
  }
};

TEST_F(CommandListTagTest, ItBindsOnceLoadedAndRunsOnlyWhileEnabled) {
  D2aCommandListTag* tag = readyTag();
  ASSERT_NE(tag, nullptr);
  EXPECT_FLOAT_EQ(objectPos(tag->layout(), "_root_", 4), -1.0f);
  ASSERT_NE(tag->tree().task(), nullptr);
  EXPECT_NE(tag->tree().sprite(0).texture, nullptr);
  tag->update(1.0f / 30.0f);
  EXPECT_FLOAT_EQ(objectPos(tag->layout(), "_root_", 2), 1.0f);  // not enabled: untouched
  tag->setEnabled(1);
  tag->update(1.0f / 30.0f);
  EXPECT_FLOAT_EQ(objectPos(tag->layout(), "_root_", 2), 2.0f);
  EXPECT_FLOAT_EQ(objectPos(tag->layout(), "_root_", 3), 1.9852941f);
  tag->draw(0.0f);
}

TEST_F(CommandListTagTest, ModesShowTheMessageOrTheTreeAndTheTreeFollowsItsGrid) {
  D2aCommandListTag* tag = readyTag();
  ASSERT_NE(tag, nullptr);
  const ComboRowBytes aab(0, {"A", "A", "B"});
  const BuiltGrid grid = build({&aab}, 0);
  tag->setGrid(grid.cells, false, kComboGridRows, kComboGridColumns, 0, kComboGridRows);
  EXPECT_TRUE(tag->tree().sprite(1).flags & D2aComboButtonSprite::kVisible);
  tag->setMode(1);
  EXPECT_TRUE(tag->tree().isDisplayed());
  tag->setTreePosition(10.0f, 20.0f, 5.0f);
  // Sprite (1, 2): the node offsets "n_02" (0, 100) and "n_b_2_3" (120, 0).
  EXPECT_FLOAT_EQ(tag->tree().sprite(10).position[0], 10.0f + 5.0f + 120.0f);
  EXPECT_FLOAT_EQ(tag->tree().sprite(10).position[1], 20.0f + 100.0f);
  tag->setMode(0);
  EXPECT_FALSE(tag->tree().isDisplayed());
  EXPECT_FALSE(tag->tree().sprite(1).flags & D2aComboButtonSprite::kVisible);
}

TEST_F(CommandListTagTest, RowMarksMaskTheConnectorsUpToTheFirstAndFromTheLast) {
  D2aCommandListTag* tag = readyTag();
  ASSERT_NE(tag, nullptr);
  ovn::D2aTask* tree = tag->tree().task();
  const auto v1 = [tree](int row, int column) {
    char name[16];
    std::snprintf(name, sizeof(name), "t_d_%d_%d", row, column);
    const auto* texture = static_cast<const ovn::D2aTexture*>(tree->data().findObjectByHash(ovn::crc32String(name)));
    return texture->varUvMask_.channels[3].evaluate(0.0f);
  };
  struct Case {
    std::int32_t first, last;
    float rows[3];  // rows 1 to 3
  } cases[] = {
      {-1, -1, {0.5f, 0.5f, 0.5f}},
      {1, -1, {-1.0f, 0.5f, 0.5f}},  // rows 0 and 1 up to the first
      {-1, 2, {0.5f, 0.5f, 1.0f}},   // from row 2 on: rows 3 and 4
      {0, 1, {0.5f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    tag->setRowMarks(c.first, c.last);
    for (int row = 1; row <= 3; ++row) {
      EXPECT_FLOAT_EQ(v1(row, 1), c.rows[row - 1]) << c.first << "," << c.last << " row " << row;
      EXPECT_FLOAT_EQ(v1(row, 8), c.rows[row - 1]) << c.first << "," << c.last << " row " << row;
    }
  }
}

}  // namespace
}  // namespace vask
