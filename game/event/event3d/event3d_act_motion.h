#pragma once
// The motion actions: body and facial motions of the sequence's actor.
// The plain variants play on layer 0 (body) or 8 (face); the additive ones
// (kind 7 body on layer 5, kind 35 face on layer 6) play on a layer of
// their own whose weight fades in, fades out or swings over the window.
//
// The motion's file keeps its kind's suffix (".mtb", ".amtb" for the
// additive ones); the document reader hands it to the actor to load. A
// paused motion keeps running; a resume plays it again at the frame that
// matches the window's elapsed time. A document number past the float
// range reads as its field's default. Neither class writes
// itself back or acts in lateUpdate; without an actor nothing plays.
//
// Threads: as Event3dNode.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_act_placement.h"

namespace vask {

class Event3dActMotion : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActMotion";
  static constexpr std::int32_t kKind = 6;
  static constexpr std::int32_t kKindAdditive = 7;
  static constexpr std::int32_t kBodyLayer = 0;
  static constexpr std::int32_t kBodyAdditiveLayer = 5;
  Event3dActMotion(Event3dSection* section, const char* name, float startFrame, float endFrame, bool additive)
      : Event3dActMotion(section, name, startFrame, endFrame, additive ? kKindAdditive : kKind) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  // Without a "file" the blend, loop, frames, speed and reference control
  // keep their defaults.
  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  // An additive layer stops; a plain motion keeps running.
  void end() override;
  void resume(std::uint32_t reason) override;
  // The additive layer's weight.
  void update(float dt) override;
  void lateUpdate(float /*dt*/, float /*rate*/) override {}
  // The file (empty when none); the flag is ignoreLerp.
  const char* getMotionFile(bool& flag) const override;
  // Every start tag the motion reader does not know.
  virtual void readExtraChild(ovn::XmlReader& /*reader*/, const std::string& /*tag*/) {}
  virtual void finishRead() {}

  bool isAdditive() const { return kind_ == kKindAdditive || kind_ == 35; }

  ovn::SimpleString file;
  float blend = 0.0f;
  bool loop = true;
  bool refControl = false;
  float motionStartFrame = 0.0f;
  float motionEndFrame = -1.0f;
  float speed = 1.0f;
  Event3dActPoint posOffset{this};
  bool hasReference = false;
  bool reference = false;
  bool ignoreLerp = false;
  std::int32_t layerIndex = -1;
  float interpTime = 0.0f;  // seconds
  float blendFadeIn = 0.0f;  // frames
  float blendFadeOut = -1.0f;
  bool blendWave = false;

protected:
  Event3dActMotion(Event3dSection* section, const char* name, float startFrame, float endFrame, std::int32_t kind)
      : Event3dAct(section, name, startFrame, endFrame, kind) {}
  // The first motion frame with the window's elapsed frames added, and the
  // last one; frames that are no number start at 0 and run to the end.
  float firstFrame(bool withElapsed) const;
  float lastFrame() const;
};

// A facial motion: the file without its suffix plays on the facial layer,
// or with a "faceType" child only the face type is set.
class Event3dActFacialMotion final : public Event3dActMotion {
public:
  static constexpr const char* kTag = "Event3dActFacialMotion";
  static constexpr std::int32_t kKind = 34;
  static constexpr std::int32_t kKindAdditive = 35;
  static constexpr std::int32_t kFacialLayer = 8;
  static constexpr std::int32_t kFacialAdditiveLayer = 6;
  Event3dActFacialMotion(Event3dSection* section, const char* name, float startFrame, float endFrame, bool additive)
      : Event3dActMotion(section, name, startFrame, endFrame, additive ? kKindAdditive : kKind) {}

  // The motion starts at its first frame whatever the elapsed window.
  void start() override;
  void end() override;
  void resume(std::uint32_t reason) override;
  void readExtraChild(ovn::XmlReader& reader, const std::string& tag) override;

  bool hasFaceType = false;
  std::int32_t faceType = 0;

private:
  // The file without its last suffix; false when it has no '.'.
  bool motionName(ovn::SimpleString& out) const;
  void play(float blend, float poseBlendTime, float first, bool force);
};

}  // namespace vask
