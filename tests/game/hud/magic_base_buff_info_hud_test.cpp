// The magic-base buff bar over a stand-in player hero: which 180085 buffs
// show and with what text, 180086, and the highlight's pulse.

#include "game/hud/magic_base_buff_info_hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/core/shared_block.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_base.h"
#include "game/stage/game_task.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

// The smallest concrete ActorBase: no states and type 0. The HUD under test needs only a player
// whose team it can compare with the team in a buff message.
class BuffHero final : public ActorBase {
public:
  explicit BuffHero(ovn::TaskBase* parent) : ActorBase(parent, "BUFF_HERO", kCategoryHero) {}
  void registerStates() override {}
  std::int32_t getType() const override { return 0; }
};

// An unset text can hand back a null c_str(), and building a std::u16string from null is
// undefined, so null becomes an empty string.
std::u16string shownText(const ovn::SimpleStringWide& text) { return text.c_str() ? std::u16string(text.c_str()) : u""; }

class MagicBaseBuffInfoHudTest : public ::testing::Test {
protected:
  void SetUp() override {
    system_ = message::MessageSystem::create(nullptr);
    loader_.addTexture(MagicBaseBuffInfoHud::kTexture);
    game_ = GameTask::createInstance(&root_);
    ASSERT_NE(game_, nullptr);
    hero_ = new ("BuffHero") BuffHero(&root_);
    // Team 1 makes a list beginning with 1 the player's own in the cases below; 0 stands for
    // another team.
    hero_->setTeam(1);
    // The root owns the hero; the reference only makes its handle live.
    ovn::makeShared(heroRef_, static_cast<ActorBase*>(hero_), [](void*) {});
    hero_->bindSelfHandle(heroRef_);
    game_->setPlayer(hero_);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    // Only two texts are stored, so a lookup of any other id has to fall back to "DUMMY TEXT".
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_MES_magic_base_buff_info_attack_power", .text = u"Attack up"},
        {.key = "SYS_MES_magic_base_buff_info_regene", .text = u"Regeneration"},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    EXPECT_EQ(MagicBaseBuffInfoHud::create(nullptr), nullptr);
    hud_ = MagicBaseBuffInfoHud::create(&root_);
    // query() stays true while loading goes on. A negative poll result means it never finished,
    // which would make the later checks meaningless.
    EXPECT_GE(loader_.pollUntilLoaded([this] { return !hud_->query(); }), 0);
    EXPECT_TRUE(hud_->isReady());
    EXPECT_FALSE(hud_->isVisible());
  }
  void TearDown() override {
    // The player pointer and the handle go while the hero still exists; destroyChildren() then
    // deletes it along with the HUD, and the message system goes last.
    game_->clearPlayer(hero_);
    heroRef_.release();
    root_.destroyChildren();
    ovn::TextDatabaseSystem::destroyInstance();
    system_->destroyNow();
  }
  // Sends code with second as its second integer list, read as {team, kind}, and dispatches at
  // once so that the HUD has handled it on return.
  void post(std::int32_t code, std::vector<std::int32_t> second) {
    message::appendData data;
    for (std::int32_t v : second) data.intsB.push(v);
    message::sendMessage({0x200, code, -1}, message::ROUTE_LOCAL, false, data);
    system_->dispatchMain(0.0f);
  }

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  GameTask* game_ = nullptr;
  BuffHero* hero_ = nullptr;
  ovn::SharedRef heroRef_;
  MagicBaseBuffInfoHud* hud_ = nullptr;
};

TEST_F(MagicBaseBuffInfoHudTest, OnlyTheOwnTeamsBuffShowsItsKindsText) {
  // The rows run in order against one HUD, so each starts from what the last one left: the third
  // expects "Attack up" only because the second showed it.
  const struct {
    std::vector<std::int32_t> list;
    bool visible;
    std::u16string text;
  } cases[] = {
      {{0, 10}, false, u""},              // another team: stored, nothing shown
      {{1, 10}, true, u"Attack up"},
      {{0, 60}, true, u"Attack up"},      // another team keeps what was shown
      {{1, 60}, true, u"Regeneration"},
      {{1, 70}, true, u"DUMMY TEXT"},     // outside the table: text id 0, not in the database
      {{1}, true, u"DUMMY TEXT"},         // after a 180086, a missing kind reads 0
  };
  for (const auto& c : cases) {
    if (c.list.size() == 1) post(180086, {});
    post(180085, c.list);
    EXPECT_EQ(hud_->isVisible(), c.visible) << c.list[0] << " " << (c.list.size() > 1 ? c.list[1] : -1);
    EXPECT_EQ(shownText(hud_->text()), c.text);
    // The team is stored even when nothing new is shown: after {0, 60} it is 0 while team 1's text
    // stays up.
    EXPECT_EQ(hud_->team(), c.list[0]);
  }
  EXPECT_EQ(MagicBaseBuffInfoHud::textIdOfKind(10), ovn::crc32String("SYS_MES_magic_base_buff_info_attack_power"));
  EXPECT_EQ(MagicBaseBuffInfoHud::textIdOfKind(15), 0u);
  // The values sent with 180086 are not stored: despite {1, 10} the team ends at -1 and the kind
  // at 0.
  post(180086, {1, 10});
  EXPECT_FALSE(hud_->isVisible());
  EXPECT_EQ(hud_->team(), -1);
  EXPECT_EQ(hud_->buffKind(), 0);
}

TEST_F(MagicBaseBuffInfoHudTest, TheHighlightPulsesOnceASecondOnlyWhileShown) {
  hud_->hudParallelUpdate(0.25f);
  EXPECT_EQ(hud_->pulseAlpha(), 1.0f);  // hidden: the colour's own alpha
  hud_->showBuff(1, 20);
  // Alpha follows the seconds risen, up to 0.5: 0.25 s gives 0.25, a further 0.5 s would reach
  // 0.75 but is held at 0.5, and 0.125 s of falling leaves 0.375.
  hud_->hudParallelUpdate(0.25f);
  EXPECT_FLOAT_EQ(hud_->pulseAlpha(), 0.25f);
  hud_->hudParallelUpdate(0.5f);  // held at the end of the rise, then it flips
  EXPECT_FLOAT_EQ(hud_->pulseAlpha(), 0.5f);
  EXPECT_FALSE(hud_->pulseRising());
  hud_->hudParallelUpdate(0.125f);
  EXPECT_FLOAT_EQ(hud_->pulseAlpha(), 0.375f);
  hud_->hudParallelPostUpdate(0.0f);
  EXPECT_EQ(hud_->drawnFrames(), 1);
  hud_->hideBuff();
  hud_->hudParallelPostUpdate(0.0f);
  EXPECT_EQ(hud_->drawnFrames(), 1);
  // Paused, the pulse runs only under the open pause menu (none here).
  hud_->showBuff(1, 20);
  // The alpha is still the 0.375 from before the bar was hidden, so neither hiding and showing
  // again nor this paused step moves it.
  hud_->hudParallelUpdatePaused(0.125f);
  EXPECT_FLOAT_EQ(hud_->pulseAlpha(), 0.375f);
}

}  // namespace
}  // namespace vask::test
