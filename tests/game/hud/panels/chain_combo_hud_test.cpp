// The chain-combo HUD under its messages: counts by selector (the combo's
// replaced and capped, the skill kill's only while enabled), the combo's
// end, the placed roots, the paused passes and the one instance. Frames of
// 1/30 s over the counters' layouts from their writer.

#include "game/hud/panels/chain_combo_hud.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "game/hud/chain_combo_counter.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "platform/file/file.h"
#include "tests/support/counter_layout_writer.h"

namespace vask {
namespace {

// Sends the HUD the messages it gets in a match and reads the numbers off its loaded layouts.
// SetUp builds the error, loader and message services, registers the layouts as memory files,
// creates the HUD and pumps the loader until the counters exist. post then sends a message and
// dispatches it at once, so a test can check the counters on the next line. The animation is moved
// just by the direct calls to the update passes, which take the frame time above.
constexpr float kComboFrame = 1.0f / 30.0f;

class ChainComboHudTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    system_ = message::MessageSystem::create(nullptr);
    for (const ovn::test::CounterLayoutFile& file : ovn::test::counterLayoutFiles()) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    // The first call makes the HUD under root_; later calls return it whatever parent they name,
    // even null. The counters are still missing at this point because they are built from layouts
    // that have yet to load.
    hud_ = ChainComboHud::createInstance(&root_);
    ASSERT_NE(hud_, nullptr);
    EXPECT_EQ(ChainComboHud::createInstance(&root_), hud_);
    EXPECT_EQ(ChainComboHud::createInstance(nullptr), hud_);
    EXPECT_EQ(hud_->comboCounter(), nullptr);
    // Up to 1000 loader passes; the assertion after it stops the test if the layouts did not load,
    // before a null counter is used.
    for (int i = 0; i < 1000 && !hud_->query(); ++i) ovn::Loader::getInstance()->update();
    ASSERT_NE(hud_->comboCounter(), nullptr);
    EXPECT_TRUE(hud_->isReady());
    EXPECT_TRUE(hud_->isVisible());
    system_->dispatchMain(0.0f);
  }
  // The HUD goes first, while the message system and the loader it uses still exist, and the
  // instance pointer must be null afterwards or the next test would get a dead HUD. The loader
  // collects what was released before it is destroyed itself.
  void TearDown() override {
    root_.destroyChildren();
    EXPECT_EQ(ChainComboHud::getInstance(), nullptr);
    system_->destroyNow();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Message data carries two lists of integers: first holds the selector and second the count.
  // Either may be left empty to test a message that lacks it. The dispatch delivers the message
  // before post returns.
  void post(std::int32_t code, std::initializer_list<std::int32_t> first, std::initializer_list<std::int32_t> second) {
    message::appendData data;
    for (std::int32_t v : first) data.pushInt(v);
    for (std::int32_t v : second) data.intsB.push(v);
    message::sendMessage({0x800, code, -1}, message::ROUTE_LOCAL, false, data);
    system_->dispatchMain(0.0f);
  }
  // Selector 1 addresses the combo counter and selector 2 the skill-kill counter.
  void count(std::int32_t selector, std::int32_t n) { post(220115, {selector}, {n}); }
  // Looks up the number's child layout by the hash of its name, then the text object in it. A
  // failed lookup returns a marker text, so the failed comparison says which of the two was
  // missing instead of crashing.
  static std::u16string number(const ChainComboCounter& counter, const char* child, const char* text) {
    ovn::D2aTask* numbers = counter.layout()->findChildByHash(ovn::crc32String(child), 0);
    if (!numbers) return u"(no child)";
    const auto* message = dynamic_cast<const ovn::D2aMessage*>(numbers->data().findObject(text));
    if (!message) return u"(no text)";
    const ovn::SimpleStringWide& shown = message->currentText();
    return shown.empty() ? std::u16string() : std::u16string(shown.c_str());
  }
  std::u16string combo() const {
    return number(*hud_->comboCounter(), ComboCounter::kNumberChild, ComboCounter::kNumberText);
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  ChainComboHud* hud_ = nullptr;
};

TEST_F(ChainComboHudTest, TheComboShowsTheLastCountCappedAndVanishesAtItsEnd) {
  ComboCounter& counter = *hud_->comboCounter();
  post(220115, {}, {4});  // no selector: ignored
  post(220115, {3}, {4});
  EXPECT_FALSE(counter.isActive());
  count(1, 5);
  EXPECT_EQ(counter.state(), ComboCounter::kIn);
  // The second count replaces the first: the text is 3, not 8. The counter is already active, so
  // it goes to kCount instead of playing its "in" again.
  count(1, 3);
  EXPECT_EQ(combo(), u"3");
  EXPECT_EQ(counter.state(), ComboCounter::kCount);
  count(1, 150000);
  EXPECT_EQ(combo(), u"99999");
  post(220115, {1}, {});  // a selector without a count shows 0
  EXPECT_EQ(combo(), u"0");
  // The end message makes the counter inactive at once. The next count is then the start of a new
  // combo, which is why the state is kIn again and the "in" label plays.
  post(220116, {}, {});
  EXPECT_FALSE(counter.isActive());
  count(1, 2);
  EXPECT_EQ(counter.state(), ComboCounter::kIn);
  EXPECT_TRUE(counter.layout()->isPlayingLabel("in"));
}

TEST_F(ChainComboHudTest, SkillKillCountsAreTakenOnlyWhileEnabled) {
  SkillKillCounter& kills = *hud_->skillKillCounter();
  EXPECT_FALSE(hud_->isSkillKillEnabled());
  // A count that arrives while disabled is dropped, not kept for later: after enabling, 4 and 5
  // add up to 9, not 13. Unlike the combo's, these counts are summed.
  count(2, 4);
  EXPECT_FALSE(kills.isActive());
  hud_->setSkillKillEnabled(true);
  count(2, 4);
  count(2, 5);
  EXPECT_EQ(kills.count(), 9);
  EXPECT_EQ(number(kills, SkillKillCounter::kNumberChild, SkillKillCounter::kNumberText), u"9");
  EXPECT_FALSE(hud_->comboCounter()->isActive());
}

TEST_F(ChainComboHudTest, TheRootsStandAtTheirPlaces) {
  // Channels 0 and 1 of the root's position are x and y; the value of the first key is where the
  // counter stands.
  const auto root = [](const ChainComboCounter& counter, int channel) {
    return counter.layout()->data().root.varPos.channels[channel].keyAt(0)->value;
  };
  EXPECT_EQ(root(*hud_->comboCounter(), 0), 700.0f);
  EXPECT_EQ(root(*hud_->comboCounter(), 1), 615.0f);
  EXPECT_EQ(root(*hud_->skillKillCounter(), 0), 640.0f);
  EXPECT_EQ(root(*hud_->skillKillCounter(), 1), 730.0f);
}

// Paused, the counters move only while the pause menu is open (when the
// menu also hides the HUD from drawing); unpaused passes move them while
// the element is visible.
TEST_F(ChainComboHudTest, PausedTheCountersMoveOnlyWhileThePauseMenuIsOpen) {
  // The counter needs a running "in" animation, otherwise its frame would stand still in each of
  // the passes below and the checks would say nothing.
  count(1, 5);
  ovn::D2aTask& layout = *hud_->comboCounter()->layout();
  const float start = layout.frame();
  hud_->hudParallelUpdatePaused(kComboFrame);
  EXPECT_EQ(layout.frame(), start);
  IngamePauseMenuTask* pause = IngamePauseMenuTask::createInstance(&root_, 0);
  ASSERT_NE(pause, nullptr);
  pause->tryOpen();
  hud_->hudParallelUpdatePaused(kComboFrame);
  const float moved = layout.frame();
  EXPECT_GT(moved, start);
  pause->close();
  hud_->hudParallelUpdatePaused(kComboFrame);
  EXPECT_EQ(layout.frame(), moved);
  // Hidden, even the unpaused pass leaves the frame where it was; shown again, the animation goes
  // on from that frame.
  hud_->applyVisible(false);
  hud_->hudParallelUpdate(kComboFrame);
  EXPECT_EQ(layout.frame(), moved);
  hud_->applyVisible(true);
  hud_->hudParallelUpdate(kComboFrame);
  EXPECT_GT(layout.frame(), moved);
}

}  // namespace
}  // namespace vask
