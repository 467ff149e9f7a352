#pragma once
// The sound actions: sound effects, BGM and voices played through the
// sequence's actor when the window is entered and, when "fade_out" is
// given, stopped over that fade when it is left (else left to end by
// themselves). "fade_in" and "fade_out" are frames (/ 30 for seconds); a
// negative "fade_in" never plays. A system sound effect ("play_system_type"
// 0) is also remembered in the event music memory (eventBgmCueName, elapsed
// 0) so that fast forward can start it where it would be; while fast
// forward runs it does not sound.
//
// Nothing is written back when the document is saved; nothing in update or
// lateUpdate; nothing without an actor.
//
// Threads: as Event3dNode.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_act_placement.h"

namespace vask {

class Event3dActSound : public Event3dAct {
public:
  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  // "file", "position" (a point), "play_system_type", "play_pos_type",
  // "fade_in" and "fade_out"; a number past the float range reads as the
  // field's default.
  void readXml(ovn::XmlReader& reader) override;
  // With a fade-in of 0 or more: resolves the point, then playSound.
  void start() override;
  // With a fade-out of 0 or more: stopSound.
  void end() override;
  void update(float /*dt*/) override {}
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  virtual bool playSound(const char* /*name*/, float /*fadeIn*/) { return false; }
  virtual void stopSound(float /*fadeOut*/) {}

  ovn::SimpleString file;
  Event3dActPoint point{this};
  ovn::math::Vector4 resolvedPosition{};
  std::int32_t playSystemType = -1;
  std::int32_t playPosType = 0;
  float fadeInSeconds = 0.0f;
  float fadeOutSeconds = -1.0f;

protected:
  using Event3dAct::Event3dAct;
};

// A cue of the action sheet (at the point with "play_pos_type" 1), or with
// system type 0 the looping sound-effect layer of the BGM stream.
class Event3dActSe final : public Event3dActSound {
public:
  static constexpr const char* kTag = "Event3dActSe";
  static constexpr std::int32_t kKind = 12;
  Event3dActSe(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActSound(section, name, startFrame, endFrame, kKind) {}

  bool playSound(const char* name, float fadeIn) override;
  void stopSound(float fadeOut) override;
};

class Event3dActBgm final : public Event3dActSound {
public:
  static constexpr const char* kTag = "Event3dActBgm";
  static constexpr std::int32_t kKind = 13;
  Event3dActBgm(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActSound(section, name, startFrame, endFrame, kKind) {}

  bool playSound(const char* name, float fadeIn) override;
  void stopSound(float fadeOut) override;
};

// Always hands the resolved point to the actor.
class Event3dActVoice final : public Event3dActSound {
public:
  static constexpr const char* kTag = "Event3dActVoice";
  static constexpr std::int32_t kKind = 14;
  Event3dActVoice(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActSound(section, name, startFrame, endFrame, kKind) {}

  bool playSound(const char* name, float fadeIn) override;
  void stopSound(float fadeOut) override;
};

}  // namespace vask
