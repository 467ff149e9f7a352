/*
 * Builds one effect model object per call, returned by base pointer.
 */
#include "game/resource/effect_dae_model.h"

namespace vask {

ovn::EffectModelObject* EffectDaeModel::create() { return new ("EffectDaeModel") EffectDaeModel(); }

}  // namespace vask
