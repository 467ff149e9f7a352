#pragma once
// The play speed, map, animation and vibration actions. None writes
// anything back when the document is saved.
//
// - "action.playSpeed": the cut plays at "speed" ("value"; 1.0 without
//   the child, 0 for a child without "value" or past the float range,
//   which the cut ignores) for the window; end puts back the rate start
//   found.
// - "action.showMap": the map "filename" ("value", its extension made
//   ".map") is loaded with the scene under the scene's key of it (the
//   scene's name, ":" and the file); start posts 20012 (category 2) with
//   the key's name id, end 20013, so the map's parts show for the window.
//   An empty name loads nothing, and the messages still go out for the key
//   of the empty name.
// - "action.playAnimation": the actor's animation plays for the window.
// - "action.vibration": each frame of the window the actor is asked for
//   vibration "id" ("value") at the power blended from "start" to "end"
//   ("power"; past the float range 0); end clears that id.
//
// Threads: as Event3dAct.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/event/event3d/event3d_act.h"

namespace vask {

// Readers, end and lateUpdate of the actions without a write-back.
class Event3dActPlain : public Event3dAct {
public:
  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  void start() override {}
  void end() override {}
  void update(float /*dt*/) override {}
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

protected:
  using Event3dAct::Event3dAct;
};

class Event3dActPlaySpeed final : public Event3dActPlain {
public:
  static constexpr const char* kTag = "Event3dActPlaySpeed";
  static constexpr std::int32_t kKind = 37;
  Event3dActPlaySpeed(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActPlain(section, name, startFrame, endFrame, kKind) {}

  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void end() override;

  float playRate = 1.0f;
  float savedPlayRate = -1.0f;
};

class Event3dActShowMap final : public Event3dActPlain {
public:
  static constexpr const char* kTag = "Event3dActShowMap";
  static constexpr std::int32_t kKind = 38;
  static constexpr std::int32_t kCategory = 0x2;
  static constexpr std::int32_t kCodeShow = 20012;
  static constexpr std::int32_t kCodeHide = 20013;
  Event3dActShowMap(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActPlain(section, name, startFrame, endFrame, kKind) {}

  void readXml(ovn::XmlReader& reader) override;
  const char* getExtraResource() const override { return fileName.empty() ? nullptr : fileName.c_str(); }
  // Without the message system or the event system sub-task nothing is
  // posted.
  void start() override;
  void end() override;
  // The name id the messages carry.
  std::uint32_t mapId() const;

  ovn::SimpleString fileName;
  bool shown = false;

private:
  void post(std::int32_t code) const;
};

class Event3dActAnimation final : public Event3dActPlain {
public:
  static constexpr const char* kTag = "Event3dActAnimation";
  static constexpr std::int32_t kKind = 39;
  Event3dActAnimation(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActPlain(section, name, startFrame, endFrame, kKind) {}

  void readXml(ovn::XmlReader& reader) override { skipToActionEnd(reader); }
  void start() override;
  void end() override;
};

class Event3dActVibration final : public Event3dActPlain {
public:
  static constexpr const char* kTag = "Event3dActVibration";
  static constexpr std::int32_t kKind = 40;
  Event3dActVibration(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActPlain(section, name, startFrame, endFrame, kKind) {}

  void readXml(ovn::XmlReader& reader) override;
  void update(float dt) override;
  void end() override;

  std::int32_t vibrationId = 0;
  float startPower = 0.0f;
  float endPower = 0.0f;
};

}  // namespace vask
