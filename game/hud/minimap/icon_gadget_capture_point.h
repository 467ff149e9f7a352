#pragma once
// IconGadgetCapturePoint: the minimap icon of a capture point (gadget type
// 16, category 3, sub-kind 12): six quads in one triangle list (pool icon
// 15, a 512 x 128 strip of four cells): a team-coloured square (cell 0), a
// white frame over it (cell 1) and four white corner brackets (cell 2, cut
// by a 192-unit nine-slice with 64-unit borders), all spinning about the
// icon's centre once every 8/3 s and pulsing in alpha from 0.5 to 1 and
// back every 4/3 s. The square is 64 units times the gadget's size (x and
// z); each bracket 32 units times it, centred at (+-32, +-32) turned.
//
// Colours: neutral (255, 255, 255, 100), the player's team (0, 150, 255,
// 128), another team (250, 35, 10, 128), while a player lives; without one
// the colour stays. The quads draw at depth -5005 (blend 1), then the
// markers, only while the gadget is active and its sector not jammed; the
// spin and pulse run on regardless.
//
// Threads: the minimap's passes.

#include <cstdint>

#include "game/hud/minimap/icon_gadget.h"
#include "game/ui/hud_utility.h"
#include "game/ui/progress_timer.h"

namespace vask {

class IconGadgetCapturePoint final : public IconGadgetBase {
public:
  static constexpr std::uint32_t kQuadCount = 6;
  static constexpr std::uint32_t kVertexCount = 6 * kQuadCount;
  static constexpr float kDepth = -5005.0f;
  static constexpr float kFillSize = 64.0f;
  static constexpr float kPulseSeconds = 4.0f / 3.0f;
  static constexpr float kSpinSeconds = 8.0f / 3.0f;
  enum TeamState : std::int32_t { kNeutral = 0, kPlayerTeam = 1, kOtherTeam = 2 };

  IconGadgetCapturePoint(const GadgetStateRecord* entry, const ovn::Texture* texture);

  void update(float dt) override;
  void draw(float dt) override;
  bool isShown() const override { return true; }
  void refreshTeamColor() override;

  std::int32_t getTeamState() const { return teamState_; }
  float getPulse() const { return pulse_; }
  float getSpinAngle() const { return spinAngle_; }
  const float* getEntrySize() const { return entrySize_; }
  const float (*getVertexPositions() const)[4] { return vertexPositions_; }
  const float (*getVertexUvs() const)[4] { return vertexUvs_; }
  const std::uint32_t* getVertexColours() const { return vertexColours_; }
  const NineSliceQuads& getFrameLayout() const { return frameLayout_; }

private:
  void buildVertices();
  // Quad q: corners at centre + rot(half-extent (w, h) x unit corner),
  // the UV rectangle's matching corners, one colour.
  void writeQuad(std::uint32_t q, const float centre[2], float w, float h, const float uv[4], std::uint32_t colour);

  float vertexPositions_[kVertexCount][4] = {};
  float vertexUvs_[kVertexCount][4] = {};
  std::uint32_t vertexColours_[kVertexCount] = {};
  NineSliceQuads frameLayout_;
  std::int32_t teamState_ = kNeutral;
  float pulse_ = 1.0f;
  float spinAngle_ = 0.0f;  // radians
  ProgressTimer pulseTimer_{kPulseSeconds};
  ProgressTimer spinTimer_{kSpinSeconds};
  float entrySize_[2] = {1.0f, 1.0f};
};

}  // namespace vask
