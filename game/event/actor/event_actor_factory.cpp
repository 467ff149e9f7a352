/*
 * Holds the list of shared event actors and runs their life cycle. create either raises the count
 * of a matching entry or makes, identifies and binds a new actor; release only lowers the count.
 * The per-frame update does the rest: it calls setup until the actor is ready, updates it from
 * then on, and deletes it at count 0 if releaseOnZero_ is set. An actor released and requested
 * again before that deletion is therefore reused. The invoker reaches all this through a table of
 * plain functions, which also serves the camera, an actor kept outside the list.
 */
#include "game/event/actor/event_actor_factory.h"

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/event/actor/event_actor_camera.h"
#include "game/event/actor/event_actor_d2a.h"
#include "game/event/actor/event_actor_enemy_team.h"
#include "game/event/actor/event_actor_gadget.h"
#include "game/event/actor/event_actor_place.h"
#include "game/event/actor/event_actor_simple_model.h"
#include "game/event/actor/event_actor_sound.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"

namespace vask {
namespace {

constexpr std::int32_t kCodeCameraCut = 100052;

// The local player's hero is named by nameId, or by index taken as a name
// id.
bool namesPlayer(std::uint32_t nameId, std::int32_t index) {
  const ActorManager* manager = ActorManager::getInstance();
  if (!manager) return false;
  const ActorBase* player = manager->getPlayerActor(true);
  if (!player) return false;
  // player is known to be non-null here, so a lookup that finds nobody cannot pass as a match.
  return manager->findHeroByNameHash(nameId) == player ||
         manager->findHeroByNameHash(static_cast<std::uint32_t>(index)) == player;
}

}  // namespace

// The entry owns its actor, so deleting an entry ends both; the actor must not be deleted
// separately once an entry holds it.
EventActorInfo::~EventActorInfo() { delete actor; }

EventActorFactory::EventActorFactory() { entries_.setGrowth(2.0f); }

EventActorFactory::~EventActorFactory() { clear(); }

EventActor* EventActorFactory::make(std::int32_t kind, const char* name, std::int32_t index, std::int32_t extra) {
  // Kinds 0, 1 and 14 do not pass index to the constructor; it reaches the actor later, when
  // create sets the identity. Kind 2 needs it at once, as the character to spawn. A null from the
  // tagged new skips setSpawnValue and becomes the null result of create.
  switch (kind) {
    case 0:
    case 1:
    case 14: {
      EventActorSimpleModel* actor = new ("EventActorSimpleModel") EventActorSimpleModel(kind, name);
      if (actor) actor->setSpawnValue(extra);
      return actor;
    }
    case 2: {
      EventActorSimpleModel* actor = new ("EventActorSimpleModel") EventActorSimpleModel(name, index);
      if (actor) actor->setSpawnValue(extra);
      return actor;
    }
    case EventActorGadget::kKind: return new ("EventActorGadget") EventActorGadget(name, index);
    case EventActorWorld::kKind: return new ("EventActorWorld") EventActorWorld();
    case EventActorFree::kKind: return new ("EventActorFree") EventActorFree(index);
    case EventActorBgm::kKind: return new ("EventActorBgm") EventActorBgm();
    case EventActorSe::kKind: return new ("EventActorSe") EventActorSe();
    case EventActorVoice::kKind: return new ("EventActorVoice") EventActorVoice();
    case EventActorEnemyTeam::kKind: return new ("EventActorEnemyTeam") EventActorEnemyTeam(name);
    case EventActorD2a::kKind: return new (EventActorD2a::kTag) EventActorD2a(name);
    default: return nullptr;
  }
}

EventActor* EventActorFactory::create(std::int32_t kind, const char* name, std::int32_t index, std::int32_t extra) {
  const char* actorName = name ? name : "";
  // Different ways of naming the local player are brought to one identity, so that they share one
  // actor. A request for "PLAYER" with index 7 becomes "PLAYER", -1, and so does one giving the
  // hero's own name with index 3. Other kinds keep the name and index they were given.
  if (kind == 0 || kind == 14) {
    static const std::uint32_t playerId = ovn::crc32String(kPlayerName);
    const std::uint32_t id = ovn::crc32String(actorName);
    if (id == playerId) {
      index = -1;
    } else if (namesPlayer(id, index)) {
      actorName = kPlayerName;
      index = -1;
    }
  }
  // extra matters only for a new actor: when an entry matches, its actor keeps the spawn value it
  // was made with.
  if (EventActorInfo* entry = findEntryById(kind, ovn::crc32String(actorName), index)) {
    // A listed entry at count 0 has lost its last holder but has not been deleted. It is bound
    // again and sent back through setup; an actor that kept its finished state, such as a D2a
    // actor in state 2, answers true at the next update.
    if (entry->count == 0) {
      entry->actor->bind();
      entry->ready = 0;
    }
    ++entry->count;
    return entry->actor;
  }
  EventActor* actor = make(kind, actorName, index, extra);
  if (!actor) return nullptr;
  // A spawned mob's index is its character: the actor stores none.
  actor->setIdentity(actor->kind(), actorName, kind == 2 ? -1 : index);
  // From here the entry owns the actor. If the entry could not be allocated nothing else would
  // free the actor, hence the explicit delete below.
  EventActorInfo* entry = new ("EventActorInfo") EventActorInfo(actor);
  if (!entry) {
    delete actor;
    return nullptr;
  }
  actor->bind();
  entry->ready = 0;
  entry->count = 1;
  // Setup has not run when the actor is returned; update makes the first call. Callers must
  // therefore wait for areAllReady before relying on the actor.
  entries_.push(entry);
  return actor;
}

// Nothing is deleted here, so the returned entry stays usable until the next update or clear. The
// name and index go to the actor's matches as given, with null read as an empty name.
EventActorInfo* EventActorFactory::release(std::int32_t kind, const char* name, std::int32_t index) {
  EventActorInfo* entry = findEntry(kind, name, index);
  if (!entry) return nullptr;
  if (entry->count <= 0) {
    // One release too many: the actor stays collectable at 0.
    entry->count = 0;
    if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) {
      notices->addFormat("EventActorFactory: [%s] released below count 0", entry->actor->name().c_str());
    }
    return entry;
  }
  --entry->count;
  return entry;
}

// The search runs in creation order and the first match wins. What counts as equal is left to each
// actor's matches, so an actor may ignore part of the key.
EventActorInfo* EventActorFactory::findEntryById(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (entries_[i]->actor->matches(kind, nameId, index)) return entries_[i];
  }
  return nullptr;
}

EventActor* EventActorFactory::find(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const {
  EventActorInfo* entry = findEntryById(kind, nameId, index);
  return entry ? entry->actor : nullptr;
}

EventActorInfo* EventActorFactory::findEntry(std::int32_t kind, const char* name, std::int32_t index) const {
  return findEntryById(kind, ovn::crc32String(name ? name : ""), index);
}

void EventActorFactory::update(float dt) {
  std::uint32_t i = 0;
  // The count is read again on each pass, so an entry added by an actor during the loop is still
  // reached in this update.
  while (i < entries_.count()) {
    EventActorInfo* entry = entries_[i];
    if (entry->ready) {
      entry->actor->update(dt);
    } else {
      // An actor that becomes ready here gets its first update only in the next frame. A D2a actor
      // that is ready in its third setup is thus updated from the fourth call on.
      entry->ready = entry->actor->setup() ? 1 : 0;
    }
    // The test comes after the step above, so an entry at count 0 gets one last setup or update
    // before it goes. With the flag off it stays listed and goes on being updated.
    if (releaseOnZero_ && entry->count == 0) {
      entries_.eraseAt(i);
      delete entry;
      // i is not advanced, because the next entry has moved into this slot: with three entries and
      // the second erased, index 1 now holds the former third, which would otherwise miss a frame.
      continue;
    }
    ++i;
  }
}

// Reports the flags left by the last update and does not call setup itself. An empty list counts
// as ready.
bool EventActorFactory::areAllReady() const {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (!entries_[i]->ready) return false;
  }
  return true;
}

// The answer is meaningful only once all are ready: an enemy team is invalid until its setup has
// finished, while a D2a actor counts as valid as it loads. An empty list is valid.
bool EventActorFactory::areAllValid() const {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (!entries_[i]->actor->isValid()) return false;
  }
  return true;
}

void EventActorFactory::startOnceAll() {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) entries_[i]->actor->startOnce();
}

void EventActorFactory::clearStartedOnceAll() {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) entries_[i]->actor->clearStartedOnce();
}

void EventActorFactory::suspendAll() {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) entries_[i]->actor->suspend();
}

void EventActorFactory::resumeAll() {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) entries_[i]->actor->resume();
}

void EventActorFactory::finishAll() {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) entries_[i]->actor->finish();
}

// Unlike update, this does not look at ready, so an actor can be asked to draw while it is still
// setting up.
void EventActorFactory::drawAll(float dt) {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) entries_[i]->actor->draw(dt);
}

std::int32_t EventActorFactory::notifyTalkStart(std::int32_t charaId, std::uint8_t flag, std::int32_t value,
                                                std::uint32_t nameId) {
  std::int32_t called = 0;
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    EventActor* actor = entries_[i]->actor;
    if (actor->getCharaId() != charaId) continue;
    // A nameId of 0 works as a wildcard: two actors of the same character then both start talking
    // and the result is 2. With a name given, only those that also carry that name id start.
    if (nameId != 0 && actor->getNameId() != nameId) continue;
    actor->startTalk(flag, value);
    ++called;
  }
  return called;
}

// Reaches every listed actor, including those that notifyTalkStart passed over, so stopTalk has to
// cope with an actor that is not talking.
void EventActorFactory::notifyTalkEnd() {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) entries_[i]->actor->stopTalk();
}

void EventActorFactory::onMessage(std::int32_t code) {
  if (code != kCodeCameraCut) return;
  for (std::uint32_t i = 0; i < entries_.count(); ++i) entries_[i]->actor->onCameraCut();
}

// Counts are not considered: actors still held are deleted too, and pointers obtained from create
// or find dangle afterwards. Holders have to let go of them first.
void EventActorFactory::clear() {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) delete entries_[i];
  entries_.clear();
}

// The table is filled once, on the first call, and lives until the program ends, so the reference
// may be kept. The lambdas capture nothing and take the factory or camera as an argument; one
// table therefore serves any number of them.
const EventActorSide& EventActorFactory::invokerSide() {
  static const EventActorSide side = [] {
    EventActorSide s;
    s.createFactory = []() -> EventActorFactory* { return new ("EventActorFactory") EventActorFactory(); };
    s.destroyFactory = [](EventActorFactory* f) { delete f; };
    s.create = [](EventActorFactory* f, std::int32_t kind, const char* name, std::int32_t index, std::int32_t extra) {
      return f->create(kind, name, index, extra);
    };
    s.release = [](EventActorFactory* f, std::int32_t kind, const char* name, std::int32_t index) {
      // True means that an entry matched, not that the count went down: a release refused at count
      // 0 also returns the entry.
      return f->release(kind, name, index) != nullptr;
    };
    s.find = [](EventActorFactory* f, std::int32_t kind, std::uint32_t nameId, std::int32_t index) {
      return f->find(kind, nameId, index);
    };
    s.update = [](EventActorFactory* f, float dt) { f->update(dt); };
    s.draw = [](EventActorFactory* f, float dt) { f->drawAll(dt); };
    s.areAllReady = [](const EventActorFactory* f) { return f->areAllReady(); };
    s.areAllValid = [](const EventActorFactory* f) { return f->areAllValid(); };
    s.isBusy = [](const EventActorFactory* f) { return f->isBusy(); };
    s.startOnceAll = [](EventActorFactory* f) { f->startOnceAll(); };
    s.clearStartedOnceAll = [](EventActorFactory* f) { f->clearStartedOnceAll(); };
    s.finishAll = [](EventActorFactory* f) { f->finishAll(); };
    s.suspendAll = [](EventActorFactory* f) { f->suspendAll(); };
    s.resumeAll = [](EventActorFactory* f) { f->resumeAll(); };
    s.notifyTalkStart = [](EventActorFactory* f, std::int32_t charaId, std::uint8_t flag, std::int32_t value,
                           std::uint32_t nameId) { return f->notifyTalkStart(charaId, flag, value, nameId); };
    s.notifyTalkEnd = [](EventActorFactory* f) { f->notifyTalkEnd(); };
    s.onMessage = [](EventActorFactory* f, std::int32_t code) { f->onMessage(code); };
    s.clear = [](EventActorFactory* f) { f->clear(); };
    s.setReleaseOnZero = [](EventActorFactory* f, bool on) { f->releaseOnZero_ = on ? 1 : 0; };
    s.releaseOnZero = [](const EventActorFactory* f) { return f->releaseOnZero_ != 0; };
    // The camera is not put in entries_, so update, areAllReady and clear do not touch it. Its
    // holder has to set up, update and destroy it through the functions below.
    s.createCamera = []() -> EventActor* { return new ("EventActorCamera") EventActorCamera(); };
    s.destroyCamera = [](EventActor* camera) { delete camera; };
    s.setupCamera = [](EventActor* camera) { return camera->setup(); };
    s.updateCamera = [](EventActor* camera, float dt) { camera->update(dt); };
    s.finishCamera = [](EventActor* camera) { return camera->finish(); };
    // The cast is unchecked: this entry and setCameraEnd may only be given an actor that came from
    // createCamera.
    s.resetCamera = [](EventActor* camera) { static_cast<EventActorCamera*>(camera)->reset(); };
    s.setCameraEnd = [](EventActor* camera, std::int32_t mode, float time) {
      auto* shared = static_cast<EventActorCamera*>(camera);
      shared->endMode_ = mode;
      shared->endTime_ = time;
    };
    return s;
  }();
  return side;
}

}  // namespace vask
