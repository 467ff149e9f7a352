/*
 * Checks the small preview panels (rule, page caption, stage, tips, unlock) by constructing each
 * widget over a loaded layout and reading the objects' visibility and texts back. No text database
 * is created, so a caption the widget looks up itself comes out empty; that is how the tests tell
 * a caption the widget set from one left in the layout. The page caption also has animation
 * states, which are played with run. The widgets are made without a task as well, where their
 * setters must do nothing.
 */
#include "game/ui/d2a_preview_panels.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/d2a_task.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/stage_widget_layout_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;
using test::messageText;
using test::objectVisible;

class PreviewPanelsTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& file : ovn::test::previewPanelLayoutFiles()) addFile(file.name, file.bytes);
  }
  D2aTask* panel(const char* name) { return loadFile(std::string(name) + ".d2b"); }
  // Moves the layout before the widget in each frame, because the widget decides on its next state
  // from the frame the layout has reached.
  static void run(D2aObjBase& part, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      part.task()->update(1.0f / 30.0f);
      part.update(1.0f / 30.0f);
    }
  }
};

TEST_F(PreviewPanelsTest, TheRulePanelShowsTheObjectsOfItsKind) {
  struct Case {
    std::int32_t kind;
    bool regulation, rule;
  } cases[] = {{1, true, false}, {2, false, true}, {3, false, false}, {-1, false, false}};
  for (const Case& c : cases) {
    D2aTask* task = panel("multi_p_preview_rule_00");
    D2aObjPreviewRule rule(task, c.kind);
    EXPECT_EQ(objectVisible(task, "m_regulation_00"), c.regulation) << c.kind;
    EXPECT_EQ(objectVisible(task, "m_rule_00"), c.rule) << c.kind;
    // Without the text database every caption is empty.
    EXPECT_EQ(messageText(task, "m_caption_00"), u"") << c.kind;
  }
  // Kind 0 leaves the layout as it is, the caption too.
  D2aTask* task = panel("multi_p_preview_rule_00");
  // The loop's last case hid both objects, so the checks below rely on panel giving the layout in
  // its original state. One object is hidden and the caption filled by hand, so that any change
  // made by kind 0 would show.
  task->setObjectVisible("m_rule_00", false);
  task->setText("m_caption_00", u"layout");
  D2aObjPreviewRule rule(task, 0);
  EXPECT_TRUE(objectVisible(task, "m_regulation_00"));
  EXPECT_FALSE(objectVisible(task, "m_rule_00"));
  EXPECT_EQ(messageText(task, "m_caption_00"), u"layout");
  rule.setRuleText(u"no items");
  rule.setCaption(nullptr);
  rule.setRuleIconVisible(false);
  EXPECT_EQ(messageText(task, "m_rule_00"), u"no items");
  EXPECT_EQ(messageText(task, "m_caption_00"), u"");
  EXPECT_FALSE(objectVisible(task, "t_icon_rule_00"));
}

TEST_F(PreviewPanelsTest, ThePageCaptionPlaysOutOnlyOnce) {
  D2aTask* task = panel("com_p_caption_page_00");
  D2aObjPageCaption caption(task);
  // Stopped: "out" is not played.
  caption.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  EXPECT_FALSE(caption.isPlaying());
  caption.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  run(caption, 12);
  EXPECT_TRUE(caption.isState(D2aObjSimpleInLoopOut2::kLoop));
  caption.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  run(caption, 3);
  // The out animation is three frames in. Asking for it again must not restart it, so the frame
  // has to stay exactly where it was.
  const float frame = caption.getFrame();
  caption.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  EXPECT_FLOAT_EQ(caption.getFrame(), frame);
  run(caption, 20);
  EXPECT_TRUE(caption.ended_);
  EXPECT_FALSE(caption.isPlaying());
  // Once out has run to its end, another request leaves the widget stopped instead of showing it
  // leaving a second time.
  caption.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  EXPECT_FALSE(caption.isPlaying());

  caption.setCaption(u"Loadout");
  const std::u16string wrapped = messageText(task, "m_caption_page_00");
  EXPECT_NE(wrapped.find(u"Loadout"), std::u16string::npos);
  // The widget puts something around the caption, so the text is contained in the message but not
  // equal to it.
  EXPECT_NE(wrapped, u"Loadout");
}

TEST_F(PreviewPanelsTest, TextPanelsSetTheirTexts) {
  D2aTask* stageTask = panel("multi_p_preview_stage_00");
  D2aObjPreviewStage stage(stageTask);
  stage.setStageText(u"Meadow");
  EXPECT_EQ(messageText(stageTask, "m_stage_00"), u"Meadow");
  D2aTask* tipsTask = panel("multi_p_preview_tips_00");
  D2aObjPreviewTips tips(tipsTask);
  tips.setTips(nullptr);
  EXPECT_EQ(messageText(tipsTask, "m_tips_00"), u"");

  // Without the flag the layout's own caption stays.
  D2aTask* unlockTask = panel("story_p_preview_unlock_00");
  unlockTask->setText("m_unlock_caption_00", u"own");
  // Old texts are planted in both messages: the constructor must clear the unlock text in either
  // case, but touch the caption only when its flag is set.
  unlockTask->setText("m_unlock_00", u"old");
  D2aObjPreviewUnlock unlock(unlockTask, false);
  EXPECT_EQ(messageText(unlockTask, "m_unlock_caption_00"), u"own");
  EXPECT_EQ(messageText(unlockTask, "m_unlock_00"), u"");
  unlock.setUnlockText(u"Clear stage 3");
  EXPECT_EQ(messageText(unlockTask, "m_unlock_00"), u"Clear stage 3");
  // A second widget over the same layout, this time with the flag. The planted caption is replaced
  // by the looked-up one, which is empty without the database.
  D2aObjPreviewUnlock captioned(unlockTask, true);
  EXPECT_EQ(messageText(unlockTask, "m_unlock_caption_00"), u"");

  // Without a task nothing happens.
  D2aObjPreviewUnlock bare(nullptr, true);
  bare.setUnlockText(u"x");
  D2aObjPageCaption bareCaption(nullptr);
  bareCaption.setCaption(u"x");
  D2aObjPreviewRule bareRule(nullptr, 2);
  bareRule.setRuleIconVisible(true);
}

}  // namespace
}  // namespace vask
