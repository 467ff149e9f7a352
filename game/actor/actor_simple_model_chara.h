#pragma once
// ActorSimpleModelChara: the model actor that marks a character (class bit
// kClassCharaVariant, type 3), the base of scene characters that nobody
// plays. It keeps the name it was given (at most 31 characters) over the
// one the actor manager's naming rules chose; everything else is the model
// actor's.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/actor/actor_simple_model.h"

namespace vask {

class ActorSimpleModelChara : public ActorSimpleModel {
public:
  ActorSimpleModelChara(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t modelFlags,
                        const char* modelFilePath);

  std::int32_t getType() const override { return 3; }
};

}  // namespace vask
