#pragma once
// The screen and model colour actions, all interpolated actions:
// - "action.flash": a two-step flash on fade channel 0 from the six start
//   values: the cover level at the start, the middle and the end, then the
//   red, green and blue of its colour (absent values count as 0). The
//   first half fades from the first level to the second, the second half
//   (once half the window's seconds have passed) to the third; each half
//   lasts half the window at the cut's play rate. End clears the channel
//   at once. "platform" is not consulted.
// - "action.haze": the render settings' haze weight, the haze switched on
//   for the window and back to what start found.
// - "action.negaposi": the amount handed to the actor's negative-positive
//   effect every frame of the window; end asks the actor to restore it.
// - "action.colorShift": the render settings' colour-shift offset, the
//   colour shift switched on for the window and off at its end.
// - "action.modelMaterialGlowColor": the actor's glow colour, value 0 its
//   fourth component and values 1 to 3 red, green and blue over white.
// Without the fade task, the render settings or the actor the step that
// needs them is skipped.
//
// Threads: as Event3dAct.

#include <cstdint>

#include "game/event/event3d/event3d_act_interpolated.h"

namespace vask {

class Event3dActFlash final : public Event3dActInterpolated {
public:
  static constexpr const char* kTag = "Event3dActFlash";
  static constexpr std::int32_t kKind = 29;
  static constexpr std::int32_t kValueCount = 6;
  static constexpr std::int32_t kChannel = 0;
  Event3dActFlash(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                  float outFrame)
      : Event3dActInterpolated(section, name, startFrame, endFrame, inFrame, kKind, kValueCount) {
    outFrame_ = outFrame;
    derive();
  }

  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void update(float dt) override;
  void end() override;
  void applyValues(const Event3dOptionalValue* /*values*/) override {}
  void getRestoreValues(Event3dOptionalValue* /*out*/) const override {}

  std::int32_t phase = 0;  // 0 idle, 1 first half, 2 second half
  float duration = 0.0f;   // the window in seconds
  float scaledDuration = 0.0f;
  float level0 = 0.0f;
  float level1 = 0.0f;
  float level2 = 0.0f;
  float flashColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float elapsed = 0.0f;

private:
  // The duration, levels and colour from the window and the start values.
  void derive();
  void fade(float from, float to, float seconds) const;
};

class Event3dActHaze final : public Event3dActInterpolated {
public:
  static constexpr const char* kTag = "Event3dActHaze";
  static constexpr std::int32_t kKind = 30;
  static constexpr std::int32_t kValueCount = 1;
  Event3dActHaze(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                 float outFrame)
      : Event3dActInterpolated(section, name, startFrame, endFrame, inFrame, kKind, kValueCount) {
    outFrame_ = outFrame;
  }

  void start() override;
  void end() override;
  void captureValues(Event3dOptionalValue* out) override;
  // A present value becomes the weight and switches the haze on.
  void applyValues(const Event3dOptionalValue* values) override;

  bool savedHazeEnabled = false;
};

class Event3dNegaPosi final : public Event3dActInterpolated {
public:
  static constexpr const char* kTag = "Event3dNegaPosi";
  static constexpr std::int32_t kKind = 31;
  static constexpr std::int32_t kValueCount = 1;
  Event3dNegaPosi(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                  float outFrame)
      : Event3dActInterpolated(section, name, startFrame, endFrame, inFrame, kKind, kValueCount) {
    outFrame_ = outFrame;
  }

  // The actor's restore, whatever "platform" says.
  void end() override;
  void getRestoreValues(Event3dOptionalValue* /*out*/) const override {}
  // Value 0 (0 when absent) to the actor.
  void applyValues(const Event3dOptionalValue* values) override;
};

class Event3dActColorShift final : public Event3dActInterpolated {
public:
  static constexpr const char* kTag = "Event3dActColorShift";
  static constexpr std::int32_t kKind = 32;
  static constexpr std::int32_t kValueCount = 1;
  Event3dActColorShift(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                       float outFrame)
      : Event3dActInterpolated(section, name, startFrame, endFrame, inFrame, kKind, kValueCount) {
    outFrame_ = outFrame;
  }

  void start() override;
  void end() override;
  void captureValues(Event3dOptionalValue* out) override;
  // Value 0 (0 when absent) becomes the offset.
  void applyValues(const Event3dOptionalValue* values) override;
};

class Event3dActModelMaterialGlowColor final : public Event3dActInterpolated {
public:
  static constexpr const char* kTag = "Event3dActModelMaterialGlowColor";
  static constexpr std::int32_t kKind = 24;
  static constexpr std::int32_t kValueCount = 4;
  Event3dActModelMaterialGlowColor(Event3dSection* section, const char* name, float startFrame, float endFrame,
                                   float inFrame, float outFrame)
      : Event3dActInterpolated(section, name, startFrame, endFrame, inFrame, kKind, kValueCount) {
    outFrame_ = outFrame;
  }

  void captureValues(Event3dOptionalValue* out) override;
  void applyValues(const Event3dOptionalValue* values) override;
};

}  // namespace vask
