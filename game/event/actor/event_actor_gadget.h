#pragma once
// EventActorGadget (kind 3): an event script's handle on a stage gadget (a
// door, a gimmick, an accessory or a permanent stage object), named by its
// gadget group's name and its index in the group. It holds only a weak
// handle: a gadget destroyed during the event makes the actor invalid and
// every forwarding operation a no-op. Gadgets are not interpolated: the
// timed moves report so on the error list and move nothing.
//
// Angles: radians, unless an operation takes a flag that says degrees.
// Threads: the task tree's thread only.

#include <cstdint>

#include "game/event/actor/event_actor_object_base.h"

namespace vask {

class GadgetBase;

class EventActorGadget final : public EventActorObjectBase {
public:
  static constexpr std::int32_t kKind = 3;
  static constexpr const char* kNoInterpolation = "Event Interpolation not support Gadget now.";

  // index -1 reads as the name's id (the factory then sets the index it was
  // given).
  EventActorGadget(const char* name, std::int32_t index);

  // The gadget at index of the group whose name id is the actor's.
  void bind() override;
  // True without a gadget, or once the gadget's task is active; false
  // while it loads.
  bool setup() override;
  // The shown flag, the actor's activation and the active flag.
  void setActive(bool active) override;
  // The gadget's position (time ignored).
  void setPosition(const Vector4& position, float time) override;
  void setRotation(const Vector4& angles, bool inRadians) override;
  void interpolateMove(const Vector4& from, const Vector4& to, float time, std::int32_t mode) override;
  // The shown flag only.
  void setVisible(bool visible) override;
  Vector4 getPosition() const override;
  Vector4 getRotation() const override;
  Vector4 getNodePosition(const char*) const override { return {}; }
  // The gadget's rotation applied to (0, 0, 1).
  Vector4 getDirection() const override;
  bool isVisible() const override;
  // The model's world matrix, else the rotation with its rows scaled (not
  // for markers, data kind 101) and the position; identity when invalid.
  Matrix4 getMatrix() const override;
  // A negative speed shows the motion's first pose and stops there.
  void playGadgetMotion(std::int32_t motion, float speed) override;
  void stopGadgetMotion() override;
  void playAttachedEffect(const char*, std::int32_t, const Vector4&, const Vector4&, std::int32_t) override {}
  void setStatusFlag(std::int32_t, bool) override {}
  void setScale(const Vector4& scale) override;

  // ---- Own operations ----
  virtual void changeShow(std::int32_t mode);
  virtual void interpolatePositionStart(const Vector4& target, float time);
  virtual void interpolatePositionStop();
  // Degrees (w 0) unless inRadians; time ignored.
  virtual void setRotationDirect(const Vector4& angles, float time, bool inRadians);
  virtual void interpolateRotationStart(const Vector4& target, float time);
  virtual void interpolateRotationStop();
  virtual void interpolateScaleStart(const Vector4& target, float time);
  virtual void interpolateScaleStop();
  // 0 situation 0 and reset, 1 situation 1, 2 the gimmick switch off, 3
  // the active flag cleared; a gimmick only (data situation 0, or a warp
  // hole, data kind 4).
  virtual void changeSituation(std::int32_t situation);
  Vector4 getScale() const override;
  virtual void setGenerator(bool) {}
  virtual void setGeneratorEnabled(bool) {}
  virtual bool isBreakable() const { return false; }
  // A gimmick (data situation 0) whose group still exists.
  virtual void setGimmickSwitch(bool on);
  virtual void playEffect(const char*) {}
  virtual void endGadget();

  // "GIMMICK", "ACCESSORIES", "PARMANENT", "UNKNOWN" (-1) or "ERROR".
  const char* getSituationName() const;
  // The data record's kind, -1 when invalid or without a record.
  std::int32_t getGadgetKind() const;
  // A record of situation 0.
  bool isBreakableGadget() const;
  // An item gadget carries the item flag (0x40) in its gadget flag word; no
  // gadget kind of the stage sets it, so none is.
  bool isItemGadget() const { return false; }
  bool isGeneratorGadget() const { return false; }
  GadgetBase* getGadget() const;
  bool groupExists() const;
  // The gadget of the actor's name and index, looked up afresh.
  GadgetBase* findGadget() const;
  std::int32_t situation() const { return situation_; }

private:
  static void reportNoInterpolation();

  std::int32_t situation_ = -1;
};

}  // namespace vask
