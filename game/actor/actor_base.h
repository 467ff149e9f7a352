#pragma once
// ActorBase: the root of every actor (heroes, the master, enemies, mobs,
// decoys, shots, gadgets, event actors): a task of the task tree with its
// category and the two sound cue sheets its sounds and effect sounds play
// from.
//
// Built so far: construction under a parent task with its category, and the
// cue sheets, which the effect containers' for-actor plays read through
// EffectActor. Identity, transform, states, controllers, components, the
// self handle and the per-frame order come with the rest of the actor
// framework.
//
// Threads: constructed, run and destroyed by the task tree (MainThread).

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"
#include "game/resource/effect_actor.h"

namespace vask {

class ActorBase : public ovn::TaskBase, public EffectActor {
public:
  // Categories (the actor manager keeps one list per category).
  enum Category : std::int32_t {
    kCategoryNone = 0,
    kCategoryHero = 1,
    kCategoryEnemy = 2,
    kCategoryShot = 3,
    kCategoryDecoy = 4,
    kCategoryGadget = 5,
    kCategoryMob = 6,
    kCategoryMaster = 7,  // the master and the home-base NPC
    kCategoryCache = 8,
  };

  // The task goes under parent (its delta from its time channel, nothing
  // distributed); name is the task's allocation tag.
  ActorBase(ovn::TaskBase* parent, const char* name, std::int32_t category);
  ~ActorBase() override;

  std::int32_t getCategory() const { return category_; }

  // The effect containers' view: the actor keys its effect instances, and
  // cue sheet 0 is its sound-effect bank, cue sheet 1 its voice bank.
  const void* effectOwner() const override { return this; }
  std::int32_t soundEffectBank() const override { return cueSheets_[0]; }
  std::int32_t voiceBank() const override { return cueSheets_[1]; }

  // A weak handle of the actor, filled by the actor manager when it takes
  // the actor's strong reference; others copy it to refer to the actor.
  ovn::WeakHandle selfHandle_;

protected:
  std::int32_t category_ = kCategoryNone;
  // The actor's two cue-sheet ids (-1 none): a cue-sheet argument of -1
  // selects the first, -2 the second. Loaded by the classes that have
  // voices and sounds of their own.
  std::int32_t cueSheets_[2] = {-1, -1};
};

}  // namespace vask
