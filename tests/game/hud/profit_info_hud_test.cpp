// The profit panel over a stand-in player hero: the counts and the level it
// shows (capped), the faint leading zeros, the bar at the top level, the
// colons' shift in language 1, the holds, and the panel without a hero.
#include "game/hud/profit_info_hud.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "game/actor/actor_base.h"
#include "game/chara/status/hero_status.h"
#include "game/database/difficulty_db.h"
#include "game/stage/game_task.h"
#include "platform/file/file.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask {
namespace {

// These tests read the profit panel's texts and vertex positions directly, after one update with
// chosen hero values. make() creates the panel and works the loader until it is ready, hero() adds
// a ProfitHero on first use and hands out its status, and send() delivers a message at once. A
// test that never calls hero() therefore runs without a player. The panel, the game task and the
// hero are created under root_, and tear-down clears that before it destroys the message system
// and the loader.
class ProfitHero final : public ActorBase {
public:
  explicit ProfitHero(ovn::TaskBase* parent) : ActorBase(parent, "PROFIT_HERO", kCategoryHero) {}
  void registerStates() override {}
  std::int32_t getType() const override { return 0; }
  // The status is part of the actor and is gone once root_ destroys its children, so references
  // from hero() must not be kept beyond that.
  CharaStatus* getStatus() override { return &status; }
  HeroStatus status{nullptr};
};

// Cuts each UTF-16 unit down to one char, which is enough for the digits compared here. A null
// string gives an empty result.
std::string narrow(const ovn::SimpleStringWide& text) {
  std::string out;
  for (const char16_t* c = text.c_str(); c && *c; ++c) out += static_cast<char>(*c);
  return out;
}

class ProfitInfoHudTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    system_ = message::MessageSystem::create(nullptr);
    game_ = GameTask::createInstance(&root_);
    ASSERT_NE(game_, nullptr);
  }
  void TearDown() override {
    // Only needed if a test made a hero, and it has to happen before root_ destroys that actor.
    if (hero_) game_->clearPlayer(hero_);
    root_.destroyChildren();
    EXPECT_EQ(ProfitInfoHud::getInstance(), nullptr);
    system_->destroyNow();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    // Removes the files a test has added, so the next one does not find them.
    platform::file::clearMemoryFiles();
  }
  ProfitInfoHud* make() {
    ProfitInfoHud* hud = ProfitInfoHud::seTask(&root_);
    // The query comes before each loader update, so a panel that is ready at once needs none.
    // After 100 passes the loop gives up and the check below fails.
    for (int pass = 0; pass < 100 && !hud->query(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_TRUE(hud->query());
    return hud;
  }
  HeroStatus& hero() {
    if (!hero_) {
      // The string in the new expression is an argument to the allocation; the actor is created
      // under root_, which later destroys it.
      hero_ = new ("ProfitHero") ProfitHero(&root_);
      game_->setPlayer(hero_);
    }
    return hero_->status;
  }
  void send(std::int32_t code) {
    // The category bit follows from the code: 100001 / 20000 is 5, giving 32, and codes below
    // 20000 give 1.
    message::sendMessageData({1 << (code / 20000), code, -1}, message::ROUTE_LOCAL, false);
    system_->dispatchMain(0.0f);
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  GameTask* game_ = nullptr;
  ProfitHero* hero_ = nullptr;
};

TEST_F(ProfitInfoHudTest, CountsAndLevelsAreCappedAndTheLevelShowsFaintZeros) {
  ProfitInfoHud* hud = make();
  EXPECT_EQ(hud->kind(), 0x2000u);
  // Counts stop at 999999 and the level at 150, so 400 shows as 150. The faint text is the level
  // padded to three digits: 7 gives 007 and 42 gives 042.
  const struct {
    std::int32_t kills, points, level;
    const char *ko, *qp, *digits, *faint;
  } cases[] = {
      {1234567, 42, 7, "999999", "42", "7", "007"},
      {0, 2000000, 150, "0", "999999", "150", "150"},
      {999999, 0, 400, "999999", "0", "150", "150"},
      {12, 7, 42, "12", "7", "42", "042"},
  };
  for (const auto& c : cases) {
    HeroStatus& status = hero();
    status.setKills(c.kills);
    status.addPoints(-1e9f);  // down to 0, then the case's points
    status.addPoints(static_cast<float>(c.points));
    status.setLevel(c.level);
    hud->collisionParallelUpdate(1.0f / 30.0f);
    EXPECT_EQ(narrow(hud->koLine().number().text), c.ko) << c.kills;
    EXPECT_EQ(narrow(hud->qpLine().number().text), c.qp) << c.points;
    EXPECT_EQ(narrow(hud->levelLine().digits().text), c.digits) << c.level;
    EXPECT_EQ(narrow(hud->levelLine().faint().text), c.faint) << c.level;
  }
  // At the top level the bar is empty: its fill has no width.
  const float (*bar)[4] = hud->levelLine().barPositions();
  // Each quad has six vertices, of which 0 and 4 lie on opposite sides. The background starts at
  // index 0 and the fill at index 6.
  EXPECT_FLOAT_EQ(bar[6 + 4][0] - bar[6][0], 0.0f);
  EXPECT_FLOAT_EQ(bar[4][0] - bar[0][0], ProfitLevelLine::kBarWidth);
}

TEST_F(ProfitInfoHudTest, TheBarFillsWithTheExperienceOfTheLevelButNotAtTheTop) {
  // Level L needs (L - 1) x 100 experience.
  std::vector<ovn::test::DbRecord> levels;
  // Each record is 28 bytes long, with the level at offset 0 and its experience at offset 16.
  for (std::int32_t l = 1; l <= 150; ++l) levels.push_back(ovn::test::DbRecord(28).i32(0, l).i32(16, (l - 1) * 100));
  const std::vector<std::uint8_t> file =
      ovn::test::writeKeyedRecordFile(10, {ovn::test::dbRecordTable("LV_TABLE", 28, {}, levels)}).bytes;
  platform::file::addMemoryFile(DifficultyDB::kPath, file.data(), file.size());
  DifficultyDB* db = DifficultyDB::createInstance();
  ASSERT_NE(db, nullptr);
  for (int pass = 0; pass < 1000 && db->updateLoading(); ++pass) ovn::Loader::getInstance()->update();
  // Shows that the table has really been read: level 8 needs (8 - 1) x 100.
  ASSERT_EQ(getExpForLevel(8), 700);
  ProfitInfoHud* hud = make();
  // The full width is 314. Level 7 runs from 600 to 700, so 650 fills half, 157; level 149 starts
  // at 14800, so 25 more fill a quarter, 78.5. Level 150 has no next level and stays empty
  // whatever the experience.
  const struct {
    std::int32_t level, exp;
    float width;
  } cases[] = {{7, 650, 157.0f}, {7, 600, 0.0f}, {149, 14800 + 25, 78.5f}, {150, 20000, 0.0f}};
  for (const auto& c : cases) {
    hero().setLevel(c.level);
    hero().setExperience(c.exp);
    hud->collisionParallelUpdate(1.0f / 30.0f);
    const float (*bar)[4] = hud->levelLine().barPositions();
    EXPECT_FLOAT_EQ(bar[6 + 4][0] - bar[6][0], c.width) << c.level << " " << c.exp;
    EXPECT_FLOAT_EQ(bar[6][0], ProfitLevelLine::kBarLeft);
  }
  // TearDown does not remove the database, so the test does it itself.
  DifficultyDB::destroyInstance();
}

TEST_F(ProfitInfoHudTest, WithoutAHeroTheCountsStayAndTheLevelIsOne) {
  ProfitInfoHud* hud = make();
  hud->collisionParallelUpdate(1.0f / 30.0f);
  EXPECT_EQ(narrow(hud->koLine().number().text), "0");
  EXPECT_EQ(narrow(hud->levelLine().digits().text), "1");
  EXPECT_EQ(narrow(hud->levelLine().faint().text), "001");
}

TEST_F(ProfitInfoHudTest, LanguageOneMovesOnlyTheColons) {
  // The language is global state and is put back before the comparisons.
  const std::int32_t saved = ovn::getLanguageIndex();
  float colons[2][2];
  float others[2][2];
  for (std::uint32_t language : {0u, 1u}) {
    ovn::setLanguageIndex(language);
    ProfitInfoHud* hud = make();
    colons[language][0] = hud->koLine().colon().position[0];
    colons[language][1] = hud->levelLine().colon().position[0];
    others[language][0] = hud->koLine().number().position[0];
    others[language][1] = hud->levelLine().digits().position[0];
    // The panel is a single instance, so it is destroyed to have the next pass build a new one
    // under the other language. A hero would be destroyed here as well and leave hero_ dangling,
    // so this test must not call hero().
    root_.destroyChildren();
  }
  ovn::setLanguageIndex(static_cast<std::uint32_t>(saved));
  EXPECT_FLOAT_EQ(colons[1][0] - colons[0][0], 20.0f);
  EXPECT_FLOAT_EQ(colons[1][1] - colons[0][1], 10.0f);
  EXPECT_FLOAT_EQ(others[1][0], others[0][0]);
  EXPECT_FLOAT_EQ(others[1][1], others[0][1]);
}

TEST_F(ProfitInfoHudTest, HoldsStopTheDrawingAndCodeFiveForGood) {
  ProfitInfoHud* hud = make();
  // The steps build on each other: each hold is lifted by its own release, but the 4 that worked
  // in the second step does nothing once 5 has been sent.
  const struct {
    std::int32_t code;
    bool draws;
  } steps[] = {{1, false}, {4, true}, {100001, false}, {100005, true}, {180008, false}, {180010, true}, {5, false}, {4, false}};
  for (const auto& step : steps) {
    send(step.code);
    // The count is taken anew for each step, so only the one post-update below decides whether the
    // panel drew.
    const std::int32_t before = hud->drawnFrames();
    hud->collisionParallelPostUpdate(0.0f);
    EXPECT_EQ(hud->drawnFrames() > before, step.draws) << step.code;
  }
}

}  // namespace
}  // namespace vask
