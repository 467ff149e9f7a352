/*
 * Gives event actors their shared behaviour: identity, following and facing another actor, and the
 * stored sight settings. Targets are kept as kind, name hash and index rather than as pointers,
 * and resolveTarget looks them up through EventInvoker at each update, so a target may be created
 * or replaced between frames. The resulting point goes to the virtual setPosition and lookAt,
 * which the derived kinds implement.
 */
#include "game/event/runtime/event_actor.h"

#include "engine/animation/animation_controller.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "game/event/runtime/event_invoker.h"
#include "game/resource/animated_model.h"

namespace vask {

EventActor::EventActor(std::int32_t kind, const char* name, std::int32_t index) { setIdentity(kind, name, index); }

// Name and hash must change together, because matches compares the hash and not the text.
void EventActor::setIdentity(std::int32_t kind, const char* name, std::int32_t index) {
  kind_ = kind;
  name_.assignCStr(name ? name : "");
  nameId_ = ovn::crc32String(name ? name : "");
  index_ = index;
}

bool EventActor::matches(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const {
  return kind == kind_ && nameId == nameId_ && index == index_;
}

EventActor::Vector4 EventActor::rotateOffset(const Vector4& offset, const char* node) const {
  if (!isValid()) return offset;
  Vector4 angles = node && node[0] ? getNodeRotation(node) : getRotation();
  angles.w = 0.0f;
  Vector4 turned = ovn::math::transform3x3(offset, ovn::math::makeRotationFromAngles(angles));
  turned.w = offset.w;
  // The offset's own w is handed back here, whereas transformOffset clears it for a valid actor.
  return turned;
}

void EventActor::update(float) {
  if (motionInterpolation_ == 0) {
    // Motion changes snap: the pose blend restarts with no duration.
    if (AnimatedModel* model = getAnimatedModel(-1)) {
      if (jux::animation::AnimationController* controller = model->controller()) controller->startCrossFade(0.0f);
    }
  }
  // A kind of -1 marks a record as off. Following comes before facing, so lookAt is called after
  // the new position was set.
  if (followTarget_.kind != -1) setPosition(resolveTarget(followTarget_), 0.0f);
  if (lookAtTarget_.kind != -1) lookAt(resolveTarget(lookAtTarget_));
}

// The base only records the request. A null target leaves the earlier record and its on state
// untouched, and the target's index is not kept.
void EventActor::sightControlOn(float blend, const EventActor* target, const char* node, const Vector4& offset,
                                std::int32_t mode) {
  if (!target) return;
  sightTargetKind_ = target->kind();
  sightTargetNameId_ = target->nameId();
  sightNode_.assignCStr(node);
  sightBlend_ = blend;
  sightOffset_ = offset;
  sightMode_ = mode;
  sightOn_ = 1;
}

void EventActor::clearTarget(TargetRecord& record) {
  record.kind = -1;
  record.name = ovn::SimpleString();
  record.nameId = 0;
  record.index = -1;
  record.node = ovn::SimpleString();
  record.offset = Vector4{};
}

// Lookup goes by nameId, so the record's name text is left as it was.
void EventActor::fillTarget(TargetRecord& record, std::int32_t kind, std::uint32_t nameId, std::int32_t index,
                            const char* node, const Vector4& offset) {
  record.kind = kind;
  record.nameId = nameId;
  record.index = index;
  record.node.assignCStr(node);
  record.offset = offset;
}

void EventActor::setFollowTarget(std::int32_t kind, std::uint32_t nameId, std::int32_t index, const char* node,
                                 const Vector4& offset) {
  fillTarget(followTarget_, kind, nameId, index, node, offset);
}

void EventActor::setLookAtTarget(std::int32_t kind, std::uint32_t nameId, std::int32_t index, const char* node,
                                 const Vector4& offset) {
  fillTarget(lookAtTarget_, kind, nameId, index, node, offset);
}

EventActor::Vector4 EventActor::resolveTarget(const TargetRecord& record) {
  if (record.kind == -1) return {};
  EventInvoker* invoker = EventInvoker::getInstance();
  if (!invoker) return {};
  const EventActor* target = invoker->findActorByHash(record.kind, record.nameId, record.index);
  if (!target) return {};
  // An empty node name turns into null, which selects the actor's position here and its whole
  // matrix in transformOffset.
  const char* node = record.node.empty() ? nullptr : record.node.c_str();
  const Vector4 base = node ? target->getNodePosition(node) : target->getPosition();
  const Vector4 turned = target->transformOffset(record.offset, node);
  // With the target at (10, 0, 5), an offset of (0, 0, 2) and a matrix row 2 of (1, 0, 0), the
  // turned offset is (2, 0, 0) and the point (12, 0, 5).
  return Vector4{base.x + turned.x, base.y + turned.y, base.z + turned.z, base.w + turned.w};
}

EventActor::Vector4 EventActor::transformPoint(const Vector4& point) const {
  if (!isValid()) return point;
  return ovn::math::transform(Vector4{point.x, point.y, point.z, 1.0f}, getMatrix());
}

EventActor::Vector4 EventActor::transformOffset(const Vector4& offset, const char* node) const {
  if (!isValid()) return offset;
  Matrix4 frame;
  if (node && *node) {
    const Matrix4* joint = findNode(node);
    // A node the actor lacks turns nothing.
    if (!joint) return offset;
    frame = *joint;
  } else {
    frame = getMatrix();
  }
  Vector4 out;
  // The offset is a row vector: x, y and z weight rows 0, 1 and 2. The rows are not normalised, so
  // a scale in the matrix also scales the offset.
  out.x = offset.x * frame.row[0].x + offset.y * frame.row[1].x + offset.z * frame.row[2].x;
  out.y = offset.x * frame.row[0].y + offset.y * frame.row[1].y + offset.z * frame.row[2].y;
  out.z = offset.x * frame.row[0].z + offset.y * frame.row[1].z + offset.z * frame.row[2].z;
  out.w = 0.0f;
  return out;
}

void EventActor::reapplySight() {
  if (!sightOn_) return;
  EventInvoker* invoker = EventInvoker::getInstance();
  if (!invoker) return;
  // The sight record holds no index, so -1 is passed in its place.
  const EventActor* target = invoker->findActorByHash(sightTargetKind_, sightTargetNameId_, -1);
  if (!target) return;
  // The stored node is copied: sightControlOn overwrites the record.
  const ovn::SimpleString node = sightNode_;
  // This is a virtual call, so a derived kind's own sight start runs again too. The offset passes
  // as a reference to sightOffset_ itself, which the base then assigns to itself without change.
  sightControlOn(sightBlend_, target, node.empty() ? nullptr : node.c_str(), sightOffset_, sightMode_);
}

void EventActor::startOnce() {
  // The flag rises only after the call, so onEventStart still sees startedOnce() as false.
  if (!startedOnce_) onEventStart();
  startedOnce_ = 1;
}

}  // namespace vask
