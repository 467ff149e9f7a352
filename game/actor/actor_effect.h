#pragma once
// vask::ActorEffect: the stage's one service for the small effects actors
// leave on contact: the spark, slash or element burst where a hit lands
// with its impact sound, and the dust, splash and step sound where a foot
// touches the ground. Actors hand it requests; it delays them, keeps at
// most 20 hits waiting or playing (those farthest from the camera go
// first), picks effect and sound by table and plays them through the actor
// that was hit or stepped.
//
// A task under the actor manager (task name and tag "ActorEffect"), one
// instance; its per-frame work runs in the collision-parallel phase (it
// installs its update there while it exists): hits (cull, then step), then
// the foot events queued this frame.
//
// The hit entries are a fixed pool of 1024 records allocated at creation;
// requests never allocate. A request finding no free entry is dropped.
//
// Threads: requests come from actor code on the task tree's thread (and the
// animation pass, in the same phase before the update); the update runs on
// a distribution thread beside the HUD pass. It takes no lock: the effect,
// sound and packet managers it plays through serialise their own calls.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;

// What a caller fills to ask for a hit effect (read once).
struct HitEffectRequest {
  // Bits of flags.
  static constexpr std::uint32_t kReversedAttach = 0x4;
  static constexpr std::uint32_t kPlayerEffect = 0x8;
  static constexpr std::uint32_t kKeepPosition = 0x10;

  ovn::math::Vector4 position;
  // Used as the effect's rotation only by kinds 12 and 20.
  ovn::math::Vector4 direction;
  // Effects and sounds play through it.
  ActorBase* victim = nullptr;
  // Optional: its character id is kept with the entry.
  ActorBase* attacker = nullptr;
  // Row of the hit effect table (0..37).
  std::uint16_t effectKind = 0;
  // Row of the impact sound table (0..21); above 21: none.
  std::uint16_t impactSoundKind = 0;
  std::uint32_t flags = 0;
  // The impact and element sounds play through the player's actor.
  std::uint8_t soundsOnPlayer = 0;
};

// One hit, waiting or playing (field order kept).
struct HitEffectEntry {
  enum State : std::uint8_t { kFree = 0, kWaiting = 1, kPlaying = 2 };
  std::uint8_t state = kFree;
  float delay = 0.0f;
  float remaining = 0.0f;
  std::uint16_t effectKind = 0;
  std::uint16_t impactSoundKind = 0;
  ovn::math::Vector4 position;
  ovn::math::Vector4 direction;
  ovn::WeakHandle victim;
  // The additional (or at once played) effect, the main effect, two unused.
  std::uint32_t effectIds[4] = {};
  std::uint32_t flags = 0;
  std::int32_t attackerCharaId = -1;
  std::uint8_t soundsOnPlayer = 0;
};

class ActorEffect final : public ovn::TaskBase {
public:
  static constexpr std::uint32_t kEntryCount = 1024;
  static constexpr std::int32_t kHitBudget = 20;
  static constexpr float kMaxStartDelay = 0.25f;
  // Seconds an entry stays playing.
  static constexpr float kPlayTime = 0.26666668f;
  static constexpr std::int32_t kEffectKindCount = 38;
  static constexpr std::uint16_t kLastImpactSound = 21;
  // The effect key of hit effects.
  static constexpr std::uint32_t kHitKey = 31;
  // Foot event rows.
  enum FootRow : std::int32_t {
    kRightFoot = 0,
    kLeftFoot = 1,
    kDown = 4,
    kLanding = 5,
    kRightSlideFoot = 6,
    kLeftSlideFoot = 7,
    kRunning = 8,
  };

  // Creates the service (tag "ActorEffect") under parent unless it exists or
  // parent is null; returns the instance (null without one).
  static ActorEffect* create(ovn::TaskBase* parent);
  static ActorEffect* getInstance();

  // The entries' victim handles are released and every effect the service
  // owns is stopped.
  ~ActorEffect() override;
  bool query() override { return true; }

  // Frees every hit entry and stops every effect the service owns.
  void reset();
  // Takes the first free entry: waiting, with delay 0 for kind 19 and a
  // random delay in [0, 0.25] otherwise. Dropped when every entry is busy
  // or there is no victim.
  void addHitEffect(const HitEffectRequest& request);
  // The hit effect kind of a hit's attribute type (1 -> 2, ..., 10 -> 37,
  // 11 -> 11; any other type 0).
  static std::uint16_t effectKindForHitType(std::int32_t hitType);
  // Queues a foot event for this frame's update; the name id of a motion
  // event ("RIGHT_FOOT", "LEFT_FOOT", "DOWN", "LANDING", "RIGHT_SLIDE_FOOT",
  // "LEFT_SLIDE_FOOT", "RUNNING"); any other name is dropped.
  void addFootEvent(ActorBase* actor, std::uint32_t eventId, std::uint32_t groundBits, bool soundOnly);

  // The per-frame work: hit entries (cull, then step), then every queued
  // foot event in queue order; the queue is then empty.
  void collisionParallelUpdate(float dt);

  // The foot effect index (0..12; -1: none) and sound index (0..7; -1: none)
  // of ground attribute bits.
  static std::int32_t footEffectIndex(std::uint32_t groundBits);
  static std::int32_t footSoundIndex(std::uint32_t groundBits);

  const HitEffectEntry& entry(std::uint32_t index) const { return entries_[index]; }
  std::uint32_t busyEntryCount() const;
  std::int32_t footEventCount() const { return footEventCount_; }

private:
  struct FootEvent {
    ActorBase* actor = nullptr;
    ovn::WeakHandle handle;
    std::int32_t row = 0;
    std::uint32_t groundBits = 0;
    std::uint8_t soundOnly = 0;
  };

  explicit ActorEffect(ovn::TaskBase* parent);

  void cull(float dt);
  void step(float dt);
  void playHitEffect(HitEffectEntry& entry);
  void playFootEvent(const FootEvent& event);
  void stopEntry(HitEffectEntry& entry);
  // The entry's state becomes free (its victim released) and its bit in
  // freeEntries_ is set.
  void freeEntry(HitEffectEntry& entry);

  float maxStartDelay_ = kMaxStartDelay;
  std::int32_t hitBudget_ = kHitBudget;
  ovn::SimpleVector<HitEffectEntry> entries_;
  ovn::SimpleVector<FootEvent> footEvents_;
  std::int32_t footEventCount_ = 0;
  // The cull's candidates: squared distance, entry index and state.
  struct Candidate {
    float distanceSq;
    std::uint32_t index;
    std::uint8_t state;
  };
  ovn::SimpleVector<Candidate> candidates_;
  // Bit i: entry i is free, so that a request takes the first free entry
  // without walking the busy ones.
  std::uint64_t freeEntries_[kEntryCount / 64] = {};
  // Every word of freeEntries_ before this one is 0.
  std::uint32_t firstFreeWord_ = 0;
};

}  // namespace vask
