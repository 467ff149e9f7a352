/*
 * Turns the attributes of a sequence into an actor. create first offers them to the actors already
 * made and returns the first whose matches agrees; otherwise make picks a class from the kind word
 * and the new actor joins the list. That list holds the ownership, so returned pointers stay good
 * until the factory is destroyed, and callers must not delete them. The two per-frame passes walk
 * the same list.
 */
#include "game/event/event3d/event3d_actor_factory.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_actor_d2a.h"
#include "game/event/event3d/event3d_actor_game_object.h"
#include "game/event/event3d/event3d_actor_shibl.h"
#include "game/event/event3d/event3d_actor_single.h"
#include "game/event/event3d/event3d_model.h"
#include "game/event/event3d/event3d_services.h"

namespace vask {

namespace {

bool event3dIsModelFile(const char* target) {
  char extension[8] = {};
  // The result is tested first, so the buffer is compared only when getExtension reports success.
  // The comparison is exact and expects no dot.
  return ovn::getExtension(extension, sizeof extension, target) && std::strcmp(extension, "mdl") == 0;
}

}  // namespace

Event3dActorFactory::Event3dActorFactory() { actors_.setGrowth(2.0f); }

Event3dActorFactory::~Event3dActorFactory() {
  for (Event3dActor* actor : actors_) delete actor;
  actors_.clear();
}

Event3dActor* Event3dActorFactory::create(Event3dTask* task, const char* kindWord, const char* target,
                                          const char* file, const char* file2, const char* file3,
                                          std::int32_t id) {
  // Two "UI" sequences naming the same file thus get one Event3dActorD2a, and a "Global" sequence
  // after a "BG" one gets the same Event3dGlobal. On a match the task argument goes unused.
  for (Event3dActor* actor : actors_)
    if (actor->matches(kindWord, target, file, file2, file3, id)) return actor;
  Event3dActor* actor = make(task, kindWord, target, file, file2, file3, id);
  // Null is kept out of the list, which lets the loops over it call each actor without a test.
  if (actor) actors_.push(actor);
  return actor;
}

Event3dActor* Event3dActorFactory::make(Event3dTask* task, const char* kindWord, const char* target,
                                        const char* file, const char* file2, const char* file3,
                                        std::int32_t id) {
  // The word is hashed once and the branches compare hashes, not texts. A null word is replaced by
  // an empty text before hashing.
  const std::uint32_t word = ovn::crc32String(kindWord ? kindWord : "");
  const auto is = [word](const char* name) { return word == ovn::crc32String(name); };
  const Event3dServices* services = getEvent3dServices();
  if (is("Player")) {
    // The plain actor stands in when the services or this hook are absent. A null returned by the
    // hook itself is passed on without that fallback, and an actor it returns is deleted by the
    // factory like the others.
    if (services && services->createHero) return services->createHero(task, id, target);
    return new ("Event3dActorHero") Event3dActor(task, Event3dActor::kKindPlayer);
  }
  if (is("Enemy")) {
    if (services && services->createEnemy) return services->createEnemy(task);
    return new ("Event3dActorEnemy") Event3dActor(task, Event3dActor::kKindEnemy);
  }
  if (is("Gimmick") || is("Gadget") || is("Joint")) {
    // A "Gimmick" with target "door.mdl" becomes a model made from the target; with target "door"
    // it becomes a gadget.
    if (event3dIsModelFile(target)) return new ("Event3dModel") Event3dModel(task, target, id);
    return new ("Event3dActorGadget") Event3dActorGadget(task, target, is("Joint"));
  }
  // Here the model comes from the file attribute, not the target, and its extension is not
  // checked.
  if (is("Model")) return new ("Event3dModel") Event3dModel(task, file, id);
  if (is("BG") || is("Global") || is("PlaySpeed")) return new ("Event3dGlobal") Event3dGlobal(task);
  if (is("Sound")) return new ("Event3dTask::Event3dActorSound") Event3dActorSound(task);
  if (is("Camera")) {
    if (services && services->createCamera) return services->createCamera(task);
    return new ("Event3dActorCamera") Event3dActor(task, Event3dActor::kKindCamera);
  }
  if (is("UI")) {
    // strcmp cannot take null, so a missing target counts as neither name and leads to the layout
    // file. At most one of the two flags is true, which is why boss alone can carry the style.
    const bool encounter = target && std::strcmp(target, "ENCOUNT") == 0;
    const bool boss = target && std::strcmp(target, "BOSS_APPEAR") == 0;
    if (encounter || boss)
      return new ("Event3dTask::Event3dActorD2a") Event3dActorEncounterTelop(task, id, boss);
    return new ("Event3dTask::Event3dActorD2a") Event3dActorD2a(task, file);
  }
  if (is("Controller")) return new ("Event3dTask::Event3dActorController") Event3dActorController(task);
  if (is("SH_IBL")) return new ("Event3dActorSHIBL") Event3dActorSHIBL(task, file, file2, file3);
  // An unknown word still yields an actor, so it does not look like a failed allocation to the
  // caller.
  return new ("Event3dActor") Event3dActor(task, Event3dActor::kKindOther);
}

void Event3dActorFactory::updateAlways(float dt) {
  for (Event3dActor* actor : actors_) actor->updateAlways(dt);
}

void Event3dActorFactory::drawAlways(float dt) {
  for (Event3dActor* actor : actors_) actor->drawAlways(dt);
}

}  // namespace vask
