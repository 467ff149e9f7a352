/*
 * Animates the capture point's icon by rebuilding its vertex arrays on the CPU. update advances
 * the pulse and spin, refreshes the team state and then writes positions, UVs and colours; draw
 * only submits what the last rebuild left. A change of team or place is therefore visible only
 * after the next update.
 */
#include "game/hud/minimap/icon_gadget_capture_point.h"

#include <cmath>

#include "engine/render/draw/draw_helper.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/game_task.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

constexpr float kIconGadgetCapturePointPi = 3.14159265f;
// Unit corners of a quad's two triangles and the matching corners of its
// UV rectangle (0 left-top, 1 right-top, 2 left-bottom, 3 right-bottom).
constexpr float kIconGadgetCapturePointCorners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f},
                                                        {0.5f, -0.5f},  {0.5f, 0.5f},  {-0.5f, 0.5f}};
// In a corner number bit 0 means right and bit 1 means bottom; writeQuad relies on this to pick
// the UV edges.
constexpr std::int32_t kUvCorners[6] = {0, 1, 2, 1, 3, 2};
constexpr float kFillUv[4] = {0.0f, 0.0f, 0.25f, 1.0f};
constexpr float kIconGadgetCapturePointFrameUv[4] = {0.25f, 0.0f, 0.5f, 1.0f};
// The corner pieces of the bracket layout, in quad order.
constexpr int kBracketPieces[4] = {0, 2, 6, 8};
// RGBA 0..255 by team state.
constexpr float kTeamColours[3][4] = {{255, 255, 255, 100}, {0, 150, 255, 128}, {250, 35, 10, 128}};

NineSliceQuads bracketLayout() {
  NineSliceSource source;
  // The third cell is 0.25 x 512 = 128 texels wide, exactly two 64-unit borders, while the
  // 192-unit target leaves a 64-unit gap between the corner pieces.
  source.uv[0] = 0.5f, source.uv[1] = 0.0f, source.uv[2] = 0.75f, source.uv[3] = 1.0f;
  source.size[0] = source.size[1] = 192.0f;
  source.borders[0] = source.borders[1] = source.borders[2] = source.borders[3] = 64.0f;
  source.textureSize[0] = 512.0f;
  source.textureSize[1] = 128.0f;
  NineSliceQuads out;
  hudUtility::buildNineSliceQuads(out, source);
  return out;
}

}  // namespace

IconGadgetCapturePoint::IconGadgetCapturePoint(const GadgetStateRecord* entry, const ovn::Texture* texture)
    : IconGadgetBase(entry, texture, 12, kCapturePoint), frameLayout_(bracketLayout()) {
  if (entry) {
    entrySize_[0] = entry->scale.x;
    entrySize_[1] = entry->scale.z;
  }
  // Fills the arrays so that a draw before the first update has valid quads. It reads entrySize_
  // and frameLayout_, so both must be set by now.
  buildVertices();
  pulseTimer_.duration = kPulseSeconds;
  pulseTimer_.reset();
  spinTimer_.duration = kSpinSeconds;
  spinTimer_.reset();
}

void IconGadgetCapturePoint::refreshTeamColor() {
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  // Unlike the magic base, this does not ask whether the game is online.
  if (!player || !entry_) return;
  const std::int32_t team = entry_->team;
  teamState_ = team == -1 ? kNeutral : team == player->getPlayerTeam() ? kPlayerTeam : kOtherTeam;
}

void IconGadgetCapturePoint::update(float dt) {
  IconGadgetBase::update(dt);
  pulseTimer_.update(dt);
  spinTimer_.update(dt);
  // The sine runs 0, 1, 0 over the timer, so the pulse goes 0.5, 1, 0.5. It ends where it began,
  // as does the full turn below, so the resets cause no jump.
  pulse_ = 0.5f + 0.5f * std::sin(kIconGadgetCapturePointPi * pulseTimer_.getRate());
  spinAngle_ = spinTimer_.getRate() * 2.0f * kIconGadgetCapturePointPi;
  if (pulseTimer_.isEnd()) pulseTimer_.reset();
  if (spinTimer_.isEnd()) spinTimer_.reset();
  // The team state must be refreshed before the rebuild, which bakes the colour into the vertices.
  refreshTeamColor();
  buildVertices();
}

void IconGadgetCapturePoint::writeQuad(std::uint32_t q, const float centre[2], float w, float h, const float uv[4],
                                       std::uint32_t colour) {
  for (std::uint32_t j = 0; j < 6; ++j) {
    // q is not checked and must stay below 6: quad 5 fills vertices 30 to 35, the end of the
    // arrays.
    const std::uint32_t v = 6 * q + j;
    // The unit corners lie at 0.5, so w and h act as full sizes: a w of 64 reaches 32 to either
    // side.
    const float offset[2] = {w * kIconGadgetCapturePointCorners[j][0], h * kIconGadgetCapturePointCorners[j][1]};
    float turned[2];
    hudUtility::rotateVec2(offset, spinAngle_, turned);
    vertexPositions_[v][0] = centre[0] + turned[0];
    vertexPositions_[v][1] = centre[1] + turned[1];
    vertexPositions_[v][2] = vertexPositions_[v][3] = 0.0f;
    const std::int32_t c = kUvCorners[j];
    vertexUvs_[v][0] = (c & 1) ? uv[2] : uv[0];
    vertexUvs_[v][1] = c < 2 ? uv[1] : uv[3];
    vertexUvs_[v][2] = vertexUvs_[v][3] = 0.0f;
    vertexColours_[v] = colour;
  }
}

void IconGadgetCapturePoint::buildVertices() {
  float p[2];
  getScreenPosition(p);
  // A state outside 0..2 falls back to the neutral row instead of reading past the table.
  const float* team = kTeamColours[teamState_ >= 0 && teamState_ <= 2 ? teamState_ : 0];
  // The pulse scales the team's own alpha: neutral at pulse 0.5 gives 100 / 255 x 0.5, about 0.2.
  const std::uint32_t fill =
      packColorRgba8(team[0] / 255.0f, team[1] / 255.0f, team[2] / 255.0f, team[3] / 255.0f * pulse_);
  const std::uint32_t white = packColorRgba8(1.0f, 1.0f, 1.0f, pulse_);
  writeQuad(0, p, kFillSize * entrySize_[0], kFillSize * entrySize_[1], kFillUv, fill);
  writeQuad(1, p, kFillSize * entrySize_[0], kFillSize * entrySize_[1], kIconGadgetCapturePointFrameUv, white);
  for (std::uint32_t b = 0; b < 4; ++b) {
    const NineSliceQuads::Cell& piece = frameLayout_.cells[kBracketPieces[b]];
    const float half[2] = {piece.centre[0] * 0.5f, piece.centre[1] * 0.5f};
    float turned[2];
    // The piece's centre is turned about the icon here and its corners about that centre in
    // writeQuad. Both use the same angle, so the brackets turn as one rigid frame.
    hudUtility::rotateVec2(half, spinAngle_, turned);
    const float centre[2] = {p[0] + turned[0], p[1] + turned[1]};
    writeQuad(2 + b, centre, piece.size[0] * entrySize_[0] * 0.5f, piece.size[1] * entrySize_[1] * 0.5f, piece.uv,
              white);
  }
}

void IconGadgetCapturePoint::draw(float dt) {
  // isShown is always true for this icon, so the active flag has to be tested here, along with the
  // checks drawSprite would have made.
  if (!entry_ || !entry_->flag || isFiltered()) return;
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    const ovn::ClipRect clip = MinimapHud::windowClip();
    helper->drawTriangles(vertexPositions_, vertexUvs_, vertexColours_, kVertexCount, kDepth, texture_, 1,
                          ovn::Draw2DOptions{}, &clip);
  }
  for (std::uint64_t i = 0; i < markerCount_; ++i) {
    if (markers_[i] && markers_[i]->isActive()) markers_[i]->draw(dt);
  }
}

}  // namespace vask
