#pragma once
// The interpolated value actions: a short list of numbers blended from the
// "start" values to the "end" values over the window and handed to the
// class's target. Event3dActInterpolated is their base; this header holds
// the radial blur of the final pass (five values), the rim light (four)
// and the material colour (three) of the sequence's actor.
//
// A value is optional: a list field that is empty or missing is absent,
// and so is one whose number lies past the float range. At start the
// target's values are captured and the start values applied; each update
// applies every value present at the start blended by the window fraction
// (an absent end value counts as 0); end applies the restore values.
// "platform" "PSP2" (or any selector above 0 but 2) makes the three steps
// do nothing. Nothing is written back when the document is saved.
//
// Threads: as Event3dNode.

#include <cstdint>
#include <string>

#include "engine/core/vector_math.h"
#include "game/event/event3d/event3d_act.h"

namespace vask {

struct Event3dOptionalValue {
  float value = 0.0f;
  bool present = false;
};

class Event3dActInterpolated : public Event3dAct {
public:
  // Room for the longest list of any class.
  static constexpr std::int32_t kMaxValues = 8;
  // Platform selectors of the post-effect and interpolated actions.
  static constexpr std::int32_t kPlatformAll = 0;
  static constexpr std::int32_t kPlatformPsp2 = 1;
  static constexpr std::int32_t kPlatformPs4 = 2;

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  // "platform", "start", "end" and "ex" (handed to readEx).
  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void end() override;
  void update(float dt) override;
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  // The values end applies; the base copies savedValues. out holds
  // valueCount entries, all absent on entry.
  virtual void getRestoreValues(Event3dOptionalValue* out) const;
  // Hands valueCount values to the target.
  virtual void applyValues(const Event3dOptionalValue* values) = 0;
  // The "ex" child's attributes (the reader stands on its start tag).
  virtual void readEx(ovn::XmlReader& /*reader*/) {}
  // The target's current values, taken at start; the base takes none.
  virtual void captureValues(Event3dOptionalValue* /*out*/) {}

  // The selector of a "platform" text: "ALL", "PSP2" or "PS4" (whole,
  // case-sensitive); any other text keeps current.
  static std::int32_t readPlatform(const std::string& text, std::int32_t current);
  // The action works on this platform: a selector of 0 or less, or 2.
  static bool platformApplies(std::int32_t platform) { return platform <= 0 || platform == kPlatformPs4; }
  bool platformApplies() const { return platformApplies(platform); }
  // count comma fields of text: a field that is not empty and reads as a
  // finite number is present.
  static void readValues(const std::string& text, Event3dOptionalValue* out, std::int32_t count);
  // The values present at the start blended toward the end values by the
  // window fraction at the scene's current frame; the others absent.
  void blendedValues(Event3dOptionalValue* out) const;

  std::int32_t platform = -1;
  std::int32_t valueCount = 0;
  Event3dOptionalValue startValues[kMaxValues];
  Event3dOptionalValue endValues[kMaxValues];
  Event3dOptionalValue savedValues[kMaxValues];

protected:
  // count is held to 0..kMaxValues.
  Event3dActInterpolated(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                         std::int32_t kind, std::int32_t count);
};

// The radial blur of the final pass, from five values: strength, centre x,
// centre y, fade-in (frames) and fade-out start (frames). Applying a list
// switches the blur off and clears it; only a list with all five values
// present switches it on again, for the window's length, and the final
// pass then ramps it by itself (update does not blend it). While the cut
// is paused the settings recorded at the pause are written back every
// frame, so the blur stands still; end switches it off.
class Event3dActRenderPostFxRadialBlur final : public Event3dActInterpolated {
public:
  static constexpr const char* kTag = "Event3dActRenderPostFxRadialBlur";
  static constexpr std::int32_t kKind = 21;
  static constexpr std::int32_t kValueCount = 5;
  Event3dActRenderPostFxRadialBlur(Event3dSection* section, const char* name, float startFrame, float endFrame,
                                   float inFrame, float outFrame)
      : Event3dActInterpolated(section, name, startFrame, endFrame, inFrame, kKind, kValueCount) {
    outFrame_ = outFrame;
  }

  void end() override;
  void update(float dt) override;
  void updateWhileWaiting(float dt) override { update(dt); }
  void pause(std::uint32_t reason) override;
  void resume(std::uint32_t reason) override;
  void applyValues(const Event3dOptionalValue* values) override;
  // The renderer's current strength and centre, and its fade-in and
  // fade-out start as frames.
  void captureValues(Event3dOptionalValue* out) override;

  // The blur's settings as the pause found them.
  struct Recorded {
    bool enable = false;
    float elapsed = 0.0f;
    float fadeIn = 0.0f;
    float duration = 0.0f;
    float fadeOutStart = 0.0f;
    float strength = 0.0f;
    float currentStrength = 0.0f;
    float center[2] = {0.5f, 0.5f};
  };
  Recorded recorded;
  bool hasRecorded = false;
};

// The rim light of the sequence's actor: intensity, then red, green and
// blue. A list without any colour value leaves the colour alone; the
// colour keeps the actor's fourth component.
class Event3dActModelRimLight final : public Event3dActInterpolated {
public:
  static constexpr const char* kTag = "Event3dActModelRimLight";
  static constexpr std::int32_t kKind = 22;
  static constexpr std::int32_t kValueCount = 4;
  Event3dActModelRimLight(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                          float outFrame)
      : Event3dActInterpolated(section, name, startFrame, endFrame, inFrame, kKind, kValueCount) {
    outFrame_ = outFrame;
  }

  void applyValues(const Event3dOptionalValue* values) override;
  void captureValues(Event3dOptionalValue* out) override;
};

// The material colour of the sequence's actor: red, green and blue over
// white (an absent value keeps 1.0), alpha 1.0.
class Event3dActModelMaterialColor final : public Event3dActInterpolated {
public:
  static constexpr const char* kTag = "Event3dActModelMaterialColor";
  static constexpr std::int32_t kKind = 23;
  static constexpr std::int32_t kValueCount = 3;
  Event3dActModelMaterialColor(Event3dSection* section, const char* name, float startFrame, float endFrame,
                               float inFrame, float outFrame)
      : Event3dActInterpolated(section, name, startFrame, endFrame, inFrame, kKind, kValueCount) {
    outFrame_ = outFrame;
  }

  void applyValues(const Event3dOptionalValue* values) override;
  void captureValues(Event3dOptionalValue* out) override;
};

}  // namespace vask
