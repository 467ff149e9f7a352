#pragma once
// The accessory world with effects that really play: the game's path
// resolver, the effect manager, the effect pool with the resident table
// "GadgetFx" of the effects "fx_a", "fx_b" and "fx_c", the added-effect
// registry, the game task and a player actor it holds.

#include "engine/app/resource_path_resolver.h"
#include "game/actor/actor_add_effect.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/game/stage/gadget/accessory_fixture.h"

namespace vask::test {

class AccessoryPlayer final : public ActorBase {
public:
  explicit AccessoryPlayer(ovn::TaskBase* parent) : ActorBase(parent, "PLAYER", kCategoryHero) {}
  void registerStates() override {}
};

class AccessoryEffectsFixture : public AccessoryFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    AccessoryFixture::SetUp();
    EffectPoolFixture::loader_ = GadgetFixture::loader_;
    ovn::Loader::setPathResolver(static_cast<ovn::Loader::PathResolver>(&ovn::resolveResourcePath));
    ovn::EffectManager::create(1024, 4096, 384, false);
    selectionMask_ = ovn::EffectEmitterSystem::selectionMask();
    using ovn::test::KeyedCell;
    writeTables({effectTable("GadgetFx", {KeyedCell::string("fx_a.efp"), KeyedCell::string("fx_b.efp"),
                                          KeyedCell::string("fx_c.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "GadgetFx");
    effects_ = ovn::EffectManager::getInstance();
    ASSERT_NE(ActorAddEffect::createInstance(root_), nullptr);
    game_ = GameTask::createInstance(root_);
    ASSERT_NE(game_, nullptr);
    player_ = new ("AccessoryPlayer") AccessoryPlayer(root_);
    game_->setPlayer(player_);
  }
  void TearDown() override {
    EffectPool::destroyInstance();
    ovn::EffectManager::destroyInstance();
    ovn::EffectEmitterSystem::setSelectionMask(selectionMask_);
    ovn::Loader::setPathResolver(nullptr);
    AccessoryFixture::TearDown();
  }

  // A frame with its post-execute and draw phases.
  void drawnFrame() {
    frame();
    ovn::TaskBase::runPhase(root_, ovn::TaskBase::kPhasePostExecute, kFrame);
    ovn::TaskBase::runPhase(root_, ovn::TaskBase::kPhaseDraw, kFrame);
  }
  void drawnFrames(int count) {
    for (int i = 0; i < count; ++i) drawnFrame();
  }

  // The added effect of kind 4 and value on the player is listed.
  bool playerHolds(std::int32_t value) const {
    const ActorAddEffect* list = ActorAddEffect::getInstance();
    return list && value != 0 && list->has(player_, 4, value);
  }
  std::uint32_t playerEntries() const { return ActorAddEffect::getInstance()->getEntryCount(); }
  // The gadget's first play request of id; null when none.
  const ovn::EffectPlayRequest* requestOf(const GadgetBase* gadget, std::int32_t id) const {
    return effects_->findRequest(gadget->effectOwner(), id);
  }

  ovn::EffectManager* effects_ = nullptr;
  GameTask* game_ = nullptr;
  AccessoryPlayer* player_ = nullptr;
};

}  // namespace vask::test
