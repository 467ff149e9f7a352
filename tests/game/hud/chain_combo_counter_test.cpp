// The chain-combo HUD's counters over their layouts: the skill-kill total,
// its 3 s show and its closing that tells the chain-combo HUD on every
// update until "out" has ended; the combo number's cap, its immediate close
// and its switch from "instant_in" to "count". Frames of 1/30 s.
#include "game/hud/chain_combo_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "game/hud/panels/chain_combo_hud.h"
#include "game/ui/d2a_tree.h"
#include "platform/file/file.h"
#include "tests/support/counter_layout_writer.h"

namespace vask {
namespace {

constexpr float kCounterFrame = 1.0f / 30.0f;

class ChainCounterTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    for (const ovn::test::CounterLayoutFile& file : ovn::test::counterLayoutFiles()) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
  }
  void TearDown() override {
    root_.destroyChildren();
    skillKill_.reset();
    combo_.reset();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  std::unique_ptr<ovn::D2aTask> load(const char* file) {
    auto task = std::make_unique<ovn::D2aTask>(file, 1);
    for (int i = 0; i < 1000 && !isD2aTreeLoaded(task.get()); ++i) ovn::Loader::getInstance()->update();
    EXPECT_EQ(task->state(), ovn::D2aTask::kStateReady) << file;
    return task;
  }
  // The number a counter's child layout shows.
  static std::u16string number(ovn::D2aTask& layout, const char* child, const char* text) {
    ovn::D2aTask* numbers = layout.findChildByHash(ovn::crc32String(child), 0);
    if (!numbers) return u"(no child)";
    const auto* message = dynamic_cast<const ovn::D2aMessage*>(numbers->data().findObject(text));
    if (!message) return u"(no text)";
    const ovn::SimpleStringWide& shown = message->currentText();
    return shown.empty() ? std::u16string() : std::u16string(shown.c_str());
  }
  std::u16string skillKillNumber() {
    return number(*skillKill_, SkillKillCounter::kNumberChild, SkillKillCounter::kNumberText);
  }
  std::u16string comboNumber() { return number(*combo_, ComboCounter::kNumberChild, ComboCounter::kNumberText); }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  std::unique_ptr<ovn::D2aTask> skillKill_;
  std::unique_ptr<ovn::D2aTask> combo_;
};

TEST_F(ChainCounterTest, SkillKillsAddUpAndCloseThreeSecondsAfterTheLastTellingTheChainComboHudUntilTheOutEnds) {
  ChainComboHud* hud = ChainComboHud::createInstance(&root_);
  for (int i = 0; i < 1000 && !hud->query(); ++i) ovn::Loader::getInstance()->update();
  ASSERT_NE(hud->skillKillCounter(), nullptr);
  ComboCounter& combo = *hud->comboCounter();
  SkillKillCounter& counter = *hud->skillKillCounter();
  ovn::D2aTask& layout = *counter.layout();
  const auto shown = [&layout] { return number(layout, SkillKillCounter::kNumberChild, SkillKillCounter::kNumberText); };
  combo.pushValue(7);
  counter.update(kCounterFrame);  // inactive: nothing
  EXPECT_EQ(counter.timer(), 0.0f);
  counter.pushValue(1);
  EXPECT_EQ(shown(), u"1");
  EXPECT_EQ(counter.state(), SkillKillCounter::kIn);
  EXPECT_TRUE(layout.isPlayingLabel("in"));
  for (int i = 0; i < 15; ++i) counter.update(kCounterFrame);
  EXPECT_EQ(counter.state(), SkillKillCounter::kLoop);
  counter.pushValue(1);
  EXPECT_EQ(shown(), u"2");
  EXPECT_EQ(counter.state(), SkillKillCounter::kCount);
  counter.pushValue(1);
  EXPECT_EQ(shown(), u"3");
  EXPECT_TRUE(layout.isPlayingLabel("count"));
  // 2.75 s after the third push it still shows; at 3 s "out" plays and the
  // chain-combo HUD's combo counter plays "instant_in" (quarter seconds add
  // up exactly).
  for (int i = 0; i < 11; ++i) counter.update(0.25f);
  EXPECT_NE(counter.state(), SkillKillCounter::kOut);
  EXPECT_NE(combo.state(), ComboCounter::kInstantIn);
  counter.update(0.25f);
  EXPECT_EQ(counter.state(), SkillKillCounter::kOut);
  EXPECT_EQ(counter.count(), 0);
  EXPECT_EQ(combo.state(), ComboCounter::kInstantIn);
  EXPECT_EQ(shown(), u"3");  // kept until the out has ended
  // Every update of the out tells the HUD again.
  int updates = 1;
  while (counter.isActive() && updates < 100) {
    combo.pushValue(8);
    counter.update(kCounterFrame);
    if (counter.isActive()) {
      EXPECT_EQ(combo.state(), ComboCounter::kInstantIn) << updates;
    }
    ++updates;
  }
  EXPECT_FALSE(counter.isActive());
  EXPECT_GT(updates, 2);  // the out spans several updates
  EXPECT_EQ(shown(), u"0");
  combo.pushValue(9);
  counter.update(kCounterFrame);
  EXPECT_EQ(combo.state(), ComboCounter::kCount);
  // A push after that starts again from "in" with the pushed value alone.
  counter.pushValue(4);
  EXPECT_EQ(counter.state(), SkillKillCounter::kIn);
  EXPECT_EQ(shown(), u"4");
}

TEST_F(ChainCounterTest, TheNumbersStopAtTheirCaps) {
  skillKill_ = load(SkillKillCounter::kLayoutFile);
  combo_ = load(ComboCounter::kLayoutFile);
  SkillKillCounter kills(skillKill_.get());
  kills.pushValue(9998);
  kills.pushValue(5);
  EXPECT_EQ(skillKillNumber(), u"9999");
  kills.pushValue(0x7FFFFFFF);
  EXPECT_EQ(kills.count(), 9999);
  ComboCounter combo(combo_.get());
  combo.pushValue(123456);
  EXPECT_EQ(comboNumber(), u"99999");
  combo.pushValue(42);  // replaced, not added
  EXPECT_EQ(comboNumber(), u"42");
}

TEST_F(ChainCounterTest, TheComboClosesAtOnceAndSwitchesFromInstantInToCount) {
  combo_ = load(ComboCounter::kLayoutFile);
  ComboCounter combo(combo_.get());
  combo.pushValue(12);
  EXPECT_EQ(combo.state(), ComboCounter::kIn);
  combo.update(kCounterFrame);
  combo.close();
  EXPECT_FALSE(combo.isActive());
  EXPECT_EQ(combo.state(), ComboCounter::kHidden);
  EXPECT_EQ(comboNumber(), u"0");
  combo.pushValue(3);
  combo.instantIn();
  EXPECT_TRUE(combo_->isPlayingLabel("instant_in"));
  combo.pushValue(4);
  EXPECT_EQ(combo.state(), ComboCounter::kCount);
  EXPECT_TRUE(combo_->isPlayingLabel("count"));
  // Each animation holds at its end.
  for (int i = 0; i < 20; ++i) combo.update(kCounterFrame);
  EXPECT_FALSE(combo_->isPlayingLabel("count") && (combo_->flags_ & ovn::D2aTask::kFlagPlaying) != 0);
  // Without a layout nothing is set and nothing breaks.
  ComboCounter bare(nullptr);
  bare.pushValue(5);
  bare.update(kCounterFrame);
  bare.close();
  EXPECT_FALSE(bare.isActive());
}

}  // namespace
}  // namespace vask
