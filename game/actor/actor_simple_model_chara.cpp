/*
 * Builds a model actor through the base constructor, then sets the given name again and adds the
 * character class bit.
 */
#include "game/actor/actor_simple_model_chara.h"

namespace vask {

ActorSimpleModelChara::ActorSimpleModelChara(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                             std::uint32_t modelFlags, const char* modelFilePath)
    : ActorSimpleModel(parent, name, category, modelFlags, modelFilePath) {
  setName(name);
  classBits_ |= kClassCharaVariant;
}

}  // namespace vask
