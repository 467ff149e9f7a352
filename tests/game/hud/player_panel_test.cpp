// The player's panel and its gauges over the panel's own layouts, the
// effect pool and manager, a player hero whose status the test sets, and
// the message system: what the panel loads before it is ready, its hold
// flags, its drive-mode effect, the gauges' bars, damage trail, flashes,
// cues and key helps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_task.h"
#include "game/chara/status/hero_status.h"
#include "game/hud/player_gauges.h"
#include "game/hud/player_info_hud.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/net/net_task.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/player_panel_layout_writer.h"

namespace vask {
namespace {

// The tests change the hero's status or post a message, run frames at 30 per second, and read back
// the keys that the gauges wrote into their layout tasks. PlayerPanelTest puts the layout and
// effect files in memory before the boot and registers a hero whose status is the fixture's own
// member, so a new value shows in the next frame. load() has to come before frame(), as the panel
// is ready only once its query succeeds. send() delivers at once, so flags can be checked without
// a frame, while bars and effects need one.
constexpr float kPanelFrame = 1.0f / 30.0f;

// The key of a channel standing exactly at frame; NaN when there is none.
float panelKeyAt(const ovn::D2aKeyList<float>& channel, std::int32_t frame) {
  // The key found counts only if its own frame matches, so a key at 110 cannot pass for one asked
  // for at 120. NaN equals nothing, itself included, so a missing key fails the caller's equality
  // check.
  const ovn::D2aKey<float>* key = channel.findKey(frame);
  return key && key->frame == frame ? key->value : std::numeric_limits<float>::quiet_NaN();
}
// A null task, an unknown object name and a frame without a key all end in NaN, so callers need no
// checks of their own. The channel is used as an array index unchecked and must be valid.
float panelPosKey(ovn::D2aTask* task, const char* name, std::int32_t channel, std::int32_t frame) {
  const ovn::D2aVarPos* pos = task ? task->findObjectVarPos(ovn::crc32String(name)) : nullptr;
  return pos ? panelKeyAt(pos->channels[channel], frame) : std::numeric_limits<float>::quiet_NaN();
}
// Reads channel 0 of the object's colour, which the tests compare with 0 and 255.
float panelAlphaKey(ovn::D2aTask* task, const char* name, std::int32_t frame) {
  const ovn::D2aVarColor* colour = task ? task->findObjectVarColor(ovn::crc32String(name)) : nullptr;
  return colour ? panelKeyAt(colour->channels[0], frame) : std::numeric_limits<float>::quiet_NaN();
}

// The effect pool half has no SetUp or TearDown run by gtest here: setUpPool() and tearDownPool()
// are called by hand, the first after the actor fixture is up and the second as the very last
// step.
class PlayerPanelTest : public test::ActorFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    setUpPool();
    writeTables({});
    // withOrigin_ is read at this point, so a derived fixture has to change it before it calls
    // this SetUp. The files must be in place before anything tries to load them.
    for (const ovn::test::PlayerPanelFile& file : ovn::test::playerPanelLayoutFiles(withOrigin_)) {
      addMemoryFile("resource/common/d2anime/" + file.name, file.bytes);
    }
    for (const char* name : ovn::test::kPlayerPanelEffects) addMemoryFile(effectPath(name, "efp"), {'E', 'F', 'P'});
    ASSERT_NE(boot(), nullptr);
    messages_ = message::MessageSystem::create(nullptr);
    game_ = GameTask::createInstance(root_);
    ASSERT_NE(game_, nullptr);
    sound_ = SoundManager::createInstance(root_);
    hero_ = makeReady(ActorBase::kCategoryHero, "PLAYER");
    hero_->status = &status_;
    // With a maximum of 100, hit points read as percent in the tests: setHp(60.0f, 0) gives a
    // ratio of 0.6.
    status_.setMaxHp(100.0f);
    status_.setHp(100.0f, 0);
    game_->setPlayer(hero_);
  }
  void TearDown() override {
    // The hero is taken out of the game task first, while both still exist; the base tear-down
    // comes after.
    game_->clearPlayer(hero_);
    ActorFixture::TearDown();
    messages_->destroyNow();
    // Checked only after the base tear-down, to show that the panel went away with the task tree
    // and left no instance for the next test.
    EXPECT_EQ(PlayerInfoHud::getInstance(), nullptr);
    tearDownPool();
  }

  // The panel under the root, loaded.
  PlayerInfoHud* load() {
    PlayerInfoHud* panel = PlayerInfoHud::seTask(root_);
    EXPECT_EQ(PlayerInfoHud::seTask(root_), panel);
    bool ready = false;
    // Asking and settling alternate, since the query alone makes no progress. The limit of 200
    // passes turns a load that never ends into a failed check instead of a hang.
    for (int pass = 0; pass < 200 && !ready; ++pass) {
      ready = panel->query();
      settle();
    }
    EXPECT_TRUE(ready);
    return panel;
  }
  // The integers go in before the flags. In these tests the category is 1 << (code / 20000):
  // 220031 / 20000 is 11, giving 0x800, and 100001 / 20000 is 5, giving 0x20. The dispatch follows
  // the post directly, so the receivers have reacted by the time send() returns.
  void send(std::int32_t category, std::int32_t code, std::vector<std::int32_t> ints = {},
            std::vector<std::uint8_t> bytes = {}) {
    message::appendData data;
    for (std::int32_t value : ints) data.pushInt(value);
    for (std::uint8_t value : bytes) data.pushBool(value != 0);
    messages_->post(category, code, &data, 0, -1);
    messages_->dispatchMain(0.0f);
  }
  // One frame of the panel: its update and its drawing.
  void frame(PlayerInfoHud& panel, float dt = kPanelFrame) {
    panel.collisionParallelUpdate(dt);
    panel.collisionParallelPostUpdate(dt);
  }
  bool playing(const void* owner, std::uint32_t id) const {
    // Id 0 means that nothing plays and is refused before the lookup. The owner is part of the
    // key: the panel for its picture effect, the slot's own address for a gauge's effect.
    return id != 0 && ovn::EffectManager::getInstance()->findRequest(owner, static_cast<std::int32_t>(id)) != nullptr;
  }
  void setDrive(float value) { status_.setGauge(HeroStatus::kGaugeDrive, value); }
  void setUltimate(float value) { status_.setGauge(HeroStatus::kGaugeUltimate, value); }
  std::uint32_t cues() const { return sound_->requestCount(); }

  bool withOrigin_ = true;
  message::MessageSystem* messages_ = nullptr;
  GameTask* game_ = nullptr;
  SoundManager* sound_ = nullptr;
  test::RecordingActor* hero_ = nullptr;
  // Owned by the fixture and not by the hero, so the pointer held in hero_ stays valid through the
  // whole tear-down.
  HeroStatus status_{nullptr};
};

TEST_F(PlayerPanelTest, ReadyOnceTheLayoutsTexturesAndEffectGroupHaveLoaded) {
  PlayerInfoHud* panel = PlayerInfoHud::seTask(root_);
  for (int pass = 0; pass < 5; ++pass) EXPECT_FALSE(panel->query());  // nothing loads without the loader
  // In state 1 the effect list is already filled and its group requested, but nothing has arrived;
  // the finished load below ends in state 3.
  EXPECT_EQ(panel->loadState(), 1);
  ASSERT_EQ(panel->effectList().count(), 12);
  for (std::int32_t i = 0; i < 12; ++i) {
    EXPECT_STREQ(panel->effectList().itemName(i), PlayerInfoHud::kEffectFiles[i]);
    EXPECT_TRUE(panel->effectList().isPackage(i));
    EXPECT_FALSE(panel->effectList().isSlow(i));
  }
  EXPECT_NE(panel->effectGroupHash(), 0u);
  EXPECT_TRUE(EffectPool::getInstance()->isLoading(panel->effectGroupHash()));
  // load() asks for the panel again and must get this same one, so loading goes on from where the
  // five queries above left it.
  EXPECT_EQ(load(), panel);
  EXPECT_EQ(panel->loadState(), 3);
  EXPECT_FALSE(EffectPool::getInstance()->isLoading(panel->effectGroupHash()));
  EXPECT_EQ(panel->origin()[0], ovn::test::kPlayerPanelOrigin[0]);
  EXPECT_EQ(panel->origin()[1], ovn::test::kPlayerPanelOrigin[1]);
  EXPECT_FLOAT_EQ(panelPosKey(&panel->layout(), "_root_", 4, 0), -5010.0f);
  ASSERT_NE(panel->hpGauge(), nullptr);
  ASSERT_NE(panel->driveGauge(), nullptr);
  ASSERT_NE(panel->ultimateGauge(), nullptr);
  EXPECT_FLOAT_EQ(panelPosKey(panel->hpGauge()->layout(), "_root_", 4, 0), -5010.0f);  // the whole tree
  for (const HudGaugeD2a* gauge : {static_cast<HudGaugeD2a*>(panel->hpGauge()),
                                   static_cast<HudGaugeD2a*>(panel->driveGauge()),
                                   static_cast<HudGaugeD2a*>(panel->ultimateGauge())}) {
    EXPECT_TRUE(gauge->isEnabled());
    EXPECT_EQ(gauge->labelState(), HudGaugeD2a::kLabelLoop);
  }
  ASSERT_NE(panel->driveGauge()->driveKeyHelp(), nullptr);
  ASSERT_NE(panel->driveGauge()->driveUltimateKeyHelp(), nullptr);
  // Each key help needs a layout task of its own; with a shared one, animating the first would
  // move the second.
  EXPECT_NE(panel->driveGauge()->driveKeyHelp()->layout(), panel->driveGauge()->driveUltimateKeyHelp()->layout());
  ASSERT_NE(panel->driveGauge()->ultimateMessage(), nullptr);
  ASSERT_NE(panel->ultimateGauge()->ultimateKeyHelp(), nullptr);
  // Without the hero database the class icon keeps the layout's UVs.
  EXPECT_EQ(panel->charaClass(), -1);
  const ovn::D2aVarUv* uv = panel->layout().findTextureUv(ovn::crc32String("t_class_00"));
  ASSERT_NE(uv, nullptr);
  for (std::int32_t c = 0; c < 4; ++c) EXPECT_EQ(panelKeyAt(uv->channels[c], 0), ovn::test::kPlayerPanelClassUv[c]);
  EXPECT_EQ(panel->skillPanel().state(), PlayerASkillCooldown::kShowing);
}

// A cell is a quarter of the atlas wide and half of it high. The classes are not in reading order:
// class 1 sits in the second column of the lower row, class 6 in the last column of the upper row.
// The numbers 9 and -1 have no cell.
TEST(PlayerInfoHudClassIcon, TheClassNumberSelectsItsAtlasCell) {
  struct Case {
    std::int32_t charaClass;
    bool found;
    float uv[4];
  };
  const Case cases[] = {{1, true, {0.25f, 0.5f, 0.5f, 1.0f}},
                        {6, true, {0.75f, 0.0f, 1.0f, 0.5f}},
                        {0, true, {0.0f, 0.0f, 0.25f, 0.5f}},
                        {7, true, {0.75f, 0.5f, 1.0f, 1.0f}},
                        {9, false, {}},
                        {-1, false, {}}};
  for (const Case& c : cases) {
    float uv[4] = {};
    ASSERT_EQ(PlayerInfoHud::classIconUv(c.charaClass, uv), c.found) << c.charaClass;
    if (!c.found) continue;
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(uv[i], c.uv[i]) << c.charaClass;
  }
}

class PlayerPanelWithoutOrigin : public PlayerPanelTest {
protected:
  void SetUp() override {
    // Has to come before the base SetUp, which picks the layout files by this flag.
    withOrigin_ = false;
    PlayerPanelTest::SetUp();
  }
};

// A layout without the origin object must still load: load() itself expects the panel to become
// ready, and the position falls back to 0, 0.
TEST_F(PlayerPanelWithoutOrigin, TheOriginIsZeroWithoutItsObject) {
  PlayerInfoHud* panel = load();
  EXPECT_EQ(panel->origin()[0], 0.0f);
  EXPECT_EQ(panel->origin()[1], 0.0f);
}

TEST_F(PlayerPanelTest, HoldFlagsFollowTheirMessagesAndTheEndOfTheMissionsHoldsForGood) {
  PlayerInfoHud* panel = load();
  frame(*panel);
  ASSERT_EQ(panel->drawnFrames(), 1);
  struct Step {
    std::int32_t category;
    std::int32_t code;
    bool held;
  };
  // Each hold is released before the next one is raised, so a release that did nothing would show
  // up in its own row and not be hidden by another hold.
  const Step steps[] = {{1, 1, true},          {1, 4, false},         {0x20, 100001, true}, {0x20, 100005, false},
                        {0x200, 180008, true}, {0x200, 180010, false}};
  for (const Step& step : steps) {
    send(step.category, step.code);
    EXPECT_EQ(panel->isHeld(), step.held) << step.code;
  }
  send(1, 5);
  // Counted after code 5 has arrived. None of the three releases below may lift that hold, so the
  // frames run in the loop must leave this number as it is.
  const std::int32_t drawn = panel->drawnFrames();
  for (std::int32_t code : {4, 100005, 180010}) {
    // Pairs each release code with the category it was sent under in the steps above.
    send(code == 4 ? 1 : code == 100005 ? 0x20 : 0x200, code);
    frame(*panel);
    EXPECT_TRUE(panel->isHeld()) << code;
  }
  EXPECT_EQ(panel->drawnFrames(), drawn);
}

TEST_F(PlayerPanelTest, BuffMessagesReachTheGaugesOnlyForThePlayersHeroAndAZeroSecondValue) {
  PlayerInfoHud* panel = load();
  test::RecordingActor* other = makeReady(ActorBase::kCategoryHero, "OTHER");
  const auto hash = [](const ActorBase* actor) { return static_cast<std::int32_t>(actor->getNameHash()); };
  struct Case {
    std::int32_t code;
    std::vector<std::int32_t> ints;
    bool buff;
  };
  // The rows build on each other, as an ignored message leaves the previous state standing. 180083
  // turns the buff on and 180084 turns it off. The value 1 in the first row and the 2 in the
  // fourth make the message void, while a missing second value counts as zero, as rows five and
  // six show. The last row names another hero and leaves the buff on.
  const Case cases[] = {
      {180083, {hash(hero_), 1}, false}, {180083, {hash(other)}, false}, {180083, {hash(hero_), 0}, true},
      {180084, {hash(hero_), 2}, true},  {180084, {hash(hero_)}, false}, {180083, {hash(hero_)}, true},
      {180084, {hash(other), 0}, true},
  };
  for (const Case& c : cases) {
    send(0x200, c.code, c.ints);
    EXPECT_EQ(panel->hpGauge()->hasBuff(), c.buff) << c.code << " " << c.ints.size();
    EXPECT_EQ(panel->driveGauge()->hasBuff(), c.buff);
    EXPECT_EQ(panel->ultimateGauge()->hasBuff(), c.buff);
  }
}

TEST_F(PlayerPanelTest, TheDriveEffectPlaysOnThePictureStopsWhenHeldOrPausedAndRestarts) {
  PlayerInfoHud* panel = load();
  send(0x800, 220031, {}, {1});
  ASSERT_TRUE(panel->isDriveMode());
  EXPECT_TRUE(panel->driveGauge()->isDriveMode());
  // The message only sets the mode; the effect is started by the frame that follows, so its id is
  // read after this.
  frame(*panel);
  const std::uint32_t first = panel->driveEffectId();
  ASSERT_TRUE(playing(panel, first));
  const ovn::EffectPlayRequest* request =
      ovn::EffectManager::getInstance()->findRequest(panel, static_cast<std::int32_t>(first));
  // The effect sits at a fixed offset from the panel's origin, 8 added to the first coordinate and
  // 28 taken from the second, and is turned by half a turn (pi) about the first axis.
  EXPECT_FLOAT_EQ(request->position[0], ovn::test::kPlayerPanelOrigin[0] + 8.0f);
  EXPECT_FLOAT_EQ(request->position[1], ovn::test::kPlayerPanelOrigin[1] - 28.0f);
  EXPECT_FLOAT_EQ(request->rotation[0], 3.14159265f);
  // Paused with the pause menu open: the layout goes on, the effect stops
  // every paused frame and comes back on the first frame after.
  IngamePauseMenuTask* pause = IngamePauseMenuTask::createInstance(root_, 0);
  ASSERT_NE(pause, nullptr);
  pause->tryOpen();  // no pause task: nothing refuses
  const float before = panel->layout().frame();
  for (int i = 0; i < 3; ++i) {
    panel->collisionParallelUpdatePaused(kPanelFrame);
    EXPECT_EQ(panel->driveEffectId(), 0u);
    EXPECT_FALSE(playing(panel, first));
  }
  EXPECT_GT(panel->layout().frame(), before);
  pause->close();
  const float stopped = panel->layout().frame();
  panel->collisionParallelUpdatePaused(kPanelFrame);
  EXPECT_EQ(panel->layout().frame(), stopped);  // the menu closed: nothing advances
  frame(*panel);
  // The id is read afresh, because the one in first belongs to the request that was stopped.
  EXPECT_TRUE(playing(panel, panel->driveEffectId()));
  // Drawing while held stops it though no update ran.
  send(0x200, 180008);
  panel->collisionParallelPostUpdate(kPanelFrame);
  EXPECT_EQ(panel->driveEffectId(), 0u);
  send(0x200, 180010);
  frame(*panel);
  ASSERT_NE(panel->driveEffectId(), 0u);
  // 220031 without bytes: drive mode off, and the effect goes.
  send(0x800, 220031);
  EXPECT_FALSE(panel->isDriveMode());
  EXPECT_FALSE(panel->driveGauge()->isDriveMode());
  frame(*panel);
  EXPECT_EQ(panel->driveEffectId(), 0u);
}

TEST_F(PlayerPanelTest, NoEffectOutlivesThePanel) {
  PlayerInfoHud* panel = load();
  send(0x800, 220031, {}, {1});
  setDrive(100.0f);
  frame(*panel);
  frame(*panel);
  const std::uint32_t picture = panel->driveEffectId();
  const HudDriveGaugeD2a* drive = panel->driveGauge();
  // The slot's address is the owner under which the gauge's effect is registered, so the pointer
  // is kept for the lookup after the panel is gone.
  const HudEffectSlot* full = &drive->slot(HudDriveGaugeD2a::kFullB);
  const std::uint32_t glow = full->id();
  ASSERT_TRUE(playing(panel, picture));
  ASSERT_TRUE(playing(full, glow));
  // Both ids were copied before this call. From here on panel and full serve only as lookup keys
  // and must not be dereferenced.
  panel->destroyNow();
  EXPECT_FALSE(playing(panel, picture));
  EXPECT_FALSE(playing(full, glow));
}

TEST(HudGaugeD2a, TheShownRatioNeverLooksFullOrEmptyBetweenTheEnds) {
  const HudHPGaugeD2a gauge(nullptr);
  // Strictly between 0 and 1 the shown value is kept within 0.03 to 0.97: 0.98 shows as 0.97 and
  // 0.01 as 0.03. Exactly 0 and 1 pass unchanged, and so do values outside the range, such as -0.5
  // and 1.5.
  const float cases[][2] = {{0.98f, 0.97f}, {0.97f, 0.97f}, {0.96f, 0.96f}, {0.5f, 0.5f}, {0.04f, 0.04f},
                            {0.03f, 0.03f}, {0.01f, 0.03f}, {0.0f, 0.0f},   {1.0f, 1.0f}, {-0.5f, -0.5f},
                            {1.5f, 1.5f}};
  for (const auto& c : cases) EXPECT_EQ(gauge.displayRatio(c[0]), c[1]) << c[0];
  // Status values that cannot make a ratio give 0.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Zero, negative and NaN maxima are covered, as are infinite values. In the row with 1e-45 both
  // inputs are finite and positive, yet the quotient overflows to infinity, so testing the inputs
  // alone would not be enough.
  const float ratios[][3] = {{50.0f, 100.0f, 0.5f}, {5.0f, 0.0f, 0.0f},  {5.0f, -1.0f, 0.0f}, {nan, 100.0f, 0.0f},
                             {inf, 100.0f, 0.0f},   {inf, inf, 0.0f},    {5.0f, nan, 0.0f},   {1.0f, 1e-45f, 0.0f},
                             {-inf, 100.0f, 0.0f}};
  for (const auto& r : ratios) EXPECT_EQ(HudGaugeD2a::gaugeRatio(r[0], r[1]), r[2]) << r[0] << " / " << r[1];
}

TEST_F(PlayerPanelTest, TheHpBarAndItsEndsFollowTheShownRatio) {
  PlayerInfoHud* panel = load();
  ovn::D2aTask* hp = panel->hpGauge()->layout();
  ASSERT_NE(hp, nullptr);
  struct Case {
    float hp;
    float bar;
    float startAlpha;
    float endAlpha;
  };
  // The bar slides 282 units, from -282 when empty to 0 when full. At 98 the ratio is shown as
  // 0.97, so the bar stands at -8.46; at 1 it is shown as 0.03, which gives -273.54. The start
  // piece is visible whenever any hit points are left, the end piece only at exactly full.
  const Case cases[] = {{100.0f, 0.0f, 255.0f, 255.0f},
                        {98.0f, -282.0f + 282.0f * 0.97f, 255.0f, 0.0f},
                        {1.0f, -282.0f + 282.0f * 0.03f, 255.0f, 0.0f},
                        {0.0f, -282.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    status_.setHp(c.hp, 0);
    frame(*panel);
    EXPECT_FLOAT_EQ(panelPosKey(hp, "n_pos_percent_anim_x", 0, 120), c.bar) << c.hp;
    EXPECT_EQ(panelAlphaKey(hp, "n_frame_start_anim_a", 140), c.startAlpha) << c.hp;
    EXPECT_EQ(panelAlphaKey(hp, "t_frame_end_00_anim_a", 140), c.endAlpha) << c.hp;
  }
}

TEST_F(PlayerPanelTest, LostHitPointsHoldTheDamageBarThreeSecondsThenDrainItInOne) {
  PlayerInfoHud* panel = load();
  const HudHPGaugeD2a& hp = *panel->hpGauge();
  // This frame lets the gauge see the full 100 first; the loss below is measured against it.
  frame(*panel);
  status_.setHp(60.0f, 0);
  frame(*panel);
  EXPECT_EQ(hp.damageState(), HudHPGaugeD2a::kDamageHolding);
  EXPECT_FLOAT_EQ(hp.damageRatio(), 1.0f);
  // The mask takes the lost part, 1.0 - 0.6 = 0.4, and the trail's position the part that remains,
  // 142 x 0.6 = 85.2.
  EXPECT_FLOAT_EQ(panelPosKey(hp.layout(), "n_mask_damage_anim_h", 3, 135), 1.0f - 0.6f);
  EXPECT_FLOAT_EQ(panelPosKey(hp.layout(), "n_pos_percent_damage_anim_xy", 0, 110), 142.0f * 0.6f);
  // Two seconds in, a further hit restarts the hold at the same mark.
  for (int i = 0; i < 60; ++i) frame(*panel);
  status_.setHp(50.0f, 0);
  frame(*panel);
  EXPECT_EQ(hp.damageState(), HudHPGaugeD2a::kDamageHolding);
  EXPECT_FLOAT_EQ(hp.damageRatio(), 1.0f);
  // Three seconds are 90 frames. After 88 the hold must still stand, although some 149 frames have
  // passed since the first hit, which proves that the second hit restarted the timer. The three
  // frames after that leave room for rounding in the summed time.
  for (int i = 0; i < 88; ++i) frame(*panel);
  EXPECT_EQ(hp.damageState(), HudHPGaugeD2a::kDamageHolding);
  for (int i = 0; i < 3; ++i) frame(*panel);
  ASSERT_EQ(hp.damageState(), HudHPGaugeD2a::kDamageDraining);
  for (int i = 0; i < 15; ++i) frame(*panel);
  EXPECT_NEAR(hp.damageRatio(), 1.0f - 0.5f * 0.5f, 0.02f);  // half drained
  // A hit while draining holds again at the newly shown old value.
  status_.setHp(40.0f, 0);
  // The new mark is 0.5, the ratio shown before this hit, and not the 0.75 or so that the draining
  // trail had reached.
  frame(*panel);
  EXPECT_EQ(hp.damageState(), HudHPGaugeD2a::kDamageHolding);
  EXPECT_FLOAT_EQ(hp.damageRatio(), 0.5f);
  for (int i = 0; i < 91; ++i) frame(*panel);
  ASSERT_EQ(hp.damageState(), HudHPGaugeD2a::kDamageDraining);
  // The drain takes 30 frames; the extra one covers rounding in the summed time.
  for (int i = 0; i < 31; ++i) frame(*panel);
  EXPECT_EQ(hp.damageState(), HudHPGaugeD2a::kDamageIdle);
  EXPECT_EQ(hp.damageRatio(), 0.0f);
  EXPECT_EQ(panelPosKey(hp.layout(), "n_mask_damage_anim_h", 3, 135), 0.0f);
  // Healing past the mark removes it at once.
  status_.setHp(20.0f, 0);
  // The mark is now 0.4, the ratio before this hit. Healing to 45 goes above it, so no lost part
  // is left to show.
  frame(*panel);
  ASSERT_EQ(hp.damageState(), HudHPGaugeD2a::kDamageHolding);
  status_.setHp(45.0f, 0);
  frame(*panel);
  EXPECT_EQ(hp.damageState(), HudHPGaugeD2a::kDamageIdle);
  EXPECT_EQ(hp.damageRatio(), 0.0f);
}

TEST_F(PlayerPanelTest, TheFullDriveGaugeFlashesWithOneCueAndInDriveModeTheBarIsRaw) {
  PlayerInfoHud* panel = load();
  HudDriveGaugeD2a& drive = *panel->driveGauge();
  setDrive(50.0f);
  // Gives the gauge a value to compare with, so that 98 in the next step counts as rising.
  frame(*panel);
  setDrive(98.0f);
  frame(*panel);
  EXPECT_EQ(drive.labelState(), HudGaugeD2a::kLabelInFlash);  // rising: a flash without sound
  EXPECT_FLOAT_EQ(panelPosKey(drive.layout(), "n_pos_percent_anim_x", 0, 110), -200.0f + 200.0f * 0.97f);
  // Not rising: the flash ends once its out part has played.
  for (int i = 0; i < 60 && drive.labelState() != HudGaugeD2a::kLabelLoop; ++i) frame(*panel);
  EXPECT_EQ(drive.labelState(), HudGaugeD2a::kLabelLoop);
  // Taken after the first flash is over, so the single cue counted below can only belong to the
  // filling. The 90 frames that follow, three seconds at full, show that it does not repeat.
  const std::uint32_t before = cues();
  setDrive(100.0f);
  for (int i = 0; i < 90; ++i) frame(*panel);
  EXPECT_EQ(cues(), before + 1);
  EXPECT_STREQ(sound_->lastRequest().name, "ACT_MD_MAX");
  EXPECT_EQ(sound_->lastRequest().sheet, SoundManager::kActionSheet);
  EXPECT_TRUE(drive.slot(HudDriveGaugeD2a::kFullB).isPlaying());
  send(0x800, 220031, {}, {1});
  setDrive(98.0f);
  frame(*panel);
  // In drive mode the limit of 0.97 does not apply: 98 puts the bar at -4, where the same value
  // gave -6 above.
  EXPECT_FLOAT_EQ(panelPosKey(drive.layout(), "n_pos_percent_anim_x", 0, 110), -200.0f + 200.0f * 0.98f);
  EXPECT_TRUE(drive.slot(HudDriveGaugeD2a::kDrainD).isPlaying());  // draining in drive mode
}

TEST_F(PlayerPanelTest, AfterTheDriveUltimateItsKeyHelpNeverLoopsAgain) {
  PlayerInfoHud* panel = load();
  HudDriveGaugeD2a& drive = *panel->driveGauge();
  send(0x800, 220031, {}, {1});
  setDrive(50.0f);
  frame(*panel);
  ASSERT_EQ(drive.driveUltimateKeyHelp()->state(), ButtonHelp::kLoop);
  send(0x800, 220035);
  EXPECT_TRUE(drive.isDriveUltimateUsed());
  EXPECT_EQ(drive.driveUltimateKeyHelp()->state(), ButtonHelp::kActive);
  // The help is not hidden by the message itself: it goes to its active state first and disappears
  // within these 40 frames.
  for (int i = 0; i < 40; ++i) frame(*panel);
  EXPECT_EQ(drive.driveUltimateKeyHelp()->state(), ButtonHelp::kHidden);
  setDrive(100.0f);
  for (int i = 0; i < 5; ++i) frame(*panel);
  // A full gauge and a fresh start of drive mode are both tried, and neither may bring the help
  // back.
  send(0x800, 220031, {}, {0});
  send(0x800, 220031, {}, {1});
  frame(*panel);
  EXPECT_EQ(drive.driveUltimateKeyHelp()->state(), ButtonHelp::kHidden);
  EXPECT_NE(drive.ultimateMessage()->state(), ButtonHelp::kHidden);
}

// The dial's needles turn with their groups by the ratio: up and left when
// empty, right when full (the short one 116 degrees, the long one 95); the
// hub shows once anything has charged, the ring only when full.
TEST_F(PlayerPanelTest, TheUltimateDialTurnsItsNeedlesByTheRatio) {
  PlayerInfoHud* panel = load();
  ovn::D2aTask* dial = panel->ultimateGauge()->layout();
  ASSERT_NE(dial, nullptr);
  // Gives NaN when the needle's object is missing, which then fails the comparison with the
  // expected angle.
  const auto angle = [&](const char* needle) {
    const ovn::D2aCommon* object = dial->data().findObjectByHash(ovn::crc32String(needle));
    ovn::D2aObjectState state;
    if (object) object->getCurrentState(state);
    return object ? state.rotation : std::numeric_limits<float>::quiet_NaN();
  };
  // Both angles shrink in proportion to the missing part: at 50 the short needle stands at -116 x
  // 0.5 = -58 and the long one at -95 x 0.5 = -47.5.
  const struct {
    float value;
    float shortAngle;
    float longAngle;
    bool hub;
    bool ring;
  } cases[] = {{0.0f, -116.0f, -95.0f, false, false},
               {50.0f, -58.0f, -47.5f, true, false},
               {100.0f, 0.0f, 0.0f, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    setUltimate(c.value);
    frame(*panel);
    frame(*panel);
    // Angles and colours are read here from the objects and not from the keys, so the layout's
    // current frame is applied to them first.
    dial->applyCurrentFrame();
    EXPECT_NEAR(angle("t_needle_short_00"), c.shortAngle, 1e-3f);
    EXPECT_NEAR(angle("t_needle_long_00"), c.longAngle, 1e-3f);
    float hub[4];
    float ring[4];
    dial->getObjectColor(ovn::crc32String("n_frame_start_anim_a"), hub);
    dial->getObjectColor(ovn::crc32String("t_frame_end_00_anim_a"), ring);
    EXPECT_EQ(hub[3] > 0.5f, c.hub);
    EXPECT_EQ(ring[3] > 0.5f, c.ring);
  }
}

TEST_F(PlayerPanelTest, TheFullUltimateGaugePlaysItsCueOnceAndOnlineHidesBelowFull) {
  PlayerInfoHud* panel = load();
  HudUltimateGaugeD2a& ultimate = *panel->ultimateGauge();
  const std::uint32_t before = cues();
  setUltimate(100.0f);
  for (int i = 0; i < 90; ++i) frame(*panel);
  EXPECT_EQ(cues(), before + 1);
  EXPECT_STREQ(sound_->lastRequest().name, "ACT_HG_MAX");
  EXPECT_EQ(ultimate.ultimateKeyHelp()->state(), ButtonHelp::kLoop);
  EXPECT_TRUE(ultimate.slot(HudUltimateGaugeD2a::kFullB).isPlaying());
  // After three seconds the opening part has run out and only the second part, checked above, is
  // still playing.
  EXPECT_FALSE(ultimate.slot(HudUltimateGaugeD2a::kFullA).isPlaying());  // the first part ran 2/3 s
  EXPECT_EQ(panelAlphaKey(ultimate.layout(), "t_frame_end_00_anim_a", 110), 255.0f);
  // Being online is not enough to hide the gauge: at 100 it stays enabled, and only the drop to 99
  // disables it and its key help.
  NetTask::getInstance()->setOnlineFlag(0, true);
  frame(*panel);
  EXPECT_TRUE(ultimate.isEnabled());
  setUltimate(99.0f);
  frame(*panel);
  EXPECT_FALSE(ultimate.isEnabled());
  EXPECT_EQ(ultimate.ultimateKeyHelp()->state(), ButtonHelp::kHidden);
  // The checks above do not leave the test when they fail, so the flag is cleared in either case.
  NetTask::getInstance()->setOnlineFlag(0, false);
}

}  // namespace
}  // namespace vask
