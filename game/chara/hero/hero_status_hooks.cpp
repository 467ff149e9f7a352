// The hero's side of its status and status-effect block: the damage
// formula's attack bonuses, the status-effect visuals and
// their tints, the one-shot effects and the end cue, and the ally distance
// the glow and the aura read.
#include "game/actor/actor_add_effect.h"
#include "game/chara/hero/hero.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

constexpr std::int32_t kCueSheetStatus = 3;
constexpr std::int32_t kEffectPlayFlags = 0x4B4A;

// The tint record as the add-effect list's colour fade: mode, colour, then
// t1..t8 are the intensity, the time until the fade-out, the low and high
// ends, the two rests, the oscillation speed and the fade speed.
ColourFadeDesc fadeOf(const StatusEffectTint& tint) {
  ColourFadeDesc fade;
  fade.fadeKind = tint.mode;
  fade.target = ovn::math::Vector4{tint.colour[0], tint.colour[1], tint.colour[2], tint.colour[3]};
  fade.extra = 0.0f;
  fade.intensity = tint.t[0];
  fade.remaining = tint.t[1];
  fade.low = tint.t[2];
  fade.high = tint.t[3];
  fade.holdLow = tint.t[4];
  fade.holdHigh = tint.t[5];
  fade.oscSpeed = tint.t[6];
  fade.fadeSpeed = tint.t[7];
  return fade;
}

}  // namespace

float Hero::levelAttack(StatusOwner* target, std::uint32_t hitFlags) const {
  return skillAttackBonus(dynamic_cast<const ActorBase*>(target), hitFlags);
}

std::int32_t Hero::skillLevel(std::int32_t skillId) const {
  const ActorManager* manager = ActorManager::getInstance();
  return manager ? manager->skillLevel(this, skillId) : 0;
}

bool Hero::allyPlayerDistanceSq(float* out) const {
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (!player || player->getPlayerTeam() != getTeam()) return false;
  const ovn::math::Vector4& p = player->getPlayerPosition();
  const float dx = p.x - position_.x;
  const float dy = p.y - position_.y;
  const float dz = p.z - position_.z;
  *out = dx * dx + dy * dy + dz * dz;
  return true;
}

void Hero::addStatusEffectVisual(std::int32_t kind, std::uint32_t effectId, std::int32_t node, std::int32_t instance,
                                 std::uint32_t soundId, const StatusEffectTint& tint, std::uint32_t flags) {
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  if (!registry) return;
  const ColourFadeDesc fade = fadeOf(tint);
  AddEffectRequest request;
  request.kind = kind;
  request.actor = this;
  request.entryFlags = flags;
  request.effectId = effectId;
  request.fade = (flags & kVisualTint) ? &fade : nullptr;
  request.value = instance;
  request.partId = node;
  request.cueId = soundId;
  registry->add(request);
}

void Hero::removeStatusEffectVisual(std::int32_t kind, std::int32_t instance, bool force) {
  if (ActorAddEffect* registry = ActorAddEffect::getInstance()) registry->removeFor(this, kind, instance, force);
}

void Hero::setStatusEffectVisualState(std::int32_t kind, std::int32_t state, std::int32_t instance) {
  if (ActorAddEffect* registry = ActorAddEffect::getInstance()) registry->setFadeKind(this, kind, instance, state);
}

void Hero::setStatusEffectVisualIntensity(std::int32_t kind, float value, std::int32_t instance) {
  if (ActorAddEffect* registry = ActorAddEffect::getInstance()) registry->setFadeAlpha(this, kind, instance, value);
}

void Hero::hideStatusEffectVisuals() {
  if (ActorAddEffect* registry = ActorAddEffect::getInstance()) registry->excludeActor(nameHash_);
}

void Hero::playStatusEffect(const char* name) {
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->findByName(name, found)) return;
  found.container->playForActor(static_cast<std::uint32_t>(found.index), this, getModel(-1), kEffectPlayFlags,
                                static_cast<std::uint32_t>(getEffectFlags()), 1.0f);
}

void Hero::playStatusEffectEndCue() { playVoice(kCueSheetStatus, "ACT_ETC_STATUSUP_END", nullptr, 1.0f, 0); }

}  // namespace vask
