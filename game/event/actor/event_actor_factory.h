#pragma once
// EventActorFactory: makes the event actors of every kind but the camera,
// keeps one shared actor per identity (as the actors' matches decide) with
// a count of the event tasks that hold it, runs each new actor's setup
// until it is ready, updates the ready ones every frame and deletes an
// actor whose count reached 0 at the next update while the release-on-zero
// flag is set. The event invoker owns one through the table invokerSide()
// gives (game/event/runtime/event_actor_side.h).
//
// Kinds: 0, 1, 2 and 14 characters (EventActorSimpleModel; kind 2 spawns a
// mob of character index and stores index -1); 3 a gadget of a gadget group
// (event_actor_gadget.h); 4 the event's world frame and
// 5 a free point (event_actor_place.h); 7, 8 and 9 the BGM (one actor of
// any name), sound effects and voices (event_actor_sound.h); 10 a team of
// event enemies (event_actor_enemy_team.h); 12 a D2a layout
// (event_actor_d2a.h); 6 is the
// invoker's shared
// camera, and 6, 11, 13 and numbers the factory does not make give null.
//
// A release below count 0 is refused: the count stays 0 and a notice
// names the actor.
//
// Threads: the task tree's thread only.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/event/runtime/event_allocated.h"

namespace vask {

class EventActor;
struct EventActorSide;

// One cache entry: the actor (owned), the count of its holders and
// whether its setup has finished.
struct EventActorInfo : EventAllocated {
  explicit EventActorInfo(EventActor* owned) : actor(owned) {}
  ~EventActorInfo();
  EventActorInfo(const EventActorInfo&) = delete;
  EventActorInfo& operator=(const EventActorInfo&) = delete;

  EventActor* actor = nullptr;
  std::int32_t count = 0;
  std::uint8_t ready = 0;
};

class EventActorFactory : public EventAllocated {
public:
  // The name "PLAYER" names the local player's character.
  static constexpr const char* kPlayerName = "PLAYER";

  EventActorFactory();
  ~EventActorFactory();
  EventActorFactory(const EventActorFactory&) = delete;
  EventActorFactory& operator=(const EventActorFactory&) = delete;

  // The invoker's table over this class; installed by the composition root.
  static const EventActorSide& invokerSide();

  // The actor of (kind, name, index), made when none matches, its count
  // raised by one; null for a kind the factory does not make (nothing is
  // listed then). extra: a spawned mob's spawn value (its costume).
  EventActor* create(std::int32_t kind, const char* name, std::int32_t index, std::int32_t extra);
  // One count less; the entry, or null when none matches.
  EventActorInfo* release(std::int32_t kind, const char* name, std::int32_t index);
  EventActor* find(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const;
  EventActorInfo* findEntry(std::int32_t kind, const char* name, std::int32_t index) const;

  // Per entry in order: update when ready, else ready = setup; then an
  // entry at count 0 goes while the release-on-zero flag is set.
  void update(float dt);
  bool areAllReady() const;
  bool areAllValid() const;
  void startOnceAll();
  void clearStartedOnceAll();
  void suspendAll();
  void resumeAll();
  void finishAll();
  void drawAll(float dt);
  // startTalk on each actor of charaId (and of nameId unless it is 0);
  // returns how many.
  std::int32_t notifyTalkStart(std::int32_t charaId, std::uint8_t flag, std::int32_t value, std::uint32_t nameId);
  void notifyTalkEnd();
  // 100052 (the camera's cut changed) reaches every actor's onCameraCut.
  void onMessage(std::int32_t code);
  // Deletes every entry.
  void clear();
  bool isBusy() const { return false; }

  std::uint32_t entryCount() const { return entries_.count(); }
  const EventActorInfo* entryAt(std::uint32_t i) const { return i < entries_.count() ? entries_[i] : nullptr; }

  // Public to the invoker, which sets it when an event ends.
  std::uint8_t releaseOnZero_ = 1;

private:
  EventActorInfo* findEntryById(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const;
  // A new actor of kind, or null for a kind the factory does not make.
  static EventActor* make(std::int32_t kind, const char* name, std::int32_t index, std::int32_t extra);

  ovn::SimpleVector<EventActorInfo*> entries_;
};

}  // namespace vask
