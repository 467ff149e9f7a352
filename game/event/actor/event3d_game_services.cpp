/*
 * Fills one table of callbacks through which the 3D event scenes reach actors, formations and map
 * resources. Three entries allocate a scene actor for a task; the others look up a live actor or a
 * singleton at each call and answer false, -1 or 0, or do nothing, when it is gone. The lambdas
 * capture nothing, so the table carries no state of its own, and actors cross it as weak handles.
 */
#include "game/event/actor/event3d_game_services.h"

#include "game/actor/actor_base.h"
#include "game/actor/special_skill_control.h"
#include "game/event/actor/event3d_actor_camera.h"
#include "game/event/actor/event3d_actor_enemy.h"
#include "game/event/actor/event3d_actor_hero.h"
#include "game/event/actor/event_actor_simple_model.h"
#include "game/event/event3d/event3d_services.h"
#include "game/stage/area/area_loader.h"

namespace vask {

namespace {

// A weak handle can outlive its actor, so it is tested before the pointer is taken; callers then
// need only a null check.
ActorBase* event3dGameActor(const ovn::WeakHandle& handle) {
  return handle.isAlive() ? handle.get<ActorBase>() : nullptr;
}

}  // namespace

const Event3dServices& event3dGameServices() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid. The language runs the initializer once even if threads race for it.
  static const Event3dServices services = [] {
    Event3dServices s;
    s.createHero = [](Event3dTask* task, std::int32_t id, const char* target) -> Event3dActor* {
      return new ("Event3dActorHero") Event3dActorHero(task, id, target);
    };
    s.createEnemy = [](Event3dTask* task) -> Event3dActor* {
      return new ("Event3dActorEnemy") Event3dActorEnemy(task);
    };
    s.createCamera = [](Event3dTask* task) -> Event3dActor* {
      return new ("Event3dActorCamera") Event3dActorCamera(task);
    };
    s.resolveMainActor = [](std::uint32_t nameId, ovn::WeakHandle* out) {
      ActorBase* actor = EventActorSimpleModel::resolveCharacter(nameId, -1, nullptr);
      // A name that resolves to something other than a model actor counts as not found, and out
      // stays as it was.
      if (!actor || (actor->getClassBits() & ActorBase::kClassModel) == 0) return false;
      *out = actor->getSelfHandle();
      return true;
    };
    s.getActorPose = [](const ovn::WeakHandle& handle, Event3dServices::Vector4* position,
                        Event3dServices::Vector4* rotation) {
      const ActorBase* actor = event3dGameActor(handle);
      // On false neither out is written, so the caller must not read them.
      if (!actor || (actor->getClassBits() & ActorBase::kClassModel) == 0) return false;
      *position = actor->getPosition();
      *rotation = actor->getRotation();
      return true;
    };
    s.setActorPose = [](const ovn::WeakHandle& handle, const Event3dServices::Vector4& position,
                        const Event3dServices::Vector4& rotation) {
      // No model class test here, unlike getActorPose: any live actor is moved.
      if (ActorBase* actor = event3dGameActor(handle)) {
        actor->warpTo(position);
        actor->setRotation(rotation);
      }
    };
    s.getActorCharaId = [](const ovn::WeakHandle& handle) {
      const ActorBase* actor = event3dGameActor(handle);
      // A gone actor gives -1 here but 0 in getActorNameId, so each result has its own "none"
      // value.
      return actor ? actor->getCharaId() : -1;
    };
    s.getActorNameId = [](const ovn::WeakHandle& handle) {
      const ActorBase* actor = event3dGameActor(handle);
      return actor ? actor->getNameHash() : 0u;
    };
    s.startFormation = [](std::uint32_t nameId, const Event3dServices::Vector4& position,
                          const Event3dServices::Vector4& rotation) {
      if (SpecialSkillControl* control = SpecialSkillControl::getInstance()) {
        control->startFormation(nameId, 0, position, rotation);
        // The shown flag is cleared right after the start, so starting a formation does not by
        // itself leave it shown.
        control->setFormationShown(false);
      }
    };
    s.hasSpecialSkillControl = [] { return SpecialSkillControl::getInstance() != nullptr; };
    // The scenes' own maps are the area loader's extra resources, shown and
    // hidden by the map messages of their key.
    s.addMapResource = [](const char* file, const char* key, const ovn::math::Matrix4& placement) {
      AreaLoader* loader = AreaLoader::instance();
      if (!loader) return false;
      loader->addMapResource(file, key, placement);
      return true;
    };
    s.isAreaLoaderBusy = [] {
      const AreaLoader* loader = AreaLoader::instance();
      // Without a loader nothing can be pending, so a caller waiting for the loads to end is not
      // held up.
      return loader && loader->isAnyExtraResourceLoading();
    };
    return s;
  }();
  return services;
}

}  // namespace vask
