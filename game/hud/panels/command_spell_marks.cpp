// The charm-skill panel's command-spell emblem: four pieces above the
// master's portrait, grey once spent, the others glowing.
#include <algorithm>
#include <cmath>

#include "engine/render/draw/draw_helper.h"
#include "game/hud/panels/charm_skill_hud.h"

namespace vask {

namespace {

// The piece offsets count from here: piece 0 is centred at (89, 543) and covers x 68 to 110, y 522
// to 564.
constexpr float kCentre[2] = {113.0f, 553.0f};
constexpr float kCommandSpellMarksHalfSide = 21.0f;
constexpr float kGlowPeak = 0.75f;
constexpr float kCommandSpellMarksEpsilon = 1.1920929e-7f;
constexpr std::uint32_t kCommandSpellMarksGrey = 0xFF888888u;
constexpr std::uint32_t kClearWhite = 0x00FFFFFFu;

// The offset is that of the piece's centre. Both uv sets are u0, v0, u1, v1 in the one shared
// texture.
struct Piece {
  float offset[2];
  float baseUv[4];
  float glowUv[4];
};
// Piece 1 mirrors piece 0's image (u0 above u1).
constexpr Piece kPieces[4] = {
    {{-24.0f, -10.0f}, {0.0f, 0.0f, 0.25f, 0.5f}, {0.75f, 0.0f, 1.0f, 0.5f}},
    {{24.0f, -10.0f}, {0.25f, 0.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.75f, 0.5f}},
    {{0.0f, 13.0f}, {0.25f, 0.0f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.25f, 1.0f}},
    {{0.0f, -12.0f}, {0.5f, 0.0f, 0.75f, 0.5f}, {0.25f, 0.5f, 0.5f, 1.0f}},
};

constexpr int kCommandSpellMarksCornerOrder[6] = {0, 1, 2, 1, 3, 2};
constexpr float kCommandSpellMarksUnitCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};

// Sets the six vertices of one piece; piece must be 0 to 3, as nothing checks it.
void setPieceColors(std::uint32_t* colors, std::int32_t piece, std::uint32_t color) {
  for (int i = 0; i < 6; ++i) colors[piece * 6 + i] = color;
}

}  // namespace

// Four pieces stand for three spells: the mirrored pair 0 and 1 goes out together with the first
// one spent, then piece 2, then piece 3.
bool CharmSkillHud::isPieceLit(std::int32_t count, std::int32_t piece) {
  if (count >= 3) return true;
  if (count == 2) return piece >= 2;
  if (count == 1) return piece == 3;
  return false;
}

// Paints every piece as unspent without looking at the count, so it belongs before any spending; a
// later call would turn grey pieces white again.
void CharmSkillHud::buildCommandSpellMarks() {
  CommandSpellMarks& m = marks_;
  for (std::int32_t p = 0; p < 4; ++p) {
    const Piece& piece = kPieces[p];
    for (int i = 0; i < 6; ++i) {
      const std::uint32_t v = static_cast<std::uint32_t>(p * 6 + i);
      const int corner = kCommandSpellMarksCornerOrder[i];
      const float x =
          kCentre[0] + piece.offset[0] + kCommandSpellMarksUnitCorners[corner][0] * kCommandSpellMarksHalfSide;
      const float y =
          kCentre[1] + piece.offset[1] + kCommandSpellMarksUnitCorners[corner][1] * kCommandSpellMarksHalfSide;
      // Corners 1 and 3 are the right ones, 2 and 3 the bottom ones, as y runs down.
      const bool right = corner == 1 || corner == 3;
      const bool bottom = corner >= 2;
      // Both sets get the same quads, so the glow covers its piece exactly.
      for (float(*positions)[4] : {m.basePositions, m.glowPositions}) {
        positions[v][0] = x;
        positions[v][1] = y;
        positions[v][2] = 0.0f;
        positions[v][3] = 1.0f;
      }
      m.baseUvs[v][0] = right ? piece.baseUv[2] : piece.baseUv[0];
      m.baseUvs[v][1] = bottom ? piece.baseUv[3] : piece.baseUv[1];
      m.baseUvs[v][3] = 1.0f;
      m.glowUvs[v][0] = right ? piece.glowUv[2] : piece.glowUv[0];
      m.glowUvs[v][1] = bottom ? piece.glowUv[3] : piece.glowUv[1];
      m.glowUvs[v][3] = 1.0f;
      m.baseColors[v] = 0xFFFFFFFFu;
      m.glowColors[v] = kClearWhite;
    }
  }
}

void CharmSkillHud::spendCommandSpells(std::uint32_t n) {
  CommandSpellMarks& m = marks_;
  // The unsigned comparison also turns away a negative number sent as n, which would otherwise
  // raise the count. It keeps the count from falling below 0: with 2 left, spending 3 changes
  // nothing.
  if (static_cast<std::uint32_t>(m.count) < n) return;
  m.count -= static_cast<std::int32_t>(n);
  for (std::int32_t p = 0; p < 4; ++p) {
    if (isPieceLit(m.count, p)) continue;
    setPieceColors(m.baseColors, p, kCommandSpellMarksGrey);
    // The glow must be cleared here, because updateCommandSpellGlow writes only lit pieces and a
    // spent one would keep its last alpha.
    setPieceColors(m.glowColors, p, kClearWhite);
  }
}

void CharmSkillHud::updateCommandSpellGlow(float dt) {
  CommandSpellMarks& m = marks_;
  if (m.glowRising != 0) {
    // Time beyond the peak is dropped, not carried into the fall: 0.74 plus 0.05 gives 0.75. The
    // clamp lands on the end value, so the comparison below turns the direction for the next call.
    m.glowLevel = std::min(m.glowLevel + dt, kGlowPeak);
    if (std::fabs(m.glowLevel - kGlowPeak) <= kCommandSpellMarksEpsilon) m.glowRising = 0;
  } else {
    m.glowLevel = std::max(m.glowLevel - dt, 0.0f);
    if (std::fabs(m.glowLevel) <= kCommandSpellMarksEpsilon) m.glowRising = 1;
  }
  // At most 180 at the peak.
  const long alpha = std::clamp(std::lround(m.glowLevel / kGlowPeak * 0.7058824f * 255.0f), 0L, 255L);
  // Halfway up, at 0.375 s, alpha is 90. Only alpha changes; the colour stays white.
  const std::uint32_t color = (static_cast<std::uint32_t>(alpha) << 24) | 0x00FFFFFFu;
  for (std::int32_t p = 0; p < 4; ++p) {
    if (isPieceLit(m.count, p)) setPieceColors(m.glowColors, p, color);
  }
}

void CharmSkillHud::drawCommandSpellMarks() {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  const ovn::Draw2DOptions options{};
  const CommandSpellMarks& m = marks_;
  helper->drawTriangles(m.basePositions, m.baseUvs, m.baseColors, CommandSpellMarks::kVertexCount, -5000.0f,
                        &m.texture, 0, options, nullptr);
  // With no spell left the whole glow set is clear, so its batch is skipped. Otherwise it must
  // follow the base, which it brightens at the same depth.
  if (m.count == 0) return;
  helper->drawTriangles(m.glowPositions, m.glowUvs, m.glowColors, CommandSpellMarks::kVertexCount, -5000.0f,
                        &m.texture, 1, options, nullptr);
}

}  // namespace vask
