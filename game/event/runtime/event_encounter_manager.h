#pragma once
// EventEncounterManager: the first meetings of the player's side with the
// enemy-side heroes during a stage's events. It keeps 32 encounter flags for
// the event scripts, the characters met so far (one bit per character id),
// and the actors whose encounter asked for a pair talk.
//
// One instance, made and ended with the EventManager; callers test for it.
//
// Threads: the task tree's thread (the event scripts and commands).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/event/runtime/event_allocated.h"

namespace vask {

class EventEncounterManager : public EventAllocated {
public:
  // Character ids 0 .. kCharaLimit - 1 have a met bit; others meet nobody.
  static constexpr std::int32_t kCharaLimit = 1024;
  // The pair talk's script and the stack tag it is requested under.
  static constexpr const char* kPairTalkFormat = "TALK_PAIR_CH**_CH%02d_108000";
  static constexpr const char* kStackTagFormat = "EventEncounterManager::STACKTAG_ENCOUNT_ENEMY_HERO::%u";
  static constexpr const char* kMissingEventNotice = "[Event Encounter]event file is not found.";
  // The argument the pair talk reads: category 10, kind 15.
  static constexpr std::int32_t kTalkArgumentCategory = 10;
  static constexpr std::int32_t kTalkArgumentKind = 15;
  // The trigger kind the encounter's events start with.
  static constexpr std::int32_t kTriggerKind = 0;

  static EventEncounterManager* createInstance();
  static EventEncounterManager* getInstance();
  static void destroyInstance();

  // Bit (0 to 31, taken unsigned) of the encounter flags set or cleared; a
  // bit of 32 or more changes nothing.
  void setFlag(std::int32_t bit, bool set);
  std::uint32_t flags() const { return flags_; }

  // The first meeting of a character (nothing for one met before or an id
  // outside 0 .. kCharaLimit - 1): it is marked met; unless skipping, its
  // encounter entry (hero entry 2, or 3 for a model pattern other than 0)
  // must name an event, else kMissingEventNotice goes on the error list; a
  // talk event name (null or empty: none) is started for it; unless noTalk,
  // the pair talk of its id is started with the argument (10, 15) = ints
  // [1, charaId], bools [true] under the stack tag of actorNameId, and the
  // actor's name id is kept.
  void startEncounter(std::int32_t charaId, std::int32_t modelPattern, std::uint32_t actorNameId,
                      const char* talkEventName, bool skipping, bool noTalk);
  bool hasMet(std::int32_t charaId) const;
  const ovn::SimpleVector<std::uint32_t>& talkActors() const { return talkActors_; }

private:
  EventEncounterManager() = default;
  ~EventEncounterManager() = default;

  std::uint32_t flags_ = 0;
  std::uint32_t metBits_[kCharaLimit / 32] = {};
  ovn::SimpleVector<std::uint32_t> talkActors_;
};

}  // namespace vask
