// The master's charm-skill panel over the player's hero: the command slots
// (counts, uses, flashes, grey), the command-spell emblem (spends and its
// glow), the mode switch's slide, the hide messages and what it draws.
// Frames of 1/30 s over the renderer and the real loader; every texture
// is a small memory file.

#include "game/hud/panels/charm_skill_hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/stage/game_task.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

constexpr float kPanelFrame = 1.0f / 30.0f;
constexpr std::int32_t kCharmBaseId = 20500;

const char* const kTextures[] = {
    "ui_hud_square_00_00.dds",        "ui_hud_bg_ctrlkey_ccast_00_00.dds", "ui_hud_ctrlkey_ps_00_00.dds",
    "ui_hud_multi_icon_change_00_00.dds", "ui_hud_reiju_mini_00_00.dds",   "ui_com_icon_ccast_00_00.dds",
    "ui_com_eff_cyber_00_01.dds",     "ui_com_icon_chat_00_00.dds",        "ui_com_iskill_circle_00_00.dds",
    "ui_com_square_alpha_00_00.dds",  "ui_ch301_m01_bustup_00_00.dds",     "ui_ch302_m01_bustup_00_00.dds"};

class CharmSkillHudTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    for (const char* name : kTextures) loader_.addTexture(name);
    messages_ = message::MessageSystem::create(nullptr);
    ActorManager::createInstance(&root_);
    game_ = GameTask::createInstance(&root_);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file =
        ovn::test::writeTextDatabase({{.key = "SYS_COMMON_word_slash", .text = u"/"},
                                      {.key = "SYS_charmskill_ui_text_00001", .text = u"FREE"},
                                      {.key = "SYS_COMMON_index_master", .text = u"MASTER"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  void TearDown() override {
    root_.destroyChildren();
    messages_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Loader::getInstance()->collect(true);
    DrawTest::TearDown();
  }
  // The player's hero with charm skills of these uses in slots 0 to 3 (0:
  // an empty slot).
  void makeHero(std::initializer_list<std::int32_t> uses) {
    hero_ = new ("Hero") Hero(&root_, "PLAYER", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
    game_->setPlayer(hero_);
    PlayerWork* work = hero_->getPlayerWork();
    ASSERT_NE(work, nullptr);
    work->skills.skillsEnabled = true;
    std::int32_t slot = 0;
    for (std::int32_t n : uses) {
      work->skills.activeSkills[slot].id = n == 0 ? 0 : kCharmBaseId + slot;
      work->skills.usesLeft[slot] = n;
      ++slot;
    }
  }
  // A ready panel at the battle's start.
  CharmSkillHud* makePanel() {
    CharmSkillHud* panel = CharmSkillHud::createInstance(&root_);
    EXPECT_NE(panel, nullptr);
    EXPECT_GE(loader_.pollUntilLoaded([panel] { return !panel->query(); }), 0);
    EXPECT_TRUE(panel->isReady());
    messages_->dispatchMain(0.0f);
    return panel;
  }
  void post(std::int32_t code, std::initializer_list<std::int32_t> ints, std::initializer_list<std::int32_t> second,
            std::initializer_list<bool> bools = {}) {
    message::appendData data;
    for (std::int32_t v : ints) data.pushInt(v);
    for (std::int32_t v : second) data.intsB.push(v);
    for (bool b : bools) data.pushBool(b);
    message::sendMessage({1 << (code / 20000), code, -1}, message::ROUTE_LOCAL, false, data);
    messages_->dispatchMain(0.0f);
  }
  static std::u16string count(const CharmSkillHud& panel, std::uint32_t i) {
    char16_t text[CharmSkillHud::kCountTextCapacity];
    panel.formatCount(panel.commands()[i], text);
    return text;
  }
  // Half the width of a slot's icon quad (its first two vertices).
  static float iconHalfWidth(const CharmSkillHud& panel, std::int32_t quad) {
    const auto& p = panel.charmSkillIcons().icons.positions;
    return (p[quad * 6 + 1][0] - p[quad * 6][0]) * 0.5f;
  }
  // The draw commands of one frame of the panel on its layer.
  std::vector<const ovn::DrawHelper::DrawCommand*> drawn(CharmSkillHud& panel) {
    panel.hudParallelPostUpdate(kPanelFrame);
    helper_->flush(-1);
    std::vector<const ovn::DrawHelper::DrawCommand*> out;
    for (const auto* command : commands<ovn::DrawHelper::DrawCommand>(CharmSkillHud::kLayer)) out.push_back(command);
    nextLists();
    return out;
  }
  // The triangle batches of a frame that use texture.
  std::int32_t batchesOf(CharmSkillHud& panel, const ovn::Texture& texture) {
    std::int32_t n = 0;
    panel.hudParallelPostUpdate(kPanelFrame);
    helper_->flush(-1);
    // The layer holds other command kinds too: only the triangle batches count.
    for (const auto* command : commands<ovn::DrawHelper::DrawCommand>(CharmSkillHud::kLayer)) {
      const auto* batch = dynamic_cast<const ovn::DrawHelper::ComDrawTriangles*>(command);
      if (batch != nullptr && batch->texture_ == &texture) ++n;
    }
    nextLists();
    return n;
  }

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  GameTask* game_ = nullptr;
  Hero* hero_ = nullptr;
};

TEST_F(CharmSkillHudTest, SlotsCountTheirUsesAndTurnGreyWhenSpent) {
  makeHero({3, -1, 0, 2});
  CharmSkillHud& panel = *makePanel();
  ASSERT_EQ(panel.commands().count(), 4u);
  EXPECT_EQ(count(panel, 0), u"3/3");
  EXPECT_EQ(count(panel, 1), u"FREE");
  char16_t text[CharmSkillHud::kCountTextCapacity];
  EXPECT_EQ(panel.formatCount(panel.commands()[1], text), 40.0f);
  EXPECT_EQ(panel.formatCount(panel.commands()[2], text), 0.0f);  // no charm skill: no count
  EXPECT_EQ(panel.formatCount(panel.commands()[3], text), 26.0f);
  // The icon cells of the 4 x 8 atlas; an empty slot keeps the zero cell.
  EXPECT_EQ(panel.commands()[0].iconUv[2] - panel.commands()[0].iconUv[0], 0.25f);
  EXPECT_EQ(panel.commands()[2].iconUv[2], 0.0f);

  for (int use = 0; use < 3; ++use) post(220085, {}, {0});
  EXPECT_EQ(count(panel, 0), u"0/3");
  const CharmSkillCommand& spent = panel.commands()[0];
  EXPECT_TRUE(spent.useFlash);
  EXPECT_FALSE(panel.isGrey(spent));  // not while its last flash runs
  for (int i = 0; i < 12; ++i) panel.update(kPanelFrame);
  EXPECT_TRUE(panel.isGrey(spent));
  post(220085, {}, {0});  // none left: nothing
  EXPECT_FALSE(spent.useFlash);
  EXPECT_EQ(count(panel, 0), u"0/3");
  // Unlimited uses never run out; slots out of range change nothing.
  for (int use = 0; use < 5; ++use) post(220085, {}, {1});
  EXPECT_FALSE(panel.isGrey(panel.commands()[1]));
  post(220085, {}, {4});
  post(220085, {}, {-1});
  EXPECT_EQ(count(panel, 3), u"2/2");
  EXPECT_TRUE(panel.isGrey(panel.commands()[2]));  // no uses at all
  // Disabled slots are all grey, used up or not.
  post(180095, {}, {}, {false});
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(panel.isGrey(panel.commands()[i])) << i;
  post(180095, {}, {}, {true});
  EXPECT_FALSE(panel.isGrey(panel.commands()[3]));
}

// At dt 1/30 a use grows the icon to 1.1 times over 0.133 s and back over
// the next 0.133 s; the flash ends on the first frame past 1/3 s.
TEST_F(CharmSkillHudTest, AUseFlashesTheSlot) {
  makeHero({3, 3, 3, 3});
  CharmSkillHud& panel = *makePanel();
  panel.update(kPanelFrame);
  EXPECT_NEAR(iconHalfWidth(panel, 1), 24.0f, 1e-4f);
  post(220085, {}, {1});
  std::vector<float> widths;
  std::int32_t flashFrames = 0;
  for (int frame = 1; frame <= 12; ++frame) {
    panel.update(kPanelFrame);
    widths.push_back(iconHalfWidth(panel, 1));
    if (panel.commands()[1].useFlash) flashFrames = frame;
  }
  EXPECT_NEAR(widths[3], 26.4f, 0.05f);  // 0.133 s
  EXPECT_NEAR(widths[1], 25.2f, 0.05f);  // on the way up
  EXPECT_NEAR(widths[7], 24.0f, 0.05f);  // 0.267 s: back
  EXPECT_EQ(flashFrames, 10);  // cleared on frame 11 (0.367 s)
  EXPECT_NEAR(iconHalfWidth(panel, 0), 24.0f, 1e-4f);  // the others stay
  // The effect diamond shows while the flash runs, fading out by 0.233 s.
  post(220085, {}, {1});
  panel.update(kPanelFrame);
  EXPECT_GT(panel.charmSkillIcons().effects.colors[6] >> 24, 0u);
  for (int i = 0; i < 8; ++i) panel.update(kPanelFrame);
  EXPECT_EQ(panel.charmSkillIcons().effects.colors[6] >> 24, 0u);
}

// A second start of the battle builds the lists again instead of doubling
// them (with eight commands the slots stood still).
TEST_F(CharmSkillHudTest, ASecondReadyStartsTheListsOver) {
  makeHero({3, 3, 3, 3});
  CharmSkillHud& panel = *makePanel();
  EXPECT_TRUE(panel.isReady());
  EXPECT_EQ(panel.commands().count(), 4u);
  EXPECT_EQ(panel.texts().count(), 2u);
  post(220085, {}, {2});
  for (int i = 0; i < 4; ++i) panel.update(kPanelFrame);
  EXPECT_NEAR(iconHalfWidth(panel, 2), 26.4f, 0.05f);
  // Without a player hero the list stays empty and nothing moves.
  game_->setPlayer(nullptr);
  EXPECT_TRUE(panel.isReady());
  EXPECT_EQ(panel.commands().count(), 0u);
  post(220085, {}, {2});
  panel.update(kPanelFrame);
}

TEST_F(CharmSkillHudTest, CommandSpellsGreyTheirPiecesAndTheRestGlow) {
  CharmSkillHud& panel = *makePanel();
  const auto baseColor = [&panel](std::int32_t piece) { return panel.marks().baseColors[piece * 6]; };
  post(220084, {}, {4});  // more than are left: nothing, not even a part
  EXPECT_EQ(panel.marks().count, 3);
  post(220084, {}, {1});
  EXPECT_EQ(panel.marks().count, 2);
  EXPECT_EQ(baseColor(0), 0xFF888888u);
  EXPECT_EQ(baseColor(1), 0xFF888888u);
  EXPECT_EQ(baseColor(2), 0xFFFFFFFFu);
  EXPECT_EQ(baseColor(3), 0xFFFFFFFFu);
  // The glow of the lit pieces peaks at 180 every 1.5 s.
  panel.update(0.375f);
  EXPECT_EQ(panel.marks().glowColors[18] >> 24, 90u);
  panel.update(0.375f);
  EXPECT_EQ(panel.marks().glowColors[18] >> 24, 180u);
  EXPECT_EQ(panel.marks().glowColors[0] >> 24, 0u);  // spent: no glow
  panel.update(0.75f);
  EXPECT_EQ(panel.marks().glowColors[18] >> 24, 0u);
  panel.update(0.75f);
  EXPECT_EQ(panel.marks().glowColors[18] >> 24, 180u);
  EXPECT_EQ(batchesOf(panel, panel.marks().texture), 2);  // base and glow
  post(220084, {}, {2});
  EXPECT_EQ(panel.marks().count, 0);
  for (std::int32_t piece = 0; piece < 4; ++piece) EXPECT_EQ(baseColor(piece), 0xFF888888u) << piece;
  post(220084, {}, {1});
  EXPECT_EQ(panel.marks().count, 0);
  EXPECT_EQ(batchesOf(panel, panel.marks().texture), 1);  // no glow at 0
}

TEST_F(CharmSkillHudTest, TheModeSwitchSlidesTheSlotsOutAndTheOthersIn) {
  makeHero({3, 3, 3, 3});
  CharmSkillHud& panel = *makePanel();
  post(180107, {0}, {});
  EXPECT_EQ(panel.phase(), CharmSkillHud::kPhaseOut);
  EXPECT_EQ(panel.pendingMode(), CharmSkillHud::kModeChat);
  for (int i = 0; i < 4; ++i) panel.update(kPanelFrame);
  EXPECT_NEAR(panel.transitionOffset()[0], 10.0f * (3.0f / 30.0f) * 6.0f, 0.01f);  // 0.1 s of 1/6
  EXPECT_NEAR(panel.transitionAlpha(), 0.4f, 0.01f);
  EXPECT_EQ(panel.mode(), CharmSkillHud::kModeCharmSkills);
  for (int i = 0; i < 3; ++i) panel.update(kPanelFrame);
  EXPECT_EQ(panel.mode(), CharmSkillHud::kModeChat);
  EXPECT_EQ(panel.phase(), CharmSkillHud::kPhaseIn);
  // The chat icons come in from 10 units to the right.
  EXPECT_NEAR(panel.transitionOffset()[0], 10.0f, 0.01f);
  EXPECT_EQ(panel.chatIcons().icons.positions[0][0], 199.0f + 10.0f - 24.0f);
  panel.update(kPanelFrame);
  panel.update(kPanelFrame);
  EXPECT_NEAR(panel.transitionOffset()[0], 8.0f, 0.01f);
  // A switch during the in phase goes back out from the same timer value.
  const float timer = panel.transitionTimer();
  post(180107, {1}, {});
  EXPECT_EQ(panel.phase(), CharmSkillHud::kPhaseOut);
  EXPECT_EQ(panel.transitionTimer(), timer);
  for (int i = 0; i < 20; ++i) panel.update(kPanelFrame);
  EXPECT_EQ(panel.mode(), CharmSkillHud::kModeCharmSkills);
  EXPECT_EQ(panel.phase(), CharmSkillHud::kPhaseIdle);
  EXPECT_EQ(panel.transitionAlpha(), 1.0f);
  // A quick-chat pick flashes its slot.
  post(180108, {2}, {});
  EXPECT_TRUE(panel.commands()[2].chatFlash);
  post(180108, {7}, {});
}

TEST_F(CharmSkillHudTest, TheHideMessagesAndTheShownPartsDecideWhatDraws) {
  makeHero({3, 3, 3, 3});
  CharmSkillHud& panel = *makePanel();
  const std::size_t full = drawn(panel).size();
  EXPECT_GT(full, 0u);
  // Offline neither the mode-switch icon nor the chat help shows.
  EXPECT_EQ(batchesOf(panel, panel.modeSwitchTexture()), 0);
  post(180094, {}, {}, {false});  // no portrait, no emblem
  EXPECT_FALSE(panel.masterShown());
  const std::size_t withoutMaster = drawn(panel).size();
  EXPECT_LT(withoutMaster, full);
  EXPECT_GT(withoutMaster, 0u);
  EXPECT_EQ(batchesOf(panel, panel.marks().texture), 0);
  post(180095, {}, {}, {false});
  EXPECT_EQ(drawn(panel).size(), 0u);
  post(180094, {}, {}, {true});
  post(180095, {}, {}, {true});
  struct Case {
    std::int32_t hide, show;
  };
  for (const Case c : {Case{1, 4}, Case{100001, 100005}, Case{180008, 180010}}) {
    post(c.hide, {}, {});
    EXPECT_FALSE(panel.isShowing()) << c.hide;
    EXPECT_EQ(drawn(panel).size(), 0u) << c.hide;
    post(c.show, {}, {});
    EXPECT_TRUE(panel.isShowing()) << c.show;
  }
  post(5, {}, {});
  for (std::int32_t show : {4, 100005, 180010}) post(show, {}, {});
  EXPECT_FALSE(panel.isShowing());
  EXPECT_EQ(drawn(panel).size(), 0u);
}

TEST_F(CharmSkillHudTest, TheMastersFaceFollowsTheGender) {
  EXPECT_EQ(std::string(CharmSkillHud::createInstance(&root_)->masterFace().icon().handle_.getPath()),
            "ui_ch301_m01_bustup_00_00.dds");
  game_->setGender(1);
  CharmSkillHud* panel = CharmSkillHud::createInstance(&root_);
  EXPECT_EQ(std::string(panel->masterFace().icon().handle_.getPath()), "ui_ch302_m01_bustup_00_00.dds");
  EXPECT_EQ(panel->masterFace().charaId(), 302);
  EXPECT_EQ(CharmSkillHud::createInstance(nullptr), nullptr);
}

}  // namespace
}  // namespace vask::test
