#pragma once
// The game's sequence units: the units of the sequence graph that carry a
// parameter, and the creators that build each unit's scene.
//
// A parameterised unit embeds a copy of its parameter and hands it to its
// creator. The registered ones ("Main Menu", "Stage Select") are allocated
// under the tag "SequenceUnit" and owned by the controller's holder; the
// others are temporary: a parameter's push builds one on its stack and
// starts it, so a scene keeps what it needs of the parameter while it is
// constructed.
//
// The creators set the game mode (the launch and room creators leave it)
// and build the scene as a child of the controller. A scene without a class
// of its own (the online battle) is not created: the unit starts nothing and
// the controller says so.
//
// Threads: the task tree's thread.

#include <cstddef>
#include <cstdint>

#include "engine/app/message/sequence_controller.h"
#include "engine/core/memory.h"

namespace vask {

class ActionPartSequenceParam;
class BasecampSequenceParam;
class EventSequenceParam;
class MainMenuSequenceParam;
class NetworkActionPartSequenceParam;
class StageSelectSequenceParam;

template <class Param>
class ParamSequenceUnit final : public ovn::SequenceUnit {
public:
  using Creator = ovn::SequenceTask* (*)(ovn::SequenceController* parent, const Param& param);

  static void* operator new(std::size_t size) { return ovn::memory::allocate(size, "SequenceUnit", 0); }
  static void operator delete(void* block) { ovn::memory::release(block); }

  // A temporary unit's id is 0; the holder gives a registered one its own.
  ParamSequenceUnit(const char* name, const Param& param, Creator creator)
      : SequenceUnit(name), param_(param), creator_(creator) {
    setId(0);
  }

  ovn::SequenceTask* createTask(ovn::SequenceController* controller) override {
    return creator_ ? creator_(controller, param_) : nullptr;
  }
  const Param& param() const { return param_; }

private:
  Param param_;
  Creator creator_;
};

// ---- Creators ----
ovn::SequenceTask* createLaunchScene(ovn::SequenceController* parent);
ovn::SequenceTask* createTitleScene(ovn::SequenceController* parent);
ovn::SequenceTask* createMultiPlayScene(ovn::SequenceController* parent);
ovn::SequenceTask* createMainMenuScene(ovn::SequenceController* parent, const MainMenuSequenceParam& param);
ovn::SequenceTask* createStageSelectScene(ovn::SequenceController* parent, const StageSelectSequenceParam& param);
ovn::SequenceTask* createActionPartScene(ovn::SequenceController* parent, const ActionPartSequenceParam& param);
ovn::SequenceTask* createNetworkActionPartScene(ovn::SequenceController* parent,
                                                const NetworkActionPartSequenceParam& param);
ovn::SequenceTask* createBasecampScene(ovn::SequenceController* parent, const BasecampSequenceParam& param);
ovn::SequenceTask* createEventScene(ovn::SequenceController* parent, const EventSequenceParam& param);

}  // namespace vask
