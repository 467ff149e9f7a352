#pragma once
// Event3dServices: what a 3D cut scene asks of the floors above the event
// runtime while it prepares and plays: the actors that drive the stage,
// the main actor it plays for, the player's and the enemies' event
// switches, the special-skill formation, the camera-animation lists, the
// area loader's map resources. The composition root (game/game_start.cpp)
// installs the table; a missing table or entry is an absent singleton: the
// step that uses it is skipped and questions get their absent answer.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

class Event3dActor;
class Event3dTask;

struct Event3dServices {
  using Vector4 = ovn::math::Vector4;

  // The main actor: the game actor of a name id, resolved as the event
  // actors resolve characters ("PLAYER" first the system event mob);
  // true, with out set, when it is a model actor.
  bool (*resolveMainActor)(std::uint32_t nameId, ovn::WeakHandle* out) = nullptr;
  // Its world position and rotation angles (radians); false once the
  // handle is dead or holds no model actor.
  bool (*getActorPose)(const ovn::WeakHandle& actor, Vector4* position, Vector4* rotation) = nullptr;
  // Puts it back (its set-position operation with flag 1, then the rotation).
  void (*setActorPose)(const ovn::WeakHandle& actor, const Vector4& position, const Vector4& rotation) = nullptr;
  // Its character id (-1 when none) and name id (0 when none).
  std::int32_t (*getActorCharaId)(const ovn::WeakHandle& actor) = nullptr;
  std::uint32_t (*getActorNameId)(const ovn::WeakHandle& actor) = nullptr;
  // Its four event-effect switches; false when it reports none.
  bool (*getActorEventEffects)(const ovn::WeakHandle& actor, bool out[4]) = nullptr;

  // The player's actor's event switch; false when there is no player actor.
  bool (*getHeroEventSwitch)(std::uint8_t* out) = nullptr;
  void (*setHeroEventSwitch)(std::uint8_t value) = nullptr;
  // The special-skill control exists: the formation starts for the main
  // actor's name id at its position and rotation, then the flagged heroes
  // and enemies are switched off.
  void (*startFormation)(std::uint32_t nameId, const Vector4& position, const Vector4& rotation) = nullptr;
  // The special-skill control exists (the enemies' reactions to a scene
  // act only then).
  bool (*hasSpecialSkillControl)() = nullptr;

  // The enemy manager's event flag; false when there is no manager.
  bool (*getEnemyEventFlag)(std::uint8_t* out) = nullptr;
  // Switches the members of the active battle units off (which sets the
  // event-pause flag), sets the event flag and, with allEnemies, switches
  // every enemy off.
  void (*takeOverEnemies)(bool allEnemies) = nullptr;
  // Clears the event-pause flag; with restoreFlag the event flag becomes
  // flag; with allEnemies every enemy is switched on again.
  void (*giveBackEnemies)(bool restoreFlag, std::uint8_t flag, bool allEnemies) = nullptr;

  // The camera controller's camera-animation list named name with the
  // files; its id (-1 without a controller); still loading; released.
  std::int32_t (*requestCameraList)(const char* name, const ovn::SimpleVector<ovn::SimpleString>& files) = nullptr;
  bool (*isCameraListLoading)(std::int32_t id) = nullptr;
  void (*releaseCameraList)(std::int32_t id) = nullptr;

  // The area loader: a map resource of file under key, placed by matrix,
  // unless one of that key exists; false without a loader. Busy while any
  // of its resources loads.
  bool (*addMapResource)(const char* file, const char* key, const ovn::math::Matrix4& placement) = nullptr;
  bool (*isAreaLoaderBusy)() = nullptr;

  // The actors over the stage's characters, the battle's fighters and the
  // event camera, made as the document is read (the loader's thread): a
  // "Player" sequence's of its id and target (null: none), the "Enemy" and
  // the "Camera" actor. Without an entry the kind's sequences get plain
  // actors that drive nothing.
  Event3dActor* (*createHero)(Event3dTask* task, std::int32_t id, const char* target) = nullptr;
  Event3dActor* (*createEnemy)(Event3dTask* task) = nullptr;
  Event3dActor* (*createCamera)(Event3dTask* task) = nullptr;
};

// Installs (null removes) the table; not owned.
void setEvent3dServices(const Event3dServices* services);
const Event3dServices* getEvent3dServices();

}  // namespace vask
