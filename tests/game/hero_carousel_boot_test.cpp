// The gallery's hero carousel over the game booted in this process on the
// sample tree: its characters are the hero database's playable heroes that
// the command list holds, in the database's order, and the row around the
// cursor holds only them. Nothing is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/chara/kind/command_list.h"
#include "game/database/hero_db.h"
#include "game/flow/title_task.h"
#include "game/menu/gallery/hero_carousel_controller.h"
#include "game/save/playable_chara.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

class HeroCarouselBoot : public SampleTreeTest {
protected:
  void TearDown() override {
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
  }
};

TEST_F(HeroCarouselBoot, TheCarouselHoldsTheCommandListsHeroesInTheDatabasesOrder) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames));
  const HeroDB* db = HeroDB::getInstance();
  ASSERT_NE(db, nullptr);
  ASSERT_GT(CommandList::count(), 0);
  std::vector<std::int32_t> expected;
  for (std::int32_t k = 0; k < db->getHeroCount(); ++k) {
    const std::int32_t id = db->heroIdAt(k);
    if (isPlayableCharaId(id) && CommandList::contains(id) && expected.size() < 27 &&
        static_cast<std::int32_t>(expected.size()) < CommandList::count()) {
      expected.push_back(id);
    }
  }
  ASSERT_FALSE(expected.empty());

  HeroCarouselController carousel(HeroCarouselController::kModeGallery);
  std::vector<std::int32_t> held;
  for (const HeroEntry& entry : carousel.entries()) held.push_back(entry.id);
  EXPECT_EQ(held, expected);
  EXPECT_EQ(carousel.firstCharacter(), expected.front());
  carousel.layoutSlots();
  EXPECT_EQ(carousel.slot(HeroCarouselController::kCentreSlot).id, expected.front());
  for (std::int32_t n = 0; n < HeroCarouselController::kSlots; ++n) {
    const std::int32_t id = carousel.slot(n).id;
    if (id >= 0) {
      EXPECT_NE(std::find(expected.begin(), expected.end(), id), expected.end()) << n;
    }
  }
  EXPECT_EQ(carousel.slot(4).id, -1);
  EXPECT_EQ(carousel.slot(6).id, -1);
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
