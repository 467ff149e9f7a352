#pragma once
// The light actions: the stage's directional light and its sync mode, kept
// by the scene-effect area among its look's parameters. Without the area
// they do nothing.
//
// "action.light" blends four values like every interpolated action: the
// light power, then the light colour's red, green and blue (the area keeps
// the colour as HSV; the actions hand it RGB). A list is applied in order
// up to its first absent value: the power at once, the colour only when
// all three components are present. Beside the values, the light turns
// from a start to an end direction over the window, whatever "platform"
// says. Each direction is the "ex" child's vector ("dirStart", "dirEnd")
// read by its rule ("dirTypeStart", "dirTypeEnd"):
//   1 the light direction of the look the play found at its start;
//   2 the light direction of the scene's base look;
//   3 the view direction of the current screen's camera;
//   4 the vector turned by the scene's rotation;
//   any other: the vector as written.
// Both are resolved once, at start, and normalised (a zero vector stays
// zero; a vector past the float range reads as zero); where a rule's
// source is missing the vector stays as written. End gives back the power
// and colour of the area's current look and the direction of the base look
// taken at start.
//
// "action.lightSyncMode" switches the light's sync mode to "param"
// ("value") plus one for its window and back to 0 at its end (overlapping
// ones do not stack: the first end sets 0).
//
// Threads: as Event3dAct.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_act_interpolated.h"

namespace vask {

class Event3dActLight final : public Event3dActInterpolated {
public:
  static constexpr const char* kTag = "Event3dActLight";
  static constexpr std::int32_t kKind = 29;
  static constexpr std::int32_t kValueCount = 4;
  // Direction rules.
  static constexpr std::int32_t kRuleSavedLook = 1;
  static constexpr std::int32_t kRuleBaseLook = 2;
  static constexpr std::int32_t kRuleCamera = 3;
  static constexpr std::int32_t kRuleScene = 4;

  Event3dActLight(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame,
                  float outFrame)
      : Event3dActInterpolated(section, name, startFrame, endFrame, inFrame, kKind, kValueCount) {
    outFrame_ = outFrame;
  }

  void readEx(ovn::XmlReader& reader) override;
  void getRestoreValues(Event3dOptionalValue* out) const override;
  void applyValues(const Event3dOptionalValue* values) override;
  void start() override;
  void update(float dt) override;
  void end() override;

  // written by rule, normalised in x, y and z (w kept).
  ovn::math::Vector4 resolveDirection(std::int32_t rule, const ovn::math::Vector4& written) const;

  std::int32_t dirTypeStart = 0;
  std::int32_t dirTypeEnd = 0;
  ovn::math::Vector4 dirFrom{};
  ovn::math::Vector4 dirTo{};
  ovn::math::Vector4 dirStart{};
  ovn::math::Vector4 dirEnd{};
  ovn::math::Vector4 savedDirection{};
};

class Event3dActSetSyncLightMode final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActSetSyncLightMode";
  static constexpr std::int32_t kKind = 28;
  Event3dActSetSyncLightMode(Event3dSection* section, const char* name, float startFrame, float endFrame, float inFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind, inFrame) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void end() override;
  void update(float /*dt*/) override {}
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  std::int32_t syncMode = 0;
};

}  // namespace vask
