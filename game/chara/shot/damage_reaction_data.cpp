/*
 * Keeps two file-wide flags: parse marks the table parsed only after create, a repeated create
 * changes nothing, and destroy clears both for another round.
 */
#include "game/chara/shot/damage_reaction_data.h"

namespace vask {
namespace {

bool created = false;
bool parsed = false;

}  // namespace

void DamageReactionData::create() { created = true; }

bool DamageReactionData::isLoading() { return false; }

void DamageReactionData::parse() {
  if (created) parsed = true;
}

void DamageReactionData::destroy() {
  created = false;
  parsed = false;
}

bool DamageReactionData::exists() { return created; }

bool DamageReactionData::isParsed() { return parsed; }

}  // namespace vask
