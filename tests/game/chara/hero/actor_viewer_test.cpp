// The viewer: made only under a parent, a hero of kind 10003 whose extra
// pad controller is current, and its flag switch.
#include "game/chara/hero/actor_viewer.h"

#include <gtest/gtest.h>

#include "tests/game/chara/hero/hero_manager_fixture.h"

namespace vask::test::actor_viewer_test {
namespace {

TEST(ActorViewer, ANullParentMakesNoActor) {
  HeroManagerWorld world;
  const std::int32_t heroes = world.manager->getActorCount(ActorBase::kCategoryHero);
  EXPECT_EQ(createActorViewer(nullptr), nullptr);
  EXPECT_EQ(world.manager->getActorCount(ActorBase::kCategoryHero), heroes);
}

TEST(ActorViewer, IsAHeroOfItsOwnKindDrivenByItsExtraPad) {
  HeroManagerWorld world;
  Actor_Viewer* viewer = createActorViewer(world.root);
  ASSERT_NE(viewer, nullptr);
  EXPECT_STREQ(viewer->getName(), "Actor_Viewer");
  EXPECT_EQ(viewer->getCharaId(), Actor_Viewer::kKindId);
  EXPECT_EQ(viewer->getTeam(), 0);
  EXPECT_EQ(dynamic_cast<Hero*>(world.manager->findHeroByNameHash(viewer->getNameHash())), viewer);

  // The ordinary controllers, then one more pad, which is current.
  std::int32_t pads = 0;
  viewer->forEachController([&](ControllerBase& c) { pads += c.getKind() == CON_PAD ? 1 : 0; });
  EXPECT_EQ(pads, 2);
  ASSERT_NE(viewer->getController(), nullptr);
  EXPECT_EQ(viewer->getController()->getKind(), CON_PAD);
  EXPECT_NE(viewer->findController(CON_NETWORK), nullptr);

  viewer->removeActorFlags(ActorBase::kActorPresent | ActorBase::kActorControllable);
  EXPECT_TRUE(viewer->enableViewerFlags());
  EXPECT_TRUE(viewer->hasActorFlag(ActorBase::kActorPresent));
  EXPECT_TRUE(viewer->hasActorFlag(ActorBase::kActorControllable));
  // Without a model the model update only steps what there is.
  viewer->setActive(true);
  viewer->updateModel(1.0f / 30.0f);
}

}  // namespace
}  // namespace vask::test::actor_viewer_test
