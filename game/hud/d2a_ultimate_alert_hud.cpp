/*
 * Shows a pulsing red alert with a player's name while the player is in the area the alert is for.
 * onMessage tracks the player's area and starts or ends the alert, hudParallelUpdate moves a timer
 * up and down and derives the colours from it, and hudParallelPostUpdate draws the result. The
 * timer's three values are shared by both: current time, duration and lower bound. query has to
 * return true first, as it builds the quads that the drawing uses.
 */
#include "game/hud/d2a_ultimate_alert_hud.h"

#include <cmath>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/core/value_packing.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/net/net_matching.h"
#include "game/stage/battle_state.h"
#include "game/ui/hud_utility.h"
#include "game/ui/pack_color.h"

namespace vask {
namespace {

// Used to tell that the timer has reached a bound, and to avoid dividing by a duration of zero.
constexpr float kD2aUltimateAlertEpsilon = 1.1920929e-7f;

// Corners in the order top-left, top-right, bottom-left, top-right,
// bottom-right, bottom-left.
void d2aUltimateAlertSetQuad(AlertQuad& quad, float left, float top, float right, float bottom, std::uint32_t color) {
  const float xs[6] = {left, right, left, right, right, left};
  const float ys[6] = {top, top, bottom, top, bottom, bottom};
  const float us[6] = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
  const float vs[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
  for (int k = 0; k < 6; ++k) {
    quad.positions[k][0] = xs[k];
    quad.positions[k][1] = ys[k];
    quad.positions[k][2] = 0.0f;
    quad.positions[k][3] = 0.0f;
    quad.uvs[k][0] = us[k];
    quad.uvs[k][1] = vs[k];
    quad.uvs[k][2] = 0.0f;
    quad.uvs[k][3] = 0.0f;
    quad.colors[k] = color;
  }
  quad.depth = D2aUltimateAlertHud::kDepth;
}

std::uint32_t byteOf(float value) {
  const float rounded = std::round(value * 255.0f);
  // Written as a negated comparison so that NaN also ends up as 0, as negative values do. Values
  // above 1 are held at 255, and 0.5 gives 127.5, rounded to 128.
  if (!(rounded > 0.0f)) return 0;
  return rounded >= 255.0f ? 255u : static_cast<std::uint32_t>(rounded);
}

void setColors(AlertQuad& quad, std::uint32_t color) {
  for (std::uint32_t& c : quad.colors) c = color;
}

// The UTF-8 name of session member 0 to 7, read within its record's field;
// "" for another index, without a session or for an unused record.
void memberName(std::int32_t member, char (&out)[MemberRecord::kOnlineIdSize + 1]) {
  out[0] = '\0';
  if (member < 0 || member >= NetMatching::kPlayerSlots) return;
  const NetMatching* matching = NetMatching::getInstance();
  const MemberRecord* record = matching ? matching->memberRecord(member) : nullptr;
  if (!record || !record->isFilled()) return;
  // A name that fills the whole field has no terminator, so the length is bounded by the field,
  // and the extra byte of out takes the terminator.
  const std::size_t length = strnlen(record->onlineId, sizeof record->onlineId);
  std::memcpy(out, record->onlineId, length);
  out[length] = '\0';
}

}  // namespace

D2aUltimateAlertHud::D2aUltimateAlertHud(ovn::TaskBase* parent, std::int32_t ownTeam, bool bigFont)
    : HudInstance(parent, "D2aWarSituationHud", kKind),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }),
      ownTeam_(ownTeam),
      fontId_(bigFont ? 10 : 1) {
  // Loading is started here and polled in query.
  hudUtility::loadTexture(kMarkTextures[0], marks_[0].texture);
  hudUtility::loadTexture(kMarkTextures[1], marks_[1].texture);
  hudUtility::loadTexture(kLineTexture, line_.texture);
}

D2aUltimateAlertHud::~D2aUltimateAlertHud() = default;

bool D2aUltimateAlertHud::query() {
  if (built_) return true;
  // Each texture is asked every pass so all three finish together.
  const bool lineBusy = line_.texture.updateWhenLoaded();
  const bool mark0Busy = marks_[0].texture.updateWhenLoaded();
  const bool mark1Busy = marks_[1].texture.updateWhenLoaded();
  if (lineBusy || mark0Busy || mark1Busy) return false;
  const std::uint32_t start = packColorRgba8(0.0f, 1.0f, 1.0f, 1.0f);
  // The marks share one square of 310 by 310 centred at (960, 345), and the line spans the full
  // width of 1920 around y = 700, where the text is centred too. The start colour is replaced by
  // the first update of a running alert.
  for (AlertQuad& mark : marks_) d2aUltimateAlertSetQuad(mark, 805.0f, 190.0f, 1115.0f, 500.0f, start);
  d2aUltimateAlertSetQuad(line_, 0.0f, 676.0f, 1920.0f, 724.0f, start);
  textColor_[0] = 1.0f;
  textColor_[1] = 0.0f;
  textColor_[2] = 0.0f;
  textColor_[3] = 1.0f;
  textDepth_ = kDepth;
  built_ = true;
  return true;
}

bool D2aUltimateAlertHud::isReady() {
  // Hides the HUD before its first alert; showAlert makes it visible.
  applyVisible(false);
  return true;
}

// Starts the pulse, or turns a running one back to rising. The timer is not reset here, so a
// second alert goes on from the current brightness instead of jumping to dark.
void D2aUltimateAlertHud::showAlert(const char* name) {
  applyVisible(true);
  ovn::SimpleStringWide wideName;
  if (const ovn::UnicodeHelper* unicode = ovn::UnicodeHelper::instance_) unicode->convertStrBuff(wideName, name ? name : "");
  // The bare name is the fallback when there is no text database; otherwise the pattern with the
  // name filled in replaces it.
  text_ = wideName;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    ovn::SimpleStringWide pattern;
    texts->getString(ovn::crc32String(kTextId), pattern, false);
    ovn::replaceTextOnce(pattern, u"[user_name]", wideName.c_str(), text_);
  }
  state_ = kRising;
}

// Runs the timer back and forth between its lower bound and its duration until the alert is
// hidden; while hidden, timer and colours stay as they are.
void D2aUltimateAlertHud::hudParallelUpdate(float dt) {
  float& current = timer_[0];
  const float duration = timer_[1];
  const float floor = timer_[2];
  if (state_ == kRising) {
    // The clamp makes the timer land exactly on the duration, so the turn happens in the same
    // update. With a duration of 1.0, a time of 0.95 and a dt of 0.1 it stops at 1.0 and starts
    // falling.
    current = std::fmin(current + dt, duration);
    if (std::fabs(duration - current) < kD2aUltimateAlertEpsilon) state_ = kFalling;
  } else if (state_ == kFalling) {
    current = std::fmax(current - dt, floor);
    if (std::fabs(current - floor) < kD2aUltimateAlertEpsilon) state_ = kRising;
  } else {
    return;
  }
  const float r = duration > kD2aUltimateAlertEpsilon ? current / duration : 1.0f;
  // The marks vary over the whole range and the line over its upper quarter. At r = 0.5 the top
  // byte is 128 for the marks and 223 for the line, and pulseAlpha_ is 0.25.
  setColors(marks_[0], (byteOf(r) << 24) | 0xFFu);
  setColors(marks_[1], (byteOf(r) << 24) | 0xFFu);
  setColors(line_, (byteOf(r * 0.25f + 0.75f) << 24) + 0xFFu);
  pulseAlpha_ = (1.0f - r) * 0.5f;
}

bool D2aUltimateAlertHud::shouldDraw() const {
  if (!isVisible() || !drawEnabled_ || playerArea_ != alertArea_) return false;
  // Without a battle state the area counts as open.
  if (const BattleState* battle = BattleState::getInstance(); battle && !battle->isAreaOpen(playerArea_)) return false;
  // hudParallelPostUpdate relies on this test and uses the helper without checking it again.
  return ovn::DrawHelper::getInstance() != nullptr;
}

void D2aUltimateAlertHud::hudParallelPostUpdate(float) {
  if (!isAllowedByEvent() || !shouldDraw()) return;
  ++drawnFrames_;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  // The same ratio as in hudParallelUpdate; the screen tint follows it up to an alpha of 0.5.
  const float r = timer_[1] > kD2aUltimateAlertEpsilon ? timer_[0] / timer_[1] : 1.0f;
  const float tint[4] = {1.0f, 0.0f, 0.0f, r * 0.5f};
  const std::uint32_t tintColor = ovn::math::colorToArgb8(tint);
  const float tintDepth = kTintDepth;
  helper->drawScreenRect(&tintDepth, &tintColor, ovn::Draw2DOptions{}, nullptr);
  for (std::uint32_t i = 0; i < 2; ++i) {
    const AlertQuad& mark = marks_[i];
    helper->drawTriangles(mark.positions, mark.uvs, mark.colors, 6, mark.depth, &mark.texture, i, ovn::Draw2DOptions{},
                          nullptr);
  }
  helper->drawTriangles(line_.positions, line_.uvs, line_.colors, 6, line_.depth, &line_.texture, 0,
                        ovn::Draw2DOptions{}, nullptr);
  if (text_.empty()) return;
  const ovn::Font* fonts = ovn::Font::getInstance();
  const float width = fonts ? fonts->measureText(kTextSize, text_.c_str(), true, fontId_, 0.0f) : 0.0f;
  ovn::Font::drawTextW(960.0f - width * 0.5f, 700.0f - kTextSize * 0.5f, textDepth_, kTextSize, kTextSize,
                       text_.c_str(), ovn::math::colorToArgb8(textColor_), 1, fontId_, 0.0f);
  // A second copy of the text is laid over the first. While rising it grows to 1.3 times the size
  // and fades out; while falling it keeps the normal size and fades back in. At r = 0.5 on the way
  // up the scale is 1.15 and the alpha byte 64. Scaling width and height in the position as well
  // keeps it centred at (960, 700).
  const float s = state_ == kRising ? 1.0f + 0.3f * r : 1.0f;
  const std::uint32_t pulse = (byteOf(pulseAlpha_) << 24) | 0xFF0000u;
  ovn::Font::drawTextW(960.0f - s * width * 0.5f, 700.0f - s * kTextSize * 0.5f, textDepth_, kTextSize * s,
                       kTextSize * s, text_.c_str(), pulse, 0x21, fontId_, 0.0f);
}

void D2aUltimateAlertHud::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    // Followed even without an alert, so that a running one appears or disappears as the player
    // enters or leaves its area.
    case 180032: playerArea_ = data.intsA.size() >= 2 ? data.intsA.at(1) : 0; break;
    case 220036: {
      const std::int32_t team = data.intsA.size() >= 3 ? data.intsA.at(2) : 0;
      // An alert from the own team is ignored and leaves a running one untouched. A missing team
      // value counts as 0, and a missing member as -1, which gives an empty name.
      if (team == ownTeam_) return;
      const std::int32_t member = data.intsB.size() >= 1 ? data.intsB.at(0) : -1;
      char name[MemberRecord::kOnlineIdSize + 1];
      memberName(member, name);
      alertArea_ = data.intsA.size() >= 2 ? data.intsA.at(1) : 0;
      showAlert(name);
      break;
    }
    case 220037:
      applyVisible(false);
      // Puts the time back to 0, so the next alert starts its pulse from there.
      timer_[0] = 0.0f;
      state_ = kHidden;
      break;
    default: break;
  }
}

}  // namespace vask
