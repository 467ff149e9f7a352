// The sector-leave prompt: its load steps and layout, its opening, shown
// loop and closing, the transitions it refuses, the event mode's hide and
// show messages and the end message, the anchor over the player (kept when
// the projection fails) and the bar that grows with its text.

#include "game/hud/panels/hud_sector_jump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_base.h"
#include "game/stage/game_task.h"
#include "platform/file/file.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

constexpr float kJumpFrame = 1.0f / 30.0f;

// The player: an actor that is no hero (it never stands on a jump point).
class Walker final : public ActorBase {
public:
  explicit Walker(ovn::TaskBase* parent) : ActorBase(parent, "WALKER", kCategoryHero) {}
  void registerStates() override {}
  std::int32_t getType() const override { return 0; }
};

class HudSectorJumpTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    system_ = message::MessageSystem::create(nullptr);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file =
        ovn::test::writeTextDatabase({{.key = HudSectorJump::kTextKey, .text = u"Leave"}});
    EXPECT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    hud_ = HudSectorJump::createInstance(&root_);
    EXPECT_EQ(HudSectorJump::createInstance(&root_), hud_);
    EXPECT_EQ(HudSectorJump::createInstance(nullptr), hud_);
    EXPECT_FALSE(hud_->query());  // the textures are asked
    EXPECT_EQ(hud_->loadStep(), 1);
    EXPECT_FALSE(hud_->query());  // still loading
    for (int pass = 0; pass < 1000 && !hud_->query(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_EQ(hud_->loadStep(), 3);
    system_->dispatchMain(kJumpFrame);  // the subscription takes effect
  }
  void TearDown() override {
    root_.destroyChildren();
    EXPECT_EQ(HudSectorJump::getInstance(), nullptr);
    system_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void frames(int count) {
    for (int n = 0; n < count; ++n) {
      hud_->hudParallelUpdate(kJumpFrame);
      hud_->hudParallelPostUpdate(kJumpFrame);
    }
  }
  void post(std::int32_t code) {
    message::sendMessage({code < 20000 ? 1 : 0x20, code, -1}, message::ROUTE_LOCAL, false, message::appendData{});
    system_->dispatchMain(kJumpFrame);
  }
  std::uint32_t alphaByte() const { return hud_->barQuad().colors[0] >> 24; }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  HudSectorJump* hud_ = nullptr;
};

// Opening takes two frames of 1/30 s (alpha half-way after the first), the
// shown timer loops every half second, closing takes two frames and hides
// the prompt; open while closing or opening and close while opening do
// nothing. The bar and the key quad carry the alpha.
TEST_F(HudSectorJumpTest, ThePromptOpensLoopsAndClosesRefusingChangesMidway) {
  ASSERT_FALSE(hud_->text().empty());
  EXPECT_EQ(std::u16string(hud_->text().c_str()), u"Leave");
  EXPECT_EQ(hud_->state(), HudSectorJump::kHidden);
  hud_->close();
  EXPECT_EQ(hud_->state(), HudSectorJump::kHidden);
  hud_->open();
  EXPECT_EQ(hud_->state(), HudSectorJump::kOpening);
  EXPECT_TRUE(hud_->isVisible());
  EXPECT_FLOAT_EQ(hud_->timer().duration, HudSectorJump::kFadeSeconds);
  frames(1);
  EXPECT_NEAR(hud_->alpha(), 0.5f, 1e-4f);
  hud_->close();  // refused while opening
  EXPECT_EQ(hud_->state(), HudSectorJump::kOpening);
  frames(1);
  EXPECT_EQ(hud_->state(), HudSectorJump::kShown);
  EXPECT_FLOAT_EQ(hud_->timer().duration, HudSectorJump::kLoopSeconds);
  frames(1);
  EXPECT_EQ(alphaByte(), 255u);
  EXPECT_EQ(hud_->keyQuad().colors[5] >> 24, 255u);
  frames(14);  // the half second's end resets the timer
  EXPECT_LT(hud_->timer().elapsed, 0.1f);
  EXPECT_EQ(hud_->state(), HudSectorJump::kShown);

  hud_->close();
  EXPECT_EQ(hud_->state(), HudSectorJump::kClosing);
  frames(1);
  EXPECT_NEAR(hud_->alpha(), 0.5f, 1e-4f);
  hud_->open();  // refused while closing
  EXPECT_EQ(hud_->state(), HudSectorJump::kClosing);
  frames(1);
  EXPECT_EQ(hud_->state(), HudSectorJump::kHidden);
  EXPECT_FALSE(hud_->isVisible());
  EXPECT_EQ(hud_->alpha(), 0.0f);
  hud_->open();
  EXPECT_EQ(hud_->state(), HudSectorJump::kOpening);
}

// 1 and 100001 hide the prompt, 3, 4, 100005 and 100006 show it again in
// the state it has; after 5 it never shows again.
TEST_F(HudSectorJumpTest, TheEventModeHidesAndShowsThePromptAndFiveEndsIt) {
  hud_->open();
  frames(3);
  ASSERT_EQ(hud_->state(), HudSectorJump::kShown);
  struct Case {
    std::int32_t hide, show;
  };
  for (const Case c : {Case{1, 3}, Case{100001, 4}, Case{1, 100005}, Case{100001, 100006}}) {
    SCOPED_TRACE(c.hide);
    post(c.hide);
    EXPECT_FALSE(hud_->isVisible());
    EXPECT_EQ(hud_->state(), HudSectorJump::kShown);
    post(c.show);
    EXPECT_TRUE(hud_->isVisible());
  }
  post(5);
  EXPECT_FALSE(hud_->isVisible());
  post(3);
  post(100005);
  EXPECT_FALSE(hud_->isVisible());
}

// The bar is the text's width + 128 wide and 48 high around the anchor,
// the key quad 64 x 64 centred 64 pixels right of the bar's left edge.
// With a player and a screen the anchor is the player's projection; once
// the projection fails (no renderer) the anchor stays where it was.
TEST_F(HudSectorJumpTest, TheBarFitsTheTextAndTheAnchorStaysWhenTheProjectionFails) {
  EXPECT_FLOAT_EQ(hud_->panelWidth(), hud_->textWidth() + 128.0f);
  GameTask* game = GameTask::createInstance(&root_);
  auto* walker = new ("Walker") Walker(&root_);
  walker->setActive(true);
  walker->setPosition(ovn::math::Vector4{3.0f, 1.0f, 8.0f, 1.0f});
  game->setPlayer(walker);
  ovn::RenderManager::create();
  frames(1);
  const float x = hud_->anchor()[0];
  const float y = hud_->anchor()[1];
  ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
  ovn::RenderManager::destroy();
  walker->setPosition(ovn::math::Vector4{-40.0f, 9.0f, 2.0f, 1.0f});
  frames(1);
  EXPECT_EQ(hud_->anchor()[0], x);
  EXPECT_EQ(hud_->anchor()[1], y);

  const HudSectorJump::Quad& bar = hud_->barQuad();
  const HudSectorJump::Quad& key = hud_->keyQuad();
  const float left = x - hud_->panelWidth() * 0.5f;
  EXPECT_FLOAT_EQ(bar.positions[0][0], left);
  EXPECT_FLOAT_EQ(bar.positions[4][0], left + hud_->panelWidth());
  EXPECT_FLOAT_EQ(bar.positions[0][1], y - 24.0f);
  EXPECT_FLOAT_EQ(bar.positions[4][1], y + 24.0f);
  EXPECT_FLOAT_EQ(bar.uvs[4][0], 1.0f);
  EXPECT_FLOAT_EQ(bar.uvs[4][1], 1.0f);
  EXPECT_FLOAT_EQ(key.positions[0][0], left + 32.0f);
  EXPECT_FLOAT_EQ(key.positions[4][0], left + 96.0f);
  EXPECT_FLOAT_EQ(key.positions[0][1], y - 32.0f);
  game->setPlayer(nullptr);
}

}  // namespace
}  // namespace vask
