#pragma once
// vask::EventEffect: the event sub-task that owns the particle effects of
// event scripts. Scripts load effect packages (".efp") under keys of their
// own choosing and play, move, pause and stop them by the package's index;
// the sub-task is the owner under which every effect it starts is
// registered in the effect manager, so that all of them stop together.
// Effects can also start straight from the resident effect pool, grouped
// under a label.
//
// Every package's effects go under the package's serial: one counter over
// all packages, the first package of a stage gets 1, and the counter goes
// back to 0 when the sub-task finishes. A key loaded again with another
// package swaps the package and keeps the serial.
//
// An index outside the package list, a missing effect manager or a missing
// effect pool makes an operation do nothing (queries answer false, -1).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/effect/effect_handle.h"
#include "game/event/subtask/event_sub_task.h"

namespace vask {

class AnimatedModel;

// One loaded effect package (tag "EffectData").
struct EffectData : EventAllocated {
  ovn::EfpHandle handle;
  std::uint32_t nameHash = 0;      // name id of the package name
  std::uint32_t baseNameHash = 0;  // name id of that name without its extension
  std::int32_t key = 0;
  std::int32_t serial = 0;
  std::uint8_t keep = 0;  // survives the end of the event mode
};

class EventEffect final : public EventSubTaskSingleton<EventEffect, 16> {
public:
  static constexpr const char* kTag = "EventEffect::setTask()";
  using Vector4 = ovn::math::Vector4;

  // Draw codes of a play through the resident pool by layer.
  static constexpr std::uint32_t kDrawCodeLayer0 = 1;
  static constexpr std::uint32_t kDrawCodeLayer22 = 1029;
  static constexpr std::uint32_t kDrawCodeOther = 5;

  struct PoolEffect {
    std::int32_t playId = 0;
    std::uint32_t nameHash = 0;
    ovn::SimpleString label;
  };

  EventEffect();
  // Stops every effect of this owner.
  ~EventEffect() override;

  // Everything registered under this sub-task, at once.
  void stopAll() override;
  void pauseAll() override;
  void resumeAll() override;
  // Releases and deletes every package; the serial counter goes back to 0.
  void onFinish() override;

  // ---- Keyed packages ----
  // A key already listed keeps its record: another package name is loaded
  // into its handle (the old package goes) with its serial and keep flag;
  // the same name loads nothing. A new key appends a record with the next
  // serial and starts loading name.
  void loadPackage(const char* name, std::int32_t key);
  // Position of the first package with key; -1 when none.
  std::int32_t findIndex(std::int32_t key) const;
  bool hasKey(std::int32_t key) const { return findIndex(key) >= 0; }
  // The package still loads (false for a bad index).
  bool isLoading(std::int32_t index);
  // Starts the package's effect under its serial: through the resident pool
  // when it holds an effect of the package's base name (draw code by layer:
  // 1 for 0, 1029 for 22, 5 otherwise), else the package itself is queued
  // in the effect manager on that draw layer. follow: the model the effect
  // follows, or null.
  void play(std::int32_t index, const Vector4& position, const Vector4& rotation, float startValue,
            std::uint32_t layer, AnimatedModel* follow);
  // Softly unless immediate.
  void stop(std::int32_t index, bool immediate);
  void setPaused(std::int32_t index, bool paused);
  void setPosition(std::int32_t index, const Vector4& position);
  void setKeep(std::int32_t index, bool keep);
  // The end of the event mode: every package not kept has its effects
  // stopped at once and is released and removed; the others keep their
  // order.
  void releaseUnkept();

  std::uint32_t packageCount() const { return packages_.count(); }
  // Null outside the list.
  const EffectData* package(std::int32_t index) const;

  // ---- Effects of the resident pool ----
  // Starts the pool's effect of name (owner this, id from the container,
  // draw code 1) and records it under label; with preroll above 0 every
  // effect of this owner advances preroll steps of 1/30 s. Nothing when the
  // pool holds no such effect.
  void playPoolEffect(const char* name, const char* label, AnimatedModel* follow, const Vector4& position,
                      const Vector4& rotation, std::int32_t startValue, float scale, float preroll);
  void playPoolEffect(const char* name, const char* label, const Vector4& position, const Vector4& rotation,
                      std::int32_t startValue, float preroll) {
    playPoolEffect(name, label, nullptr, position, rotation, startValue, 1.0f, preroll);
  }
  // Stops the records of label and forgets them.
  void stopPoolEffects(const char* label, bool soft);
  void setPoolPaused(bool paused);
  bool hasPoolEffect(const char* name) const;
  std::uint32_t poolEffectCount() const { return poolEffects_.count(); }

  // ---- The effect manager for any owner ----
  static void setEffectPosition(const void* owner, std::int32_t id, const Vector4& position);
  static void setEffectRotation(const void* owner, std::int32_t id, const Vector4& rotation);
  static void stopOwner(const void* owner, bool soft);

private:
  EffectData* at(std::int32_t index) const;
  void releasePackage(EffectData* data);

  ovn::SimpleVector<PoolEffect> poolEffects_;
  ovn::SimpleVector<EffectData*> packages_;
  static inline std::int32_t serialCounter_ = 0;
};

}  // namespace vask
