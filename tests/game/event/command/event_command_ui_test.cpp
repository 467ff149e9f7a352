// The UI commands: the current layout switched by each "ui_loadD2a" that
// starts, the female variant's "_f", a name too long refused, labels and
// the command spell's steps played on the current layout, the waits on its
// animation, and the background picture's hold.
#include "game/event/command/event_command_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/event/runtime/event_services.h"
#include "game/stage/game_task.h"
#include "tests/game/event/command/media_command_fixture.h"

namespace vask::test {
namespace {

// The picture test registers a local EventServices object that is gone by the time TearDown runs.
// The pointer is therefore cleared before the base class takes the runtime down, so nothing there
// can reach a dead object.
class UiCommandTest : public MediaCommandTest {
protected:
  void TearDown() override {
    setEventServices(nullptr);
    MediaCommandTest::TearDown();
  }
};

TEST_F(UiCommandTest, ASecondLayoutHidesTheFirstAndTakesTheLaterCommands) {
  // Each at() leaves start and end at 0, so the four commands are all due in the single frame that
  // play runs, and the recorded lines follow script order.
  play("ui_loadD2a('ev_caption', false)" + at(1) + "ui_loadD2a('ev_spell', false)" + at(2) +
       "ui_playD2aSection('in', '', {10, 20}, false, false, false, true)" + at(3) + "ui_unloadD2a()" + at(4));
  // The three digits are loop, hideAtEnd and frontLayer: of the four flags only the last is true,
  // and it arrives as frontLayer, giving "001". The double space is the empty object name, which
  // is passed as an empty string and not as null.
  const std::vector<std::string> expected = {
      "12/ev_caption/-1 active 0",  // the second load hides the first
      "12/ev_spell/-1 position 10,20,0",
      "12/ev_spell/-1 section in  001 0",
      "12/ev_spell/-1 active 0",
  };
  EXPECT_EQ(calls(), expected);
  // Unloading hides the layout but leaves its name as the current one.
  EXPECT_STREQ(EventCommandUiBase::currentUiD2aName(), "ev_spell");
}

TEST_F(UiCommandTest, TheFemaleVariantAddsFAndANameTooLongIsRefused) {
  GameTask* game = GameTask::createInstance(&root_);
  ASSERT_NE(game, nullptr);
  for (const std::int32_t gender : {0, 1}) {
    SCOPED_TRACE(gender);
    // The names are compared right after construction, so the gender has to be set before the
    // commands are built.
    game->setGender(gender);
    EventCommandUi_LoadD2a variant("ev_face", true);
    EventCommandUi_LoadD2a plain("ev_face", false);
    EXPECT_STREQ(variant.d2aName_.c_str(), gender == 1 ? "ev_face_f" : "ev_face");
    EXPECT_STREQ(plain.d2aName_.c_str(), "ev_face");
  }
  // 126 characters fit alone, not with "_f".
  const std::string name(126, 'n');
  // The loop's last pass left the gender at 1, so the suffix still applies: 126 + 2 = 128
  // characters is refused, and the name is left empty instead of being cut short.
  EXPECT_TRUE(EventCommandUi_LoadD2a(name.c_str(), true).d2aName_.empty());
  EXPECT_STREQ(EventCommandUi_LoadD2a(name.c_str(), false).d2aName_.c_str(), name.c_str());
}

TEST_F(UiCommandTest, TheSpellStepsPlayTheirLabelsOnTheCirclesAndWaitForTheLayout) {
  play("ui_loadD2a('hud_spell', false)" + at(1) + "ui_startSpell()" + at(2) + "ui_endSpell()" + at(3));
  // The start plays the first circle twice, with n 0 and then 1, and the other two once each. The
  // end clears the running sections before it plays "out"; the other way round, the clearing would
  // come after the closing section.
  const std::vector<std::string> expected = {
      "12/hud_spell/-1 position 960,460,0",
      "12/hud_spell/-1 section in hud_p_reiju_large_00 001 0",
      "12/hud_spell/-1 section in hud_p_reiju_large_00 001 1",
      "12/hud_spell/-1 section in hud_p_reiju_large_01 001 0",
      "12/hud_spell/-1 section in hud_p_reiju_large_02 001 0",
      "12/hud_spell/-1 position 960,460,0",
      "12/hud_spell/-1 clearSections",
      "12/hud_spell/-1 section out (null) 011 0",
  };
  EXPECT_EQ(calls(), expected);

  // A layout whose animation runs holds the waiting steps.
  media_fixture::calls().clear();
  addEvent("ev_wait", "ui_loadD2a('hud_spell', false)" + at(1) + "ui_executeSpell()" + at(2) +
                          "ui_playD2aSection('go', 'n', {0, 0}, false, true, false, false)" + at(3) +
                          "ui_loopSpell()" + at(4));
  loadEvents({"ev_wait"});
  // The actor already exists from the first half, and create hands the same one to the new event,
  // so the flag set here before the start is what its commands see.
  actor(12, "hud_spell", -1)->idle = false;
  ASSERT_TRUE(invoker_->startEvent("ev_wait", 0, false, 0));
  for (int i = 0; i < 3; ++i) frame(0.25f);
  ASSERT_NE(task("ev_wait"), nullptr);
  // Index 1 is the second command, ui_executeSpell. Its end time is 0, yet it is still running
  // after three frames, so the layout's idle state decides when it ends.
  ASSERT_EQ(task("ev_wait")->commandAt(1)->state_, EventCommandBase::kStateRunning);
  actor(12, "hud_spell", -1)->idle = true;
  for (int i = 0; i < 3; ++i) frame(0.25f);
  // A finished event may be gone already or only inactive; both count as ended.
  EXPECT_TRUE(!task("ev_wait") || !task("ev_wait")->isActive());
  EXPECT_EQ(calls().back(), "12/hud_spell/-1 section loop_active hud_p_reiju_large_02 101 0");
}

TEST_F(UiCommandTest, WithoutALayoutTheCommandsDoNothingAndAreDone) {
  play("ui_playD2aSection('in', '', {0, 0}, false, true, false, false)" + at(1) + "ui_startSpell()" + at(2) +
       "ui_unloadD2a()" + at(3));
  EXPECT_TRUE(calls().empty());
  EXPECT_FALSE(task("ev_media")->isActive());
}

TEST_F(UiCommandTest, APictureHoldsTheEventUntilItHasLoaded) {
  // The hooks capture nothing, so what they write and read has to be static. Statics outlive the
  // test body, hence the reset below for a repeated run.
  static std::vector<std::string> background;
  static bool loading = true;
  background.clear();
  loading = true;
  EventServices services;
  services.backgroundExists = [] { return true; };
  services.showBackgroundImage = [](const char* path, float depth, std::int32_t layer) {
    background.push_back(std::string(path) + " " + std::to_string(static_cast<int>(depth)) + " " +
                         std::to_string(layer));
  };
  services.isBackgroundLoading = [] { return loading; };
  services.flipBackground = [] { background.push_back("flip"); };
  setEventServices(&services);
  // Both commands are due at time 0, so only the loading picture can keep ui_hideImage from
  // flipping in this frame and the next.
  play("ui_showImage('pic_00.dds', 0, 0, 0, 0, false)" + at(1) + "ui_hideImage()" + at(2));
  frame(0.25f);
  EXPECT_EQ(background, (std::vector<std::string>{"pic_00.dds 9999 27"}));  // the flip waits behind the hold
  loading = false;
  frame(0.25f);
  frame(0.25f);
  // Comparing the whole list also shows that the second frame adds no further flip.
  EXPECT_EQ(background, (std::vector<std::string>{"pic_00.dds 9999 27", "flip"}));
}

}  // namespace
}  // namespace vask::test
