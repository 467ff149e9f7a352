// The war-situation alert over the draw helper, the real loader and memory
// textures: which 220036 alerts show and with what name, the area gate of
// 180032, the pulse of marks, band and text, and 220037's reset.

#include "game/hud/d2a_ultimate_alert_hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/net/net_matching.h"
#include "tests/game/net/net_matching_fixture.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

// Feeds alert and area messages to the HUD and checks its state, text, colours and the number of
// draws it queues. post() sends a message and dispatches it at once, so the lines after it see the
// result. hudParallelUpdate() moves the pulse, while drawCount() runs a post-update and counts its
// draws, so time can pass without drawing. Texts are compared through wide(), which turns a null
// string into an empty one.
std::u16string wide(const ovn::SimpleStringWide& text) { return text.c_str() ? std::u16string(text.c_str()) : u""; }

class UltimateAlertHudTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    ovn::Font::create();
    ovn::UnicodeHelper::create();
    system_ = message::MessageSystem::create(nullptr);
    for (const char* name : D2aUltimateAlertHud::kMarkTextures) loader_.addTexture(name);
    loader_.addTexture(D2aUltimateAlertHud::kLineTexture);
    NetMatching* matching = NetMatching::createInstance();
    // Record 3 has a name, record 5 is in use with an empty one, and the rest stay unused. An
    // empty text can thus come from a nameless member as well as from a missing one.
    storeMemberRecord(*matching, 3, 0, 0, "Rin");
    storeMemberRecord(*matching, 5, 0, 0, "");
  }
  void TearDown() override {
    // The HUD is a child of root_ and goes first, while the systems made in SetUp still exist. The
    // message system has no parent and is destroyed by hand further down.
    root_.destroyChildren();
    EXPECT_EQ(D2aUltimateAlertHud::getInstance(), nullptr);
    NetMatching::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    system_->destroyNow();
    ovn::UnicodeHelper::destroy();
    ovn::Font::destroy();
    DrawTest::TearDown();
  }
  // Optional: without the database the alert's text is the bare member name.
  void withTexts() {
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file =
        ovn::test::writeTextDatabase({{.key = "SYS_MES_multi_alart", .text = u"Alert: [user_name] [user_name]"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  D2aUltimateAlertHud* start(std::int32_t ownTeam = 0) {
    D2aUltimateAlertHud* hud = D2aUltimateAlertHud::createInstance(&root_, ownTeam, false);
    // A second call returns the existing HUD and does not look at its arguments, not even the null
    // parent.
    EXPECT_EQ(D2aUltimateAlertHud::createInstance(nullptr, 9, true), hud);
    EXPECT_GE(loader_.pollUntilLoaded([hud] { return !hud->query(); }), 1);
    EXPECT_TRUE(hud->isReady());
    EXPECT_FALSE(hud->isVisible());
    return hud;
  }
  // The category follows from the code: 220036 / 20000 is 11, so 1 << 11, or 0x800; 180032 gives
  // 9, so 0x200.
  void post(std::int32_t category, std::int32_t code, std::vector<std::int32_t> ints,
            std::vector<std::int32_t> second = {}) {
    message::appendData data;
    for (std::int32_t v : ints) data.intsA.push(v);
    for (std::int32_t v : second) data.intsB.push(v);
    message::sendMessage({category, code, -1}, message::ROUTE_LOCAL, false, data);
    system_->dispatchMain(0.0f);
  }
  // The area is at index 1 and the team at index 2 of intsA; the member's record index travels in
  // intsB.
  void alert(std::int32_t area, std::int32_t team, std::int32_t member) { post(0x800, 220036, {0, area, team}, {member}); }
  // The draws one post-update queues.
  std::size_t drawCount(D2aUltimateAlertHud& hud) {
    hud.hudParallelPostUpdate(0.0f);
    helper_->flush(-1);
    const std::size_t count = entries().size();
    // Moves on to fresh lists, so the next call does not count these draws again.
    nextLists();
    return count;
  }

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
};

TEST_F(UltimateAlertHudTest, OnlyAnotherTeamsAlertShowsAndOnlyInThePlayersArea) {
  withTexts();
  D2aUltimateAlertHud* hud = start(1);
  EXPECT_EQ(hud->textColor()[0], 1.0f);
  EXPECT_EQ(hud->textColor()[1], 0.0f);
  EXPECT_EQ(hud->mark(0).positions[4][0], 1115.0f);
  EXPECT_EQ(hud->mark(0).positions[4][1], 500.0f);
  EXPECT_EQ(hud->line().positions[2][1], 724.0f);
  // Team 1 is the HUD's own team here, so nothing changes; the same alert from team 0 shows.
  alert(4, 1, 3);
  EXPECT_EQ(hud->state(), D2aUltimateAlertHud::kHidden);
  EXPECT_FALSE(hud->isVisible());
  EXPECT_EQ(drawCount(*hud), 0u);

  alert(4, 0, 3);
  EXPECT_EQ(hud->state(), D2aUltimateAlertHud::kRising);
  EXPECT_TRUE(hud->isVisible());
  // Only the first placeholder takes the name.
  EXPECT_EQ(wide(hud->text()), u"Alert: Rin [user_name]");
  hud->hudParallelUpdate(0.25f);
  EXPECT_EQ(drawCount(*hud), 0u);  // the player is in area 0
  // The area is the second value. The shorter list sent below has none, which puts the player back
  // in area 0 and stops the drawing.
  post(0x200, 180032, {7, 4});
  EXPECT_EQ(hud->playerArea(), 4);
  // Tint, two marks and band (without font data the texts queue nothing).
  EXPECT_EQ(drawCount(*hud), 4u);
  // Counts just the post-updates that drew: the two earlier ones, while hidden and in another
  // area, added nothing.
  EXPECT_EQ(hud->drawnFrames(), 1);
  post(0x200, 180032, {7});
  EXPECT_EQ(hud->playerArea(), 0);
  EXPECT_EQ(drawCount(*hud), 0u);
}

TEST_F(UltimateAlertHudTest, TheNameComesOnlyFromAUsedMemberRecordZeroToSeven) {
  D2aUltimateAlertHud* hud = start(0);
  const struct {
    std::vector<std::int32_t> second;
    std::u16string text;
  } cases[] = {
      {{3}, u"Rin"}, {{5}, u""}, {{8}, u""}, {{-1}, u""}, {{0x7FFFFFFF}, u""}, {{}, u""}, {{2}, u""},
  };
  for (const auto& c : cases) {
    post(0x800, 220036, {0, 2, 1}, c.second);
    EXPECT_EQ(wide(hud->text()), c.text) << (c.second.empty() ? -99 : c.second[0]);
    EXPECT_EQ(hud->alertArea(), 2);
  }
  // Without a session, and with a short list (team 0 is the own team).
  NetMatching::destroyInstance();
  alert(6, 1, 3);
  EXPECT_EQ(wide(hud->text()), u"");
  EXPECT_EQ(hud->alertArea(), 6);
  // Two values carry no team, so the message is dropped and the area stays 6 instead of becoming
  // 9.
  post(0x800, 220036, {0, 9});
  EXPECT_EQ(hud->alertArea(), 6);
}

TEST_F(UltimateAlertHudTest, ThePulseRisesAndFallsAndTheEndResetsIt) {
  D2aUltimateAlertHud* hud = start(0);
  alert(0, 1, 3);
  hud->hudParallelUpdate(0.5f);
  // The top byte is the alpha. Halfway through the 1 s rise the marks have 128, half of 255
  // rounded up, while the band is already at 223: the two follow different curves.
  EXPECT_EQ(hud->mark(1).colors[0], (128u << 24) | 0xFFu);
  EXPECT_EQ(hud->line().colors[5], (223u << 24) | 0xFFu);
  EXPECT_FLOAT_EQ(hud->pulseAlpha(), 0.25f);
  // 0.5 + 0.75 would be 1.25; the timer stops at 1.0 and the direction turns in the same update.
  hud->hudParallelUpdate(0.75f);  // clamped at the duration
  EXPECT_EQ(hud->state(), D2aUltimateAlertHud::kFalling);
  EXPECT_EQ(hud->mark(0).colors[0], 0xFF0000FFu);
  EXPECT_EQ(hud->line().colors[0], 0xFF0000FFu);
  EXPECT_FLOAT_EQ(hud->pulseAlpha(), 0.0f);
  // A second alert replaces text and area and keeps the timer.
  alert(3, 1, 5);
  EXPECT_EQ(hud->alertArea(), 3);
  EXPECT_EQ(hud->state(), D2aUltimateAlertHud::kRising);
  EXPECT_FLOAT_EQ(hud->timerCurrent(), 1.0f);
  // The timer already stands at 1.0, so this step is cut off at the top again and only turns the
  // direction. The next 0.4 is then taken from 1.0, which leaves 0.6.
  hud->hudParallelUpdate(0.1f);
  EXPECT_EQ(hud->state(), D2aUltimateAlertHud::kFalling);
  hud->hudParallelUpdate(0.4f);
  EXPECT_FLOAT_EQ(hud->timerCurrent(), 0.6f);
  // Overshoots the bottom: the timer stops at 0, where the marks' alpha is 0, and the pulse rises
  // again.
  hud->hudParallelUpdate(2.0f);
  EXPECT_EQ(hud->state(), D2aUltimateAlertHud::kRising);
  EXPECT_EQ(hud->mark(0).colors[0], 0x000000FFu);

  hud->hudParallelUpdate(0.4f);
  post(0x800, 220037, {});
  EXPECT_EQ(hud->state(), D2aUltimateAlertHud::kHidden);
  EXPECT_FALSE(hud->isVisible());
  EXPECT_EQ(hud->timerCurrent(), 0.0f);
  // While hidden, an update must not move the timer, so the next alert starts its pulse from 0 and
  // reaches 0.2 after 0.2 s.
  hud->hudParallelUpdate(0.4f);
  EXPECT_EQ(hud->timerCurrent(), 0.0f);
  alert(0, 1, 3);
  hud->hudParallelUpdate(0.2f);
  EXPECT_FLOAT_EQ(hud->timerCurrent(), 0.2f);
}

}  // namespace
}  // namespace vask::test
