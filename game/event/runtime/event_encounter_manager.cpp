/*
 * Marks characters as met and, on a first meeting, reports a missing entry, starts the given talk
 * event and then requests the pair talk through the EventManager. setFlag keeps a separate 32-bit
 * word that startEncounter does not read. The instance is built by hand in heap memory, so
 * createInstance and destroyInstance must stay matched.
 */
#include "game/event/runtime/event_encounter_manager.h"

#include <cstdio>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/database/hero_data.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_manager.h"

namespace vask {
namespace {

EventEncounterManager* encounterManagerInstance = nullptr;

constexpr std::int32_t kEntryEncounter = 2;
constexpr std::int32_t kEntryEncounterOtherModel = 3;

}  // namespace

EventEncounterManager* EventEncounterManager::createInstance() {
  if (encounterManagerInstance) return encounterManagerInstance;
  void* block = ovn::memory::allocate(sizeof(EventEncounterManager), "EventEncounterManager::instance__", 0);
  if (block) encounterManagerInstance = ::new (block) EventEncounterManager();
  return encounterManagerInstance;
}

EventEncounterManager* EventEncounterManager::getInstance() { return encounterManagerInstance; }

void EventEncounterManager::destroyInstance() {
  if (!encounterManagerInstance) return;
  EventEncounterManager* doomed = encounterManagerInstance;
  // Cleared before the destructor runs, so getInstance already answers null during destruction.
  encounterManagerInstance = nullptr;
  doomed->~EventEncounterManager();
  ovn::memory::release(doomed);
}

void EventEncounterManager::setFlag(std::int32_t bit, bool set) {
  // A negative bit turns into a large unsigned value, so the one test below rejects it along with
  // 32 and above.
  const auto index = static_cast<std::uint32_t>(bit);
  if (index >= 32) return;
  if (set) {
    flags_ |= 1u << index;
  } else {
    flags_ &= ~(1u << index);
  }
}

bool EventEncounterManager::hasMet(std::int32_t charaId) const {
  const auto id = static_cast<std::uint32_t>(charaId);
  // Id 70 lives in word 70 / 32 = 2 at bit 70 % 32 = 6. The range test comes first and keeps the
  // array read in bounds.
  return id < static_cast<std::uint32_t>(kCharaLimit) && (metBits_[id / 32] >> (id % 32) & 1u) != 0;
}

void EventEncounterManager::startEncounter(std::int32_t charaId, std::int32_t modelPattern, std::uint32_t actorNameId,
                                           const char* talkEventName, bool skipping, bool noTalk) {
  const auto id = static_cast<std::uint32_t>(charaId);
  if (id >= static_cast<std::uint32_t>(kCharaLimit) || hasMet(charaId)) return;
  // Set before any event is started, so a repeated call for the same id ends at the guard above
  // even when nothing could be started.
  metBits_[id / 32] |= 1u << (id % 32);

  if (!skipping) {
    const char* entry = heroEntryName(charaId, 0, modelPattern != 0 ? kEntryEncounterOtherModel : kEntryEncounter);
    if (!entry || entry[0] == '\0') {
      if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) notices->add(kMissingEventNotice, false, false);
    }
  }
  EventManager* events = EventManager::getInstance();
  if (events && talkEventName && talkEventName[0] != '\0') events->startEvent(talkEventName, kTriggerKind, 0);
  if (noTalk) return;

  char talk[64];
  std::snprintf(talk, sizeof talk, kPairTalkFormat, charaId);
  char tag[96];
  std::snprintf(tag, sizeof tag, kStackTagFormat, actorNameId);
  if (events) {
    CommandValueList values;
    values.addInt(1);
    values.addInt(charaId);
    values.addBool(true);
    CommandArgumentList arguments;
    arguments.add(kTalkArgumentCategory, kTalkArgumentKind, values);
    events->startEventWithArguments(talk, arguments, kTriggerKind,
                                    static_cast<std::int32_t>(ovn::crc32String(tag)));
  }
  // Kept even without an EventManager, when no talk was requested.
  talkActors_.push(actorNameId);
}

}  // namespace vask
