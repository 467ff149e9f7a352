#pragma once
// ActorAddEffect: the effects other code adds to actors for a while (a
// looping effect while a status bonus lasts, a colour pulse on a model, the
// marker of an area effect, the visual of a status modifier). Callers add an
// entry keyed by (actor, kind, value) and remove it later by the same key.
// Every frame (post-execute) each entry's effect runs only while its actor
// can be seen and acted on, colour entries fade through their phases, and
// entries whose actor has gone are dropped.
//
// A task singleton (task name "ACTORADDEFFECT", tag "ActorAddEffect"),
// created by the stage sequences (and the main menu's 3D scene) and reached
// through getInstance(). Colour pulses read three of the enemy manager's
// tuning values through the source it installs while it exists
// (setPulseSource); without them pulses leave the model alone.
//
// Status-modifier visuals (kinds 10 to 20, on major model actors) are built
// from the effect slots of the actor's current model (its setup record's,
// ActorSimpleModel::getModelEffectSlots): kind k plays the slots of group
// k - 9 whose variant is the start variant, each after its delay, at its
// joint (followed every frame) or on the model, with its speed ramp; they
// are hidden while the actor is farther than 15 units from view 0's eye. A
// visual whose one-shot slots have all played out ends; removed without
// immediate, it plays the group's end variant first.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/sound/sound_handle.h"

namespace vask {

class ActorBase;
class AnimatedModel;
struct ModelEffectSlot;

// How a colour entry fades (see ActorAddEffect's fade kinds).
struct ColourFadeDesc {
  std::int32_t fadeKind = 0;
  ovn::math::Vector4 target{1.0f, 1.0f, 1.0f, 1.0f};  // colour, and the target alpha in w
  float extra = 0.0f;
  float intensity = 1.0f;
  float remaining = -1.0f;  // seconds until the fade-out; -1 never, 0 at once
  float low = 0.0f;
  float high = 1.0f;
  float holdLow = 0.0f;
  float holdHigh = 0.0f;
  float oscSpeed = 1.0f;
  float fadeSpeed = -1.0f;  // negative: 2.0 a second
};

struct AddEffectRequest {
  std::int32_t kind = 0;
  ActorBase* actor = nullptr;
  std::int32_t userValue = 0;
  std::uint32_t entryFlags = 0;
  std::uint32_t effectId = 0;  // name id of the effect
  const ColourFadeDesc* fade = nullptr;
  std::int32_t value = 0;  // 0 takes the next free value
  std::int32_t partId = -1;  // -1: the current model
  std::uint32_t cueId = 0;
};

class ActorAddEffect final : public ovn::TaskBase {
public:
  // Entry flags.
  static constexpr std::uint32_t kPlaysEffect = 0x1;
  static constexpr std::uint32_t kCounted = 0x2;  // plays an effect, counts its adds
  static constexpr std::uint32_t kColourFade = 0x4;
  static constexpr std::uint32_t kUnique = 0x20;  // a second add of the key reuses the entry
  static constexpr std::uint32_t kNoModel = 0x40;
  static constexpr std::uint32_t kHiddenAtBattleEnd = 0x80;
  // Kinds with a rule of their own.
  static constexpr std::int32_t kFirstModifierKind = 10;
  static constexpr std::int32_t kLastModifierKind = 20;
  static constexpr std::int32_t kNeverExcludedKind = 38;
  // Status-modifier visuals: slot variants, the sub-effects a visual plays
  // at most, and the squared distance from view 0's eye beyond which they
  // are hidden.
  static constexpr std::uint8_t kStartVariant = 0;
  static constexpr std::uint8_t kEndVariant = 1;
  static constexpr std::int32_t kMaxSubEffects = 9;
  static constexpr float kVisualRangeSq = 225.0f;
  // Phases of a fade.
  enum Phase : std::int32_t { kFadingIn = 0, kHolding = 1, kOscillating = 2, kFadingOut = 3, kDone = 4 };

  // The enemy manager's pulse values, in this order.
  struct PulseSettings {
    float fullScale;
    float restScale;
    float colourScale;
  };
  // Fills out with the values; false when there are none.
  using PulseSource = bool (*)(PulseSettings& out);
  // Installed (null removed) by the enemy manager while it exists.
  static void setPulseSource(PulseSource source);

  // Creates the singleton under parent unless it exists; the instance.
  static ActorAddEffect* createInstance(ovn::TaskBase* parent);
  static ActorAddEffect* getInstance();

  // Stops every entry at once before freeing them.
  ~ActorAddEffect() override;

  // Adds an entry and starts it; its value (the request's, or the next free
  // one), or 0 when nothing was added: an entry of the actor, kind and value
  // (value 0 matching any) exists and the request is not unique, the actor
  // has gone, or the effect is in no resident container. A unique counted
  // request counts one more add on the actor's first entry of the kind and
  // answers its value; a unique uncounted one stops that entry (it stays
  // listed) and adds anew.
  std::int32_t add(const AddEffectRequest& request);
  // An entry of the actor with kind and (unless 0) value.
  bool has(const ActorBase* actor, std::int32_t kind, std::int32_t value) const;
  // 0 none; 1 present; 3 present with a status-modifier visual shown.
  std::int32_t getState(const ActorBase* actor, std::int32_t kind, std::int32_t value) const;
  // Removal of the actor's entries of kind (and value, unless 0). Colour
  // fades go only when immediate; counted entries only once their count
  // reaches 0; a status-modifier visual removed without immediate plays its
  // end variant first.
  void removeFor(const ActorBase* actor, std::int32_t kind, std::int32_t value, bool immediate);
  void removeAllFor(const ActorBase* actor, bool immediate);
  // Every actor's entries of kind.
  void removeKind(std::int32_t kind, bool immediate);
  // The actor's entries sharing a flag with mask, and every entry whose
  // actor has gone.
  void removeByFlags(const ActorBase* actor, std::uint32_t mask, bool immediate);
  // After the actor's model changed: its colour fades write their base
  // colours to model and start over; its effects stop and start again.
  void reapplyForModel(const ActorBase* actor, AnimatedModel* model);
  // Model actors only: the target alpha of the entry's fade, reached at
  // once (t := 1).
  void setFadeAlpha(const ActorBase* actor, std::int32_t kind, std::int32_t value, float alpha);
  // That target alpha; 1.0 without the entry.
  float getFadeAlpha(const ActorBase* actor, std::int32_t kind, std::int32_t value) const;
  // Another fade kind starts the fade over.
  void setFadeKind(const ActorBase* actor, std::int32_t kind, std::int32_t value, std::int32_t fadeKind);
  // Actors by name id whose entries (but kinds 38 and 10 to 20) stop
  // playing while they are listed; they stay in the list.
  void excludeActor(std::uint32_t nameHash);
  void includeActor(std::uint32_t nameHash);
  bool isExcluded(std::uint32_t nameHash) const;

  // Bit 0 lets entries play; set at creation.
  void setEnabled(bool on) { enabled_ = on ? 1u : 0u; }

  // The per-frame update of every entry.
  void postExecute(float dt) override;

  std::uint32_t getEntryCount() const { return entries_.count(); }
  // What tests and tools read of an entry of the actor (null without one).
  struct EntryView {
    std::uint32_t effectKey;
    std::int32_t refCount;
    bool playing;
    std::int32_t phase;
    float t;
    std::int32_t subEffectCount;
    std::uint8_t subEffectState;  // the variant shown
  };
  bool view(const ActorBase* actor, std::int32_t kind, std::int32_t value, EntryView& out) const;

private:
  struct ColourFade {
    ovn::math::Vector4 baseColour{1.0f, 1.0f, 1.0f, 1.0f};
    ovn::math::Vector4 baseEmission{0.0f, 0.0f, 0.0f, 1.0f};
    ovn::math::Vector4 baseLight;
    std::uint8_t paused = 0;
    std::int32_t phase = kFadingIn;
    std::int32_t fadeKind = 0;
    float remaining = -1.0f;
    float elapsed = 0.0f;
    ovn::math::Vector4 fromColour;
    float fromAlpha = 1.0f;
    ovn::math::Vector4 target;
    float extra = 0.0f;
    float oscSpeed = 0.0f;
    float fadeSpeed = 2.0f;
    float t = 0.0f;
    float low = 0.0f;
    float high = 1.0f;
    float intensity = 1.0f;
    float holdLow = 0.0f;
    float holdHigh = 0.0f;
    float restAccum = 0.0f;
    float baseAlpha = 1.0f;
  };
  enum SubEffectStage : std::uint8_t { kSubWaiting = 1, kSubRunning = 2 };
  struct SubEffect {
    std::int32_t slot = 0;  // index into the model's effect-slot table
    float elapsed = 0.0f;
    std::uint8_t stage = kSubWaiting;
    std::uint8_t startNow = 0;
    float speed = 1.0f;
  };
  struct Entry {
    std::int32_t kind = 0;
    ovn::WeakHandle actor;
    std::uint32_t serial = 0;  // the actor's, kept for the keys once it has gone
    const void* effectOwner = nullptr;  // the actor's effects are keyed by it
    std::int32_t userValue = 0;
    std::uint32_t entryFlags = 0;
    std::uint8_t playing = 0;
    std::uint32_t effectId = 0;
    std::uint32_t effectKey = 0;
    std::int32_t value = 0;
    std::int32_t refCount = 1;
    ColourFade fade;
    std::int32_t partId = -1;
    std::uint32_t cueId = 0;
    ovn::sound::SoundHandle sound;
    std::uint8_t subEffectsOn = 0;
    SubEffect subEffects[kMaxSubEffects];
    std::int32_t subEffectCount = 0;
    std::uint8_t subEffectState = kStartVariant;
    std::uint8_t far = 0;  // the visual is hidden for distance
  };

  explicit ActorAddEffect(ovn::TaskBase* parent);

  static ActorBase* liveActor(const Entry& entry);
  static bool isModifierKind(std::int32_t kind) { return kind >= kFirstModifierKind && kind <= kLastModifierKind; }
  // An effect entry of a modifier kind: a status-modifier visual.
  static bool isVisual(const Entry& entry) {
    return (entry.entryFlags & kPlaysEffect) != 0 && isModifierKind(entry.kind);
  }
  // The model of part (-1: none), else the actor's current model.
  static AnimatedModel* modelOf(ActorBase* actor, std::int32_t part);
  // The entry's key matches (actor by serial, kind, value unless 0).
  static bool matches(const Entry& entry, const ActorBase* actor, std::int32_t kind, std::int32_t value);
  std::int32_t find(const ActorBase* actor, std::int32_t kind, std::int32_t value) const;
  void setUpFade(ColourFade& fade, const ColourFadeDesc& desc, ActorBase* actor, std::int32_t partId) const;
  static void restartFade(ColourFade& fade);
  // Plays the entry's effect; false when it is in no resident container.
  bool playEffect(Entry& entry, ActorBase* actor) const;
  static void stopEffect(const Entry& entry, bool immediate);
  // The whole start (effect and cue); false when the entry cannot start.
  bool start(Entry& entry);
  // The whole stop; false when a counted entry is still referenced.
  bool stop(Entry& entry, bool immediate);
  // Stops entry index and removes it unless it stays (see removeFor).
  void removeAt(std::uint32_t& index, bool immediate);
  bool isVisible(const Entry& entry, const ActorBase* actor) const;
  // One fade step; true when the fade reached its end in this step.
  bool stepFade(ColourFade& fade, float dt, bool visible, AnimatedModel* model) const;
  static void restoreModelColours(const ColourFade& fade, ActorBase* actor);
  // The model's colour, emission, light and alpha as the fade's base.
  static void captureBaseColours(ColourFade& fade, ActorBase* actor, std::int32_t partId);

  // ---- Status-modifier visuals ----
  // The slot at index of the actor's current model; null when the actor is
  // no major model actor or the index is outside its table.
  static const ModelEffectSlot* visualSlot(ActorBase* actor, std::int32_t index);
  static std::int32_t subEffectKey(const Entry& entry, std::int32_t position) {
    return static_cast<std::int32_t>(entry.effectKey) + 10 * position;
  }
  // Records the group's slots of variant (at most nine).
  static void buildVisual(Entry& entry, ActorBase* actor, std::uint8_t variant, bool startNow);
  // Starts a slot's effect; false when its joint or the model is missing.
  static bool playSubEffect(const Entry& entry, ActorBase* actor, const ModelEffectSlot& slot, std::int32_t key);
  // Stops every sub-effect (immediate lets them expire, otherwise they go at
  // once) and restores the colours; a start variant stopped without
  // immediate turns into the end variant. True when the visual is over.
  static bool stopVisual(Entry& entry, ActorBase* actor, bool immediate);
  // One sub-effect step; true when the visual is finished.
  bool stepVisual(Entry& entry, ActorBase* actor, float dt, bool visible) const;

  ovn::SimpleVector<std::uint32_t> excludedActors_;
  std::uint32_t nextValue_ = 1;
  ovn::SimpleVector<Entry> entries_;
  std::uint32_t enabled_ = 1;
};

}  // namespace vask
