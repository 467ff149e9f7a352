/*
 * Keeps a list of effects, colour fades and model visuals attached to actors and advances each one
 * once per frame. add builds an entry, captures the model's base colours where the entry may
 * change them, and lists it only once it has started. postExecute then plays or halts the entry by
 * visibility, steps its fade or visual, and drops it when finished. Removal and expiry share stop,
 * which releases effect, cue and colours but can refuse while a counted entry is referenced or an
 * end variant has to play. Entries hold actors weakly, so a stored actor is reached through
 * liveActor, while effects are stopped by owner pointer and key alone.
 */
#include "game/actor/actor_add_effect.h"

#include <cmath>

#include "engine/effect/effect_manager.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/resource/model_setup.h"

namespace vask {

namespace {

using ovn::math::Vector4;

// Set by createInstance and cleared by the destructor, so getInstance answers null before and
// after the task's life.
ActorAddEffect* instance = nullptr;
// Lives outside the instance, so a source can be installed before the task exists and stays
// installed after the task ends.
ActorAddEffect::PulseSource pulseSource = nullptr;

constexpr std::uint32_t kReservedEntries = 512;
constexpr std::uint32_t kReservedExcluded = 16;
// Effect-manager flags an entry's effect instances lose when it stops.
constexpr std::uint32_t kEffectKeepFlag = 0x2;
// Effect-manager flag of a sub-effect hidden for distance.
constexpr std::uint32_t kEffectHideFlag = 0x4;
constexpr std::uint32_t kSoundNoEcho = 0x2;

// The phase after fading in, by fade kind 0 to 12.
constexpr std::int32_t kAfterFadeIn[] = {
    ActorAddEffect::kHolding,     ActorAddEffect::kOscillating, ActorAddEffect::kOscillating,
    ActorAddEffect::kOscillating, ActorAddEffect::kHolding,     ActorAddEffect::kOscillating,
    ActorAddEffect::kHolding,     ActorAddEffect::kFadingOut,   ActorAddEffect::kHolding,
    ActorAddEffect::kOscillating, ActorAddEffect::kHolding,     ActorAddEffect::kOscillating,
    ActorAddEffect::kFadingOut,
};
// 13 kinds. stepFade checks a fade kind against this before indexing the table, and a kind outside
// it simply holds after fading in.
constexpr std::int32_t kFadeKindCount = static_cast<std::int32_t>(sizeof(kAfterFadeIn) / sizeof(kAfterFadeIn[0]));

// The four tests below decide which model property stepFade writes, and no kind passes two of
// them. Kinds that pass none, such as 0, 1 and 6, tint the model colour. restartFade uses the
// light and emission tests as well, so that a fade starts from the same property it will write.
bool isLightKind(std::int32_t kind) { return kind == 2 || kind == 4 || kind == 7; }
bool isEmissionKind(std::int32_t kind) { return kind >= 10 && kind <= 12; }
bool isAlphaKind(std::int32_t kind) { return kind == 8 || kind == 9; }
bool isPulseKind(std::int32_t kind) { return kind == 3 || kind == 5; }

// The result's w is 0, so callers pass on x, y and z and supply their own fourth component. e is
// not clamped: a fade whose low or high lies outside 0 to 1 goes past its end colours.
Vector4 lerp3(const Vector4& from, const Vector4& to, float e) {
  return Vector4{from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e, from.z + (to.z - from.z) * e, 0.0f};
}

// Empties the slot a removal left behind at the end of the list, so that it
// holds no handle.
template <class T>
void eraseKeepingNothing(ovn::SimpleVector<T>& items, std::uint32_t index) {
  // index must be below the count. With three items, erasing index 0 leaves a count of 2, and slot
  // 2, still in storage, is then overwritten with a default item.
  items.eraseAt(index);
  items.data()[items.count()] = T{};
}

}  // namespace

void ActorAddEffect::setPulseSource(PulseSource source) { pulseSource = source; }

// Without a parent nothing is created, and the answer is null unless an instance already exists. A
// second call ignores its parent and answers the first instance.
ActorAddEffect* ActorAddEffect::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("ActorAddEffect") ActorAddEffect(parent);
  return instance;
}

ActorAddEffect* ActorAddEffect::getInstance() { return instance; }

ActorAddEffect::ActorAddEffect(ovn::TaskBase* parent) : ovn::TaskBase(parent, "ACTORADDEFFECT", 0, 0) {
  excludedActors_.reserve(kReservedExcluded);
  entries_.reserve(kReservedEntries);
}

ActorAddEffect::~ActorAddEffect() {
  if (instance == this) instance = nullptr;
  for (Entry& entry : entries_) {
    // With the count at 0 the decrement in stop cannot hold a counted entry back, and the
    // immediate stop keeps a visual from turning into its end variant.
    entry.refCount = 0;
    stop(entry, true);
  }
}

// ---- Entries --------------------------------------------------------------------------------

ActorBase* ActorAddEffect::liveActor(const Entry& entry) {
  return entry.actor.isAlive() ? entry.actor.get<ActorBase>() : nullptr;
}

// Falls back to the current model when the part has none, so a null answer means the actor has no
// current model either.
AnimatedModel* ActorAddEffect::modelOf(ActorBase* actor, std::int32_t part) {
  AnimatedModel* model = part >= 0 ? actor->getPartModel(part, -1) : nullptr;
  return model ? model : actor->getModel(-1);
}

bool ActorAddEffect::matches(const Entry& entry, const ActorBase* actor, std::int32_t kind, std::int32_t value) {
  // Compares serials rather than handles, so no stored actor is reached here. A null actor matches
  // nothing.
  return actor && entry.serial == actor->getSerial() && entry.kind == kind && (value == 0 || entry.value == value);
}

// Answers the earliest listed match, or -1. With value 0 that is the first entry of the kind.
std::int32_t ActorAddEffect::find(const ActorBase* actor, std::int32_t kind, std::int32_t value) const {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (matches(entries_[i], actor, kind, value)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void ActorAddEffect::restartFade(ColourFade& fade) {
  fade.phase = kFadingIn;
  fade.elapsed = 0.0f;
  fade.restAccum = 0.0f;
  // Kind 7 starts at its full strength. The first step that advances t takes it past 1 and, by the
  // phase table, straight into the fade-out, which makes it a flash with no visible rise.
  fade.t = fade.fadeKind == 7 ? 1.0f : 0.0f;
  // The start colour comes from the captured base, not from what the model shows now, so
  // restarting halfway through a fade does not build on a partly blended colour.
  if (isLightKind(fade.fadeKind)) {
    fade.fromColour = fade.baseLight;
  } else if (isEmissionKind(fade.fadeKind)) {
    fade.fromColour = fade.baseEmission;
  } else {
    fade.fromColour = fade.baseColour;
  }
  fade.fromAlpha = fade.baseAlpha;
}

void ActorAddEffect::setUpFade(ColourFade& fade, const ColourFadeDesc& desc, ActorBase* actor,
                               std::int32_t partId) const {
  // Resetting first matters when the actor has no model: the capture then writes nothing, and the
  // defaults serve as the base. The fade kind has to be set before restartFade, which picks the
  // start colour by it.
  fade = ColourFade{};
  captureBaseColours(fade, actor, partId);
  fade.fadeKind = desc.fadeKind;
  fade.remaining = desc.remaining;
  fade.target = desc.target;
  fade.extra = desc.extra;
  fade.oscSpeed = desc.oscSpeed;
  fade.fadeSpeed = desc.fadeSpeed < 0.0f ? 2.0f : desc.fadeSpeed;
  fade.low = desc.low;
  fade.high = desc.high;
  fade.intensity = desc.intensity;
  fade.holdLow = desc.holdLow;
  fade.holdHigh = desc.holdHigh;
  restartFade(fade);
}

void ActorAddEffect::captureBaseColours(ColourFade& fade, ActorBase* actor, std::int32_t partId) {
  // Reads all four properties whatever the fade kind, because restoring writes all four and
  // setFadeKind can switch to another property later without a new capture.
  if (const AnimatedModel* model = modelOf(actor, partId)) {
    fade.baseColour = model->getModelColour();
    fade.baseEmission = model->getModelEmission();
    fade.baseLight = model->getModelLight();
    fade.baseAlpha = model->getModelOpacity();
  }
}

bool ActorAddEffect::playEffect(Entry& entry, ActorBase* actor) const {
  // An entry that only fades colours has nothing to play and counts as a success; answering false
  // here would make add reject it.
  if (!(entry.entryFlags & (kPlaysEffect | kCounted))) return true;
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(entry.effectId, found) || !found.container) return false;
  const auto key = static_cast<std::int32_t>(entry.effectKey);
  const auto flags = static_cast<std::uint32_t>(actor->getEffectFlags());
  // kPlaysEffect wins when both flags are set. That path hands over a model, unless kNoModel is
  // set, and the user value; a purely counted entry passes neither.
  if (entry.entryFlags & kPlaysEffect) {
    AnimatedModel* model = (entry.entryFlags & kNoModel) ? nullptr : modelOf(actor, entry.partId);
    const float zero[4] = {};
    found.container->playWithOffsetForActor(static_cast<std::uint32_t>(found.index), actor, model, zero, zero,
                                            static_cast<float>(entry.userValue), key, flags, 1.0f);
  } else {
    found.container->playForActor(static_cast<std::uint32_t>(found.index), actor, nullptr, key, flags, 1.0f);
  }
  return true;
}

void ActorAddEffect::stopEffect(const Entry& entry, bool immediate) {
  // The effects of modifier kinds run under one key per sub-effect, which stopVisual handles, so
  // the entry's own key is left alone here.
  if (!(entry.entryFlags & (kPlaysEffect | kCounted)) || isModifierKind(entry.kind)) return;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  // The owner is compared, never reached: the actor may have gone.
  const auto key = static_cast<std::int32_t>(entry.effectKey);
  effects->clearFlags(entry.effectOwner, key, kEffectKeepFlag);
  effects->stop(entry.effectOwner, key, !immediate);
}

bool ActorAddEffect::start(Entry& entry) {
  ActorBase* actor = liveActor(entry);
  if (!actor) return false;
  // A visual only records its slots here. Its sub-effects start in stepVisual after their delays,
  // so a missing effect container does not make add fail for it.
  if (isVisual(entry)) {
    buildVisual(entry, actor, kStartVariant, false);
  } else if (!playEffect(entry, actor)) {
    return false;
  }
  entry.playing = (entry.entryFlags & (kPlaysEffect | kCounted)) ? 1 : 0;
  // The cue is played here only. An entry that comes back into view gets its effect again from
  // postExecute, but not its cue.
  if (entry.cueId != 0) entry.sound = actor->playSound(-1, entry.cueId, nullptr, 1.0f, kSoundNoEcho);
  return true;
}

bool ActorAddEffect::stop(Entry& entry, bool immediate) {
  // The decrement is part of the test, so each call uses up one reference. After two adds the
  // first stop goes from 2 to 1 and answers false, and the second reaches 0 and goes on. Callers
  // that must get through set the count to 0 beforehand.
  if ((entry.entryFlags & kCounted) && --entry.refCount > 0) return false;
  ActorBase* actor = liveActor(entry);
  if (isVisual(entry)) {
    // The end variant keeps the entry until it has played out.
    if (!stopVisual(entry, actor, immediate)) return false;
  } else {
    stopEffect(entry, immediate);
    if (actor && (entry.entryFlags & kColourFade)) restoreModelColours(entry.fade, actor);
  }
  entry.playing = 0;
  entry.subEffectsOn = 0;
  entry.sound.stop(0.0f, false);
  return true;
}

// Moves index on only if the entry stays; after an erase the next entry sits at the same index.
// Loops that call this must therefore not advance the index themselves.
void ActorAddEffect::removeAt(std::uint32_t& index, bool immediate) {
  Entry& entry = entries_[index];
  // Checked before stop so that a fade that stays listed does not lose a reference.
  if ((entry.entryFlags & kColourFade) && !immediate) {
    ++index;
    return;
  }
  if (!stop(entry, immediate)) {
    ++index;
    return;
  }
  eraseKeepingNothing(entries_, index);
}

std::int32_t ActorAddEffect::add(const AddEffectRequest& request) {
  ActorBase* actor = request.actor;
  // A dead handle is refused because the entry would be dropped again on the next pass.
  if (!actor || !actor->getSelfHandle().isAlive()) return 0;
  const std::int32_t existing = find(actor, request.kind, request.value);
  if (existing >= 0) {
    // A request with value 0 matches any entry of the kind, so without kUnique a second such add
    // is refused. Since an entry was found, the search with value 0 below finds one too, and its
    // cast to an index is sound.
    if (!(request.entryFlags & kUnique)) return 0;
    // The actor's first entry of the kind, whatever its value.
    Entry& first = entries_[static_cast<std::uint32_t>(find(actor, request.kind, 0))];
    if (request.entryFlags & kCounted) {
      ++first.refCount;
      return first.value;
    }
    // The count goes to 0 so that stop gets through. Stopping before the new entry is set up also
    // matters for a colour fade: it puts the base colours back on the model, and the capture below
    // then reads those instead of a half-faded colour.
    first.refCount = 0;
    stop(first, true);
  }

  Entry entry;
  entry.kind = request.kind;
  entry.actor.assign(actor->getSelfHandle());
  entry.serial = actor->getSerial();
  entry.effectOwner = actor->effectOwner();
  entry.userValue = request.userValue;
  entry.entryFlags = request.entryFlags;
  entry.effectId = request.effectId;
  if (request.value != 0) {
    entry.value = request.value;
  } else {
    entry.value = static_cast<std::int32_t>(nextValue_);
    // The counter wraps from its maximum to 1, skipping 0, because 0 means any value in a search
    // and nothing added in add's answer.
    nextValue_ = nextValue_ == 0xFFFFFFFFu ? 1u : nextValue_ + 1u;
  }
  // Kind and value together tell one actor's effects apart: kind 12 with value 3 gives 1203. A
  // visual's sub-effects then use 1203, 1213 and so on, up to 1283 for the ninth.
  entry.effectKey = static_cast<std::uint32_t>(entry.value) + static_cast<std::uint32_t>(entry.kind) * 100u;
  entry.partId = request.partId;
  entry.cueId = request.cueId;
  if (request.fade) {
    setUpFade(entry.fade, *request.fade, actor, request.partId);
  } else if (isVisual(entry)) {
    // A visual restores what the model showed when it began.
    captureBaseColours(entry.fade, actor, request.partId);
  }
  // Started before it is listed, so a failed start leaves no entry behind. A value taken from the
  // counter is not handed back in that case.
  if (!start(entry)) return 0;
  entries_.push(entry);
  return entry.value;
}

bool ActorAddEffect::has(const ActorBase* actor, std::int32_t kind, std::int32_t value) const {
  return find(actor, kind, value) >= 0;
}

std::int32_t ActorAddEffect::getState(const ActorBase* actor, std::int32_t kind, std::int32_t value) const {
  const std::int32_t index = find(actor, kind, value);
  if (index < 0) return 0;
  // The shown state needs a sub-effect that has started and is in range, so a visual still waiting
  // out its delays, or too far away, answers 1.
  return entries_[static_cast<std::uint32_t>(index)].subEffectsOn ? 3 : 1;
}

bool ActorAddEffect::view(const ActorBase* actor, std::int32_t kind, std::int32_t value, EntryView& out) const {
  const std::int32_t index = find(actor, kind, value);
  if (index < 0) return false;
  const Entry& entry = entries_[static_cast<std::uint32_t>(index)];
  out = EntryView{entry.effectKey,  entry.refCount,         entry.playing != 0,   entry.fade.phase,
                  entry.fade.t,     entry.subEffectCount,   entry.subEffectState};
  return true;
}

void ActorAddEffect::removeFor(const ActorBase* actor, std::int32_t kind, std::int32_t value, bool immediate) {
  for (std::uint32_t i = 0; i < entries_.count();) {
    if (matches(entries_[i], actor, kind, value)) {
      removeAt(i, immediate);
    } else {
      ++i;
    }
  }
}

void ActorAddEffect::removeAllFor(const ActorBase* actor, bool immediate) {
  for (std::uint32_t i = 0; i < entries_.count();) {
    if (actor && entries_[i].serial == actor->getSerial()) {
      removeAt(i, immediate);
    } else {
      ++i;
    }
  }
}

void ActorAddEffect::removeKind(std::int32_t kind, bool immediate) {
  for (std::uint32_t i = 0; i < entries_.count();) {
    if (entries_[i].kind == kind) {
      removeAt(i, immediate);
    } else {
      ++i;
    }
  }
}

void ActorAddEffect::removeByFlags(const ActorBase* actor, std::uint32_t mask, bool immediate) {
  for (std::uint32_t i = 0; i < entries_.count();) {
    const Entry& entry = entries_[i];
    // The actor may be null. Then no entry counts as its own, and the pass only removes entries
    // whose actor has gone.
    const bool mine = actor && entry.serial == actor->getSerial() && (entry.entryFlags & mask) != 0;
    if (mine || !entry.actor.isAlive()) {
      removeAt(i, immediate);
    } else {
      ++i;
    }
  }
}

void ActorAddEffect::reapplyForModel(const ActorBase* actor, AnimatedModel* model) {
  if (!actor) return;
  for (Entry& entry : entries_) {
    if (entry.serial != actor->getSerial()) continue;
    ActorBase* live = liveActor(entry);
    if (!live) continue;
    if (entry.entryFlags & kColourFade) {
      // The base is not captured anew. The new model receives the colours stored when the entry
      // was added, and the fade runs from those again.
      if (model) {
        model->setModelColour(entry.fade.baseColour.x, entry.fade.baseColour.y, entry.fade.baseColour.z);
        model->setModelOpacity(entry.fade.baseAlpha);
        model->setModelEmission(entry.fade.baseEmission);
        model->setModelLight(entry.fade.baseLight);
      }
      restartFade(entry.fade);
    } else if (entry.playing && isVisual(entry)) {
      // The slots are the new model's: the variant shown starts over on it.
      const std::uint8_t variant = entry.subEffectState;
      // The null actor makes stopVisual skip the colour restore, and the immediate stop keeps it
      // from switching to the end variant. The old sub-effects have to stop before buildVisual
      // rewrites the positions their keys come from.
      stopVisual(entry, nullptr, true);
      buildVisual(entry, live, variant, true);
    } else if (entry.playing) {
      stopEffect(entry, true);
      // If the effect cannot be played now, playing stays 0 and postExecute tries again on later
      // frames while the actor is visible.
      entry.playing = playEffect(entry, live) ? 1 : 0;
    }
  }
}

void ActorAddEffect::setFadeAlpha(const ActorBase* actor, std::int32_t kind, std::int32_t value, float alpha) {
  // Only the alpha fade kinds, 8 and 9, use this target when they write the model's opacity. The
  // phase is left as it is, so a running oscillation or fade-out carries on from t = 1.
  if (!actor || !(actor->getClassBits() & ActorBase::kClassModel)) return;
  const std::int32_t index = find(actor, kind, value);
  if (index < 0) return;
  ColourFade& fade = entries_[static_cast<std::uint32_t>(index)].fade;
  fade.target.w = alpha;
  fade.t = 1.0f;
}

float ActorAddEffect::getFadeAlpha(const ActorBase* actor, std::int32_t kind, std::int32_t value) const {
  const std::int32_t index = find(actor, kind, value);
  return index < 0 ? 1.0f : entries_[static_cast<std::uint32_t>(index)].fade.target.w;
}

void ActorAddEffect::setFadeKind(const ActorBase* actor, std::int32_t kind, std::int32_t value,
                                 std::int32_t fadeKind) {
  const std::int32_t index = find(actor, kind, value);
  if (index < 0) return;
  ColourFade& fade = entries_[static_cast<std::uint32_t>(index)].fade;
  // Setting the same kind again must not restart the fade, so callers may repeat the call freely.
  if (fade.fadeKind == fadeKind) return;
  fade.fadeKind = fadeKind;
  restartFade(fade);
}

void ActorAddEffect::excludeActor(std::uint32_t nameHash) {
  // Names are kept unique, which is why includeActor can stop after erasing the first match.
  if (!isExcluded(nameHash)) excludedActors_.push(nameHash);
}

void ActorAddEffect::includeActor(std::uint32_t nameHash) {
  for (std::uint32_t i = 0; i < excludedActors_.count(); ++i) {
    if (excludedActors_[i] == nameHash) {
      excludedActors_.eraseAt(i);
      return;
    }
  }
}

bool ActorAddEffect::isExcluded(std::uint32_t nameHash) const {
  for (std::uint32_t excluded : excludedActors_) {
    if (excluded == nameHash) return true;
  }
  return false;
}

// ---- Per frame ------------------------------------------------------------------------------

bool ActorAddEffect::isVisible(const Entry& entry, const ActorBase* actor) const {
  // The entry stays listed while any of these conditions hides it, and postExecute brings it back
  // once they clear.
  if (!actor->isActorActive() || actor->isSuspended() || !(enabled_ & 1u) || actor->isOutOfPlay()) return false;
  if (entry.entryFlags & kHiddenAtBattleEnd) {
    // Without an actor manager the battle-end rule does not apply and the entry stays visible.
    const ActorManager* manager = ActorManager::getInstance();
    if (manager && manager->getEndOfBattleSwitch()) return false;
  }
  if (entry.kind != kNeverExcludedKind && !isModifierKind(entry.kind) && isExcluded(actor->getNameHash())) {
    return false;
  }
  return true;
}

void ActorAddEffect::restoreModelColours(const ColourFade& fade, ActorBase* actor) {
  const auto restore = [&fade](AnimatedModel& model) {
    model.setModelColour(fade.baseColour.x, fade.baseColour.y, fade.baseColour.z);
    model.setModelOpacity(fade.baseAlpha);
    model.setModelEmission(fade.baseEmission);
    model.setModelLight(fade.baseLight);
  };
  // Two slots can answer the same model. Remembering the ones already handled restores each model
  // once, and a null slot is skipped.
  AnimatedModel* done[3] = {};
  for (std::int32_t slot = 0; slot < 3; ++slot) {
    AnimatedModel* model = actor->getModel(slot);
    if (!model || model == done[0] || model == done[1]) continue;
    done[slot] = model;
    restore(*model);
  }
  // A model actor's parts carry models of their own.
  if (!(actor->getClassBits() & ActorBase::kClassModel)) return;
  auto* modelActor = static_cast<ActorSimpleModel*>(actor);
  for (std::int32_t slot = 0; slot < ActorSimpleModel::kSlotCount; ++slot) {
    // Covers each part, not just the one the fade was stepped on, so the base colours captured
    // from one model are written to them all.
    for (std::uint32_t i = 0; i < modelActor->getPartCount(slot); ++i) {
      restore(modelActor->getPartAt(static_cast<std::int32_t>(i), slot)->model());
    }
  }
}

bool ActorAddEffect::stepFade(ColourFade& fade, float dt, bool visible, AnimatedModel* model) const {
  // A paused fade stops its clocks and t, but still writes its current colours to the model below.
  if (fade.paused) dt = 0.0f;
  // A negative time is left alone and never runs out. A positive one is clamped to exactly 0,
  // which the equality test below relies on.
  if (fade.remaining > 0.0f) {
    fade.remaining -= dt;
    if (fade.remaining < 0.0f) fade.remaining = 0.0f;
  }
  // The fade-out continues from the current t, so there is no jump. Cut off at t = 0.4 with a fade
  // speed of 2, it ends after about 0.2 seconds.
  if (fade.remaining == 0.0f && fade.phase != kFadingOut) fade.phase = kFadingOut;

  bool ended = false;
  switch (fade.phase) {
    case kFadingIn:
      fade.elapsed += dt;
      fade.t += dt * fade.fadeSpeed;
      if (fade.t > 1.0f) {
        fade.t = 1.0f;
        fade.elapsed = 0.0f;
        fade.phase = fade.fadeKind >= 0 && fade.fadeKind < kFadeKindCount ? kAfterFadeIn[fade.fadeKind] : kHolding;
      }
      break;
    case kOscillating:
      fade.elapsed += dt;
      fade.t += fade.oscSpeed * dt;
      // After clamping, the next step pushes t past the same end again, so the rest time builds up
      // there until it exceeds the hold. With holdHigh 0.5 and steps of 0.2 the rest reads 0.2,
      // 0.4, 0.6, and the third step reverses the speed. A hold of 0 turns at once.
      if (fade.t > 1.0f || fade.t < 0.0f) {
        const bool top = fade.t > 1.0f;
        fade.t = top ? 1.0f : 0.0f;
        fade.restAccum += dt;
        if (fade.restAccum > (top ? fade.holdHigh : fade.holdLow)) {
          fade.restAccum = 0.0f;
          fade.oscSpeed = -fade.oscSpeed;
        }
      }
      break;
    case kFadingOut:
      fade.elapsed += dt;
      fade.t -= dt * fade.fadeSpeed;
      if (fade.t < 0.0f) {
        fade.t = 0.0f;
        fade.phase = kDone;
        fade.elapsed = 0.0f;
        ended = true;
      }
      break;
    default:
      break;
  }
  if (!model) return ended;
  // Out of view the model shows its base colours while the phases above keep advancing, so the
  // fade reappears where it would have been by then.
  if (!visible && fade.phase != kDone) {
    model->setModelColour(fade.baseColour.x, fade.baseColour.y, fade.baseColour.z);
    model->setModelOpacity(fade.baseAlpha);
    model->setModelEmission(fade.baseEmission);
    model->setModelLight(fade.baseLight);
    return ended;
  }

  // Maps t onto the low to high range: with low 0.2 and high 0.8, t = 0.5 gives 0.5. With a low
  // above 0 the fade does not come all the way back to its start colour by itself.
  const float e = fade.low + (fade.high - fade.low) * fade.t;
  const Vector4 colour = lerp3(fade.fromColour, fade.target, e);
  if (isPulseKind(fade.fadeKind)) {
    PulseSettings pulse{};
    if (pulseSource && pulseSource(pulse)) {
      // The absolute sine beats once a second. At elapsed 0 the light's fourth component equals
      // extra, and at 0.5 the wave is 1 and a tenth of extra remains.
      const float wave = std::fabs(std::sin(fade.elapsed * ovn::math::kPi));
      model->setModelLight(Vector4{fade.target.x * pulse.colourScale, fade.target.y * pulse.colourScale,
                                   fade.target.z * pulse.colourScale, fade.extra - wave * 0.9f * fade.extra});
      model->setModelLightIntensity(e > 0.0f ? e : 0.0f);
      const float scale = pulse.restScale + (pulse.fullScale - pulse.restScale) * e;
      model->setModelColour(colour.x * scale, colour.y * scale, colour.z * scale);
      model->setModelOpacity(1.0f);
    }
  } else if (isAlphaKind(fade.fadeKind)) {
    // From alpha 1 towards a target of 0.2, e = 0.5 gives 0.6.
    model->setModelOpacity(fade.fromAlpha + (fade.target.w - fade.fromAlpha) * e);
  } else if (isEmissionKind(fade.fadeKind)) {
    model->setModelEmission(Vector4{colour.x, colour.y, colour.z, fade.extra});
  } else if (isLightKind(fade.fadeKind)) {
    model->setModelLight(Vector4{colour.x, colour.y, colour.z, fade.extra});
    model->setModelLightIntensity(e * fade.intensity);
  } else {
    model->setModelLight(fade.baseLight);
    model->setModelLightIntensity(0.0f);
    model->setModelColour(colour.x, colour.y, colour.z);
    model->setModelOpacity(1.0f);
  }
  // Runs in the one step that ends the fade. The intensity has to go to 0 here because
  // restoreModelColours, which follows through stop, does not write it.
  if (ended) {
    model->setModelLight(Vector4{});
    model->setModelLightIntensity(0.0f);
  }
  return ended;
}

void ActorAddEffect::postExecute(float dt) {
  for (std::uint32_t i = 0; i < entries_.count();) {
    Entry& entry = entries_[i];
    ActorBase* actor = liveActor(entry);
    if (!actor) {
      // A counted entry still referenced waits for the next pass.
      if (stop(entry, true)) {
        eraseKeepingNothing(entries_, i);
      } else {
        ++i;
      }
      continue;
    }
    const bool visible = isVisible(entry, actor);
    bool finished = false;
    if (isVisual(entry)) {
      if (visible && !entry.playing) {
        // Back in view: the start variant at once, without its delays.
        buildVisual(entry, actor, kStartVariant, true);
        entry.playing = 1;
      } else if (!visible && entry.playing) {
        // An end variant cut short has nothing left to show.
        finished = entry.subEffectState == kEndVariant;
        stopVisual(entry, actor, true);
        entry.playing = 0;
      }
      // Also runs while the visual is halted, because a fade on the same entry keeps its own time
      // out of view.
      if (!finished) finished = stepVisual(entry, actor, dt, visible);
    } else {
      if (entry.entryFlags & (kPlaysEffect | kCounted)) {
        if (visible && !entry.playing) {
          // A failed play leaves playing at 0, so the attempt repeats each frame until the
          // effect's container is found.
          entry.playing = playEffect(entry, actor) ? 1 : 0;
        } else if (!visible && entry.playing) {
          stopEffect(entry, true);
          entry.playing = 0;
        }
      }
      if (entry.entryFlags & kColourFade) finished = stepFade(entry.fade, dt, visible, modelOf(actor, entry.partId));
    }
    if (finished) {
      // A finished entry goes whatever its count; without this, a counted one would only lose a
      // reference in stop and then be erased with its effect still running.
      entry.refCount = 0;
      stop(entry, true);
      eraseKeepingNothing(entries_, i);
      continue;
    }
    ++i;
  }
}

// ---- Status-modifier visuals -----------------------------------------------------------

const ModelEffectSlot* ActorAddEffect::visualSlot(ActorBase* actor, std::int32_t index) {
  constexpr std::uint32_t kMajorModel = ActorBase::kClassMajor | ActorBase::kClassModel;
  // Both class bits are required before the cast to ActorSimpleModel. The null answer past the
  // table's end is also what ends buildVisual's loop.
  if (!actor || (actor->getClassBits() & kMajorModel) != kMajorModel || index < 0) return nullptr;
  const ovn::SimpleVector<ModelEffectSlot>* slots = static_cast<ActorSimpleModel*>(actor)->getModelEffectSlots(-1);
  if (!slots || static_cast<std::uint32_t>(index) >= slots->count()) return nullptr;
  return &(*slots)[static_cast<std::uint32_t>(index)];
}

void ActorAddEffect::buildVisual(Entry& entry, ActorBase* actor, std::uint8_t variant, bool startNow) {
  entry.subEffectCount = 0;
  entry.subEffectState = variant;
  entry.subEffectsOn = 0;
  entry.far = 0;
  // Kind 10 gives group 1 and kind 20 gives group 11.
  const auto group = static_cast<std::uint8_t>(entry.kind - (kFirstModifierKind - 1));
  for (std::int32_t i = 0; entry.subEffectCount < kMaxSubEffects; ++i) {
    const ModelEffectSlot* slot = visualSlot(actor, i);
    if (!slot) break;
    if (slot->group != group || slot->variant != variant) continue;
    SubEffect& sub = entry.subEffects[entry.subEffectCount++];
    sub = SubEffect{};
    // Stores the table index, not a pointer, so stepVisual looks the slot up again each step and
    // notices when it no longer exists. The effect key uses the position in subEffects instead.
    sub.slot = i;
    sub.startNow = startNow ? 1 : 0;
  }
}

bool ActorAddEffect::playSubEffect(const Entry& entry, ActorBase* actor, const ModelEffectSlot& slot,
                                   std::int32_t key) {
  AnimatedModel* model = actor->getModel(-1);
  if (!model) return false;
  const float zero[4] = {};
  float at[4] = {};
  if (slot.joint != 0) {
    const ovn::math::Matrix4* joint = ActorBase::jointMatrix(model, slot.joint);
    if (!joint) return false;
    // The fourth row holds the joint's translation. With a joint the effect gets this position and
    // no model, and stepVisual moves it along afterwards; joint 0 attaches it to the model.
    at[0] = joint->row[3].x;
    at[1] = joint->row[3].y;
    at[2] = joint->row[3].z;
  }
  // An effect in no resident container plays nothing; the slot still counts.
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(slot.effectId, found) || !found.container) return true;
  const auto flags = static_cast<std::uint32_t>(actor->getEffectFlags());
  found.container->playWithOffsetForActor(static_cast<std::uint32_t>(found.index), actor,
                                          slot.joint != 0 ? nullptr : model, at, zero,
                                          static_cast<float>(entry.userValue), key, flags, 1.0f);
  return true;
}

bool ActorAddEffect::stopVisual(Entry& entry, ActorBase* actor, bool immediate) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    for (std::int32_t i = 0; i < entry.subEffectCount; ++i) {
      const std::int32_t key = subEffectKey(entry, i);
      effects->clearFlags(entry.effectOwner, key, kEffectKeepFlag | kEffectHideFlag);
      effects->stop(entry.effectOwner, key, immediate);
    }
  }
  entry.subEffectsOn = 0;
  if (actor) restoreModelColours(entry.fade, actor);
  // Only a start variant turns into an end variant, so a second removal while the end variant
  // plays finishes the visual.
  if (immediate || entry.subEffectState != kStartVariant || !actor) return true;
  buildVisual(entry, actor, kEndVariant, false);
  // True when the group has no end slots: there is nothing left to play and the entry can go now.
  return entry.subEffectCount == 0;
}

bool ActorAddEffect::stepVisual(Entry& entry, ActorBase* actor, float dt, bool visible) const {
  // Only a major model actor shows a visual.
  constexpr std::uint32_t kMajorModel = ActorBase::kClassMajor | ActorBase::kClassModel;
  if ((actor->getClassBits() & kMajorModel) != kMajorModel) return true;
  bool fadeDone = false;
  if (entry.entryFlags & kColourFade) fadeDone = stepFade(entry.fade, dt, visible, modelOf(actor, entry.partId));
  // Out of view the visual is stopped and waits to start over.
  if (!entry.playing) return fadeDone;

  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  AnimatedModel* model = actor->getModel(-1);
  bool unresolved = false;
  std::int32_t finished = 0;
  for (std::int32_t i = 0; i < entry.subEffectCount; ++i) {
    SubEffect& sub = entry.subEffects[i];
    const ModelEffectSlot* slot = visualSlot(actor, sub.slot);
    if (!slot) {
      unresolved = true;
      continue;
    }
    const std::int32_t key = subEffectKey(entry, i);
    if (sub.stage == kSubWaiting) {
      sub.elapsed += dt;
      // A delay of 0 starts on the first step, and startNow skips the delay altogether.
      if (!sub.startNow && sub.elapsed < slot->delay) continue;
      sub.elapsed = 0.0f;
      sub.stage = kSubRunning;
      sub.speed = slot->startSpeed;
      if (!playSubEffect(entry, actor, *slot, key)) {
        unresolved = true;
        continue;
      }
      // The range check below changes flags only when the visual crosses the limit. A sub-effect
      // that starts while the visual is already far would miss that, so it is hidden here.
      if (entry.far && effects) {
        effects->setFlags(entry.effectOwner, key, kEffectHideFlag);
      } else {
        entry.subEffectsOn = 1;
      }
      continue;
    }
    if (!effects) continue;
    if (slot->joint != 0) {
      const ovn::math::Matrix4* joint = ActorBase::jointMatrix(model, slot->joint);
      if (!joint) {
        unresolved = true;
        continue;
      }
      effects->setPosition(entry.effectOwner, key, Vector4{joint->row[3].x, joint->row[3].y, joint->row[3].z, 0.0f});
    }
    // A ramp of 0 means constant speed, and the start speed must not be 0 because the next line
    // divides by it. The speed only rises, and is clamped at the limit.
    if (slot->speedRamp != 0.0f && slot->startSpeed != 0.0f) {
      const float limit = slot->speedLimit / slot->startSpeed;
      if (sub.speed < limit) {
        sub.speed += slot->speedRamp * dt;
        if (sub.speed > limit) sub.speed = limit;
        effects->setSpeed(entry.effectOwner, key, sub.speed);
      }
    }
    if (slot->oneShot && !effects->isPlaying(entry.effectOwner, key)) ++finished;
  }

  // Far from view 0's eye the started sub-effects hide; near they show.
  bool near = true;
  // Without a camera the visual counts as near. Squared distances avoid a root: an offset of 9, 12
  // and 0 gives 81 + 144 = 225, which is still in range.
  if (const CameraController* camera = CameraController::getInstance()) {
    const Vector4& eye = camera->getViewEye(0);
    const Vector4& at = actor->getPosition();
    const float dx = at.x - eye.x;
    const float dy = at.y - eye.y;
    const float dz = at.z - eye.z;
    near = dx * dx + dy * dy + dz * dz <= kVisualRangeSq;
  }
  const bool turned = near ? entry.far != 0 : entry.far == 0;
  // The new state is recorded only when the flags can be written, so without an effect manager the
  // change stays pending for a later step.
  if (turned && effects) {
    entry.far = near ? 0 : 1;
    bool running = false;
    for (std::int32_t i = 0; i < entry.subEffectCount; ++i) {
      if (entry.subEffects[i].stage != kSubRunning) continue;
      running = true;
      if (near) {
        effects->clearFlags(entry.effectOwner, subEffectKey(entry, i), kEffectHideFlag);
      } else {
        effects->setFlags(entry.effectOwner, subEffectKey(entry, i), kEffectHideFlag);
      }
    }
    entry.subEffectsOn = near && running ? 1 : 0;
  }
  // A slot or joint that can no longer be found ends the whole visual. Otherwise all its slots
  // must be played-out one-shots: with two of three finished and the third looping, it stays until
  // removed. A visual with no matching slots ends here on its first step, as 0 >= 0.
  return fadeDone || unresolved || finished >= entry.subEffectCount;
}

}  // namespace vask
