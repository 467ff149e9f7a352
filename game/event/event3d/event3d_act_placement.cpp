/*
 * Carries out the placing, turning, scaling, aiming and attaching of a sequence's actor. readXml
 * fills an action from its child tags; the blending actions then save the actor's present value in
 * start, mix start and end values by the window fraction in update, and settle the actor in end.
 * Points and attachments are looked up through the owning action's cut at each use, so a moving
 * parent is followed. start has to run before update and end, which rely on what it stored.
 * Matrices act on row vectors and keep their translation in row 3, which decides the order of the
 * products.
 */
#include "game/event/event3d/event3d_act_placement.h"

#include <cmath>
#include <cstdio>

#include "engine/core/error_message.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_task.h"

namespace vask {

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

// w becomes 0 instead of the 1 an affine matrix keeps there.
Vector4 translationOf(const Matrix4& m) { return Vector4{m.row[3].x, m.row[3].y, m.row[3].z, 0.0f}; }

// Builds the turn for row vectors, angle in radians. With 'z' and a quarter turn c is 0 and s is
// 1, so row 0 becomes (0, 1, 0) and the x axis lands on +y. Any letter other than 'x' and 'y'
// turns about z.
Matrix4 axisTurn(char axis, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  Matrix4 m = ovn::math::matrixIdentity();
  switch (axis) {
    case 'x':
      m.row[1] = Vector4{0.0f, c, s, 0.0f};
      m.row[2] = Vector4{0.0f, -s, c, 0.0f};
      break;
    case 'y':
      m.row[0] = Vector4{c, 0.0f, -s, 0.0f};
      m.row[2] = Vector4{s, 0.0f, c, 0.0f};
      break;
    default:
      m.row[0] = Vector4{c, s, 0.0f, 0.0f};
      m.row[1] = Vector4{-s, c, 0.0f, 0.0f};
      break;
  }
  return m;
}

// The length of a row's x, y and z; 0 for a squared length of 0.
float rowLength(const Vector4& row) {
  const float squared = row.x * row.x + row.y * row.y + row.z * row.z;
  // The comparison is also false for a NaN, which therefore gives 0.
  return squared > 0.0f ? std::sqrt(squared) : 0.0f;
}

// Without an error list the notice is dropped, so callers need no check of their own.
void addNotice(const char* text) {
  if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) errors->add(text, false, false);
}

}  // namespace

// ---- Event3dActPoint ----

void Event3dActPoint::read(ovn::XmlReader& reader) {
  // An absent attribute leaves its field alone, so a bare element keeps WORLD with a zero
  // position.
  if (Event3dAct::hasValue(reader, "type")) type = Event3dAct::intAttribute(reader, "type");
  if (Event3dAct::hasValue(reader, "position")) position = Event3dAct::readVector(reader.attribute("position"));
  // The index comes from "seq_id"; "targetActorSeqIdx" only says it is given.
  if (Event3dAct::hasValue(reader, "targetActorSeqIdx")) seqIndex = Event3dAct::intAttribute(reader, "seq_id");
  if (Event3dAct::hasValue(reader, "node")) Event3dAct::copyName(nodeName, reader.attribute("node"));
}

// Looks the actor or task up on every call and stores nothing, so the result can differ from frame
// to frame. A point without an owner has no cut and takes the same paths as one whose cut finds
// nothing.
Vector4 Event3dActPoint::resolve() const {
  const Event3dCut* cut = owner ? owner->getCut() : nullptr;
  switch (type) {
    case WORLD: {
      if (!Event3dManager::getInstance()) return position;
      const Event3dTask* task = cut ? cut->getTask() : nullptr;
      return task ? task->getPlayPosition() + position : Vector4{};
    }
    case ATTACH:
    case ATTACH_TARGET: {
      Event3dActor* actor = cut ? cut->findActorByIndex(seqIndex) : nullptr;
      if (!actor) return Vector4{};
      Vector4 at{};
      // The model is checked before its joint is asked for; at counts only when the lookup reports
      // success.
      if (actor->getModelConst() && actor->getModelJointPosition(nodeName, at)) return at;
      return actor->getPosition();
    }
    default:
      return Vector4{};
  }
}

// ---- Event3dAttachRef ----

void Event3dAttachRef::readTag(Event3dCut* cut, ovn::XmlReader& reader, const std::string& tag) {
  if (tag == "node") {
    nodeName = reader.attribute("value");
  } else if (tag == "seq_id") {
    parentSeqIndex = Event3dAct::intAttribute(reader, "value");
    // The mark is set while reading, so the parent must already be findable in the cut when this
    // tag arrives. A negative index means no parent and marks nothing.
    if (parentSeqIndex >= 0 && cut) {
      // A parent's joints are read from its animated model.
      if (Event3dActor* parent = cut->findActorByIndex(parentSeqIndex)) parent->setHasEffects(true);
    }
  } else if (tag == "offset") {
    Vector4 position = Event3dAct::readVector(reader.attribute("position"));
    // The axis turns below take radians. w is no angle and is cleared before the finite check, so
    // it has no say in it.
    Vector4 angles = Event3dAct::readVector(reader.attribute("rotation")) * Event3dAct::kDegreesToRadians;
    angles.w = 0.0f;
    // A number past the float range reads as the default of 0.
    if (!Event3dAct::isFinite(position)) position = Vector4{};
    if (!Event3dAct::isFinite(angles)) angles = Vector4{};
    // The axis order of each rotation type; the first letter turns first.
    static constexpr const char* kOrders[6] = {"xyz", "xzy", "yxz", "yzx", "zxy", "zyx"};
    const std::int32_t type = Event3dAct::intAttribute(reader, "rotType");
    // A type outside 0 to 5 skips the rebuild: the offset keeps the rotation and translation it
    // had, and the position is added to those.
    if (type >= 0 && type <= 5) {
      const char* order = kOrders[type];
      Matrix4 rotation = ovn::math::matrixIdentity();
      for (int i = 0; i < 3; ++i) {
        const char axis = order[i];
        const float angle = axis == 'x' ? angles.x : axis == 'y' ? angles.y : angles.z;
        // Multiplying on the right appends a turn for row vectors. Type 2 reads "yxz", so the
        // product is Y, then X, then Z.
        rotation = ovn::math::matrixMultiply(rotation, axisTurn(axis, angle));
      }
      rotation.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
      // This replaces the whole offset, translation included, so the move by the position has to
      // come after it or it would be lost.
      offset = rotation;
    }
    offset = ovn::math::postTranslate(offset, position);
  }
}

// A negative index is a valid unattached state and gives no notice. The offset stands on the left
// of the product because it is expressed in the joint's space and the joint then carries it into
// the world.
Event3dAttachRef::Matrix4 Event3dAttachRef::resolve(const Event3dCut* cut, bool report) const {
  if (parentSeqIndex < 0) return offset;
  Event3dActor* parent = cut ? cut->findActorByIndex(parentSeqIndex) : nullptr;
  char text[256];
  // A parent that exists but has no model is reported by index, like one that was not found; the
  // node message is kept for a model lacking the joint.
  if (parent && parent->getModelConst()) {
    if (const Matrix4* joint = parent->getModelJointMatrix(parent->findModelJoint(nodeName.c_str())))
      return ovn::math::matrixMultiply(offset, *joint);
    if (report) {
      std::snprintf(text, sizeof text, "Event3DActAttach::start() not find parent actor : node \"%s\"",
                    nodeName.c_str());
      addNotice(text);
    }
  } else if (report) {
    std::snprintf(text, sizeof text, "Event3DActAttach::start() not find parent actor : index%d",
                  static_cast<int>(parentSeqIndex));
    addNotice(text);
  }
  return offset;
}

// ---- Event3dActPosition and Event3dActTarget ----
// The two blend a pair of points into one of the actor's vectors: its
// position or its look-at point.

namespace {

using Setter = void (Event3dActor::*)(const Vector4&);

// Both points may arrive in either order; a tag other than "start" and "end" is ignored, and a
// point whose tag is absent keeps its defaults.
void readPointPair(ovn::XmlReader& reader, Event3dActPoint& from, Event3dActPoint& to) {
  Event3dAct::readChildren(reader, [&](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "start") from.read(r);
    else if (tag == "end") to.read(r);
  });
}

// Takes the setter as a member pointer so that position and look-at point share the check for a
// missing actor and for bad numbers.
void setIfFinite(Event3dActor* actor, Setter set, const Vector4& v) {
  if (actor && Event3dAct::isFinite(v)) (actor->*set)(v);
}

}  // namespace

void Event3dActPosition::readXml(ovn::XmlReader& reader) { readPointPair(reader, startPoint, endPoint); }

void Event3dActPosition::start() {
  if (Event3dActor* actor = getActor()) savedPosition = actor->getPosition();
}

// Both points are resolved each frame, so the path bends with the actors they follow. From x 2 to
// x 10 at fraction 0.25 gives 2 + 8 * 0.25 = 4, before the blend-in from the saved position.
void Event3dActPosition::update(float /*dt*/) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  const Vector4 from = startPoint.resolve();
  setIfFinite(actor, &Event3dActor::setPosition,
              blendIn(from + (endPoint.resolve() - from) * windowFraction(), savedPosition));
}

// Sets the end point outright, so the actor arrives even if the last update stopped short of
// fraction 1.
void Event3dActPosition::end() { setIfFinite(getActor(), &Event3dActor::setPosition, endPoint.resolve()); }

void Event3dActTarget::readXml(ovn::XmlReader& reader) { readPointPair(reader, startPoint, endPoint); }

void Event3dActTarget::start() {
  if (Event3dActor* actor = getActor()) savedTarget = actor->getTarget();
}

void Event3dActTarget::update(float /*dt*/) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  const Vector4 from = startPoint.resolve();
  setIfFinite(actor, &Event3dActor::setTarget,
              blendIn(from + (endPoint.resolve() - from) * windowFraction(), savedTarget));
}

void Event3dActTarget::end() { setIfFinite(getActor(), &Event3dActor::setTarget, endPoint.resolve()); }

// ---- Event3dActRotation ----

void Event3dActRotation::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "start") {
      documentStart = readVector(r.attribute("value")) * kDegreesToRadians;
    } else if (tag == "end") {
      documentEnd = readVector(r.attribute("value")) * kDegreesToRadians;
    } else if (tag == "type") {
      const std::int32_t mode = intAttribute(r, "value");
      // A document without this tag leaves the mode at -1, which apply treats like 0.
      rotationMode = mode == 0 || mode == 1 ? mode : 0;
    }
  });
}

// The single way to the actor for update and end, so both use the same mode and the same finite
// check.
void Event3dActRotation::apply(const Vector4& angles) {
  Event3dActor* actor = getActor();
  if (!actor || !isFinite(angles)) return;
  if (rotationMode == 1) actor->setOrbitRotation(angles);
  else actor->setRotation(angles);
}

// Copies the document's angles afresh, so each run begins from them. Until this has run endValue
// is zero, and end would apply that.
void Event3dActRotation::start() {
  startValue = documentStart;
  endValue = documentEnd;
  if (Event3dActor* actor = getActor()) savedRotation = actor->getRotation();
}

void Event3dActRotation::update(float /*dt*/) {
  if (!getActor()) return;
  apply(blendIn(startValue + (endValue - startValue) * windowFraction(), savedRotation));
}

void Event3dActRotation::end() { apply(endValue); }

// ---- Event3dActScale ----

void Event3dActScale::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "start") startValue = readVector(r.attribute("value"));
    else if (tag == "end") endValue = readVector(r.attribute("value"));
  });
}

void Event3dActScale::start() {
  Event3dActor* actor = getActor();
  if (!actor) return;
  savedScale = actor->getScale();
  // With a blend-in the first frame must match the scale the actor already has; the start value at
  // once would show as a jump.
  const Vector4 v = inFrame_ > 0.0f ? savedScale : startValue;
  if (isFinite(v)) actor->setScale(v);
}

void Event3dActScale::update(float /*dt*/) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  const Vector4 v = blendIn(startValue + (endValue - startValue) * windowFraction(), savedScale);
  if (isFinite(v)) actor->setScale(v);
}

void Event3dActScale::end() {
  // Puts back what start read, so start must have run with the same actor.
  if (Event3dActor* actor = getActor()) actor->setScale(savedScale);
}

// ---- Event3dActAttach ----

void Event3dActAttach::readXml(ovn::XmlReader& reader) {
  // The cut goes along so that a "seq_id" tag can mark the parent actor.
  Event3dCut* cut = getCut();
  readChildren(reader, [this, cut](ovn::XmlReader& r, const std::string& tag) { ref.readTag(cut, r, tag); });
}

void Event3dActAttach::apply(bool report) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  const Matrix4 m = ref.resolve(getCut(), report);
  // All four rows are checked before the first setter, so a bad matrix never leaves the actor half
  // placed.
  for (const Vector4& row : m.row) {
    if (!isFinite(row)) return;
  }
  const Vector4 at = translationOf(m);
  switch (actor->kind()) {
    case Event3dActor::kKindModel:
      actor->setMatrix(m);
      actor->setPosition(at);
      break;
    case Event3dActor::kKindCamera:
      actor->setTarget(at);
      actor->setFreeRotation(ovn::math::matrixToEulerAngles(m));
      break;
    default:
      actor->setPosition(at);
      actor->setRotation(ovn::math::matrixToEulerAngles(m));
      // A row's length is the scale along that axis: (0, 2, 0) gives 2. Lengths are never
      // negative, so a mirrored axis comes out with a positive scale.
      actor->setScale(Vector4{rowLength(m.row[0]), rowLength(m.row[1]), rowLength(m.row[2]), 0.0f});
      break;
  }
}

void Event3dActAttach::start() { apply(true); }

// Runs every frame to follow the parent; reporting here would add the same notice over and over.
void Event3dActAttach::update(float /*dt*/) { apply(false); }

// Keeps the actor on its parent during the wait too, silently for the same reason.
void Event3dActAttach::updateWhileWaiting(float /*dt*/) { apply(false); }

}  // namespace vask
