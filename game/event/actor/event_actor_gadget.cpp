/*
 * Forwards an event script's operations to one stage gadget, reached through the weak handle kept
 * by the base class. bind looks the gadget up by group name id and index and stores its handle;
 * the forwarding methods then fetch it through getGadget and do nothing, or return a default, once
 * it is gone. The enabled_ field serves both setActive and setVisible, and isVisible reads it
 * back. Timed moves end in one shared message on the error list.
 */
#include "game/event/actor/event_actor_gadget.h"

#include <cstdio>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/database/gadget_db.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {
namespace {

constexpr float kDegreesToRadians = 6.2831855f / 360.0f;
// Markers are placed, not drawn: their scale is not theirs to give.
constexpr std::int32_t kKindMarker = GadgetGroup::kKindMarker;
constexpr std::int32_t kKindWarpHole = GadgetGroup::kKindWarpHole;

// Without an error list instance the text is dropped silently, so callers need no check of their
// own.
void report(const char* text, bool unique) {
  if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) notices->add(text, unique, false);
}

GadgetGroup* groupOf(std::uint32_t nameId) {
  const GadgetManager* manager = GadgetManager::getInstance();
  if (!manager) return nullptr;
  // The index is signed so that a negative one can mean not found; it has to be tested before the
  // cast, which would turn -1 into 4294967295.
  const std::int32_t index = manager->findGroupIndex(nameId);
  return index < 0 ? nullptr : manager->groupAt(static_cast<std::uint32_t>(index));
}

}  // namespace

EventActorGadget::EventActorGadget(const char* name, std::int32_t index)
    : EventActorObjectBase(kKind, name, index) {
  // The name id serves as a placeholder index. An id of 0x80000000 or more turns negative in the
  // cast, which findGadget rejects.
  if (index == -1) index_ = static_cast<std::int32_t>(nameId_);
}

GadgetBase* EventActorGadget::getGadget() const { return asGadget(object()); }

GadgetBase* EventActorGadget::findGadget() const {
  const GadgetGroup* group = groupOf(nameId_);
  if (!group || index_ < 0) return nullptr;
  const GadgetGroup::HandleList handles = group->getGadgetHandles();
  // Valid indices run from 0 to count - 1: with three handles, 2 passes and 3 gives null.
  if (static_cast<std::uint32_t>(index_) >= handles.count()) return nullptr;
  const ovn::WeakHandle& handle = handles[static_cast<std::uint32_t>(index_)];
  return handle.isAlive() ? asGadget(handle.get<ActorBase>()) : nullptr;
}

bool EventActorGadget::groupExists() const { return groupOf(nameId_) != nullptr; }

// A failed lookup leaves the earlier handle and situation_ as they were. situation_ is a copy
// taken here, so getSituationName still answers after the gadget is destroyed.
void EventActorGadget::bind() {
  if (GadgetBase* gadget = findGadget()) {
    object_ = gadget->getSelfHandle();
    situation_ = gadget->getDataType();
  }
}

bool EventActorGadget::setup() {
  const GadgetBase* gadget = getGadget();
  return !gadget || gadget->hasFlags(ovn::TaskBase::kFlagActive);
}

void EventActorGadget::setActive(bool active) {
  GadgetBase* gadget = getGadget();
  if (!gadget) return;
  // Activation also drives the shown flag, so isVisible follows it; setVisible changes that flag
  // alone and leaves activation as it is.
  gadget->enabled_ = active ? 1 : 0;
  gadget->setActive(active);
  gadget->setReady(active ? 1 : 0);
}

// Replaces the base version, so no enemy area is looked up for a gadget.
void EventActorGadget::setPosition(const Vector4& position, float) {
  if (GadgetBase* gadget = getGadget()) gadget->setPosition(position);
}

void EventActorGadget::setRotation(const Vector4& angles, bool inRadians) { setRotationDirect(angles, 0.0f, inRadians); }

void EventActorGadget::setRotationDirect(const Vector4& angles, float, bool inRadians) {
  GadgetBase* gadget = getGadget();
  if (!gadget) return;
  if (inRadians) {
    gadget->setRotation(angles);
  } else {
    // Only the converted vector gets w 0; angles given in radians pass through with their own w.
    gadget->setRotation(
        Vector4{angles.x * kDegreesToRadians, angles.y * kDegreesToRadians, angles.z * kDegreesToRadians, 0.0f});
  }
}

void EventActorGadget::reportNoInterpolation() { report(kNoInterpolation, false); }

void EventActorGadget::interpolateMove(const Vector4&, const Vector4&, float, std::int32_t) { reportNoInterpolation(); }
void EventActorGadget::interpolatePositionStart(const Vector4&, float) { reportNoInterpolation(); }
void EventActorGadget::interpolatePositionStop() { reportNoInterpolation(); }
void EventActorGadget::interpolateRotationStart(const Vector4&, float) { reportNoInterpolation(); }
void EventActorGadget::interpolateRotationStop() { reportNoInterpolation(); }
void EventActorGadget::interpolateScaleStart(const Vector4&, float) { reportNoInterpolation(); }
void EventActorGadget::interpolateScaleStop() { reportNoInterpolation(); }

void EventActorGadget::setVisible(bool visible) {
  if (GadgetBase* gadget = getGadget()) gadget->enabled_ = visible ? 1 : 0;
}

EventActor::Vector4 EventActorGadget::getPosition() const {
  const GadgetBase* gadget = getGadget();
  return gadget ? gadget->getPosition() : Vector4{};
}

EventActor::Vector4 EventActorGadget::getRotation() const {
  const GadgetBase* gadget = getGadget();
  return gadget ? gadget->getRotation() : Vector4{};
}

EventActor::Vector4 EventActorGadget::getDirection() const {
  const GadgetBase* gadget = getGadget();
  if (!gadget) return {};
  // A warp hole's own extra turn is none: its gadgets carry no second angle
  // vector, and a zero one leaves the direction as it is.
  return ovn::math::transform(Vector4{0.0f, 0.0f, 1.0f, 0.0f}, ovn::math::matrixFromAngles(gadget->getRotation()));
}

bool EventActorGadget::isVisible() const {
  const GadgetBase* gadget = getGadget();
  return gadget && gadget->enabled_ != 0;
}

EventActor::Matrix4 EventActorGadget::getMatrix() const {
  const GadgetBase* gadget = getGadget();
  if (!gadget) return ovn::math::matrixIdentity();
  if (const Matrix4* node = gadget->getModelNode()) return *node;
  Matrix4 m = ovn::math::matrixFromAngles(gadget->getRotation());
  if (gadget->getDataKind() != kKindMarker) {
    const float factors[3] = {gadget->scale_.x, gadget->scale_.y, gadget->scale_.z};
    for (int r = 0; r < 3; ++r) {
      // Each rotation row is multiplied by its own axis factor, so the scale acts along the
      // gadget's local axes: scale (2, 1, 1) doubles row 0 and leaves rows 1 and 2 alone.
      m.row[r].x *= factors[r];
      m.row[r].y *= factors[r];
      m.row[r].z *= factors[r];
      m.row[r].w *= factors[r];
    }
  }
  const Vector4 p = gadget->getPosition();
  m.row[3] = Vector4{p.x, p.y, p.z, 1.0f};
  return m;
}

void EventActorGadget::playGadgetMotion(std::int32_t motion, float speed) {
  GadgetBase* gadget = getGadget();
  if (!gadget) return;
  // Zero counts as a normal speed and goes straight to the gadget; only a negative one takes the
  // start-and-stop path, and it is replaced by 1.
  if (speed >= 0.0f) {
    gadget->playGadgetMotion(motion, 0.0f, -1.0f, false, false, speed);
    return;
  }
  gadget->playGadgetMotion(motion, 0.0f, -1.0f, false, false, 1.0f);
  gadget->stopGadgetMotion();
}

void EventActorGadget::stopGadgetMotion() {
  if (GadgetBase* gadget = getGadget()) gadget->stopGadgetMotion();
}

void EventActorGadget::setScale(const Vector4& scale) {
  if (GadgetBase* gadget = getGadget()) gadget->scale_ = scale;
}

EventActor::Vector4 EventActorGadget::getScale() const {
  const GadgetBase* gadget = getGadget();
  return gadget ? gadget->scale_ : Vector4{};
}

void EventActorGadget::changeShow(std::int32_t mode) {
  if (GadgetBase* gadget = getGadget()) gadget->setShowMode(mode);
}

void EventActorGadget::changeSituation(std::int32_t situation) {
  GadgetBase* gadget = getGadget();
  const GadgetData* data = gadget ? gadget->gadgetData_ : nullptr;
  // A warp hole is accepted by its kind whatever its type. Without a gadget or a data record the
  // request is refused too, and the message then shows empty brackets.
  const bool gimmick = data && (data->type == GadgetGroup::kTypeGimmick || data->kind == kKindWarpHole);
  if (!gimmick) {
    if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) {
      char text[256];
      std::snprintf(text, sizeof text, "Change Situation can use Gimmick ONLY[%s]", data ? data->name : "");
      notices->add(text, true, false);
    }
    return;
  }
  switch (situation) {
    case 0:
      gadget->setSituationState(0);
      gadget->resetSituation();
      break;
    case 1: gadget->setSituationState(1); break;
    // Calls the gadget directly, so a warp hole of another type is reached too; the actor's own
    // setGimmickSwitch would turn it away.
    case 2: gadget->setGimmickSwitch(false); break;
    case 3: gadget->setReady(0); break;
    default: {
      char text[64];
      std::snprintf(text, sizeof text, "Invalid Gadget Situation[%d]", situation);
      report(text, true);
      break;
    }
  }
}

void EventActorGadget::setGimmickSwitch(bool on) {
  GadgetBase* gadget = getGadget();
  // The group is looked up by name again, so a gadget that is still alive but whose group is gone
  // is left alone.
  if (!gadget || gadget->getDataType() != GadgetGroup::kTypeGimmick || !groupExists()) return;
  gadget->setGimmickSwitch(on);
}

void EventActorGadget::endGadget() {
  if (GadgetBase* gadget = getGadget()) gadget->endGadget();
}

const char* EventActorGadget::getSituationName() const {
  switch (situation_) {
    case 0: return "GIMMICK";
    case 1: return "ACCESSORIES";
    case 2: return "PARMANENT";
    case -1: return "UNKNOWN";
    default: return "ERROR";
  }
}

std::int32_t EventActorGadget::getGadgetKind() const {
  const GadgetBase* gadget = getGadget();
  return gadget ? gadget->getDataKind() : -1;
}

bool EventActorGadget::isBreakableGadget() const {
  const GadgetBase* gadget = getGadget();
  // A warp hole of another type does not count here, although changeSituation accepts it.
  return gadget && gadget->gadgetData_ && gadget->getDataType() == GadgetGroup::kTypeGimmick;
}

}  // namespace vask
