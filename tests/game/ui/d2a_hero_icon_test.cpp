/*
 * Exercises hero icons from loading to playback: which texture a kind gets, which labels a look
 * plays and how a list of icons finds and updates its members. The fixture registers the layout
 * files, loadAll pumps the loader until an icon is complete, and setIcon then takes a command and
 * a look that update carries forward frame by frame. An icon drives two tasks, its own and a
 * pattern task holding the character texture, and the tests read labels, frames, flags and colour
 * keys from both. The pattern task exists only after loading, so a look given earlier has to take
 * effect on it later.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_texture.h"
#include "game/ui/d2a_hero_icon.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/menu_layout_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;

class HeroIconTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const ovn::test::MenuLayoutFile& file : ovn::test::heroIconLayoutFiles()) addFile(file.name, file.bytes);
  }
  static void loadAll(D2aHeroIcon& icon) {
    // Here updateLoading returns true once the load is finished, so the loop runs while it is
    // false. A load that never ends runs out of passes and fails on the state below.
    for (int pass = 0; pass < 100 && !icon.updateLoading(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_EQ(icon.loadState(), 4);
  }
  static std::string textureOf(const D2aHeroIcon& icon) {
    D2aTask* pattern = icon.getPatternTask();
    // A missing pattern gives "?" and a pattern without a texture gives an empty string, so a
    // failed comparison tells the two apart.
    if (!pattern) return "?";
    const auto* t = static_cast<const ovn::D2aTexture*>(
        pattern->data().findObjectByHash(ovn::crc32String("t_icon_chara_00")));
    return t && !t->texName.empty() ? t->texName.c_str() : "";
  }
  static float red(D2aTask* task, const char* object) {
    // Reads the first key of the track, so the object must have a colour track with at least one
    // key.
    return task->findObjectVarColor(ovn::crc32String(object))->channels[1].keyAt(0)->value;
  }
};

TEST_F(HeroIconTest, TexturesComeFromTheKindTables) {
  struct Case {
    std::int32_t kind, variant;
    const char* file;
  } cases[] = {{12, 0, "ui_ch012_m01_charaicon_00_00.dds"}, {605, 0, "ui_ch605_m00_charaicon_00_00.dds"},
               {601, 3, "ui_ch601_m00_charaicon_01_01.dds"}, {301, 0, "ui_ch301_m01_charaicon_00_00.dds"},
               {19, 0, ""}, {303, 0, ""}, {291, 0, "ui_ch291_m00_charaicon_00_00.dds"}, {601, 6, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    D2aTask* task = loadFile(D2aHeroIcon::kLayoutFile);
    D2aHeroIcon icon(c.kind, task, c.variant);
    loadAll(icon);
    EXPECT_EQ(textureOf(icon), c.file);
    // Loading sets the texture but shows nothing. The icon stays hidden until it is given a look.
    EXPECT_FALSE(task->flags_ & D2aTask::kFlagDisplay);
  }
  EXPECT_EQ(D2aHeroIcon::heroTableCount(), 27);
}

TEST_F(HeroIconTest, LooksPlayTheirLabels) {
  D2aHeroIcon icon(5);
  loadAll(icon);
  D2aTask* task = icon.task();
  D2aTask* pattern = icon.getPatternTask();
  ASSERT_NE(pattern, nullptr);

  icon.setIcon(D2aHeroIcon::kLoop, D2aHeroIcon::kUnknown, false, false);
  EXPECT_TRUE(task->isPlayingLabel("loop_unknown"));
  EXPECT_TRUE(pattern->isPlayingLabel("loop_blank"));
  icon.setIcon(D2aHeroIcon::kTransition, D2aHeroIcon::kPassive, false, false);
  // The label depends on the look being left: from unknown it is the special one, while the same
  // request made again from passive plays the general "to_passive".
  EXPECT_TRUE(task->isPlayingLabel("unknown_to_passive"));
  icon.setIcon(D2aHeroIcon::kTransition, D2aHeroIcon::kPassive, false, false);
  EXPECT_TRUE(task->isPlayingLabel("to_passive"));
  EXPECT_FALSE(icon.isIconStateDone(3));

  // The transition runs once, then the look loops.
  for (int i = 0; i < 10; ++i) icon.update(1.0f / 30.0f);
  EXPECT_TRUE(task->isPlayingLabel("loop_passive"));
  EXPECT_EQ(icon.iconState(), 7);

  // A still loop stands on the first frames.
  icon.setIcon(D2aHeroIcon::kStill, D2aHeroIcon::kActive, false, false);
  EXPECT_TRUE(task->isPlayingLabel("loop_active"));
  EXPECT_TRUE(pattern->isPlayingLabel("loop_active"));
  // Being on a label and running are separate: both tasks report the active loop while their
  // playing flags are clear, so later updates have nothing to advance.
  EXPECT_FALSE(task->flags_ & D2aTask::kFlagPlaying);
  EXPECT_FALSE(pattern->flags_ & D2aTask::kFlagPlaying);
  EXPECT_EQ(task->frame(), 30.0f);
  EXPECT_EQ(pattern->frame(), 50.0f);

  // "in" on a disabled look keeping its icon: grey, pattern at frame 28.
  icon.setIcon(D2aHeroIcon::kIn, D2aHeroIcon::kDisabled, true, false);
  // Grey is half of the full 255, and it is applied to the ground and the pattern alike.
  EXPECT_EQ(red(task, "t_bg_00_anim"), 127.5f);
  EXPECT_EQ(red(pattern, "t_icon_chara_00"), 127.5f);
  EXPECT_TRUE(pattern->isPlayingLabel("in_passive"));
  EXPECT_EQ(pattern->frame(), 28.0f);
  EXPECT_EQ(icon.patternState(), 2);

  // A press runs button down, button up, then the active loop.
  icon.setIcon(D2aHeroIcon::kPress, D2aHeroIcon::kPassive, false, false);
  // The look asked for was passive, but a press always ends in the active look.
  EXPECT_EQ(icon.look(), D2aHeroIcon::kActive);
  EXPECT_TRUE(task->isPlayingLabel("exe_active_btndown"));
  // Six updates are 0.2 seconds, enough to finish one half of the press and enter the next label,
  // and twice that reaches the loop.
  for (int i = 0; i < 6; ++i) icon.update(1.0f / 30.0f);
  EXPECT_TRUE(task->isPlayingLabel("exe_active_btnup"));
  for (int i = 0; i < 6; ++i) icon.update(1.0f / 30.0f);
  EXPECT_TRUE(task->isPlayingLabel("loop_active"));

  // Reset disregards the look passed with it and rewinds to frame 0 with the state cleared.
  icon.setIcon(D2aHeroIcon::kReset, D2aHeroIcon::kActive, false, false);
  EXPECT_EQ(icon.iconState(), 0);
  EXPECT_EQ(task->frame(), 0.0f);
}

TEST_F(HeroIconTest, TheEmptyIconNeverShowsItsPattern) {
  D2aHeroIcon icon(D2aHeroIcon::kEmptyKind);
  loadAll(icon);
  // The pattern flag is checked after an update as well as the command, since playback must not
  // bring the pattern back either.
  for (std::int32_t command : {0, 1, 2, 3}) {
    icon.setIcon(command, D2aHeroIcon::kActive, false, false);
    icon.update(1.0f / 30.0f);
    EXPECT_FALSE(icon.getPatternTask()->flags_ & D2aTask::kFlagDisplay) << command;
  }
  EXPECT_TRUE(icon.task()->flags_ & D2aTask::kFlagDisplay);
}

// A look asked for while the layout still loads (a received order's empty
// row is given its look as it is made) finds no pattern yet: the pattern
// hides once it has loaded, so the empty icon shows its ground alone.
TEST_F(HeroIconTest, TheEmptyIconGivenALookBeforeLoadingHidesItsPattern) {
  D2aHeroIcon icon(D2aHeroIcon::kEmptyKind);
  icon.setIcon(D2aHeroIcon::kLoop, D2aHeroIcon::kPassive, false, false);
  loadAll(icon);
  for (int frame = 0; frame < 30; ++frame) icon.update(1.0f / 30.0f);
  ASSERT_NE(icon.getPatternTask(), nullptr);
  EXPECT_FALSE(icon.getPatternTask()->flags_ & D2aTask::kFlagDisplay);
}

TEST_F(HeroIconTest, ListsLoadTogetherAndFindByKind) {
  D2aHeroIconList list;
  // The 27 kinds of the hero table plus the empty icon, which stands at index 0 with kind -1.
  ASSERT_EQ(list.count(), 28u);
  int passes = 0;
  for (; passes < 200 && !list.updateLoading(); ++passes) ovn::Loader::getInstance()->update();
  EXPECT_TRUE(list.updateLoading());
  EXPECT_EQ(list.findByKind(0), list.at(0));
  // Kinds 0 and 31 both resolve to the empty icon, whereas 19 has no icon and gives null, so
  // callers must allow for that result.
  EXPECT_EQ(list.findByKind(31), list.at(0));
  EXPECT_EQ(list.at(0)->kind(), -1);
  // The index in the list is not the kind: 21 stands at 18.
  EXPECT_EQ(list.findByKind(21), list.at(18));
  EXPECT_EQ(list.findByKind(19), nullptr);

  // A list's update leaves the icons no one has given a state hidden and
  // still; the one given a look plays it, and a reset one stays rewound.
  D2aHeroIcon* shown = list.findByKind(5);
  shown->setIcon(D2aHeroIcon::kLoop, D2aHeroIcon::kActive, false, false);
  for (int i = 0; i < 3; ++i) list.update(1.0f / 30.0f);
  EXPECT_TRUE(shown->task()->flags_ & D2aTask::kFlagDisplay);
  EXPECT_TRUE(shown->task()->isPlayingLabel("loop_active"));
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    if (list.at(i) == shown) continue;
    EXPECT_FALSE(list.at(i)->task()->flags_ & D2aTask::kFlagDisplay) << i;
    EXPECT_EQ(list.at(i)->iconState(), 0) << i;
  }
  shown->setIcon(D2aHeroIcon::kReset, D2aHeroIcon::kActive, false, false);
  list.update(1.0f / 30.0f);
  EXPECT_EQ(shown->iconState(), 0);
  EXPECT_EQ(shown->task()->frame(), 0.0f);

  // Given a kind, the list holds that icon alone, without the empty one in front.
  D2aHeroIconList single(7);
  EXPECT_EQ(single.count(), 1u);
  EXPECT_EQ(single.findByKind(7), single.at(0));
  EXPECT_EQ(single.findByKind(8), nullptr);
}

TEST_F(HeroIconTest, AMissingLayoutStillLoadsAndAnswersDone) {
  // With no layout task the load still reaches its final state, and the done queries answer true,
  // so code that waits for a transition does not wait forever.
  D2aHeroIcon icon(3, nullptr, 0);
  loadAll(icon);
  icon.setIcon(D2aHeroIcon::kTransition, D2aHeroIcon::kActive, false, false);
  icon.update(1.0f / 30.0f);
  EXPECT_TRUE(icon.isPatternDone(4));
  EXPECT_TRUE(icon.isIconStateDone(2));
  // There is no result to compare. The call only has to return with neither a layout nor a target.
  icon.drawAt(nullptr);
}

}  // namespace
}  // namespace vask
