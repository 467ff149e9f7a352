#pragma once
// The layout actors of "UI" sequences: Event3dActorD2aBase (the common
// layer, never shared; no kind word makes it), Event3dActorD2a (a layout
// file, kind 8, shared by the "UI" sequences of the same file) and
// Event3dActorEncounterTelop (the character-appearance telop of the
// targets "ENCOUNT" and "BOSS_APPEAR", kind 9, shared by id).
//
// Threads: as Event3dActor.

#include "engine/core/simple_string.h"
#include "game/event/event3d/event3d_actor.h"

namespace vask {

class Event3dActorD2aBase : public Event3dActor {
public:
  using Event3dActor::Event3dActor;
};

class Event3dActorD2a : public Event3dActorD2aBase {
public:
  Event3dActorD2a(Event3dTask* task, const char* file) : Event3dActorD2aBase(task, kKindD2a), file_(file) {}

  bool matches(const char* kindWord, const char* /*target*/, const char* file, const char* /*file2*/,
               const char* /*file3*/, std::int32_t /*id*/) const override {
    return event3dTextEquals(kindWord, "UI") && file && *file && event3dTextEquals(file, file_.c_str());
  }
  const ovn::SimpleString& file() const { return file_; }

protected:
  ovn::SimpleString file_;
};

class Event3dActorEncounterTelop : public Event3dActorD2aBase {
public:
  Event3dActorEncounterTelop(Event3dTask* task, std::int32_t id, bool bossStyle)
      : Event3dActorD2aBase(task, kKindTelop), id_(id), bossStyle_(bossStyle) {}

  bool matches(const char* kindWord, const char* /*target*/, const char* /*file*/, const char* /*file2*/,
               const char* /*file3*/, std::int32_t id) const override {
    return event3dTextEquals(kindWord, "UI") && id == id_;
  }
  std::int32_t id() const { return id_; }
  bool isBossStyle() const { return bossStyle_; }

protected:
  std::int32_t id_ = 0;
  bool bossStyle_ = false;
};

}  // namespace vask
