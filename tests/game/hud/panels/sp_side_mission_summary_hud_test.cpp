// The special side-mission summary: it slides in with a mission text,
// swaps its text while shown (and restarts a swap for a newer text),
// slides out on its close, and drops requests in its other states. Frames
// of 1/30 s; the textures are absent (a failed load ends the loading like
// a finished one).

#include "game/hud/panels/sp_side_mission_summary_hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "platform/file/file.h"
#include "tests/support/hud_common_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using message::appendData;

constexpr float kSideFrame = 1.0f / 30.0f;

std::u16string sideText(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

class SpSideMissionSummaryHudTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    const std::vector<std::uint8_t> layout = ovn::test::writeD2b(ovn::test::hudCommonLayout());
    platform::file::addMemoryFile(hudUtility::kLayoutFile, layout.data(), layout.size());
    system_ = message::MessageSystem::create(nullptr);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file =
        ovn::test::writeTextDatabase({{.key = "SYS_MES_sp_side_mission_header", .text = u"SIDE"},
                                      {.key = "SYS_MES_side_a", .text = u"first"},
                                      {.key = "SYS_MES_side_b", .text = u"second"},
                                      {.key = "SYS_MES_side_c", .text = u"third"}});
    EXPECT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    hud_ = SpSideMissionSummaryHud::createInstance(&root_);
    EXPECT_EQ(SpSideMissionSummaryHud::createInstance(nullptr), hud_);
    for (int pass = 0; pass < 1000 && !hud_->query(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_TRUE(hud_->query());
    EXPECT_TRUE(hud_->isReady());
    EXPECT_FALSE(hud_->isVisible());
    EXPECT_EQ(sideText(hud_->caption()), u"SIDE");
    system_->dispatchMain(kSideFrame);
  }
  void TearDown() override {
    root_.destroyChildren();
    EXPECT_EQ(SpSideMissionSummaryHud::getInstance(), nullptr);
    system_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void post(std::int32_t code, const char* key = nullptr) {
    appendData data;
    if (key) data.pushId(ovn::crc32String(key));
    message::sendMessage({0x800, code, -1}, message::ROUTE_LOCAL, false, data);
    system_->dispatchMain(0.0f);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      hud_->hudParallelUpdate(kSideFrame);
      hud_->hudParallelPostUpdate(kSideFrame);
    }
  }
  // Frames while the panel stays in state and sub-state; the count.
  int framesIn(std::int32_t state, std::int32_t sub) {
    int n = 0;
    for (; hud_->state() == state && hud_->subState() == sub && n < 1000; ++n) frames(1);
    return n;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  SpSideMissionSummaryHud* hud_ = nullptr;
};

// Entering: the header fades in while everything slides 100 pixels into
// place, a pause, then the body grows to 128 pixels and the text fades in;
// 220088 slides it out again in 1/6 s.
TEST_F(SpSideMissionSummaryHudTest, ItEntersShowsItsTextAndLeavesOnItsClose) {
  post(220088);  // idle: nothing
  EXPECT_EQ(hud_->state(), SpSideMissionSummaryHud::kIdle);
  post(220087, "SYS_MES_side_a");
  ASSERT_EQ(hud_->state(), SpSideMissionSummaryHud::kEntering);
  EXPECT_TRUE(hud_->isVisible());
  EXPECT_EQ(sideText(hud_->bodyText()), u"first");
  EXPECT_FLOAT_EQ(hud_->headerSprite().centerX, 36.0f + 223.0f - 100.0f);
  EXPECT_EQ(hud_->bodySprite().height, 0.0f);
  EXPECT_NEAR(framesIn(1, 1) * kSideFrame, 1.0f / 3.0f, 1.5f * kSideFrame);
  EXPECT_FLOAT_EQ(hud_->headerSprite().centerX, 36.0f + 223.0f);
  EXPECT_EQ(hud_->captionColor(), 0xFF000000u);
  post(220087, "SYS_MES_side_b");  // entering: dropped
  EXPECT_NEAR(framesIn(1, 2) * kSideFrame, 1.0f / 6.0f, 1.5f * kSideFrame);
  EXPECT_TRUE(hud_->textElement().isDisplayed());
  EXPECT_NEAR(framesIn(1, 3) * kSideFrame, 1.0f / 6.0f, 1.5f * kSideFrame);
  ASSERT_EQ(hud_->state(), SpSideMissionSummaryHud::kShown);
  EXPECT_EQ(hud_->bodySprite().height, 128.0f);
  EXPECT_FLOAT_EQ(hud_->textColor()[3], 1.0f);
  EXPECT_EQ(sideText(hud_->bodyText()), u"first");
  frames(30);
  EXPECT_EQ(hud_->subState(), 0);
  post(220088);
  ASSERT_EQ(hud_->state(), SpSideMissionSummaryHud::kLeaving);
  post(220087, "SYS_MES_side_b");  // leaving: dropped
  frames(2);
  EXPECT_LT(hud_->headerSprite().centerX, 36.0f + 223.0f);
  const int leaving = framesIn(3, 0);
  EXPECT_NEAR((2 + leaving) * kSideFrame, 1.0f / 6.0f, 1.5f * kSideFrame);
  EXPECT_FALSE(hud_->isVisible());
  EXPECT_EQ(sideText(hud_->bodyText()), u"first");
}

// A swap: the body shrinks in 0.1 s, waits 1/6 s, grows in 0.1 s with the
// new text, which fades in over 0.1333333 s; a newer text restarts the
// swap, a close during it slides out at once. 220087 without an integer
// asks for the key hash 0.
TEST_F(SpSideMissionSummaryHudTest, ASwapShrinksWaitsGrowsAndFadesTheNewTextIn) {
  post(220087);
  ASSERT_EQ(hud_->state(), SpSideMissionSummaryHud::kEntering);
  ovn::SimpleStringWide placeholder;
  ovn::TextDatabaseSystem::instance()->getRawString(0, placeholder);
  EXPECT_EQ(sideText(hud_->bodyText()), sideText(placeholder));
  frames(30);
  ASSERT_EQ(hud_->state(), SpSideMissionSummaryHud::kShown);
  post(220087, "SYS_MES_side_a");
  EXPECT_EQ(hud_->subState(), 4);
  EXPECT_EQ(sideText(hud_->nextBodyText()), u"first");
  frames(2);
  post(220087, "SYS_MES_side_b");  // restarts the swap with the newer text
  EXPECT_EQ(hud_->subState(), 4);
  struct Step {
    std::int32_t sub;
    float seconds;
  };
  for (const Step& step : {Step{4, 0.1f}, Step{5, 1.0f / 6.0f}, Step{6, 0.1f}, Step{7, 0.1333333f}}) {
    SCOPED_TRACE(step.sub);
    EXPECT_NEAR(framesIn(2, step.sub) * kSideFrame, step.seconds, 1.5f * kSideFrame);
    if (step.sub == 4) {
      EXPECT_NEAR(hud_->bodySprite().height, 0.0f, 1e-3f);
    }
    if (step.sub == 6) {
      EXPECT_EQ(hud_->bodySprite().height, 128.0f);
      EXPECT_EQ(sideText(hud_->bodyText()), u"second");
    }
  }
  EXPECT_EQ(hud_->subState(), 0);
  EXPECT_FLOAT_EQ(hud_->textColor()[3], 1.0f);
  post(220087, "SYS_MES_side_c");
  frames(3);
  post(220088);
  EXPECT_EQ(hud_->state(), SpSideMissionSummaryHud::kLeaving);
  framesIn(3, 0);
  EXPECT_EQ(hud_->state(), SpSideMissionSummaryHud::kIdle);
  EXPECT_EQ(sideText(hud_->bodyText()), u"second");
}

}  // namespace
}  // namespace vask
