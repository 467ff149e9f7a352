/*
 * Runs a timed notice as a small state machine. A request message takes it out of idle; updates
 * then advance one step timer and let place rebuild the vertices, text centre and text colours
 * from three numbers: slide, arrow offset and alpha. The post-update pass only draws what place
 * last wrote, so a change in motion or fading belongs in place or its arguments. rankUp_ is set in
 * show and holds for the whole run, choosing the colours, the arrow's orientation and the sense of
 * the bounce.
 */
#include "game/hud/panels/sector_rank_info_hud.h"

#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/ui/hud_utility.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

constexpr float kSectorRankInfoEpsilon = 1.1920929e-7f;
constexpr float kSectorRankInfoAnchor[2] = {1852.0f, 748.0f};
constexpr float kSlide = 50.0f;
constexpr float kSectorRankInfoSlideSeconds = 0.1666667f;
constexpr float kBounceSeconds = 0.2333333f;
constexpr std::int32_t kBounces = 6;
constexpr float kTextSize = 24.0f;
constexpr std::int32_t kSectorRankInfoTextFont = 7;
constexpr float kTextSpacing = 2.0f;

// Corner k of a quad: x sign, y sign.
constexpr float kCornerSigns[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
// Two triangles per quad, corners 0-1-2 and 1-3-2. The UV orders below list corners in this same
// sequence, so all four tables must change together.
constexpr int kSectorRankInfoCorners[6] = {0, 1, 2, 1, 3, 2};
constexpr int kUvNormal[6] = {0, 1, 2, 1, 3, 2};
constexpr int kUvMirrorX[6] = {1, 0, 3, 0, 2, 3};
// Swaps top and bottom corners (0 with 2, 1 with 3). Only the arrow quads of a fall use it; those
// of a rise keep the normal order.
constexpr int kUvMirrorY[6] = {2, 3, 0, 3, 1, 0};

enum class UvOrder { kNormal, kMirrorX, kArrow };
struct Quad {
  float offset[2];  // from the anchor; y is times the direction for the arrow
  float half[2];
  float uv[4];
  UvOrder order;
  bool directed;  // the direction's colour, not white
};
// The first three quads abut to form the bar: relative to the anchor they span -369 to -305, -305
// to 7 and 7 to 71. Changing one offset or half width opens a gap or an overlap unless its
// neighbour follows.
constexpr Quad kQuads[6] = {
    {{-337.0f, 0.0f}, {32.0f, 32.0f}, {0.0f, 0.0f, 0.25f, 1.0f}, UvOrder::kNormal, false},
    {{-149.0f, 0.0f}, {156.0f, 32.0f}, {0.25f, 0.0f, 0.49f, 1.0f}, UvOrder::kNormal, false},
    {{39.0f, 0.0f}, {32.0f, 32.0f}, {0.0f, 0.0f, 0.25f, 1.0f}, UvOrder::kMirrorX, false},
    {{0.0f, 0.0f}, {32.0f, 32.0f}, {0.75f, 0.0f, 1.0f, 1.0f}, UvOrder::kNormal, true},
    {{0.0f, 5.0f}, {32.0f, 32.0f}, {0.5f, 0.0f, 0.75f, 1.0f}, UvOrder::kArrow, true},
    {{0.0f, -8.0f}, {32.0f, 32.0f}, {0.5f, 0.0f, 0.75f, 1.0f}, UvOrder::kArrow, true},
};

// color tints the directed quads and the text; shadow is used for the text alone.
struct Direction {
  float color[3];
  float shadow[3];
};
constexpr Direction kRise = {{1.0f, 128.0f / 255.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
constexpr Direction kFall = {{25.0f / 255.0f, 235.0f / 255.0f, 235.0f / 255.0f},
                             {50.0f / 255.0f, 90.0f / 255.0f, 175.0f / 255.0f}};

// Returns true once the limit is reached. The timer is clamped to it, so timer / limit stays at or
// below 1 and the last frame of a step lands exactly on its end position; time beyond the limit is
// dropped, not carried into the next step.
bool sectorRankInfoAdvance(float& timer, float dt, float limit) {
  const float next = timer + dt;
  timer = next < limit ? next : limit;
  return std::fabs(timer - limit) <= kSectorRankInfoEpsilon;
}

std::uint32_t sectorRankInfoArgb(const float rgb[3], float alpha) {
  const float c[4] = {rgb[0], rgb[1], rgb[2], alpha};
  return ovn::math::colorToArgb8(c);
}

}  // namespace

SectorRankInfoHud::SectorRankInfoHud(ovn::TaskBase* parent)
    : HudInstance(parent, "SectorRankInfoHud", kKind),
      subscription_(kCategoryMask, [](const message::messageData& m) { onMessage(m); }) {
  hudUtility::loadTexture(kTexture, texture_);
}

SectorRankInfoHud::~SectorRankInfoHud() = default;

bool SectorRankInfoHud::query() {
  if (texture_.updateWhenLoaded()) return false;
  // Alpha 0 gives the buffers valid but transparent contents before the first request.
  place(1.0f, 0.0f, 0.0f);
  return true;
}

bool SectorRankInfoHud::isReady() {
  applyVisible(false);
  return true;
}

void SectorRankInfoHud::onMessage(const message::messageData& message) {
  if (message.code != 220105) return;
  SectorRankInfoHud* hud = getInstance();
  if (!hud) return;
  // The answer carries the tag of the request shown: its asker's query
  // takes only answers with its own tag.
  if (hud->state_ == kIdle) hud->replyTag_ = message.data.tag;
  // The tag must be taken before this call, because show leaves kIdle. A list with fewer than two
  // entries counts as direction 0, a fall.
  hud->show(message.data.intsA.size() >= 2 ? message.data.intsA.at(1) : 0);
}

void SectorRankInfoHud::show(std::int32_t direction) {
  if (state_ != kIdle) return;
  applyVisible(true);
  rankUp_ = direction == 1 ? 1 : 0;
  // Cleared first so that the previous notice's text cannot remain when there is no database.
  text_ = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(rankUp_ ? "SYS_MES_sec_rank_info_up" : "SYS_MES_sec_rank_info_down"), text_,
                     false);
  }
  const ovn::Font* font = ovn::Font::getInstance();
  textWidth_ = font && !text_.empty()
                   ? font->measureText(kTextSize, text_.c_str(), true, kSectorRankInfoTextFont, kTextSpacing)
                   : 0.0f;
  // Must follow the assignment of rankUp_, which place reads for colours and orientation.
  place(1.0f, 0.0f, 0.0f);
  state_ = kSlidingIn;
  stepTimer_ = 0.0f;
  bounceCount_ = 0;
  bouncePhase_ = 0;
}

// slide 0 is the resting position and 1 is 50 pixels to its right. With slide 0.5 the shift is 25,
// so the text centre's x becomes 1852 - 149 + 25 = 1728.
void SectorRankInfoHud::place(float slide, float arrow, float alpha) {
  const float d = rankUp_ ? 1.0f : -1.0f;
  const Direction& direction = rankUp_ ? kRise : kFall;
  const float shift = kSlide * slide;
  std::uint32_t v = 0;
  for (std::uint32_t q = 0; q < 6; ++q) {
    const Quad& quad = kQuads[q];
    const bool isArrow = quad.order == UvOrder::kArrow;
    // Only arrow quads follow the arrow offset, and their table offset flips with the direction:
    // at rest the quad with offset 5 is centred on y 753 for a rise and 743 for a fall.
    const float centre[2] = {kSectorRankInfoAnchor[0] + quad.offset[0] + shift,
                             kSectorRankInfoAnchor[1] + (isArrow ? d * quad.offset[1] + arrow : quad.offset[1])};
    const int* uvOrder = quad.order == UvOrder::kMirrorX          ? kUvMirrorX
                         : isArrow && !rankUp_                    ? kUvMirrorY
                                                                  : kUvNormal;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    const float* rgb = quad.directed ? direction.color : white;
    const std::uint32_t color = packColorRgba8(rgb[0], rgb[1], rgb[2], alpha);
    for (int i = 0; i < 6; ++i, ++v) {
      const float* sign = kCornerSigns[kSectorRankInfoCorners[i]];
      positions_[v][0] = centre[0] + sign[0] * quad.half[0];
      positions_[v][1] = centre[1] + sign[1] * quad.half[1];
      positions_[v][2] = 0.0f;
      positions_[v][3] = 1.0f;
      const float* uvSign = kCornerSigns[uvOrder[i]];
      uvs_[v][0] = uvSign[0] < 0.0f ? quad.uv[0] : quad.uv[2];
      uvs_[v][1] = uvSign[1] < 0.0f ? quad.uv[1] : quad.uv[3];
      uvs_[v][2] = 0.0f;
      uvs_[v][3] = 1.0f;
      colors_[v] = color;
    }
  }
  // 149 repeats the offset of the bar's middle quad, which keeps the text centred on it; change
  // both together.
  textCentre_[0] = kSectorRankInfoAnchor[0] - 149.0f + shift;
  textCentre_[1] = kSectorRankInfoAnchor[1];
  textColor_ = sectorRankInfoArgb(direction.color, alpha);
  textShadowColor_ = sectorRankInfoArgb(direction.shadow, alpha);
}

void SectorRankInfoHud::hudParallelUpdate(float dt) { update(dt); }

void SectorRankInfoHud::hudParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) update(dt);
}

void SectorRankInfoHud::update(float dt) {
  if (!isVisible()) return;
  switch (state_) {
    case kSlidingIn: {
      const bool done = sectorRankInfoAdvance(stepTimer_, dt, kSectorRankInfoSlideSeconds);
      const float k = stepTimer_ / kSectorRankInfoSlideSeconds;
      // As k runs from 0 to 1 the bar moves in from the right while its alpha rises by the same
      // fraction. kSlidingOut runs the same motion backwards.
      place(1.0f - k, 0.0f, k);
      if (done) {
        state_ = kBouncing;
        stepTimer_ = 0.0f;
      }
      break;
    }
    case kBouncing: {
      // Tested before the timer advances, so the change to kSlidingOut takes one update of its
      // own, in which place is not called and the last position stays.
      if (bounceCount_ >= kBounces) {
        state_ = kSlidingOut;
        bouncePhase_ = 0;
        stepTimer_ = 0.0f;
        bounceCount_ = 0;
        break;
      }
      const bool done = sectorRankInfoAdvance(stepTimer_, dt, kBounceSeconds);
      const float k = stepTimer_ / kBounceSeconds;
      // Upwards for a rise, downwards for a fall.
      const float m = (rankUp_ ? 1.0f : -1.0f) * -8.0f;
      // For a rise m is -8: phase 0 moves the arrow from 0 to -8 and phase 1 from -8 on to -10.
      // The next bounce begins at 0 again. A fall uses the same values with positive sign.
      place(0.0f, bouncePhase_ == 0 ? k * m : m + k * m / 4.0f, 1.0f);
      if (done) {
        // A bounce counts only after its second phase, so six bounces are twelve steps of 0.2333
        // s, 2.8 s in all.
        if (bouncePhase_ == 1) ++bounceCount_;
        bouncePhase_ ^= 1;
        stepTimer_ = 0.0f;
      }
      break;
    }
    case kSlidingOut: {
      const bool done = sectorRankInfoAdvance(stepTimer_, dt, kSectorRankInfoSlideSeconds);
      const float k = stepTimer_ / kSectorRankInfoSlideSeconds;
      place(k, 0.0f, 1.0f - k);
      if (done) {
        applyVisible(false);
        state_ = kIdle;
        stepTimer_ = 0.0f;
        // Sent after the state is back to kIdle, so a request that follows this answer is accepted
        // by show. A request dropped during the run never set replyTag_ and gets no answer.
        message::sendMessageData({0x800, kDoneCode, replyTag_}, message::ROUTE_LOCAL, false);
      }
      break;
    }
    default: break;
  }
}

void SectorRankInfoHud::hudParallelPostUpdate(float) {
  if (!isAllowedByEvent() || !isDrawEnabled() || !isVisible()) return;
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    const ovn::Draw2DOptions options{};
    helper->drawTriangles(positions_, uvs_, colors_, kVertexCount, -5000.0f, &texture_, 0, options, nullptr);
  }
  if (text_.empty()) return;
  // textWidth_ was measured in show with the same size, font and spacing as used here; if they
  // differ, the text is no longer centred. 12 is half of kTextSize.
  ovn::Font::drawTextW(textCentre_[0] - textWidth_ * 0.5f, textCentre_[1] - 12.0f, -5001.0f, kTextSize, kTextSize,
                       text_.c_str(), textColor_, 1, kSectorRankInfoTextFont, kTextSpacing, 3, 1.5f, 1.5f,
                       textShadowColor_);
}

}  // namespace vask
