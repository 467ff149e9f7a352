// The active-skill selector: its layers' show and hide animation and the
// self-hiding, the icon group's markers and bursts, the cool-down gauges'
// frames and the grey of a cooling slot, and the characters it tracks for
// the markers under its messages. The textures are absent (a failed load
// ends the loading like a finished one).
#include "game/hud/active_skill_hud.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/database/hero_db.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

constexpr float kCx = 1200.0f;
constexpr float kCy = 675.0f;

// A hero of a character, as the selector finds it by name hash.
class ClassHero final : public ActorBase {
public:
  ClassHero(ovn::TaskBase* parent, std::int32_t chara) : ActorBase(parent, "CLASSHERO", kCategoryHero), chara_(chara) {}
  void registerStates() override {}
  std::int32_t getType() const override { return 1; }
  std::int32_t getCharaId() const override { return chara_; }

private:
  std::int32_t chara_;
};

std::int32_t hashOf(const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name)); }

class ActiveSkillHudTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    system_ = message::MessageSystem::create(nullptr);
    ActorManager::createInstance(&root_);
  }
  void TearDown() override {
    // The manager lets its heroes go before the tree deletes them.
    ActorManager::getInstance()->releaseAll(true);
    root_.destroyChildren();
    EXPECT_EQ(ActiveSkillHud::getInstance(), nullptr);
    HeroDB::destroyInstance();
    system_->destroyNow();
    DatabaseFixture::TearDown();
  }
  // Characters 1 and 2 are of class 2, 3 of class 3, 4 of class 4; skills
  // 301 and 303 suit class 2 (key 7), 302 class 3 (key 9), 304 none.
  void loadClasses() {
    using ovn::test::activeSkillRow;
    auto chara = [](const char* name, std::int8_t charaClass) {
      return ovn::test::DbRecord(256).text(0, name).i8(192, charaClass);
    };
    const ovn::test::DbRecord none(256);
    std::vector<ovn::test::DbRecord> classes;
    for (std::int16_t key : {0, 0, 7, 9, 0}) classes.push_back(ovn::test::heroRecord("ClassExParameter").i16(8, key));
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroTable("HeroParameter", {chara("ch001", 2), none, chara("ch002", 2), none,
                                                           chara("ch003", 3), none, chara("ch004", 4), none}),
                   ovn::test::heroTable("ClassExParameter", classes),
                   ovn::test::heroTable("activeskill", {activeSkillRow(301, "ch003", 1, 1, 1).i16(34, 7),
                                                        activeSkillRow(302, "ch003", 1, 2, 1).i16(34, 9),
                                                        activeSkillRow(303, "ch003", 1, 3, 1).i16(34, 7),
                                                        activeSkillRow(304, "ch003", 1, 4, 1)})});
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
  }
  ClassHero* addHero(const char* name, std::int32_t chara) {
    auto* hero = new ("ClassHero") ClassHero(&root_, chara);
    ActorManager::getInstance()->registerActor(hero, name);
    return hero;
  }
  // The selector of character 3 ("PLAYER") with skills 301, 302, 303, none,
  // loaded and made ready.
  ActiveSkillHud* makeHud() {
    ActiveSkillConfig config;
    config.charaId = 3;
    config.actorId = hashOf("PLAYER");
    const std::int32_t skills[4] = {301, 302, 303, 0};
    for (int s = 0; s < 4; ++s) config.skills[s] = skills[s];
    ActiveSkillHud* hud = ActiveSkillHud::setTask(&root_, config);
    EXPECT_EQ(ActiveSkillHud::setTask(&root_, ActiveSkillConfig{}), hud);
    bool ready = false;
    for (int pass = 0; pass < 1000 && !ready; ++pass) {
      ovn::Loader::getInstance()->update();
      ready = hud->query();
    }
    EXPECT_TRUE(ready);
    EXPECT_TRUE(hud->isReady());
    EXPECT_FALSE(hud->getVisible());
    return hud;
  }
  void post(std::int32_t code, std::vector<std::int32_t> ints, std::vector<std::int32_t> second = {}) {
    message::appendData data;
    for (std::int32_t v : ints) data.pushInt(v);
    for (std::int32_t v : second) data.intsB.push(v);
    message::sendMessage({1 << (code / 20000), code, -1}, message::ROUTE_LOCAL, false, data);
    system_->dispatchMain(0.0f);
  }
  std::vector<std::int32_t> trackedHashes(const ActiveSkillHud& hud) const {
    std::vector<std::int32_t> out;
    for (const ActiveSkillHud::Tracked& entry : hud.tracked()) out.push_back(entry.nameHash);
    return out;
  }
  std::vector<std::int32_t> markerKinds(const ActiveSkillHud& hud, std::int32_t slot) const {
    std::vector<std::int32_t> out;
    for (const ASkillIcon::Marker& marker : hud.icons().slot(slot).markers) out.push_back(marker.kind);
    return out;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
};

// The side of the square whose first vertex (top left) is at index i,
// from its top-left and top-right corners.
float sideAt(const float (*positions)[4], int i) { return positions[i + 1][0] - positions[i][0]; }

TEST_F(ActiveSkillHudTest, ShowGrowsTheLayersFromTheirStartScalesAndHideEndsInvisible) {
  ActiveSkillHud* hud = makeHud();
  hud->hide(true);  // not visible: nothing
  EXPECT_EQ(hud->ringFade().state, ActiveSkillFade::kHidden);
  hud->show();
  EXPECT_TRUE(hud->getVisible());
  hud->collisionParallelUpdate(0.0f);
  // The ring starts at 0.25 of 180, the key plate and icon frames at 0.6.
  EXPECT_FLOAT_EQ(sideAt(hud->ringPositions(), 0), 45.0f);
  EXPECT_FLOAT_EQ(hud->ringPositions()[0][0], kCx - 22.5f);
  EXPECT_FLOAT_EQ(sideAt(hud->keyPlatePositions(), 0), 24.0f);
  EXPECT_FLOAT_EQ(hud->keyPlatePositions()[0][1], kCy - 32.0f - 12.0f);
  EXPECT_NEAR(sideAt(hud->icons().framePositions(), 0), ASkillIcon::kFrameSide * 0.6f, 1e-3f);
  EXPECT_EQ(hud->keyPlateColours()[0] >> 24, 0u);
  // After 1/6 s the key plate is at full scale, the ring (paced by the
  // 1/3 s alpha timer) halfway; all still coming in.
  hud->collisionParallelUpdate(1.0f / 6.0f);
  EXPECT_NEAR(sideAt(hud->keyPlatePositions(), 0), 40.0f, 1e-3f);
  EXPECT_NEAR(sideAt(hud->ringPositions(), 0), 180.0f * 0.625f, 1e-3f);
  EXPECT_EQ(hud->ringFade().state, ActiveSkillFade::kIn);
  EXPECT_EQ(hud->icons().state(), ASkillIcon::kIn);
  hud->collisionParallelUpdate(1.0f / 6.0f);
  EXPECT_EQ(hud->ringFade().state, ActiveSkillFade::kShown);
  EXPECT_EQ(hud->keyPlateFade().state, ActiveSkillFade::kShown);
  EXPECT_EQ(hud->lineFade().state, ActiveSkillFade::kShown);
  EXPECT_EQ(hud->icons().state(), ASkillIcon::kShown);
  hud->collisionParallelUpdate(0.0f);
  EXPECT_FLOAT_EQ(sideAt(hud->ringPositions(), 0), 180.0f);
  // Slot 0's icon stands 100 above the centre once shown.
  EXPECT_FLOAT_EQ(hud->icons().iconPositions()[0][1], kCy - 100.0f - ASkillIcon::kIconSide * 0.5f);

  hud->hide(false);  // the mode flag unset: nothing
  EXPECT_EQ(hud->ringFade().state, ActiveSkillFade::kShown);
  hud->hide(true);
  hud->collisionParallelUpdate(1.0f / 24.0f);
  EXPECT_TRUE(hud->getVisible());  // drawn until every layer is out
  EXPECT_EQ(hud->ringFade().state, ActiveSkillFade::kOut);
  // Showing while hiding restarts from the start scales.
  hud->show();
  hud->collisionParallelUpdate(0.0f);
  EXPECT_FLOAT_EQ(sideAt(hud->ringPositions(), 0), 45.0f);
  hud->collisionParallelUpdate(0.5f);
  hud->hide(true);
  hud->collisionParallelUpdate(1.0f / 24.0f);
  EXPECT_TRUE(hud->getVisible());
  hud->collisionParallelUpdate(1.0f / 24.0f);
  EXPECT_EQ(hud->ringFade().state, ActiveSkillFade::kHidden);
  EXPECT_EQ(hud->icons().state(), ASkillIcon::kHidden);
  EXPECT_FALSE(hud->getVisible());
}

TEST_F(ActiveSkillHudTest, AMarkerStandsAtItsSlotsAnchorAndAFifthIsDropped) {
  ActiveSkillHud* hud = makeHud();
  ASkillIcon& icons = hud->icons();
  icons.clearMarkers();
  for (std::int32_t kind = 0; kind < 5; ++kind) icons.addMarker(2, kind);
  icons.addMarker(-1, 0);  // not a slot
  icons.addMarker(4, 0);
  ASSERT_EQ(icons.slot(2).markers.count(), 4u);
  EXPECT_EQ(icons.slot(2).markers[3].kind, 3);
  // Slot 2's markers step right from (1336, 711); slot 1's left of (1064, 639).
  EXPECT_FLOAT_EQ(icons.slot(2).markers[0].position[0], 1336.0f);
  EXPECT_FLOAT_EQ(icons.slot(2).markers[3].position[0], 1336.0f + 3 * 43.0f);
  EXPECT_FLOAT_EQ(icons.slot(2).markers[3].position[1], 711.0f);
  icons.addMarker(1, 7);
  icons.addMarker(1, 7);
  EXPECT_FLOAT_EQ(icons.slot(1).markers[1].position[0], 1064.0f - 43.0f);
  for (std::int32_t s : {0, 3}) EXPECT_EQ(icons.slot(s).markers.count(), 0u);
  // The kinds' cells of the 4 x 2 atlas (kind 1 on the lower row, any
  // other kind cell 0).
  struct Cell {
    std::int32_t kind;
    float u, v;
  };
  for (const Cell& c : {Cell{0, 0.0f, 0.0f}, Cell{1, 0.0f, 0.5f}, Cell{2, 0.25f, 0.0f}, Cell{7, 0.75f, 0.5f},
                        Cell{8, 0.0f, 0.0f}, Cell{-3, 0.0f, 0.0f}}) {
    float uv[4];
    ASkillIcon::markerUv(c.kind, uv);
    EXPECT_EQ(uv[0], c.u) << c.kind;
    EXPECT_EQ(uv[1], c.v) << c.kind;
    EXPECT_EQ(uv[2], c.u + 0.25f) << c.kind;
  }
  icons.clearMarkers();
  EXPECT_EQ(icons.slot(2).markers.count(), 0u);
}

TEST_F(ActiveSkillHudTest, ASkillUseBurstsItsSlotOnlyWhileShowing) {
  ActiveSkillHud* hud = makeHud();
  post(220086, {}, {26});  // hidden: no burst
  EXPECT_EQ(hud->icons().state(), ASkillIcon::kHidden);
  hud->show();
  hud->collisionParallelUpdate(0.5f);
  ASSERT_EQ(hud->icons().state(), ASkillIcon::kShown);
  post(220086, {}, {26});
  EXPECT_EQ(hud->icons().state(), ASkillIcon::kBurst);
  EXPECT_TRUE(hud->icons().isBursting(2));
  EXPECT_FALSE(hud->icons().isBursting(0));
  // The glow grows from 1.2 to 1.8 icon sides over 2/3 s, then the group
  // is back to shown.
  hud->collisionParallelUpdate(1.0f / 3.0f);
  EXPECT_NEAR(sideAt(hud->icons().glowPositions(), 12), ASkillIcon::kIconSide * 1.5f, 1e-3f);
  hud->collisionParallelUpdate(1.0f / 3.0f);
  EXPECT_EQ(hud->icons().state(), ASkillIcon::kShown);
  post(220086, {}, {99});  // any other command: slot 0
  EXPECT_TRUE(hud->icons().isBursting(0));
  hud->collisionParallelUpdate(1.0f);
  hud->hide(true);
  post(220086, {}, {25});  // hiding: ignored
  EXPECT_EQ(hud->icons().state(), ASkillIcon::kOut);
  EXPECT_FALSE(hud->icons().isBursting(1));
}

TEST_F(ActiveSkillHudTest, EngagedHeroesOfOneClassStandTogetherTheLaterFirstAndMarkTheirSkills) {
  loadClasses();
  addHero("PLAYER", 3);
  addHero("E1", 1);
  addHero("E2", 2);
  addHero("E4", 4);
  ActiveSkillHud* hud = makeHud();
  const std::int32_t player = hashOf("PLAYER"), e1 = hashOf("E1"), e2 = hashOf("E2"), e4 = hashOf("E4");
  ASSERT_EQ(trackedHashes(*hud), (std::vector<std::int32_t>{player}));
  EXPECT_TRUE(hud->tracked()[0].own);
  // The player (class 3) suits skill 302 in slot 1.
  EXPECT_EQ(markerKinds(*hud, 1), (std::vector<std::int32_t>{3}));
  EXPECT_TRUE(markerKinds(*hud, 0).empty());
  post(180078, {e1});
  post(180078, {e4});
  post(180078, {e2});
  EXPECT_EQ(trackedHashes(*hud), (std::vector<std::int32_t>{player, e2, e1, e4}));
  post(180078, {e1});  // tracked already: one entry a character
  post(180078, {hashOf("NOBODY")});
  EXPECT_EQ(trackedHashes(*hud), (std::vector<std::int32_t>{player, e2, e1, e4, hashOf("NOBODY")}));
  // Two class-2 heroes mark skills 301 and 303; slot 3 is empty.
  EXPECT_EQ(markerKinds(*hud, 0), (std::vector<std::int32_t>{2, 2}));
  EXPECT_EQ(markerKinds(*hud, 2), (std::vector<std::int32_t>{2, 2}));
  EXPECT_TRUE(markerKinds(*hud, 3).empty());
  post(180079, {e1});
  EXPECT_EQ(trackedHashes(*hud), (std::vector<std::int32_t>{player, e2, e4, hashOf("NOBODY")}));
  EXPECT_EQ(markerKinds(*hud, 0), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(markerKinds(*hud, 1), (std::vector<std::int32_t>{3}));
}

TEST_F(ActiveSkillHudTest, NewSkillsForThePlayerReplaceTheAtlasAndAnotherActorsChangeNothing) {
  loadClasses();
  addHero("PLAYER", 3);
  ActiveSkillHud* hud = makeHud();
  MarkTexTask* first = hud->markTask();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->charaId(), 3);
  post(220133, {hashOf("OTHER")}, {5, 302});
  EXPECT_EQ(hud->markTask(), first);
  EXPECT_EQ(hud->config().skills[0], 301);
  EXPECT_EQ(markerKinds(*hud, 1), (std::vector<std::int32_t>{3}));
  post(220133, {hashOf("PLAYER")}, {5, 302});
  const std::int32_t expected[4] = {302, 0, 0, 0};
  for (int s = 0; s < 4; ++s) EXPECT_EQ(hud->config().skills[s], expected[s]) << s;
  EXPECT_TRUE(first->isDead());
  ASSERT_NE(hud->markTask(), first);
  EXPECT_EQ(hud->markTask()->charaId(), 5);
  EXPECT_EQ(markerKinds(*hud, 0), (std::vector<std::int32_t>{3}));
  EXPECT_TRUE(markerKinds(*hud, 1).empty());
}

// A recovering gauge: frame 140 at the start, 220 at the end, then 220 to
// 230 over 1/3 s of ready flash and hidden; the slot is grey while it
// cools down, and the player panel's icon also while it holds no skill.
TEST_F(ActiveSkillHudTest, ACoolingGaugeRunsItsFramesAndGreysItsSlot) {
  ActiveSkillHud* hud = makeHud();
  ASkillCooldown* gauge = hud->icons().gauge(1);
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(hud->activeSkillIconColor(1, 0x80FFFFFFu), 0x80646464u);  // no skill yet
  gauge->applyCooldown(true, 10.0f, 10.0f, 0.1f);
  EXPECT_FLOAT_EQ(gauge->gaugeFrame(), 140.0f);
  EXPECT_TRUE(gauge->isCoolingDown());
  EXPECT_TRUE(gauge->isDrawn());
  EXPECT_EQ(hud->activeSkillSlotColor(1, 0xFFFFFFFFu), 0xFF646464u);
  EXPECT_EQ(hud->activeSkillIconColor(1, 0xFFFFFFFFu), 0xFF646464u);
  EXPECT_EQ(hud->activeSkillSlotColor(2, 0xFFFFFFFFu), 0xFFFFFFFFu);
  gauge->applyCooldown(true, 10.0f, 5.0f, 0.1f);
  EXPECT_FLOAT_EQ(gauge->gaugeFrame(), 180.0f);
  const float dt = 1.0f / 6.0f;
  gauge->applyCooldown(true, 10.0f, 0.0f, dt);
  EXPECT_FLOAT_EQ(gauge->gaugeFrame(), 220.0f);
  EXPECT_FALSE(gauge->isCoolingDown());
  EXPECT_TRUE(gauge->isDrawn());
  EXPECT_EQ(hud->activeSkillIconColor(1, 0xFFFFFFFFu), 0xFFFFFFFFu);
  gauge->applyCooldown(true, 10.0f, 0.0f, dt);
  EXPECT_NEAR(gauge->gaugeFrame(), 225.0f, 1e-3f);
  gauge->applyCooldown(true, 10.0f, 0.0f, dt);
  EXPECT_FALSE(gauge->isDrawn());
  // A cool-down of maximum 0 with time left counts as ready.
  gauge->applyCooldown(true, 0.0f, 3.0f, dt);
  EXPECT_FALSE(gauge->isCoolingDown());
  EXPECT_FALSE(gauge->isDrawn());
  for (std::int32_t slot : {-1, 4}) EXPECT_EQ(hud->activeSkillIconColor(slot, 0xFFFFFFFFu), 0xFF646464u) << slot;
}

}  // namespace
}  // namespace vask::test
