// The actor base as far as it is built: a task under its parent with its
// category, and the cue sheets and owner key the effect containers read.

#include "game/actor/actor_base.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

// A class with sounds of its own loads its cue sheets.
class VoicedActor final : public ActorBase {
public:
  VoicedActor(ovn::TaskBase* parent, std::int32_t effectSheet, std::int32_t voiceSheet)
      : ActorBase(parent, "VoicedActor", kCategoryHero) {
    cueSheets_[0] = effectSheet;
    cueSheets_[1] = voiceSheet;
  }
};

TEST(ActorBase, IsATaskOfItsCategoryWithoutCueSheets) {
  ovn::TaskBase parent(nullptr, "parent", 0, 0);
  ActorBase* actor = new ("ActorBase") ActorBase(&parent, "ActorBase", ActorBase::kCategoryMob);
  EXPECT_EQ(parent.firstChild(), actor);
  EXPECT_EQ(actor->options() & ovn::TaskBase::kOptionTimeChannel, ovn::TaskBase::kOptionTimeChannel);
  EXPECT_EQ(actor->getCategory(), ActorBase::kCategoryMob);
  const EffectActor& view = *actor;
  EXPECT_EQ(view.soundEffectBank(), -1);
  EXPECT_EQ(view.voiceBank(), -1);
  parent.destroyChildren();
}

TEST(ActorBase, EffectViewKeysByTheActorItselfAndLendsItsCueSheets) {
  ovn::TaskBase parent(nullptr, "parent", 0, 0);
  VoicedActor* actor = new ("VoicedActor") VoicedActor(&parent, 3, 7);
  // The effect view sits beside the task base: the key must be the actor's
  // own address, the one its other effect calls use, not the view's.
  const EffectActor* view = actor;
  EXPECT_NE(static_cast<const void*>(view), static_cast<const void*>(actor));
  EXPECT_EQ(view->effectOwner(), static_cast<const void*>(actor));
  EXPECT_EQ(view->effectOwner(), static_cast<const void*>(static_cast<ActorBase*>(actor)));
  EXPECT_EQ(view->soundEffectBank(), 3);
  EXPECT_EQ(view->voiceBank(), 7);
  parent.destroyChildren();
}

}  // namespace
}  // namespace vask
