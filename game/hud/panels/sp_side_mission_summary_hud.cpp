/*
 * Runs a HUD panel with a header bar, a caption and a body text that slides in, can swap its text
 * and slides out. Messages reach handle, which starts a state or sub-state, and each later update
 * moves that step on and writes new positions, sizes and colours into the sprite descriptions and
 * the text element. The post update then draws what was last written. The steps share two timers
 * that setSub clears, so a sub-state has to be entered through setSub to start from zero. While
 * the panel is hidden, update returns early and nothing moves.
 */
#include "game/hud/panels/sp_side_mission_summary_hud.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/menu/pause/ingame_pause_menu_task.h"

namespace vask {

namespace {

constexpr float kSpSideMissionSummaryEpsilon = 1.1920929e-7f;
constexpr float kSpSideMissionSummaryAnchor[2] = {36.0f, 36.0f};
constexpr float kSlideDistance = 100.0f;
constexpr float kTextX = 36.0f + 232.0f;
constexpr float kTextY = 36.0f + 114.0f;
constexpr float kSpSideMissionSummaryTextSize = 24.0f;
constexpr float kBodyColor[3] = {205.0f / 255.0f, 210.0f / 255.0f, 218.0f / 255.0f};
constexpr float kSpSideMissionSummarySixth = 0.1666667f;

// Moves timer on by dt, stops it at limit and returns true once it stands there. Time past the
// limit is dropped: 0.15 + 0.0333 against 0.1667 gives 0.1667, and the next step starts from 0, so
// long frames stretch the whole animation a little. Callers divide timer by limit and rely on the
// result not going above 1.
bool spSideMissionSummaryAdvance(float& timer, float dt, float limit) {
  const float next = timer + dt;
  timer = next < limit ? next : limit;
  return std::fabs(timer - limit) <= kSpSideMissionSummaryEpsilon;
}

std::uint32_t spSideMissionSummaryArgb(float r, float g, float b, float a) {
  const float c[4] = {r, g, b, a};
  return ovn::math::colorToArgb8(c);
}

// Fills the fields that both sprites share; height, centre and colour are left to the caller. The
// side borders of 64 and 128 out of a reference width of 256 keep their size, and the middle 64
// stretches to fill the given width. The sprite stores the address of texture, so the texture has
// to outlive it.
void setSprite(ovn::NineSliceDesc& sprite, const ovn::Texture& texture, float width, float refHeight) {
  sprite.key = -5000.0f;
  sprite.width = width;
  sprite.pivotX = -width * 0.5f;
  sprite.pivotY = -refHeight * 0.5f;
  sprite.angle = 0.0f;
  sprite.u0 = 0.0f;
  sprite.v0 = 0.0f;
  sprite.u1 = 1.0f;
  sprite.v1 = 1.0f;
  sprite.texture = &texture;
  sprite.blendKind = 0;
  sprite.borderLeft = 64.0f;
  sprite.borderRight = 128.0f;
  sprite.borderTop = 0.0f;
  sprite.borderBottom = 0.0f;
  sprite.borderScaleX = 1.0f;
  sprite.borderScaleY = 1.0f;
  sprite.refWidth = 256;
  sprite.refHeight = static_cast<std::uint32_t>(refHeight);
}

}  // namespace

SpSideMissionSummaryHud::SpSideMissionSummaryHud(ovn::TaskBase* parent)
    : HudInstance(parent, "SpSideMissionSummaryHud", kKind),
      subscription_(kCategoryMask, [](const message::messageData& m) { onMessage(m); }) {
  hudUtility::loadTexture(kHeaderTexture, headerTexture_);
  hudUtility::loadTexture(kBodyTexture, bodyTexture_);
}

SpSideMissionSummaryHud::~SpSideMissionSummaryHud() = default;

bool SpSideMissionSummaryHud::query() {
  if (element_.isLoading()) return false;
  bool loading = headerTexture_.updateWhenLoaded();
  // The texture call stands first so that it runs even when the header is still loading; the other
  // way round, the short circuit would skip it.
  loading = bodyTexture_.updateWhenLoaded() || loading;
  if (loading) return false;
  layout();
  return true;
}

bool SpSideMissionSummaryHud::isReady() {
  applyVisible(false);
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    // The caption is fetched here and nowhere else, so it keeps this text for the life of the
    // panel.
    texts->getRawString(ovn::crc32String("SYS_MES_sp_side_mission_header"), caption_);
  }
  return true;
}

void SpSideMissionSummaryHud::onMessage(const message::messageData& message) {
  if (SpSideMissionSummaryHud* hud = getInstance()) hud->handle(message);
}

void SpSideMissionSummaryHud::handle(const message::messageData& message) {
  if (message.code == 220087) {
    show(message::intToId(message.data.intsA.at(0)));
  } else if (message.code == 220088 && state_ == kShown) {
    state_ = kLeaving;
    // Called for its timer reset: stepLeaving uses no sub-state but needs stepTimer_ to start at
    // 0.
    setSub(0);
  }
}

void SpSideMissionSummaryHud::show(std::uint32_t key) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (state_ == kIdle) {
    applyVisible(true);
    // Emptied first so that without a text database the panel shows no text instead of the one
    // from its last run.
    bodyText_ = ovn::SimpleStringWide();
    if (texts) texts->getRawString(key, bodyText_);
    element_.setTextColored(bodyText_, 1);
    // The last slide-out left the sprites shifted and transparent, so everything is put back to
    // its starting place before the entry begins.
    layout();
    state_ = kEntering;
    setSub(1);
  } else if (state_ == kShown) {
    // The new text waits here while the old one shrinks away; sub-state 5 copies it into
    // bodyText_. A further request during the swap overwrites it, so the latest text wins.
    nextBodyText_ = ovn::SimpleStringWide();
    if (texts) texts->getRawString(key, nextBodyText_);
    setSub(4);
  }
}

void SpSideMissionSummaryHud::setSub(std::int32_t subState) {
  subState_ = subState;
  stepTimer_ = 0.0f;
  secondTimer_ = 0.0f;
}

// Sets the starting pose of the entry: header, caption and text at alpha 0, sprites 100 to the
// left. The body has full alpha but height 0, which is what hides it until sub-state 3 opens it.
void SpSideMissionSummaryHud::layout() {
  setSprite(header_, headerTexture_, 446.0f, 64.0f);
  header_.height = 64.0f;
  header_.centerY = kSpSideMissionSummaryAnchor[1] + 32.0f;
  header_.color = spSideMissionSummaryArgb(1.0f, 1.0f, 1.0f, 0.0f);
  setSprite(body_, bodyTexture_, 510.0f, kBodyHeight);
  setBodyHeight(0.0f);
  body_.color = spSideMissionSummaryArgb(1.0f, 1.0f, 1.0f, 1.0f);
  slide(kSlideDistance);
  captionColor_ = spSideMissionSummaryArgb(1.0f, 1.0f, 1.0f, 0.0f);
  element_.setDisplay(false);
  const float area[2] = {400.0f, 94.0f};
  element_.setTextArea(area);
  element_.setTextColored(bodyText_, 1);
  element_.setTextDepth(-5001.0f);
  setText(kTextY, kSpSideMissionSummaryTextSize, 0.0f);
  // Replaces only the red, green and blue that setText just wrote; the alpha of 0 stays.
  textColor_[0] = textColor_[1] = textColor_[2] = 1.0f;
  element_.setTextColor(textColor_);
}

// At distance 0 the centres are 36 + 223 = 259 and 36 + 255 = 291, half of the widths 446 and 510,
// so both sprites have their left edge at 36. The body text is not moved here; stepLeaving shifts
// it separately.
void SpSideMissionSummaryHud::slide(float distance) {
  header_.centerX = kSpSideMissionSummaryAnchor[0] + 223.0f - distance;
  body_.centerX = kSpSideMissionSummaryAnchor[0] + 255.0f - distance;
  captionPosition_[0] = kSpSideMissionSummaryAnchor[0] + 70.0f - distance;
  captionPosition_[1] = kSpSideMissionSummaryAnchor[1] + 44.0f;
}

// Height and centre change together to hold the upper edge at 100: height 128 gives centre 164,
// height 64 gives 132.
void SpSideMissionSummaryHud::setBodyHeight(float height) {
  // The body grows downwards from the header's lower edge.
  body_.height = height;
  body_.centerY = kSpSideMissionSummaryAnchor[1] + 64.0f + height * 0.5f;
}

// Writes the x position and the colour on each call, so a caller that wants another x has to set
// it afterwards.
void SpSideMissionSummaryHud::setText(float y, float scaleY, float alpha) {
  textPosition_[0] = kTextX;
  textPosition_[1] = y;
  textScale_[0] = kSpSideMissionSummaryTextSize;
  textScale_[1] = scaleY;
  for (int c = 0; c < 3; ++c) textColor_[c] = kBodyColor[c];
  textColor_[3] = alpha;
  element_.setTextPosition(textPosition_);
  element_.setTextScale(textScale_);
  element_.setTextColor(textColor_);
}

void SpSideMissionSummaryHud::hudParallelUpdate(float dt) { update(dt); }

void SpSideMissionSummaryHud::hudParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) update(dt);
}

void SpSideMissionSummaryHud::update(float dt) {
  if (!isVisible()) return;
  switch (state_) {
    case kEntering: stepEntering(dt); break;
    case kShown: stepShown(dt); break;
    case kLeaving: stepLeaving(dt); break;
    default: break;
  }
  element_.update(dt);
}

void SpSideMissionSummaryHud::stepEntering(float dt) {
  switch (subState_) {
    case 1: {
      // Two timers run side by side: the slide takes 1/6 s and the fade 1/3 s, which decides when
      // the step ends. After 1/12 s the panel is still 50 to the left at alpha 0.25; after 1/6 s
      // the slide timer stays at its limit and the panel stands still.
      spSideMissionSummaryAdvance(stepTimer_, dt, kSpSideMissionSummarySixth);
      slide(kSlideDistance * (1.0f - stepTimer_ / kSpSideMissionSummarySixth));
      const bool done = spSideMissionSummaryAdvance(secondTimer_, dt, 0.3333333f);
      const float a = secondTimer_ / 0.3333333f;
      header_.color = spSideMissionSummaryArgb(1.0f, 1.0f, 1.0f, a);
      captionColor_ = spSideMissionSummaryArgb(0.0f, 0.0f, 0.0f, a);
      if (done) setSub(2);
      break;
    }
    case 2:
      if (spSideMissionSummaryAdvance(stepTimer_, dt, kSpSideMissionSummarySixth)) {
        // Turned on only now, after a pause of 1/6 s; the text still has alpha 0 from layout, so
        // it appears gradually in sub-state 3.
        element_.setDisplay(true);
        setSub(3);
      }
      break;
    // The body opens in 0.1 s while the text fades in over 1/6 s, and the longer one ends the
    // step. The text is squashed along with the body: at b = 0.5 the body is 64 high, the text
    // sits at y 125 instead of 150 and its vertical scale is 12 instead of 24.
    case 3: {
      spSideMissionSummaryAdvance(stepTimer_, dt, 0.1f);
      const float b = stepTimer_ / 0.1f;
      setBodyHeight(kBodyHeight * b);
      const bool done = spSideMissionSummaryAdvance(secondTimer_, dt, kSpSideMissionSummarySixth);
      setText(kTextY - 50.0f * (1.0f - b), kSpSideMissionSummaryTextSize * b,
              secondTimer_ / kSpSideMissionSummarySixth);
      if (done) {
        state_ = kShown;
        setSub(0);
      }
      break;
    }
    default: break;
  }
}

void SpSideMissionSummaryHud::stepShown(float dt) {
  switch (subState_) {
    // The opening run backwards, with d falling from 1 to 0 and the text fading at the same pace
    // as the body closes.
    case 4: {
      const bool done = spSideMissionSummaryAdvance(stepTimer_, dt, 0.1f);
      const float d = 1.0f - stepTimer_ / 0.1f;
      setBodyHeight(kBodyHeight * d);
      setText(kTextY - 50.0f * (1.0f - d), kSpSideMissionSummaryTextSize * d, d);
      if (done) setSub(5);
      break;
    }
    case 5:
      if (spSideMissionSummaryAdvance(stepTimer_, dt, kSpSideMissionSummarySixth)) {
        // Full size and place but alpha 0, so the new text stays unseen while sub-state 6 opens
        // the body and fades in only in sub-state 7.
        setText(kTextY, kSpSideMissionSummaryTextSize, 0.0f);
        bodyText_ = nextBodyText_;
        element_.setTextColored(bodyText_, 1);
        setSub(6);
      }
      break;
    case 6: {
      const bool done = spSideMissionSummaryAdvance(stepTimer_, dt, 0.1f);
      setBodyHeight(kBodyHeight * stepTimer_ / 0.1f);
      if (done) setSub(7);
      break;
    }
    case 7: {
      const bool done = spSideMissionSummaryAdvance(stepTimer_, dt, 0.1333333f);
      setText(kTextY, kSpSideMissionSummaryTextSize, stepTimer_ / 0.1333333f);
      if (done) setSub(0);
      break;
    }
    // Sub-state 0 lands here: the panel rests until a message changes its text or closes it.
    default: break;
  }
}

void SpSideMissionSummaryHud::stepLeaving(float dt) {
  const bool done = spSideMissionSummaryAdvance(stepTimer_, dt, kSpSideMissionSummarySixth);
  const float x = stepTimer_ / kSpSideMissionSummarySixth;
  slide(kSlideDistance * x);
  header_.color = spSideMissionSummaryArgb(1.0f, 1.0f, 1.0f, 1.0f - x);
  body_.color = spSideMissionSummaryArgb(1.0f, 1.0f, 1.0f, 1.0f - x);
  captionColor_ = spSideMissionSummaryArgb(0.0f, 0.0f, 0.0f, 1.0f - x);
  // Keeps the current vertical scale, since a swap cut short may have left the text squashed. The
  // body height is left alone for the same reason.
  setText(kTextY, textScale_[1], 1.0f - x);
  // Has to follow setText, which puts x back to kTextX.
  textPosition_[0] = kTextX - kSlideDistance * x;
  element_.setTextPosition(textPosition_);
  if (done) {
    applyVisible(false);
    state_ = kIdle;
    stepTimer_ = 0.0f;
  }
}

void SpSideMissionSummaryHud::hudParallelPostUpdate(float dt) {
  if (!isAllowedByEvent() || !isDrawEnabled() || !isVisible()) return;
  // Without a draw helper only the two sprites are missing; caption and text are still drawn.
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    const ovn::Draw2DOptions options{};
    helper->drawTextureNineSlice(header_, options, nullptr);
    helper->drawTextureNineSlice(body_, options, nullptr);
  }
  if (!caption_.empty()) {
    ovn::Font::drawTextW(captionPosition_[0], captionPosition_[1] - 12.0f, -5001.0f, 24.0f, 24.0f, caption_.c_str(),
                         captionColor_, 1, 7, 0.0f, 0, 0.0f, 0.0f, 0xFF000000u);
  }
  element_.draw(dt);
}

}  // namespace vask
