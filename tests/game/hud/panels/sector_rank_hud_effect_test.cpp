// The sector-rank effect over the real effect pool and manager: loading the
// resident list, one play per show, soft stops on a rank change and hard
// stops on hiding.

#include "game/hud/panels/sector_rank_hud_effect.h"

#include <gtest/gtest.h>

#include "engine/effect/effect_manager.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask {
namespace {

class SectorRankHUDEffectTest : public ::testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override {
    setUpPool();
    writeTables({});
    for (const char* name : {SectorRankHUDEffect::kRank1Effect, SectorRankHUDEffect::kRank2Effect}) {
      addMemoryFile(effectPath(name, "efp"), {'E', 'F', 'P'});
    }
    ASSERT_NE(boot(), nullptr);
  }
  void TearDown() override { tearDownPool(); }

  void loadAll(SectorRankHUDEffect& effect) {
    for (int frame = 0; frame < 100 && !effect.load(); ++frame) settle();
    ASSERT_EQ(effect.loadStep(), 3);
  }
  const ovn::EffectPlayRequest* request(const SectorRankHUDEffect& effect) {
    return ovn::EffectManager::getInstance()->findRequest(&effect, ovn::EffectManager::kAllIds);
  }
};

TEST_F(SectorRankHUDEffectTest, LoadsBothFilesAsOneResidentList) {
  SectorRankHUDEffect effect;
  EXPECT_FALSE(effect.load());
  ASSERT_EQ(effect.effectFiles().count(), 2);
  EXPECT_STREQ(effect.effectFiles().itemName(0), "xu_sectorrank_000_00");
  EXPECT_STREQ(effect.effectFiles().itemName(1), "xu_sectorrank_000_01");
  EXPECT_TRUE(effect.effectFiles().isPackage(0));
  EXPECT_NE(effect.listId(), 0u);
  loadAll(effect);
  EXPECT_TRUE(effect.load());  // stays done
}

TEST_F(SectorRankHUDEffectTest, PlaysOncePerShowAndARankChangeStopsSoftly) {
  SectorRankHUDEffect effect;
  loadAll(effect);
  effect.update(0.0f);  // not shown
  EXPECT_FALSE(effect.isPlaying());
  effect.shown = 1;
  effect.update(0.0f);  // kind 0 has no effect
  EXPECT_FALSE(effect.isPlaying());

  effect.setRankKind(1);
  effect.update(0.0f);
  ASSERT_TRUE(effect.isPlaying());
  ASSERT_NE(request(effect), nullptr);
  const std::uint32_t serial = request(effect)->serial();
  effect.update(0.0f);  // no second play while playing
  EXPECT_EQ(request(effect)->serial(), serial);

  effect.setRankKind(1);  // the same kind changes nothing
  EXPECT_TRUE(effect.isPlaying());
  effect.setRankKind(2);  // soft: the request expires
  EXPECT_FALSE(effect.isPlaying());
  ASSERT_NE(request(effect), nullptr);
  EXPECT_EQ(request(effect)->currentFrame, ovn::EffectPlayRequest::kExpiring);
  effect.update(0.0f);  // the new kind starts on the next update
  EXPECT_TRUE(effect.isPlaying());

  effect.setRankKind(3);  // no effect for kind 3
  effect.update(0.0f);
  EXPECT_FALSE(effect.isPlaying());
}

TEST_F(SectorRankHUDEffectTest, HidingSuppressingOrDisablingStopsHard) {
  for (int which = 0; which < 3; ++which) {
    SectorRankHUDEffect effect;
    loadAll(effect);
    effect.shown = 1;
    effect.setRankKind(2);
    effect.update(0.0f);
    ASSERT_TRUE(effect.isPlaying());
    if (which == 0) effect.shown = 0;
    if (which == 1) effect.suppressed = 1;
    if (which == 2) effect.enabled = 0;
    effect.update(0.0f);
    EXPECT_FALSE(effect.isPlaying()) << which;
    EXPECT_EQ(request(effect), nullptr) << which;  // hard: the request is dropped
  }
}

TEST(SectorRankHUDEffectNoPoolTest, LoadingCompletesAndNothingPlays) {
  SectorRankHUDEffect effect;
  EXPECT_FALSE(effect.load());
  EXPECT_FALSE(effect.load());
  EXPECT_TRUE(effect.load());
  EXPECT_TRUE(effect.load());
  EXPECT_EQ(effect.effectFiles().count(), 0);
  effect.shown = 1;
  effect.setRankKind(1);
  effect.update(0.0f);
  EXPECT_FALSE(effect.isPlaying());
}

}  // namespace
}  // namespace vask
