/*
 * Forwards the question to a single installed callback; a later install replaces the earlier one.
 */
#include "game/chara/status/effects_hidden.h"

namespace vask {
namespace {

EffectsHiddenQuery hiddenQuery = nullptr;

}  // namespace

void setEffectsHiddenQuery(EffectsHiddenQuery query) { hiddenQuery = query; }

bool effectsHidden() { return hiddenQuery && hiddenQuery(); }

}  // namespace vask
