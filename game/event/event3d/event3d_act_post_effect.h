#pragma once
// The screen actions: a colour fade of the screen fade task, and depth of
// field, colour filter and bloom of the scene effect area blended over the
// window. None writes anything back when the document is saved, and none
// does anything in lateUpdate.
//
// The post-effect actions carry a platform selector ("ALL", "PSP2", "PS4");
// with "PSP2" they change nothing. Depth of field gives back the area's
// earlier state at its end; the colour filter and bloom leave their end
// values.
//
// Threads: as Event3dNode.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_act_interpolated.h"

namespace vask {

// A fade of channel 1 ("fadeLayer" 0 or none) or 0 (any other layer) over
// the window's frames at the cut's "deltaRate": 0 uncovers, 1 covers, 2
// fades from a captured picture. The colour is "color" (0xAARRGGBB) or,
// without it, the channel's current colour.
class Event3dActFade final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActFade";
  static constexpr std::int32_t kKind = 16;
  Event3dActFade(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  void readXml(ovn::XmlReader& reader) override;
  // Nothing without the fade task.
  void start() override;
  void end() override {}
  void update(float /*dt*/) override {}
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  // The fade's length in seconds: the window's frames / 30 / deltaRate.
  float durationSeconds() const;

  bool hasColor = false;
  std::uint32_t color = 0;
  std::int32_t fadeType = -1;
  std::int32_t channel = 1;
};

// What the post-effect actions share: the platform selector and the window
// they play in.
class Event3dActPostEffect : public Event3dAct {
public:
  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  void lateUpdate(float /*dt*/, float /*rate*/) override {}
  // A selector of 1 ("PSP2") changes nothing; a negative one counts as 0.
  bool platformApplies() const { return platform != 1; }

  std::int32_t platform = 0;

protected:
  using Event3dAct::Event3dAct;
};

// Depth of field: five values (power, near, far, focal, focal range) from
// "start" to "end"; on for the window unless both first values are 0.
class Event3dActPostFxDof final : public Event3dActPostEffect {
public:
  static constexpr const char* kTag = "Event3dActPostFxDof";
  static constexpr std::int32_t kKind = 19;
  static constexpr std::int32_t kValues = 5;
  Event3dActPostFxDof(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActPostEffect(section, name, startFrame, endFrame, kKind) {}

  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void end() override;
  void update(float dt) override;

  float startValues[kValues] = {};
  float endValues[kValues] = {};
  float savedValues[kValues] = {};
  bool savedEnable = false;

private:
  void apply(const float values[kValues]) const;
};

// The colour filter's multiply colour, red, green and blue (alpha 1.0).
class Event3dActPostFxColorFilter final : public Event3dActPostEffect {
public:
  static constexpr const char* kTag = "Event3dActPostFxColorFilter";
  static constexpr std::int32_t kKind = 20;
  Event3dActPostFxColorFilter(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActPostEffect(section, name, startFrame, endFrame, kKind) {}

  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void end() override;
  void update(float dt) override;

  ovn::math::Vector4 startColor{};
  ovn::math::Vector4 endColor{};
};

// Bloom scale, weight and threshold, each optional: a component missing
// from "start" is never touched; one missing from "end" ends where it
// started.
class Event3dActPostFxBloom final : public Event3dActPostEffect {
public:
  static constexpr const char* kTag = "Event3dActPostFxBloom";
  static constexpr std::int32_t kKind = 6;
  static constexpr std::int32_t kValues = 3;
  Event3dActPostFxBloom(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dActPostEffect(section, name, startFrame, endFrame, kKind) {}

  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void end() override;
  void update(float dt) override;

  Event3dOptionalValue startSet[kValues];
  Event3dOptionalValue endSet[kValues];

private:
  // The present components of set (scale, weight, threshold).
  static void apply(const Event3dOptionalValue set[kValues]);
};

}  // namespace vask
