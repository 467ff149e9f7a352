#pragma once
// StatusEffectBlock: the timed status effects of one character (heroes and
// enemies own one, reached through ActorBase::getStatusEffectBlock): 32
// numbered slots, each with a duration, twelve values and up to two
// attached effects. Skills, items, area effects and the peers apply
// effects to a slot and clear them; once per frame the owner's update
// counts the slots down, ends expired ones and lets each running slot act.
//
// A slot is idle or running. apply starts it (a fresh start) or, when it
// runs, refreshes (0x1), extends (0x2) or reduces (0x4) it; it ends through
// expiry, clear, a reduction to nothing, endAll or the loss of the owner.
// A remaining time of 0 or less means no time limit.
//
// The slots' meaning (modifiers, cues, visuals) belongs to the subclasses:
// the hero's turns the values into the modifiers that its queries answer.
// This class answers the neutral values and, by itself, attaches effect A
// to the owner while a slot runs and lets slot 28 drain (or heal) hit
// points without ever killing, holding the owner at one hit point.
//
// The block reaches its owner through StatusEffectOwner and only while the
// owner's handle is alive; the start and end callbacks, the slots' hooks on
// the owner and broadcasts need a live owner.
//
// Threads: the owner's (the task tree's).

#include <cstdint>

#include "engine/core/shared_block.h"

namespace vask {

class CharaStatus;

// What the block needs of its owner (the actor).
class StatusEffectOwner {
public:
  virtual const ovn::WeakHandle& getSelfHandle() const = 0;
  virtual CharaStatus* getStatus() = 0;
  // The net index written into the peers' packets (-1 none).
  virtual std::int32_t getNetIndex() const = 0;
  // Active and not out of play: slot 28 drains only then.
  virtual bool statusEffectOwnerInPlay() const = 0;
  // Attaches effect effectId at node (-1 none) as the owner's added effect
  // of kind and instance; removes that added effect.
  virtual void attachStatusEffect(std::int32_t kind, std::uint32_t effectId, std::int32_t node,
                                  std::int32_t instance) = 0;
  virtual void detachStatusEffect(std::int32_t kind, std::int32_t instance) = 0;
  // Lets the owner's added effects show again (a slot may hide them for a
  // frame).
  virtual void showAddedEffects() = 0;

protected:
  ~StatusEffectOwner() = default;
};

struct StatusEffectSlot {
  std::uint8_t active = 0;
  float remaining = 0.0f;  // 0 or less: no time limit
  float duration = 0.0f;   // the start duration, changed by extend and reduce
  float values[12] = {};
  std::uint8_t endedThisFrame = 0;
  std::int32_t sourceValue = 0;
  std::uint32_t applyFlags = 0;
  std::int32_t requestTag = 0;
  std::uint8_t stateByte = 0;
  std::int32_t nodeA = 0;
  std::uint32_t effectA = 0;  // name id, 0 none
  std::int32_t nodeB = 0;
  std::uint32_t effectB = 0;
  std::uint32_t soundId = 0;
};

struct StatusEffectRequest {
  std::int32_t tag = 0;
  std::int32_t slot = 0;
  float values[12] = {};
  float duration = 0.0f;  // 0 or less: no limit
  std::int32_t sourceValue = 0;
  std::int32_t nodeA = -1;
  char effectNameA[32] = {};  // empty: none
  std::int32_t nodeB = -1;
  char effectNameB[32] = {};
};

class StatusEffectBlock {
public:
  static constexpr std::int32_t kSlotCount = 32;
  static constexpr std::int32_t kValueCount = 12;
  // Apply flags.
  static constexpr std::uint32_t kRefresh = 0x1;
  static constexpr std::uint32_t kExtend = 0x2;
  static constexpr std::uint32_t kReduce = 0x4;
  static constexpr std::uint32_t kBroadcast = 0x8;
  // The slot that drains hit points and holds the owner at one.
  static constexpr std::int32_t kRegenerationSlot = 28;
  // Added effects of slot s are of kind s + 40.
  static constexpr std::int32_t kEffectKindBase = 40;

  using SlotCallback = void (*)(std::int32_t slot, StatusEffectOwner* owner);

  // All slots idle; takes the owner's handle (owner may be null: the block
  // then never reaches an owner).
  StatusEffectBlock(StatusEffectOwner* owner, SlotCallback onStart, SlotCallback onEnd);
  // Releases the owner's handle; the slots are not ended.
  virtual ~StatusEffectBlock();
  StatusEffectBlock(const StatusEffectBlock&) = delete;
  StatusEffectBlock& operator=(const StatusEffectBlock&) = delete;

  // Allocated with the tag "ADDBUF".
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // ---- The modifiers the subclasses compute from the running slots --------------------------
  // Neutral here: rates 1.0, the rest 0 or false.
  virtual float damageDealtRate() const { return 1.0f; }
  virtual float damageTakenRate() const { return 1.0f; }
  virtual float attackBonus() const { return 0.0f; }
  virtual float boostRate4() const { return 0.0f; }
  virtual float boostValue5() const { return 0.0f; }
  virtual std::int32_t boostCount6() const { return 0; }
  virtual float defenceBonus() const { return 0.0f; }
  virtual float boostRate8() const { return 0.0f; }
  virtual float boostValue9() const { return 0.0f; }
  virtual float motionSpeedRate() const { return 0.0f; }
  virtual std::int32_t extraCount() const { return 0; }
  virtual float maxValue12() const { return 0.0f; }
  virtual bool boostFlag13() const { return false; }
  virtual bool hasKindOneBoost(std::int32_t /*kindId*/) const { return false; }
  virtual float residueGainRate() const { return 0.0f; }
  virtual float pointsRate() const { return 1.0f; }
  virtual float itemRate() const { return 1.0f; }
  virtual bool hasSlot10() const { return false; }
  virtual void stopAura() {}

  // ---- The slots' own acts ---------------------------------------------------------------------------
  // A slot started: attaches effect A (kind slot + 40, instance 1); slot 28
  // holds the owner at one hit point.
  virtual void onSlotStarted(std::int32_t slot);
  // A slot ended: slot 28 releases the hold; the effect of kind slot + 40,
  // instance 1, is removed.
  virtual void onSlotEnded(std::int32_t slot);
  // Each frame of a running slot: slot 28, while the owner is in play,
  // takes dt x value 0 from the hit points (never lethally; negative heals).
  virtual void updateSlot(std::int32_t slot, float dt);

  // ---- Applying and ending ------------------------------------------------------------------------
  // True only when a slot was newly started. A slot outside 0..31 is
  // refused (false). 0x8 first sends the request to the peers (packet 35)
  // without that bit.
  bool apply(const StatusEffectRequest& request, std::uint32_t flags);
  // A request of slot and duration whose first two values are twoValues'
  // (when given), with effect A (null or empty: none) at nodeA.
  bool applySimple(std::int32_t slot, float duration, const float* twoValues, const char* effectNameA,
                   std::int32_t nodeA, std::uint32_t flags);
  // Ends a running slot (callbacks included); toPeers sends packet 36.
  void clear(std::int32_t slot, bool toPeers);
  // Ends every running slot without telling the peers.
  void endAll();
  // Zeroes every slot without calling anything.
  void resetAll();
  // Once per frame from the owner's update.
  void update(float dt);

  bool isActive(std::int32_t slot) const { return valid(slot) && slots_[slot].active != 0; }
  // The twelve values of a slot; null outside 0..31.
  const float* getValues(std::int32_t slot) const { return valid(slot) ? slots_[slot].values : nullptr; }
  // The slot record; slot must be 0..31.
  const StatusEffectSlot& slot(std::int32_t index) const { return slots_[index]; }

  // While set the block updates with a time step of 0.
  void setPaused(bool on) { paused_ = on ? 1 : 0; }
  bool isPaused() const { return paused_ != 0; }

protected:
  static bool valid(std::int32_t slot) { return slot >= 0 && slot < kSlotCount; }
  // The owner while its handle is alive; null otherwise.
  StatusEffectOwner* liveOwner() const { return owner_.isAlive() ? ownerObject_ : nullptr; }
  StatusEffectSlot& slotAt(std::int32_t index) { return slots_[index]; }

private:
  void startSlot(std::int32_t slot, const StatusEffectRequest& request, std::uint32_t flags);
  void reduceSlot(std::int32_t slot, const StatusEffectRequest& request);
  // Marks the slot ended, calls onSlotEnded and, when withCallback and the
  // owner lives, the end callback.
  void endSlot(std::int32_t slot, bool withCallback);

  std::uint8_t paused_ = 0;
  SlotCallback onStart_ = nullptr;
  SlotCallback onEnd_ = nullptr;
  StatusEffectSlot slots_[kSlotCount];
  ovn::WeakHandle owner_;
  StatusEffectOwner* ownerObject_ = nullptr;
};

}  // namespace vask
