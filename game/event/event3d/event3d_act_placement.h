#pragma once
// The placement actions: they place, turn, scale, aim and attach the
// sequence's actor over their window, and the two records other families
// share: Event3dActPoint (a position that may follow another actor) and
// Event3dAttachRef (a joint of another actor with an offset matrix).
//
// Blends use the window fraction and the blend-in of Event3dAct. Position
// and Rotation leave the actor at their end value, Scale gives the scale it
// had before back. A value that is no number (or infinite) is not handed to
// the actor: it keeps what it had. None writes anything back, none acts in
// lateUpdate, and all do nothing without an actor.
//
// Threads: as Event3dNode.

#include <cstdint>
#include <string>

#include "engine/core/matrix.h"
#include "engine/core/vector_math.h"
#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dCut;

class Event3dActPoint {
public:
  using Vector4 = ovn::math::Vector4;

  static constexpr std::int32_t WORLD = 0;
  static constexpr std::int32_t ATTACH = 1;
  static constexpr std::int32_t ATTACH_TARGET = 2;

  explicit Event3dActPoint(const Event3dAct* owningAction) : owner(owningAction) {}
  virtual ~Event3dActPoint() = default;

  // The attributes of one element: "type" and "position" when not empty,
  // "seq_id" when "targetActorSeqIdx" is there and not empty, "node" when
  // not empty (31 characters at most).
  void read(ovn::XmlReader& reader);
  // WORLD: the scene's play position plus position (position itself
  // without the 3D event manager; zero without a task). ATTACH and
  // ATTACH_TARGET: the world translation (w 0) of the model node of the
  // actor of sequence seqIndex in the owner's cut, the actor's position
  // when the node is not found; zero without that actor. Zero for any
  // other type.
  Vector4 resolve() const;

  std::int32_t type = WORLD;
  Vector4 position{};
  std::int32_t seqIndex = -1;
  char nodeName[Event3dNode::kNameCapacity] = {};
  const Event3dAct* owner;
};

class Event3dAttachRef {
public:
  using Matrix4 = ovn::math::Matrix4;

  // One start tag of the action: "node", "seq_id" (marking the actor of a
  // sequence index of 0 or more in cut as an attach parent) and "offset"
  // ("position", "rotation" in degrees and "rotType": 0 to 5 rebuild the
  // rotation from the three axis turns in the orders XYZ, XZY, YXZ, YZX,
  // ZXY, ZYX, then the offset moves by the position); other tags are
  // passed over.
  void readTag(Event3dCut* cut, ovn::XmlReader& reader, const std::string& tag);
  // offset x the world matrix of the parent's joint; offset alone when
  // parentSeqIndex is negative or the parent, its model or the joint is
  // missing. With report a missing parent or joint adds one notice to the
  // engine's error list.
  Matrix4 resolve(const Event3dCut* cut, bool report) const;

  std::int32_t parentSeqIndex = -1;
  std::string nodeName;
  Matrix4 offset = ovn::math::matrixIdentity();
};

class Event3dActPosition final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActPosition";
  static constexpr std::int32_t kKind = 0;
  Event3dActPosition(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  void readXml(ovn::XmlReader& reader) override;
  // Saves the actor's position.
  void start() override;
  // The resolved end point.
  void end() override;
  // The start point blended to the end point, blended in from the saved
  // position.
  void update(float dt) override;
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  Event3dActPoint startPoint{this};
  Event3dActPoint endPoint{this};
  ovn::math::Vector4 savedPosition{};
};

class Event3dActRotation final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActRotation";
  static constexpr std::int32_t kKind = 1;
  Event3dActRotation(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  // "start" and "end" in degrees (kept in radians), "type" 0 or 1 (any
  // other value 0).
  void readXml(ovn::XmlReader& reader) override;
  // The document values become the working values; saves the actor's
  // rotation.
  void start() override;
  // Mode 1 turns the actor about its target (setOrbitRotation), any other
  // mode turns it (setRotation).
  void end() override;
  void update(float dt) override;
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  ovn::math::Vector4 startValue{};
  ovn::math::Vector4 endValue{};
  ovn::math::Vector4 documentStart{};
  ovn::math::Vector4 documentEnd{};
  ovn::math::Vector4 savedRotation{};
  std::int32_t rotationMode = -1;

private:
  void apply(const ovn::math::Vector4& angles);
};

class Event3dActScale final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActScale";
  static constexpr std::int32_t kKind = 2;
  Event3dActScale(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  void readXml(ovn::XmlReader& reader) override;
  // Saves the actor's scale; the actor takes the saved scale when the
  // action blends in, else the start value.
  void start() override;
  // The saved scale.
  void end() override;
  void update(float dt) override;
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  ovn::math::Vector4 startValue{};
  ovn::math::Vector4 endValue{};
  ovn::math::Vector4 savedScale{};
};

class Event3dActAttach final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActAttach";
  static constexpr std::int32_t kKind = 2;
  Event3dActAttach(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  void readXml(ovn::XmlReader& reader) override;
  // Applies the attachment, reporting a missing parent or joint.
  void start() override;
  // The actor stays where it was last put.
  void end() override {}
  // Applies it without reporting.
  void update(float dt) override;
  void updateWhileWaiting(float dt) override;
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  Event3dAttachRef ref;

private:
  // A model actor takes the matrix and its translation; a camera the
  // translation as its target and the matrix's angles as its free
  // rotation; any other actor the translation, the angles and the rows'
  // lengths as its scale.
  void apply(bool report);
};

class Event3dActTarget final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActTarget";
  static constexpr std::int32_t kKind = 5;
  Event3dActTarget(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  void readXml(ovn::XmlReader& reader) override;
  // As Event3dActPosition, on the actor's look-at point.
  void start() override;
  void end() override;
  void update(float dt) override;
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  Event3dActPoint startPoint{this};
  Event3dActPoint endPoint{this};
  ovn::math::Vector4 savedTarget{};
};

}  // namespace vask
