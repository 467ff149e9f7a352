#pragma once
// EventActorSide: the invoker's way to the event actors and their factory
// (game/event/actor), which sit on a floor above the event runtime because
// they drive characters, gadgets and the camera; the shared event camera
// is made and driven through the same table. The actors' library
// installs the table at start-up (EventActorFactory::invokerSide()); while
// none is installed the invoker holds no factory and no camera: every actor
// is ready and valid, no actor is found or made, and the event mode takes
// and hands back the view at once.
//
// The factory and the actors are opaque here: the invoker keeps the
// factory it got from createFactory and hands it back to every call, and
// destroys it through the same table.
//
// Threads: install and uninstall at start-up and shutdown; the calls come
// from the task tree's thread.

#include <cstdint>

namespace vask {

class EventActor;
class EventActorFactory;

struct EventActorSide {
  // A new factory (owned by the caller), or null when none could be made.
  EventActorFactory* (*createFactory)() = nullptr;
  void (*destroyFactory)(EventActorFactory* factory) = nullptr;
  // Makes or shares the actor of (kind, name, index); null for the kinds
  // the factory does not make. extra: the spawn value of a spawned mob.
  EventActor* (*create)(EventActorFactory* factory, std::int32_t kind, const char* name, std::int32_t index,
                        std::int32_t extra) = nullptr;
  // Drops one count of the actor of (kind, name, index); false when none.
  bool (*release)(EventActorFactory* factory, std::int32_t kind, const char* name, std::int32_t index) = nullptr;
  EventActor* (*find)(EventActorFactory* factory, std::int32_t kind, std::uint32_t nameId,
                      std::int32_t index) = nullptr;
  void (*update)(EventActorFactory* factory, float dt) = nullptr;
  void (*draw)(EventActorFactory* factory, float dt) = nullptr;
  bool (*areAllReady)(const EventActorFactory* factory) = nullptr;
  bool (*areAllValid)(const EventActorFactory* factory) = nullptr;
  bool (*isBusy)(const EventActorFactory* factory) = nullptr;
  void (*startOnceAll)(EventActorFactory* factory) = nullptr;
  void (*clearStartedOnceAll)(EventActorFactory* factory) = nullptr;
  void (*finishAll)(EventActorFactory* factory) = nullptr;
  void (*suspendAll)(EventActorFactory* factory) = nullptr;
  void (*resumeAll)(EventActorFactory* factory) = nullptr;
  // How many actors of charaId (and of nameId unless it is 0) start a talk.
  std::int32_t (*notifyTalkStart)(EventActorFactory* factory, std::int32_t charaId, std::uint8_t flag,
                                  std::int32_t value, std::uint32_t nameId) = nullptr;
  void (*notifyTalkEnd)(EventActorFactory* factory) = nullptr;
  void (*onMessage)(EventActorFactory* factory, std::int32_t code) = nullptr;
  // Deletes every actor.
  void (*clear)(EventActorFactory* factory) = nullptr;
  // An actor at count 0 goes at the next update while this is set.
  void (*setReleaseOnZero)(EventActorFactory* factory, bool on) = nullptr;
  bool (*releaseOnZero)(const EventActorFactory* factory) = nullptr;

  // The shared event camera (kind 6), made once by the invoker and owned by
  // it; null when none could be made.
  EventActor* (*createCamera)() = nullptr;
  void (*destroyCamera)(EventActor* camera) = nullptr;
  // The event mode takes the view: true once the camera holds it.
  bool (*setupCamera)(EventActor* camera) = nullptr;
  void (*updateCamera)(EventActor* camera, float dt) = nullptr;
  // The event mode hands the view back: true once it is done.
  bool (*finishCamera)(EventActor* camera) = nullptr;
  // Back to idle, its camera units released.
  void (*resetCamera)(EventActor* camera) = nullptr;
  // How the camera leaves the event (0 to 2) and over how many seconds.
  void (*setCameraEnd)(EventActor* camera, std::int32_t mode, float time) = nullptr;
};

// Installs (null removes) the table; not owned.
void setEventActorSide(const EventActorSide* side);
const EventActorSide* getEventActorSide();

}  // namespace vask
