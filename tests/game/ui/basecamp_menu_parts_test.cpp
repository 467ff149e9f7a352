// The menus' small shared parts over small layouts: the charm-skill icon's
// cell, the dress panel's tint and the room-select effect item's plays and
// random trigger.
#include "game/ui/basecamp_menu_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/d2a_task.h"
#include "game/ui/install_skill_data.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"

namespace vask {
namespace {

using ovn::test::D2bSection;

std::int32_t iconIndexOf(std::int32_t id) { return id - 100; }

class BasecampMenuPartsTest : public test::D2aLayoutFiles {
protected:
  // A layout of the sections holding one texture object (shown for 40
  // frames) and references to the files, loaded.
  ovn::D2aTask* loadWith(const std::string& name, const std::vector<D2bSection>& sections, const char* texture,
                         const std::vector<std::string>& files = {}) {
    ovn::test::D2bLayout layout;
    layout.sections = sections;
    layout.objects.push_back(ovn::test::d2bKeyed(0, 1, texture, 0.0f, 0.0f, 64.0f, 64.0f, 40.0f));
    std::uint16_t id = 2;
    for (const std::string& file : files) layout.objects.push_back(ovn::test::d2bReference(id++, file, file));
    addFile(name, ovn::test::writeD2b(layout));
    return loadFile(name);
  }
  void TearDown() override {
    setInstallSkillData(nullptr);
    D2aLayoutFiles::TearDown();
  }
};

TEST_F(BasecampMenuPartsTest, CharmSkillIconShowsItsCellOfTheFourByEightSheet) {
  ovn::D2aTask* task = loadWith(
      "com_g_icon_ccast_00.d2b",
      {{"loop_active", 0, 10}, {"to_disable", 10, 15}, {"loop_disable", 15, 25}, {"disable_to_active", 25, 30}},
      "t_icon_00_anim");
  InstallSkillData data;
  data.getItemIconIndex = &iconIndexOf;
  setInstallSkillData(&data);
  struct Case {
    std::int32_t skill;
    float left, top, right, bottom;
  };
  // Index 13: column 1, row 3; 31 the last cell; past the sheet, negative
  // or unknown: cell 0.
  const Case cases[] = {{113, 0.25f, 0.375f, 0.5f, 0.5f}, {131, 0.75f, 0.875f, 1.0f, 1.0f},
                        {132, 0.0f, 0.0f, 0.25f, 0.125f}, {99, 0.0f, 0.0f, 0.25f, 0.125f},
                        {100, 0.0f, 0.0f, 0.25f, 0.125f}};
  D2aObjCcastIcon icon(task);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skill);
    icon.setIcon(c.skill);
    EXPECT_EQ(icon.skillId(), c.skill);
    EXPECT_FLOAT_EQ(test::textureUv(task, "t_icon_00_anim", 0), c.left);
    EXPECT_FLOAT_EQ(test::textureUv(task, "t_icon_00_anim", 1), c.top);
    EXPECT_FLOAT_EQ(test::textureUv(task, "t_icon_00_anim", 2), c.right);
    EXPECT_FLOAT_EQ(test::textureUv(task, "t_icon_00_anim", 3), c.bottom);
  }
  // Without a table every id is unknown; without a layout nothing is drawn.
  setInstallSkillData(nullptr);
  icon.setIcon(131);
  EXPECT_FLOAT_EQ(test::textureUv(task, "t_icon_00_anim", 0), 0.0f);
  D2aObjCcastIcon unbound;
  unbound.setIcon(131);
  EXPECT_EQ(unbound.skillId(), 131);
}

TEST_F(BasecampMenuPartsTest, DressPanelTakesTheGalleryTint) {
  ovn::D2aTask* task = loadWith("com_g_mcode_custom_00.d2b", {{"loop", 0, 30}}, "t_bg_00");
  D2aObjMcodeCustom panel(task);
  panel.setBackColor();
  EXPECT_EQ(test::objectColour(task, "t_bg_00"), 0x2600B4FFu);
  D2aObjMcodeCustom().setBackColor();
}

TEST_F(BasecampMenuPartsTest, RoomSelectEffectItemPlaysBothPartsAndKeepsItsRollUntilItPlays) {
  addFile("com_p_eff_cyber_00.d2b", ovn::test::writeD2bTimeline({{"to_active", 0, 6}}));
  ovn::D2aTask* task = loadWith("com_g_eff_cyber_00.d2b", {{"to_active", 0, 30}}, "t_eff_00", {"com_p_eff_cyber_00"});
  ASSERT_EQ(task->childCount(), 1u);
  RoomSelectEffectItem burst(task, false, false, true, false);
  EXPECT_TRUE(burst.isBurstItem());
  EXPECT_FALSE(RoomSelectEffectItem(task, false, true, false, false).isBurstItem());
  EXPECT_FALSE(burst.isPlaying());
  EXPECT_EQ(burst.state(), -1);
  for (const std::int32_t kind : {0, 4, -1}) burst.play(kind);
  EXPECT_FALSE(burst.isPlaying());
  burst.play(RoomSelectEffectItem::kBurst);
  EXPECT_TRUE(burst.isPlaying());
  EXPECT_EQ(burst.state(), 0);
  // The inner part ends first; the item plays on while either does.
  for (int frame = 0; frame < 8; ++frame) burst.update(1.0f / 30.0f);
  EXPECT_TRUE(burst.isPlaying());
  burst.play(RoomSelectEffectItem::kStop);
  EXPECT_FALSE(burst.isPlaying());

  // The trigger holds between plays and is drawn anew after one: over
  // many plays both answers come.
  ovn::setRandomSeed(7);
  RoomSelectEffectItem idle(task, false, true, false, false);
  bool seen[2] = {};
  for (int play = 0; play < 64; ++play) {
    const bool first = idle.randomTrigger();
    for (int again = 0; again < 5; ++again) ASSERT_EQ(idle.randomTrigger(), first);
    seen[first ? 1 : 0] = true;
    idle.play(RoomSelectEffectItem::kIdle);
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

}  // namespace
}  // namespace vask
