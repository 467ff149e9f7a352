// The event actors and their factory under random sequences: creations of
// every kind number (those the factory makes and those it refuses) over
// names that find a hero, an enemy, a mob, the event player mob or nothing
// (kind 2 then spawns one), releases (also below count 0), frames of
// update, messages, the group calls, characters removed under their actors
// and the actors' own operations; the event camera's operations, with a
// camera controller made and removed under it; the gadget, enemy team and
// D2a actors' operations over a gadget group whose gadgets are removed
// under their actors, team member counts of any sign, and layouts that
// cannot load (no event manager). Counts stay 0 or more, an update with
// the release flag set leaves no entry at 0, and nothing leaks or reads
// outside its memory. The actor manager and the message system live for
// the process (game/battle_base.h); each input's tasks go at its end as a
// stage's do. The enemy manager, which the enemy team and the targets ask
// for, lives across kEnemyManagerInputs inputs: its quad tree alone, made
// and zeroed for each input, took a fifth of the time. The actors use
// nothing of it that an input changes but the names taken out of its
// targeting, which only its frames (never run here) read.
//
// Input, op by op: an op byte, then its arguments (kind, name, index and
// values as single bytes, those past the end read as 0).

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/battle_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/camera/camera_controller.h"
#include "game/event/actor/event_actor_camera.h"
#include "game/event/actor/event_actor_d2a.h"
#include "game/event/actor/event_actor_enemy_team.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/actor/event_actor_gadget.h"
#include "game/event/actor/event_actor_simple_model.h"
#include "game/event/runtime/event_actor.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"

namespace {

using ovn::math::Vector4;
using vask::ActorBase;
using vask::EventActor;
using vask::EventActorFactory;

constexpr const char* kNames[] = {"PLAYER", "HERO", "ENEMY", "MOB", "SYSTEM_EVENT_MOB_PLAYER", "SPAWN", "NOBODY", "", "DOORS"};
constexpr std::int32_t kKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -1, 99};
constexpr std::int32_t kCharaCount = 4;
constexpr std::int32_t kGadgetCount = 3;
constexpr int kEnemyManagerInputs = 256;
constexpr const char* kLabels[] = {"in", "", "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"};

// A character set up without a model.
class FuzzChara final : public vask::ActorSimpleModel {
public:
  FuzzChara(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t classBits)
      : ActorSimpleModel(parent, name, category, 0, nullptr) {
    classBits_ |= classBits;
    charaId_ = 40;
    addFlags2(kSetupDone);
  }
  void registerStates() override {}
};

const char* readName(ovn::fuzz::ByteReader& in) { return kNames[in.padded<std::uint8_t>() % (sizeof kNames / sizeof kNames[0])]; }
std::int32_t readKind(ovn::fuzz::ByteReader& in) { return kKinds[in.padded<std::uint8_t>() % (sizeof kKinds / sizeof kKinds[0])]; }
std::int32_t readIndex(ovn::fuzz::ByteReader& in) { return static_cast<std::int32_t>(in.padded<std::uint8_t>() % 8) - 1; }
float readFloat(ovn::fuzz::ByteReader& in) { return static_cast<float>(static_cast<std::int8_t>(in.padded<std::uint8_t>())) / 8.0f; }
Vector4 readVector(ovn::fuzz::ByteReader& in) {
  Vector4 v;
  v.x = readFloat(in);
  v.y = readFloat(in);
  v.z = readFloat(in);
  return v;
}

void checkCounts(const EventActorFactory& factory, bool afterUpdate) {
  for (std::uint32_t i = 0; i < factory.entryCount(); ++i) {
    const vask::EventActorInfo* entry = factory.entryAt(i);
    ovn::fuzz::require(entry && entry->actor && entry->count >= 0);
    if (afterUpdate && factory.releaseOnZero_) ovn::fuzz::require(entry->count > 0);
  }
}

// One of the actor's operations, on the entry the input picks.
void actorOperation(EventActorFactory& factory, ovn::fuzz::ByteReader& in) {
  const std::uint8_t pick = in.padded<std::uint8_t>();
  const std::uint8_t op = in.padded<std::uint8_t>();
  if (factory.entryCount() == 0) return;
  EventActor* actor = factory.entryAt(pick % factory.entryCount())->actor;
  auto* chara = (actor->kind() == 0 || actor->kind() == 1 || actor->kind() == 2 || actor->kind() == 14)
                    ? static_cast<vask::EventActorSimpleModel*>(actor)
                    : nullptr;
  switch (op % 16) {
    case 0: actor->setPosition(readVector(in), readFloat(in)); break;
    case 1: actor->setRotation(readVector(in), (in.padded<std::uint8_t>() & 1) != 0); break;
    case 2: actor->setVisible((in.padded<std::uint8_t>() & 1) != 0); break;
    case 3: actor->setControllerMode(static_cast<std::int32_t>(in.padded<std::uint8_t>() % 5) - 1); break;
    case 4: actor->playMotion(readName(in)); break;
    case 5: actor->playIdleMotion(); break;
    case 6: {
      const Vector4 centre = readVector(in);
      const Vector4 start = readVector(in);
      actor->setCircleWalk(centre, start, readFloat(in), readFloat(in));
      actor->startCircleWalk("EVT_WALK");
      break;
    }
    case 7: actor->stopCircleWalk(); break;
    case 8:
      if (chara) chara->stopAdditionalMotion(static_cast<std::int32_t>(in.padded<std::uint8_t>() % 7) - 2);
      break;
    case 9:
      if (chara) chara->playAdditionalMotion(readName(in), readFloat(in), static_cast<std::int32_t>(in.padded<std::uint8_t>() % 7) - 2);
      break;
    case 10: {
      const Vector4 offset = readVector(in);
      (void)actor->getNodePosition(readName(in));
      (void)actor->transformOffset(offset, (in.padded<std::uint8_t>() & 1) ? "Head" : nullptr);
      (void)actor->transformPoint(offset);
      break;
    }
    case 11: {
      const std::int32_t kind = readKind(in);
      const std::uint32_t nameId = ovn::crc32String(readName(in));
      actor->setFollowTarget(kind, nameId, readIndex(in), nullptr, readVector(in));
      break;
    }
    case 12: actor->clearFollowTarget(); break;
    case 13: actor->setMotionInterpolation((in.padded<std::uint8_t>() & 1) != 0); break;
    case 14: {
      const EventActor* target = factory.entryAt(in.padded<std::uint8_t>() % factory.entryCount())->actor;
      actor->sightControlOn(readFloat(in), target, nullptr, readVector(in), in.padded<std::uint8_t>() % 3);
      actor->reapplySight();
      break;
    }
    default: actor->sightControlOff(0.0f); break;
  }
}

// One of the gadget, team and D2a operations, on the entry the input picks
// when it is of that kind.
void kindOperation(EventActorFactory& factory, ovn::fuzz::ByteReader& in) {
  const std::uint8_t pick = in.padded<std::uint8_t>();
  const std::uint8_t op = in.padded<std::uint8_t>();
  if (factory.entryCount() == 0) return;
  EventActor* actor = factory.entryAt(pick % factory.entryCount())->actor;
  const std::int32_t value = static_cast<std::int32_t>(in.padded<std::uint8_t>() % 8) - 3;
  if (actor->kind() == vask::EventActorGadget::kKind) {
    auto* gadget = static_cast<vask::EventActorGadget*>(actor);
    switch (op % 8) {
      case 0: gadget->changeSituation(value); break;
      case 1: gadget->playGadgetMotion(value, readFloat(in)); break;
      case 2: gadget->setActive(value & 1); break;
      case 3: gadget->setRotationDirect(readVector(in), 0.0f, value & 1); break;
      case 4: gadget->interpolatePositionStart(readVector(in), readFloat(in)); break;
      case 5: gadget->setGimmickSwitch(value & 1); break;
      case 6: gadget->setScale(readVector(in)); break;
      default:
        (void)gadget->getMatrix();
        (void)gadget->getDirection();
        (void)gadget->getGadgetKind();
        (void)gadget->getSituationName();
        gadget->endGadget();
        break;
    }
  } else if (actor->kind() == vask::EventActorEnemyTeam::kKind) {
    auto* team = static_cast<vask::EventActorEnemyTeam*>(actor);
    switch (op % 8) {
      case 0: team->setMemberCount(value * 3); break;
      case 1: team->setSpread(readFloat(in)); team->setPosition(readVector(in), 0.0f); break;
      case 2: team->lookAt(readVector(in)); break;
      case 3: team->setCampColor(value & 1); break;
      case 4: team->playMemberMotion("EVT_WAVE", value); break;
      case 5: team->teamDeadStart(); break;
      case 6: team->setVisible(value & 1); team->setActive(value & 2); break;
      default: (void)team->setup(); break;
    }
    ovn::fuzz::require(team->memberSlots() <= static_cast<std::uint32_t>(vask::EventActorEnemyTeam::kMaxMembers));
  } else if (actor->kind() == vask::EventActorD2a::kKind) {
    auto* d2a = static_cast<vask::EventActorD2a*>(actor);
    switch (op % 4) {
      case 0: d2a->playSection(kLabels[in.padded<std::uint8_t>() % 3], nullptr, value, 0, 0, value); break;
      case 1: d2a->setText("t_text", u"text"); break;
      case 2: d2a->setActive(value & 1); d2a->setPosition(readVector(in), 0.0f); break;
      default: d2a->clearSections(); (void)d2a->isLayoutIdle(); break;
    }
    ovn::fuzz::require(d2a->layout() == nullptr);  // no event manager: no layout
  }
}

// One of the event camera's operations; some make or remove the camera
// controller, others follow an entry of the factory.
void cameraOperation(vask::EventActorCamera& camera, EventActorFactory& factory, ovn::TaskBase& root,
                     ovn::fuzz::ByteReader& in) {
  const std::uint8_t op = in.padded<std::uint8_t>();
  vask::CameraController* controller = vask::CameraController::getInstance();
  switch (op % 20) {
    case 0: (void)camera.setup(); break;
    case 1: (void)camera.finish(); break;
    case 2: {
      const float dt = static_cast<float>(in.padded<std::uint8_t>()) / 64.0f;
      camera.update(dt);
      if (controller) controller->updateFrame(dt);
      break;
    }
    case 3: camera.setPosition(readVector(in), readFloat(in)); break;
    case 4: camera.setTargetPosition(readVector(in), readFloat(in)); break;
    case 5: camera.cameraSetFov(readFloat(in), readFloat(in)); break;
    case 6: camera.setRoll(readFloat(in), readFloat(in)); break;
    case 7: camera.shake(readFloat(in), readFloat(in), readFloat(in), in.padded<std::uint8_t>(), in.padded<std::uint8_t>()); break;
    case 8:
      if (in.padded<std::uint8_t>() & 1) {
        camera.setHandShake(readFloat(in), readFloat(in), readFloat(in));
      } else {
        camera.clearHandShake();
      }
      break;
    case 9: {
      const std::uint8_t pick = in.padded<std::uint8_t>();
      if (factory.entryCount() > 0) camera.followActor(factory.entryAt(pick % factory.entryCount())->actor, pick & 1);
      break;
    }
    case 10: camera.setFixedTarget(readVector(in), readVector(in)); break;
    case 11: camera.setAreaTarget(readName(in)); break;
    case 12: camera.playXsca(readName(in), in.padded<std::uint8_t>() & 1, readFloat(in)); break;
    case 13: camera.reset(); break;
    case 14: camera.cameraActivateDefault(readFloat(in)); break;
    case 15:
      if (controller) {
        controller->destroyNow();
      } else {
        vask::CameraController::createInstance(&root);
      }
      break;
    case 16:
      camera.trackingOn_ = in.padded<std::uint8_t>() & 1;
      camera.trackingYaw_ = readFloat(in);
      camera.trackingPitch_ = readFloat(in);
      break;
    case 17: camera.interpolation_ = static_cast<std::int32_t>(in.padded<std::uint8_t>() % 4) - 1; break;
    case 18: camera.endMode_ = static_cast<std::int32_t>(in.padded<std::uint8_t>() % 4) - 1; break;
    default:
      (void)camera.getPosition();
      (void)camera.getRotation();
      (void)camera.getMatrix();
      (void)camera.cameraIsIdle();
      (void)camera.isEyeActive();
      camera.suspend();
      camera.releaseUnitTarget();
      camera.stopShake();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x2000) return 0;
  ovn::fuzz::ByteReader in(data, size);
  ovn::ErrorMessage::create();
  {
    vask::fuzz::BattleBase& base = vask::fuzz::BattleBase::get();
    ovn::TaskBase& root = *base.input();
    vask::ActorManager* manager = base.actors();
    static int enemyManagerInputs = 0;
    ovn::fuzz::require(vask::EnemyManager::create(base.root()) != nullptr);
    vask::GadgetManager* gadgets = vask::GadgetManager::createInstance(&root);
    ovn::fuzz::require(gadgets != nullptr);
    vask::GadgetGroup* doors = gadgets->addGroup("DOORS");
    ovn::fuzz::require(doors != nullptr);
    vask::GadgetBase* gadgetList[kGadgetCount] = {};
    for (std::int32_t i = 0; i < kGadgetCount; ++i) {
      gadgetList[i] = new ("GadgetBase") vask::GadgetBase(doors, "gadget", ActorBase::kCategoryGadget, doors->id(), 1);
    }
    root.queryChildren();
    bool gadgetRemoved[kGadgetCount] = {};
    ActorBase* charas[kCharaCount] = {
        new ("FuzzChara") FuzzChara(&root, "HERO", ActorBase::kCategoryHero, ActorBase::kClassHero),
        new ("FuzzChara") FuzzChara(&root, "ENEMY", ActorBase::kCategoryEnemy, ActorBase::kClassEnemy),
        new ("FuzzChara") FuzzChara(&root, "MOB", ActorBase::kCategoryMob, ActorBase::kClassMob),
        new ("FuzzChara") FuzzChara(&root, "SYSTEM_EVENT_MOB_PLAYER", ActorBase::kCategoryMob, ActorBase::kClassMob)};
    bool removed[kCharaCount] = {};
    {
      EventActorFactory factory;
      vask::EventActorCamera camera;
      for (int step = 0; step < 400 && in.has(1); ++step) {
        bool updated = false;
        switch (in.padded<std::uint8_t>() % 11) {
          case 0:
          case 1: {
            const std::int32_t kind = readKind(in);
            const char* name = readName(in);
            const std::int32_t index = readIndex(in);
            factory.create(kind, name, index, in.padded<std::uint8_t>() % 4);
            break;
          }
          case 2:
          case 3: {
            const std::int32_t kind = readKind(in);
            const char* name = readName(in);
            factory.release(kind, name, readIndex(in));
            break;
          }
          case 4:
            factory.update(static_cast<float>(in.padded<std::uint8_t>()) / 64.0f);
            updated = true;
            break;
          case 5: factory.onMessage((in.padded<std::uint8_t>() & 1) ? 100052 : 100051); break;
          case 6: {
            const std::uint8_t which = in.padded<std::uint8_t>();
            switch (which % 8) {
              case 0: factory.startOnceAll(); break;
              case 1: factory.clearStartedOnceAll(); break;
              case 2: factory.finishAll(); break;
              case 3: factory.suspendAll(); break;
              case 4: factory.resumeAll(); break;
              case 5: factory.notifyTalkStart(40, 1, 0, (which & 8) ? ovn::crc32String("HERO") : 0); break;
              case 6: factory.notifyTalkEnd(); break;
              default: factory.releaseOnZero_ = factory.releaseOnZero_ ? 0 : 1; break;
            }
            break;
          }
          case 7: {
            const std::int32_t i = in.padded<std::uint8_t>() % kCharaCount;
            if (!removed[i]) manager->removeActor(charas[i]);
            removed[i] = true;
            break;
          }
          case 8: actorOperation(factory, in); break;
          case 9:
            if (in.padded<std::uint8_t>() & 1) {
              kindOperation(factory, in);
            } else {
              const std::int32_t i = in.padded<std::uint8_t>() % kGadgetCount;
              if (!gadgetRemoved[i]) manager->removeActor(gadgetList[i]);
              gadgetRemoved[i] = true;
            }
            break;
          case 10: cameraOperation(camera, factory, root, in); break;
          default:
            if ((in.padded<std::uint8_t>() & 7) == 0) factory.clear();
            break;
        }
        checkCounts(factory, updated);
        (void)factory.areAllReady();
        (void)factory.areAllValid();
      }
    }
    if (++enemyManagerInputs >= kEnemyManagerInputs) {
      vask::EnemyManager::destroy();
      enemyManagerInputs = 0;
    }
    base.endInput();
  }
  ovn::ErrorMessage::destroy();
  return 0;
}
