/*
 * Carries a stage event from its name to its running script as a state machine held in
 * preparation_. validate() advances prepareStep() by one state a call, while update() and onSkip()
 * go through scriptStep(), which falls back to prepareStep() in the states before kPrepared. The
 * first state stores the event origin in the invoker and the gadget step reads it back from there,
 * so the offsets have to be set before that first state runs.
 */
#include <cstdio>
#include <cstring>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "game/database/stage_data.h"
#include "game/database/stage_set.h"
#include "game/event/command/event_command_system_stage.h"
#include "game/event/runtime/event_invoker.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

// Asked again at each preparation step, so a service that disappears midway through the
// preparation turns the command to kNothing and it ends without calling the script.
bool stageServicesPresent() {
  auto exists = eventStageService(&EventStageServices::areaLoaderExists);
  return exists && exists() && Set::getInstance();
}

}  // namespace

EventCommandSystem_PlayStageEvent::EventCommandSystem_PlayStageEvent(const char* stageEventName)
    : EventCommandSystemBase(kKind), stageEventName_(stageEventName ? stageEventName : "") {}

bool EventCommandSystem_PlayStageEvent::validate() {
  if (!EventCommandSystemBase::validate()) return false;
  return prepareStep();
}

bool EventCommandSystem_PlayStageEvent::checkAttachedActors() {
  if (!EventCommandSystemBase::checkAttachedActors()) return false;
  const Set* set = Set::getInstance();
  // Without a stage set the name cannot be judged, so the check passes and prepareStep() ends in
  // kNothing.
  if (!set || set->findStageData(stageEventName_.c_str())) return true;
  char text[128];
  std::snprintf(text, sizeof text, "EventStage [%s] is not found", stageEventName_.c_str());
  reportError(text);
  return false;
}

ovn::math::Matrix4 EventCommandSystem_PlayStageEvent::stageEventTransform() const {
  using namespace ovn::math;
  if (getAttachedActor(0)) {
    const Vector4 rotation = getAttachedRotation(0, Vector4{0.0f, angleOffset_, 0.0f, 0.0f});
    const Vector4 position = getAttachedPosition(0, positionOffset_);
    // Only the yaw is used, so an actor's tilt does not reach the event origin; row 3 carries the
    // translation.
    Matrix4 m = makeRotationY(rotation.y);
    m.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
    return m;
  }
  auto player = eventStageService(&EventStageServices::playerWorldMatrix);
  Matrix4 world;
  if (player && player(&world)) {
    // The turn is the event's own, about the player's place: it comes
    // first, so the player's position stays the origin's.
    return angleOffset_ != 0.0f ? matrixMultiply(makeRotationY(angleOffset_), world) : world;
  }
  return matrixIdentity();
}

bool EventCommandSystem_PlayStageEvent::prepareStep() {
  if (!stageServicesPresent()) {
    preparation_ = kNothing;
    return true;
  }
  switch (preparation_) {
    case kFindStage: {
      const StageData* data = Set::getInstance()->findStageData(stageEventName_.c_str());
      if (!data) {
        preparation_ = kNothing;
        return true;
      }
      const ovn::math::Matrix4 transform = stageEventTransform();
      if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->setEventWorldMatrix(transform);
      scriptName_ = ovn::removeExtension(ovn::SimpleString(data->scriptFileName));
      gadgetGroupName_.assignCStr(data->SLAResouceId_ ? data->SLAResouceId_ : "");
      // The services take the id unsigned; the signed field keeps the same 32 bits and the casts
      // below restore them.
      gadgetGroupId_ = static_cast<std::int32_t>(ovn::crc32String(gadgetGroupName_.c_str()));
      if (gadgetGroupName_.empty()) {
        preparation_ = kPrepared;
        return true;
      }
      for (const ovn::SimpleString& file : data->slaFileNames) {
        ovn::SimpleString extension;
        ovn::getExtension(file, extension);
        if (std::strcmp(extension.c_str(), "gdt") == 0) gadgetFiles_.push(file);
      }
      if (auto load = eventStageService(&EventStageServices::loadGroupResources)) load(gadgetGroupName_.c_str());
      preparation_ = kWaitGroup;
      return false;
    }
    case kWaitGroup: {
      auto pending = eventStageService(&EventStageServices::isGroupPending);
      // A missing entry counts as not pending, so the command cannot stall here.
      if (pending && pending(static_cast<std::uint32_t>(gadgetGroupId_))) return false;
      auto gadgets = eventStageService(&EventStageServices::gadgetManagerExists);
      auto remove = eventStageService(&EventStageServices::removeGadgetGroup);
      // Removal is one step ahead of the listing, so it cannot take away the gadgets added for
      // this event.
      if (gadgets && gadgets() && remove) remove(static_cast<std::uint32_t>(gadgetGroupId_));
      preparation_ = kAddGadgets;
      return false;
    }
    case kAddGadgets: {
      if (gadgetFiles_.count() == 0) {
        preparation_ = kPrepared;
        return true;
      }
      auto add = eventStageService(&EventStageServices::addGadgetResource);
      const EventInvoker* invoker = EventInvoker::getInstance();
      const ovn::math::Matrix4 transform = invoker ? invoker->eventWorldMatrix() : ovn::math::matrixIdentity();
      for (const ovn::SimpleString& file : gadgetFiles_) {
        if (add) add(file.c_str(), gadgetGroupName_.c_str(), transform);
      }
      preparation_ = kWaitGadgets;
      return false;
    }
    case kWaitGadgets: {
      auto ready = eventStageService(&EventStageServices::areExtraResourcesReady);
      auto step = eventStageService(&EventStageServices::updateResources);
      if (ready && !ready() && step) step(0.0f);
      auto state = eventStageService(&EventStageServices::gadgetGroupState);
      // A missing entry reads as -1 and ends the wait like a group that is gone: 3 or -1 finishes,
      // 0 or 2 waits for another call.
      const std::int32_t groupState = state ? state(static_cast<std::uint32_t>(gadgetGroupId_)) : -1;
      if (groupState == kGroupReady || groupState < 0) {
        preparation_ = kPrepared;
        return true;
      }
      return false;
    }
    default:
      return true;
  }
}

// The result of prepareStep() is dropped here, so the script is called on a later call than the
// last preparation step. For a fresh command with an empty group, the first call prepares, the
// second calls the script and the third is the earliest that can return true.
bool EventCommandSystem_PlayStageEvent::scriptStep(bool skipping) {
  switch (preparation_) {
    case kNothing:
      return true;
    case kPrepared:
      switchResult_ = callEvent(scriptName_.c_str(), skipping, true, nullptr);
      preparation_ = kScriptRunning;
      echoStep("event system: stage event %s plays %s", stageEventName_.c_str(), scriptName_.c_str());
      return false;
    case kScriptRunning:
      return isCallStarted(switchResult_, scriptName_.c_str());
    default:
      prepareStep();
      return false;
  }
}

// Returns true even while refusing: skipRefused_ carries the refusal, and each attempt still moves
// the work one step on.
bool EventCommandSystem_PlayStageEvent::onSkip() {
  if (!scriptStep(true)) skipRefused_ = true;
  return true;
}

void SystemStageCommands::playStageEvent(S stageEventName) {
  pushSystemCommand<EventCommandSystem_PlayStageEvent>("EventCommandSystem_PlayStageEvent", stageEventName);
}
void SystemStageCommands::playStageEventSetParamOffset(V offset, float degrees) {
  // Kind 46 is the stage event's alone.
  auto* command =
      static_cast<EventCommandSystem_PlayStageEvent*>(lastSystemCommand(EventCommandSystem_PlayStageEvent::kKind));
  // With no such command pushed, the offsets are dropped. Otherwise w is forced to 0, and 90
  // degrees is stored as about 1.571 radians.
  if (!command) return;
  command->positionOffset_ = {offset.x, offset.y, offset.z, 0.0f};
  command->angleOffset_ = wrappedRadians(degrees);
}

}  // namespace vask
