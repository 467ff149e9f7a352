#include "game/actor/actor_base.h"

namespace vask {

ActorBase::ActorBase(ovn::TaskBase* parent, const char* name, std::int32_t category)
    : ovn::TaskBase(parent, name, kOptionTimeChannel, 0), category_(category) {}

ActorBase::~ActorBase() = default;

}  // namespace vask
