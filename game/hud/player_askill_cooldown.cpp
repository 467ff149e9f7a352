/*
 * Shows four skill cooldown gauges in a cross beside the player info panel, over a background of
 * two mirrored halves and one frame per gauge. update rebuilds all quads around the panel's
 * origin, then moves the fade on and updates the gauges; draw submits the quads and then the
 * gauges. Vertices 0 to 11 are the background and 12 to 35 the frames. The gauges are stored by
 * cross position and not by slot, so kSlotAt and crossPosition must stay inverse to each other.
 */
#include "game/hud/battle_huds.h"

#include "engine/core/tagged_object.h"
#include "engine/render/draw/draw_helper.h"
#include "game/hud/player_info_hud.h"
#include "game/ui/pack_color.h"

namespace vask {
namespace {

// A quad's corners: top left, top right, bottom left, top right, bottom
// right, bottom left (layout coordinates grow downwards).
constexpr float kPlayerAskillCooldownCorners[6][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 1}};
// Added to the player info panel's origin to give the centre of the cross.
constexpr float kPanelOffset[2] = {140.0f, 14.0f};
// Background halves: centre offset and size; the lower half's negative
// height mirrors the image.
constexpr float kHalfOffsets[2][2] = {{0.0f, -32.0f}, {0.0f, 32.0f}};
// With height -64 around y = 32, the corners at -1 land at 32 + 32 = 64 and those at 1 land at 0.
// Both halves therefore meet at the centre with the image's bottom edge.
constexpr float kHalfSizes[2][2] = {{128.0f, 64.0f}, {128.0f, -64.0f}};
constexpr float kBackgroundUv[4] = {0.0f, 0.0f, 0.5f, 1.0f};
// Cross positions run clockwise from the top: top, right, bottom, left.
constexpr float kFrameOffsets[4][2] = {{0.0f, -30.0f}, {30.0f, 0.0f}, {0.0f, 30.0f}, {-30.0f, 0.0f}};
constexpr float kPlayerAskillCooldownFrameSize = 64.0f;
constexpr float kPlayerAskillCooldownFrameUv[4] = {0.5f, 0.0f, 0.75f, 1.0f};
// The slot each cross position shows.
constexpr std::int32_t kSlotAt[4] = {0, 2, 3, 1};

// The UVs follow the corner's sign and not the size's, which is why a negative size flips the
// image instead of only moving the corners.
void playerAskillCooldownSetQuad(float (*positions)[4], float (*uvs)[4], std::uint32_t* colours, const float centre[2],
                                 const float size[2], const float uv[4], std::uint32_t colour) {
  for (int i = 0; i < 6; ++i) {
    positions[i][0] = centre[0] + kPlayerAskillCooldownCorners[i][0] * size[0] * 0.5f;
    positions[i][1] = centre[1] + kPlayerAskillCooldownCorners[i][1] * size[1] * 0.5f;
    positions[i][2] = 0.0f;
    positions[i][3] = 0.0f;
    uvs[i][0] = kPlayerAskillCooldownCorners[i][0] < 0 ? uv[0] : uv[2];
    uvs[i][1] = kPlayerAskillCooldownCorners[i][1] < 0 ? uv[1] : uv[3];
    uvs[i][2] = 0.0f;
    uvs[i][3] = 0.0f;
    colours[i] = colour;
  }
}

}  // namespace

// crossPosition maps slots 0 to 3 to four different places, so each entry of gauges_ is filled
// once.
PlayerASkillCooldown::PlayerASkillCooldown() {
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    gauges_[crossPosition(slot)] =
        ovn::memory::createTagged<ASkillCooldown>(ASkillCooldown::kPanelTag, ovn::memory::getHeap(0), slot);
  }
}

PlayerASkillCooldown::~PlayerASkillCooldown() {
  for (ASkillCooldown*& gauge : gauges_) ovn::memory::destroyTagged(gauge);
}

// The gauge's call stands left of the ||, and the texture's call left of loading, so
// short-circuiting skips neither: each call polls all of them even when one is known to be
// loading.
bool PlayerASkillCooldown::isLoading() {
  bool loading = false;
  for (ASkillCooldown* gauge : gauges_) loading = (gauge && gauge->isLayoutLoading()) || loading;
  return texture_.updateWhenLoaded() || loading;
}

// Slot 0 and any number outside 1 to 3 go to the top.
std::int32_t PlayerASkillCooldown::crossPosition(std::int32_t slot) {
  switch (slot) {
    case 1: return 3;
    case 2: return 1;
    case 3: return 2;
    default: return 0;
  }
}

// With all positions at zero the triangles have no area, so a draw before the first update shows
// no quads.
void PlayerASkillCooldown::setup() {
  timer_ = 0.0f;
  for (int i = 0; i < kVertexCount; ++i) {
    for (int c = 0; c < 4; ++c) {
      positions_[i][c] = 0.0f;
      uvs_[i][c] = 0.0f;
    }
    colours_[i] = 0;
  }
  for (ASkillCooldown* gauge : gauges_) {
    if (gauge) gauge->setScale(kGaugeScale, kGaugeScale);
  }
}

void PlayerASkillCooldown::update(float dt) {
  // A hidden panel skips only its quads and the gauges' placing; the gauges themselves are still
  // updated below.
  if (state_ != kHidden) {
    float alpha = 1.0f;
    // The fade uses the timer before this frame's step. A timer at half of kFadeTime gives 0.5 in
    // either direction.
    if (state_ == kShowing) alpha = timer_ / kFadeTime;
    if (state_ == kHiding) alpha = 1.0f - timer_ / kFadeTime;
    float centre[2] = {kPanelOffset[0], kPanelOffset[1]};
    if (const PlayerInfoHud* info = PlayerInfoHud::getInstance()) {
      centre[0] += info->origin()[0];
      centre[1] += info->origin()[1];
    }
    const std::uint32_t white = packColorRgba8(1.0f, 1.0f, 1.0f, alpha);
    for (int k = 0; k < 2; ++k) {
      const float at[2] = {centre[0] + kHalfOffsets[k][0], centre[1] + kHalfOffsets[k][1]};
      playerAskillCooldownSetQuad(positions_ + 6 * k, uvs_ + 6 * k, colours_ + 6 * k, at, kHalfSizes[k], kBackgroundUv,
                                  white);
    }
    const ActiveSkillHud* skills = ActiveSkillHud::getInstance();
    const float frameSize[2] = {kPlayerAskillCooldownFrameSize, kPlayerAskillCooldownFrameSize};
    for (int p = 0; p < 4; ++p) {
      const float at[2] = {centre[0] + kFrameOffsets[p][0], centre[1] + kFrameOffsets[p][1]};
      // The icon colour has alpha in its top byte and is white without a skill HUD. Its alpha is
      // multiplied by the fade: 0x80FFFFFF at a fade of 0.5 gives 128 / 255 * 0.5, about 0.25.
      const std::uint32_t argb = skills ? skills->activeSkillIconColor(kSlotAt[p], 0xFFFFFFFFu) : 0xFFFFFFFFu;
      const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
      playerAskillCooldownSetQuad(positions_ + 12 + 6 * p, uvs_ + 12 + 6 * p, colours_ + 12 + 6 * p, at, frameSize,
                                  kPlayerAskillCooldownFrameUv,
                                  packColorRgba8(channel(16), channel(8), channel(0), channel(24) * alpha));
      if (ASkillCooldown* gauge = gauges_[p]) {
        gauge->setPosition(at[0], at[1]);
        gauge->setAlpha(alpha);
      }
    }
  }
  if (state_ == kShowing || state_ == kHiding) {
    timer_ += dt;
    // The timer is left past kFadeTime here, so a new fade has to start it from zero again.
    if (timer_ > kFadeTime) state_ = state_ == kShowing ? kShown : kHidden;
  }
  for (ASkillCooldown* gauge : gauges_) {
    if (gauge) gauge->update(dt);
  }
}

void PlayerASkillCooldown::draw() {
  if (state_ == kHidden) return;
  // Without a draw helper the quads are skipped, but the gauges are still asked to draw.
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    helper->drawTriangles(positions_, uvs_, colours_, kVertexCount, kDepth, &texture_, 0, ovn::Draw2DOptions{},
                          nullptr);
  }
  for (ASkillCooldown* gauge : gauges_) {
    if (gauge) gauge->draw();
  }
}

}  // namespace vask
