#pragma once
// The part of a battle that the message and battle fuzz targets stand on,
// made once per process because it costs most to make: a root task with
// the message system and the actor manager (whose pool of collision shapes
// alone costs milliseconds). An input builds what it needs under input()
// (its managers, its heroes) or through the actor manager, and endInput()
// takes it all away as a stage's end does: the input's tasks are
// destroyed, every actor is released and deleted, the manager is cleared
// for the next stage and the messages left in the queues are delivered to
// no one but the manager (then any actor they made goes too). An input thus
// starts where the first one did, but for what these leave: the message
// system's handler ids and dropped count, the actor manager's own
// subscriptions and pools.
//
// Threads: the fuzzing thread only.

#include <cstdint>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"

namespace vask::fuzz {

class BattleBase {
public:
  static BattleBase& get() {
    static BattleBase* base = new BattleBase();
    return *base;
  }

  ovn::TaskBase* root() const { return root_; }
  message::MessageSystem* messages() const { return messages_; }
  ActorManager* actors() const { return actors_; }

  // The parent of this input's tasks (made on the first call of an input).
  ovn::TaskBase* input() {
    if (!input_) input_ = new ("FuzzInput") ovn::TaskBase(root_, "FuzzInput", 0, 0);
    return input_;
  }


  // Takes away what the input made (see above).
  void endInput() {
    if (input_) {
      input_->destroyNow();
      input_ = nullptr;
    }
    // A second pass only when the first one's messages left something.
    for (int pass = 0; pass < 3 && (pass == 0 || !clear()); ++pass) {
      actors_->clearForSceneEnd();
      // The cache actors too (each release sweeps the pool of shapes).
      if (actors_->getActorCount(ActorBase::kCategoryCache) > 0) actors_->releaseAll(true);
      actors_->resetForStage();
      for (int i = 0; i <= ovn::TaskBase::kDeleteCountdown; ++i) root_->deleteDeadChildren();
      messages_->dispatchImmediate(0.0f);
      messages_->dispatchMain(0.0f);
    }
    ovn::fuzz::require(clear());
    profilerFrame();
  }

private:
  // No actor and no message is left.
  bool clear() const {
    for (std::int32_t category = ActorBase::kCategoryHero; category <= ActorBase::kCategoryCache; ++category) {
      if (actors_->getActorCount(category) != 0) return false;
    }
    return messages_->pendingMainCount() == 0 && messages_->pendingImmediateCount() == 0;
  }

  BattleBase() {
    root_ = new ("FuzzRoot") ovn::TaskBase(nullptr, "FuzzRoot", 0, 0);
    messages_ = sharedMessages();
    actors_ = ActorManager::createInstance(root_);
    ovn::fuzz::require(messages_ != nullptr && actors_ != nullptr);
  }

  ovn::TaskBase* root_ = nullptr;
  ovn::TaskBase* input_ = nullptr;
  message::MessageSystem* messages_ = nullptr;
  ActorManager* actors_ = nullptr;
};

}  // namespace vask::fuzz
