// The character view without character data: the character it makes in
// the first actor container, the containers held until it is ready, the
// placement, the claimed motion files, the reference flags, the frame-step
// wrap, the settings it writes and its removal; and the view without an
// actor manager.
#include "tools/debug/viewer/view_chara.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/xml_document.h"
#include "engine/diag/imgui_manager.h"
#include "engine/model/model.h"
#include "engine/render/config/render_config.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"

namespace ovn::test::view_chara_test {
namespace {

constexpr const char* kPath = "resource/common/character/viewed.chr";

class CharaView : public ::testing::Test {
protected:
  void SetUp() override { ImguiManager::createInstance(); }
  void TearDown() override { ImguiManager::destroyInstance(); }
  ViewChara* open() { return new (ViewChara::kTag) ViewChara(world_.root, kPath); }
  vask::test::HeroManagerWorld world_;
};

TEST_F(CharaView, MakesItsCharacterInTheFirstContainerAndHoldsTheContainersUntilReady) {
  // The containers run when the view opens (the cache container is off, as
  // the battle leaves it).
  world_.manager->enableContainers();
  ViewChara* view = open();
  EXPECT_EQ(view->kind(), ViewChara::kKind);
  ViewCharaChara* chara = view->chara();
  ASSERT_NE(chara, nullptr);
  EXPECT_EQ(chara->parent(), world_.manager->container(0));
  EXPECT_EQ(chara->getCharaId(), ViewCharaChara::kKindId);
  EXPECT_EQ(chara->getType(), 2);
  ASSERT_NE(view->playList(), nullptr);
  EXPECT_EQ(view->playList()->parent(), view);
  EXPECT_EQ(view->getModel(), chara->getModel(-1));
  ASSERT_NE(view->getModel(), nullptr);
  EXPECT_EQ(view->getModel()->getModelOption() & 2, 2);
  // Containers 0 to 4 off; the cache and shot containers untouched.
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_FALSE(world_.manager->container(i)->isActive()) << i;
  EXPECT_FALSE(world_.manager->container(vask::ActorManager::kCacheContainer)->isActive());
  EXPECT_TRUE(world_.manager->container(vask::ActorManager::kShotContainer)->isActive());

  // Not ready while the play list is not; then the character is activated
  // and the containers run again.
  EXPECT_FALSE(view->query());
  view->playList()->setFlags(TaskBase::kFlagActive);
  EXPECT_TRUE(view->query());
  EXPECT_TRUE(chara->isActorActive());
  // Its own container among them: the character draws.
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_TRUE(world_.manager->container(i)->isActive()) << i;
  EXPECT_FALSE(world_.manager->container(vask::ActorManager::kCacheContainer)->isActive());
  // The states it registers: none; it is shown and controllable.
  chara->removeActorFlags(vask::ActorBase::kActorPresent | vask::ActorBase::kActorControllable);
  chara->registerStates();
  EXPECT_TRUE(chara->hasActorFlag(vask::ActorBase::kActorPresent));
  EXPECT_TRUE(chara->hasActorFlag(vask::ActorBase::kActorControllable));
}

TEST_F(CharaView, PlacementReferenceFlagsAndRestartReachTheCharacter) {
  ViewChara* view = open();
  ViewCharaChara* chara = view->chara();
  view->setPosition({1.0f, 2.0f, 3.0f, 0.0f});
  view->setRotation({0.0f, 1.5f, 0.0f, 0.0f});
  EXPECT_EQ(chara->getPosition().z, 3.0f);
  EXPECT_EQ(chara->getRotation().y, 1.5f);
  EXPECT_EQ(view->getPosition().x, 1.0f);
  chara->setPosition({9.0f, 9.0f, 9.0f, 0.0f});
  chara->setFlag100(true);
  view->setPaused(true);
  view->restart();
  EXPECT_EQ(chara->getPosition().x, 1.0f);
  EXPECT_FALSE(view->paused());
  EXPECT_FALSE(chara->hasFlags(TaskBase::kFlagPauseRequest));

  // The update applies the reference flags; the draw, which runs beside
  // the character's own draw, leaves them alone.
  view->updateCurrent(0);
  EXPECT_EQ(chara->getActorFlags() & ViewChara::kReferenceFlags, ViewChara::kReferenceFlags);
  view->setApplyReference(false);
  view->drawCurrent(0);
  EXPECT_EQ(chara->getActorFlags() & ViewChara::kReferenceFlags, ViewChara::kReferenceFlags);
  view->updateCurrent(0);
  EXPECT_EQ(chara->getActorFlags() & ViewChara::kReferenceFlags, 0u);
}

TEST_F(CharaView, ClaimsMotionFilesOnly) {
  ViewChara* view = open();
  struct Case {
    const char* path;
    bool claimed;
  };
  const Case cases[] = {{"a/b.mtb", true}, {"b.amtb", true}, {"b.MTB", false}, {"b.chr", false},
                        {"mtb", false},    {"b.mtb.d2b", false}, {"b.", false}};
  for (const Case& c : cases) EXPECT_EQ(view->canOpen(c.path, false, 0), c.claimed) << c.path;
  EXPECT_TRUE(view->openInView("b.mtb"));
}

TEST_F(CharaView, FrameStepWrapsAtBothEnds) {
  struct Case {
    std::int32_t position;
    std::int32_t expected;
    bool wrapped;
  };
  // End frame 60, steps of 5: from 0 down to 60, from 60 up to 0.
  const Case cases[] = {{-5, 60, true}, {65, 0, true}, {60, 60, false}, {0, 0, false}, {-1, 60, true}, {61, 0, true}};
  for (const Case& c : cases) {
    bool wrapped = !c.wrapped;
    EXPECT_EQ(ViewChara::wrapFramePosition(c.position, 60, wrapped), c.expected) << c.position;
    EXPECT_EQ(wrapped, c.wrapped) << c.position;
  }
}

TEST_F(CharaView, WritesItsPlacementPauseAndMotion) {
  ViewChara* view = open();
  view->setPosition({1.5f, 0.0f, -2.0f, 0.0f});
  XmlElement* entry = XmlElement::create("Chara");
  view->saveSettings(entry);
  std::string text;
  entry->write(text, 0);
  const std::size_t position = text.find("<position");
  ASSERT_NE(position, std::string::npos) << text;
  EXPECT_LT(position, text.find("<rotation"));
  EXPECT_LT(text.find("<rotation"), text.find("<scale"));
  EXPECT_LT(text.find("<scale"), text.find("<pause"));
  EXPECT_LT(text.find("<pause"), text.find("<motionId"));
  EXPECT_NE(text.find("x=\"1.5\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"false\""), std::string::npos) << text;
  XmlNode::destroy(entry);
}

TEST_F(CharaView, RemovingTheViewRemovesItsCharacter) {
  ViewChara* view = open();
  ViewCharaChara* chara = view->chara();
  const WeakHandle handle = chara->getSelfHandle();
  ASSERT_TRUE(handle.isAlive());
  view->destroyNow();
  EXPECT_FALSE(handle.isAlive());
  // The character released first (the manager let go): the view is left
  // without one and its removal does nothing more.
  ViewChara* second = open();
  world_.manager->removeActor(second->chara());
  world_.root->deleteDeadChildren();
  for (int pass = 0; pass < 4; ++pass) world_.manager->container(0)->deleteDeadChildren();
  EXPECT_EQ(second->chara(), nullptr);
  EXPECT_EQ(second->getModel(), nullptr);
  second->restart();
  second->showPanel();
  second->destroyNow();
}

TEST_F(CharaView, TheCurrentViewTakesTheCharacterLightTargetAndGivesItBack) {
  RenderConfig::create();
  RenderConfig* config = RenderConfig::getInstance();
  ASSERT_NE(config, nullptr);
  ViewChara* first = open();
  ViewChara* second = open();
  Model* firstModel = &first->getModel()->model();
  Model* secondModel = &second->getModel()->model();
  // Switch off: nothing.
  first->updateCurrent(0);
  EXPECT_EQ(config->charaLightTarget, nullptr);
  config->charaLightTargetSwitch = 1;
  first->updateCurrent(0);
  EXPECT_EQ(config->charaLightTarget, firstModel);
  EXPECT_EQ(firstModel->lightTargetMark_, 1);
  second->updateCurrent(0);
  EXPECT_EQ(config->charaLightTarget, secondModel);
  EXPECT_EQ(firstModel->lightTargetMark_, 0);
  EXPECT_EQ(secondModel->lightTargetMark_, 1);
  // The view goes, and its model with its character: no target is left.
  second->destroyNow();
  EXPECT_EQ(config->charaLightTarget, nullptr);
  first->destroyNow();
  RenderConfig::destroy();
}

TEST(CharaViewAlone, WithoutTheActorManagerTheViewHasNoCharacter) {
  TaskBase root(nullptr, "Root", 0, 0);
  auto* view = new (ViewChara::kTag) ViewChara(&root, kPath);
  EXPECT_EQ(view->chara(), nullptr);
  EXPECT_EQ(view->playList(), nullptr);
  EXPECT_EQ(view->getModel(), nullptr);
  EXPECT_TRUE(view->query());
  view->execute(0.5f);
  view->postExecute(0.5f);
  view->restart();
  view->drawCurrent(0);
  view->updateCurrent(0);
  view->showPanel();
  EXPECT_EQ(view->markerPhase(), 0.5f);
  root.destroyChildren();
}

}  // namespace
}  // namespace ovn::test::view_chara_test
