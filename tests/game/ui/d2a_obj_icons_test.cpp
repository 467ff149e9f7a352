// The item icons over the list layouts' icon files: the icon state tables
// of the list, install-skill and talisman icons, their atlas cells and
// caches, the skill's group colour and the plus text.
#include "game/ui/d2a_obj_icons.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_active_skill_list_icon.h"
#include "game/ui/dialog_services.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;
using test::playingState;
using test::messageText;
using test::objectColour;
using test::objectVisible;
using test::textureCell;

// Skill id = group * 10 + type; ids 90 and above have group 5 (no cell).
std::int32_t iconSkillType(std::int32_t id) { return id % 10; }
std::int32_t iconSkillGroup(std::int32_t id) { return id >= 90 ? 5 : id / 10; }

class IconTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    services_.installSkillType = &iconSkillType;
    services_.installSkillGroup = &iconSkillGroup;
    setDialogServices(&services_);
  }
  void TearDown() override {
    setDialogServices(nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  static void setCell(D2aTask* task, const char* object, float u) {
    const float uv[4] = {u, 0.0f, u + 0.25f, 0.25f};
    task->setTextureUvByHash(ovn::crc32String(object), uv, 0);
  }
  DialogServices services_;
};

TEST_F(IconTest, ListIconStatesByKind) {
  D2aTask* task = loadFile("com_g_icon_list_00.d2b");
  ASSERT_EQ(task->childCount(), 3u);
  struct Case {
    std::int32_t kind;
    std::int32_t window, list, equip, mark;  // -1: not playing
  };
  // From a fresh icon each time; kinds 2 and 3 touch the list part only.
  const Case cases[] = {{0, 0, 3, 0, 1},   {1, 1, 2, 0, 1},   {2, -1, 3, -1, -1}, {3, -1, 3, -1, -1},
                        {4, 1, 0, 0, 1},   {5, 1, 1, 0, 1},   {6, 1, 4, 0, 1},    {7, 1, 5, 0, 1},
                        {8, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    D2aObjListIcon icon(task);
    icon.setIconState(c.kind);
    EXPECT_EQ(playingState(icon.window()), c.window);
    EXPECT_EQ(playingState(icon.listPart()), c.list);
    EXPECT_EQ(playingState(icon.equipMark()), c.equip);
    EXPECT_EQ(playingState(icon.newMark()), c.mark);
  }
  // Back from disabled, the marks play their way back; a list part already
  // in "loop_active" is not sent through "to_active" again.
  D2aObjListIcon icon(task);
  icon.setIconState(7);
  EXPECT_TRUE(icon.isDisabled());
  icon.setIconState(1);
  EXPECT_EQ(playingState(icon.equipMark()), D2aObjActiveDisable::kDisableToActive);
  EXPECT_EQ(playingState(icon.newMark()), 4);
  EXPECT_FALSE(icon.isDisabled());
  icon.setIconState(2);
  icon.setIconState(1);
  EXPECT_EQ(playingState(icon.listPart()), 3);
  EXPECT_EQ(playingState(icon.equipMark()), D2aObjActiveDisable::kLoopActive);

  // The kind's cell; other kinds (and the kind shown) change nothing.
  D2aTask* part = task->findChild("com_p_icon_list_00", 0);
  icon.setKind(6);
  EXPECT_EQ(textureCell(part, "t_icon_00"), 5);
  setCell(part, "t_icon_00", 0.75f);
  for (const std::int32_t kind : {6, 0, 10, -1}) icon.setKind(kind);
  EXPECT_EQ(textureCell(part, "t_icon_00"), 3);
  EXPECT_EQ(icon.kind(), 6);
  icon.setKind(9);
  EXPECT_EQ(textureCell(part, "t_icon_00"), 8);
}

TEST_F(IconTest, SkillIconStatesCellsAndPlusText) {
  D2aTask* task = loadFile("com_g_icon_iskill_00.d2b");
  ASSERT_EQ(task->childCount(), 3u);
  D2aTask* slotTask = task->findChild("com_p_icon_iskill_00", 0);
  EXPECT_TRUE(objectVisible(task, "m_plus_00_anim"));
  D2aObjSkillIcon(task).update(0.0f);
  EXPECT_FALSE(objectVisible(task, "m_plus_00_anim"));  // hidden by the icon
  struct Case {
    std::int32_t kind;
    std::int32_t frame, slot, mark, equip;
  };
  const Case cases[] = {{0, 1, 5, 1, 0}, {1, 1, 3, 1, 0}, {2, 1, 5, 1, 0},   {3, 2, 4, 2, -1},
                        {4, 3, 6, 1, 0}, {5, 4, 7, 1, 0}, {6, -1, -1, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    D2aObjSkillIcon icon(task);
    icon.setIconState(c.kind);
    EXPECT_EQ(playingState(icon.frame()), c.frame);
    EXPECT_EQ(playingState(icon.slot()), c.slot);
    EXPECT_EQ(playingState(icon.newMark()), c.mark);
    EXPECT_EQ(playingState(icon.equipMark()), c.equip);
  }
  // Going disabled leaves a part that is already disabled as it is.
  D2aObjSkillIcon icon(task);
  icon.setIconState(4);
  const float frameAt = icon.frame().getFrame();
  icon.setIconState(3);
  EXPECT_EQ(playingState(icon.frame()), 3);
  EXPECT_EQ(icon.frame().getFrame(), frameAt);
  EXPECT_EQ(playingState(icon.slot()), 6);
  icon.setSlotState(6);  // forced: restarts
  EXPECT_EQ(icon.slot().getFrame(), slotTask->getLabelStart("loop_disable"));
  icon.setFrameState(1);
  EXPECT_EQ(playingState(icon.frame()), 1);

  // The skill's cell by (group, type), its group colour, and the cache.
  struct Skill {
    std::int32_t id;
    int cell;
    bool kai, shin;
    std::uint32_t colour;
  };
  const Skill skills[] = {{10, 0, false, false, 0xFFFF1E1E}, {21, 5, true, false, 0xFF0082FF},
                          {33, 7, false, true, 0xFFDADADA}, {2, 10, false, true, 0xFFE09000},
                          {91, 10, true, false, 0xFFE09000},  // group 5: no cell, no colour
                          {0, 3, false, false, 0xFFE09000}};
  for (const Skill& s : skills) {
    SCOPED_TRACE(s.id);
    icon.setSkill(s.id);
    EXPECT_EQ(icon.skillId(), s.id);
    EXPECT_EQ(textureCell(slotTask, "t_icon_iskill_00_anim"), s.cell);
    EXPECT_EQ(textureCell(slotTask, "t_icon_iskill_01_anim"), s.cell);
    EXPECT_EQ(objectVisible(slotTask, "n_eff_kai_anim"), s.kai);
    EXPECT_EQ(objectVisible(slotTask, "n_eff_shin"), s.shin);
    EXPECT_EQ(objectColour(slotTask, "t_eff_active_flash_00"), s.colour);
  }
  setCell(slotTask, "t_icon_iskill_00_anim", 0.5f);
  icon.setSkill(0);  // the id shown: nothing
  EXPECT_EQ(textureCell(slotTask, "t_icon_iskill_00_anim"), 2);
  icon.setSkillAndColour(2);  // the same value as skill id and as group
  EXPECT_EQ(textureCell(slotTask, "t_icon_iskill_00_anim"), 10);
  EXPECT_EQ(objectColour(slotTask, "t_eff_active_flash_00"), 0xFF0082FF);

  // The plus text needs the text database.
  icon.setPlus(3, true, false);
  EXPECT_FALSE(objectVisible(task, "m_plus_00_anim"));
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
      {{.key = "SYS_COMMON_word_plus", .text = u"+"}, {.key = "SYS_COMMON_unknown_1_half", .text = u"?"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  struct Plus {
    std::int32_t count;
    bool styled, undetermined;
    const char16_t* text;  // null: hidden, the text kept
  };
  const Plus pluses[] = {{3, true, false, u"<$64>+3</>"}, {12, false, false, u"+12"}, {0, true, true, u"+?"},
                         {-4, false, true, u"+?"},         {0, true, false, nullptr}, {-1, false, false, nullptr}};
  for (const Plus& p : pluses) {
    SCOPED_TRACE(p.count);
    task->setText("m_plus_00_anim", u"old");
    icon.setPlusVisible(true);
    icon.setPlus(p.count, p.styled, p.undetermined);
    EXPECT_EQ(objectVisible(task, "m_plus_00_anim"), p.text != nullptr);
    EXPECT_EQ(messageText(task, "m_plus_00_anim"), p.text ? p.text : u"old");
  }
}

TEST_F(IconTest, TalismanIconCodeCells) {
  D2aTask* task = loadFile("com_g_icon_mcode_00.d2b");
  ASSERT_EQ(task->childCount(), 3u);
  D2aTask* code = task->findChild("com_p_icon_mcode_00", 0);
  D2aObjTextureIcon icon(task);
  icon.setIconState(0);
  EXPECT_TRUE(task->flags_ & D2aTask::kFlagPlaying);
  EXPECT_EQ(task->frame(), 0.0f);
  EXPECT_EQ(playingState(icon.codePart()), 0);
  EXPECT_EQ(playingState(icon.equipMark()), -1);
  icon.setIconState(3);
  EXPECT_EQ(task->frame(), 10.0f);  // the frame's "loop"
  EXPECT_EQ(playingState(icon.codePart()), 3);
  EXPECT_EQ(playingState(icon.newMark()), 3);
  EXPECT_EQ(playingState(icon.equipMark()), D2aObjActiveDisable::kLoopActive);

  struct Case {
    std::int32_t kind;
    bool alternate;
    int cell;
  };
  const Case cases[] = {{0, false, 0}, {4, false, 4}, {2, true, 10}, {4, true, 12}, {-1, false, 15}, {-1, true, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    icon.setCodeKind(c.kind, c.alternate);
    EXPECT_EQ(textureCell(code, "t_icon_mcode_00_anim"), c.cell);
  }
  // The pair shown loads nothing; a kind outside the list keeps the cache.
  setCell(code, "t_icon_mcode_00_anim", 0.25f);
  icon.setCodeKind(-1, true);
  icon.setCodeKind(5, false);
  icon.setCodeKind(-2, true);
  EXPECT_EQ(textureCell(code, "t_icon_mcode_00_anim"), 1);
  EXPECT_EQ(icon.codeKind(), -1);
  EXPECT_TRUE(icon.alternate());
  icon.setCodeKind(-1, false);
  EXPECT_EQ(textureCell(code, "t_icon_mcode_00_anim"), 15);
}

// The active-skill icon of the menus over the active-skill list's icon part:
// the frame, the skill part and the marks by kind, the skill shown or not,
// and the hero and cell caches.
TEST_F(IconTest, ActiveSkillIconStatesAndCaches) {
  for (const ovn::test::MenuLayoutFile& file : ovn::test::activeSkillLayoutFiles()) addFile(file.name, file.bytes);
  addFile("test_g_icon_askill_00.d2b",
          ovn::test::writeD2bLayoutReferring({"com_p_icon_equip_00", "com_p_icon_new_00", "askill_p_icon_00"},
                                             {{"in", 0, 10},
                                              {"loop", 10, 20},
                                              {"to_disable", 20, 25},
                                              {"loop_disable", 25, 35},
                                              {"disable_to_active", 35, 40}}));
  D2aTask* task = loadFile("test_g_icon_askill_00.d2b");
  ASSERT_EQ(task->childCount(), 3u);
  D2aTask* part = task->findChild("askill_p_icon_00", 0);
  ASSERT_NE(part, nullptr);
  struct Case {
    std::int32_t kind;
    std::int32_t frame, skill, equip, mark;  // -1: not playing
    bool shown;
  };
  // From a fresh icon whose skill is hidden, each time.
  const Case cases[] = {{0, 0, 0, 0, 1, true},   {1, 1, 1, 0, 1, false}, {2, 2, 2, 0, 2, true},
                        {3, 3, 3, 0, 1, false},  {4, 4, 4, 0, 1, true},  {5, -1, -1, -1, -1, false},
                        {-1, -1, -1, -1, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    D2aObjActiveSkillListIcon icon(task);
    part->setObjectVisibleByHash(ovn::crc32String("t_icon_askill_00"), false, 0);
    icon.setIconState(c.kind);
    EXPECT_EQ(playingState(icon.frame()), c.frame);
    EXPECT_EQ(playingState(icon.skillPart()), c.skill);
    EXPECT_EQ(playingState(icon.equipMark()), c.equip);
    EXPECT_EQ(playingState(icon.newMark()), c.mark);
    EXPECT_EQ(objectVisible(part, "t_icon_askill_00"), c.shown);
  }

  // While the skill part is disabling, "in" and "to_disable" leave it, and
  // "loop" brings it back at once with its skill shown; a disabled icon
  // shows its skill only when asked to.
  D2aObjActiveSkillListIcon icon(task);
  icon.setIconState(2);
  icon.setIconState(0);
  EXPECT_EQ(playingState(icon.skillPart()), D2aObjActiveSkillIcon::kToDisable);
  EXPECT_EQ(playingState(icon.frame()), 0);
  icon.setIconState(2);
  EXPECT_EQ(playingState(icon.frame()), 2);
  part->setObjectVisibleByHash(ovn::crc32String("t_icon_askill_00"), false, 0);
  icon.setIconState(1);
  EXPECT_EQ(playingState(icon.skillPart()), D2aObjActiveSkillIcon::kDisableToActive);
  EXPECT_TRUE(objectVisible(part, "t_icon_askill_00"));
  icon.setShowIconWhenDisabled(true);
  icon.setIconState(3);
  EXPECT_TRUE(objectVisible(part, "t_icon_askill_00"));
  EXPECT_TRUE(icon.isSkillState(D2aObjActiveSkillIcon::kLoopDisable));

  // Cells of the 4 x 2 atlas; cell 0 first is the cached one and skipped,
  // a cell off the atlas changes nothing.
  D2aObjActiveSkillListIcon fresh(task);
  const float far[4] = {0.75f, 0.5f, 1.0f, 1.0f};
  part->setTextureUvByHash(ovn::crc32String("t_icon_askill_00"), far, 0);
  fresh.setIconCell(0);
  EXPECT_FLOAT_EQ(test::textureUv(part, "t_icon_askill_00", 0), 0.75f);
  fresh.setIconCell(6);
  EXPECT_FLOAT_EQ(test::textureUv(part, "t_icon_askill_00", 0), 0.5f);
  EXPECT_FLOAT_EQ(test::textureUv(part, "t_icon_askill_00", 1), 0.5f);
  for (const std::int32_t cell : {8, -1}) fresh.setIconCell(cell);
  EXPECT_EQ(fresh.cell(), 6);
  fresh.setIconCell(0);
  EXPECT_FLOAT_EQ(test::textureUv(part, "t_icon_askill_00", 0), 0.0f);
  EXPECT_FLOAT_EQ(test::textureUv(part, "t_icon_askill_00", 3), 0.5f);
  fresh.setHero(7);
  fresh.setHero(7);
  EXPECT_EQ(fresh.hero(), 7);
}

}  // namespace
}  // namespace vask
