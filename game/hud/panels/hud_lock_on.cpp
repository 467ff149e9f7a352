/*
 * Turns the player's lock-on answers into an animated badge built from vertex batches that live in
 * the object. Creation requests the texture, and repeated query() calls wait for it, fetch and
 * measure the text and lay out the quads. After that, each update first lets evaluateLockOn() pick
 * the state, then the state's own update function rewrites positions, colours and text colours,
 * and the post-update pass submits whatever those buffers hold. The states share one timer, so
 * entering a state restarts it with that state's duration. The tween tables at the top supply the
 * prompt's motion, read by elapsed seconds.
 */
#include "game/hud/panels/hud_lock_on.h"

#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_major.h"
#include "game/camera/camera_controller.h"
#include "game/item/tween_key_table.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/stage/game_task.h"
#include "game/ui/hud_utility.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

constexpr float kFrameSize = 142.0f;
constexpr float kFrameMinSize = 130.0f;
constexpr float kLockedFrameSize = 128.0f;
constexpr float kLockOnIconSize = 128.0f;
constexpr float kBannerSize[2] = {512.0f, 128.0f};
constexpr float kIconOffset[2] = {-26.0f, -20.0f};
constexpr float kBorder = 64.0f;
constexpr float kSheetSize[2] = {512.0f, 256.0f};
// UV rectangles are left, top, right, bottom. A frame image covers 0.25 x 512 = 128 by 0.5 x 256 =
// 128 pixels of the sheet, so two borders of 64 use all of it. Frame sizes from 128 up therefore
// leave the corners unsqueezed; 142 leaves 14 pixels between them and 130 leaves 2.
constexpr float kPromptFrameUv[4] = {0.0f, 0.5f, 0.25f, 1.0f};
constexpr float kLockedFrameUv[4] = {0.25f, 0.5f, 0.5f, 1.0f};
constexpr float kIconUv[4] = {0.5f, 0.5f, 0.75f, 1.0f};
constexpr float kBannerUv[4] = {0.0f, 0.0f, 1.0f, 0.5f};
constexpr float kGlowScale = 1.05f;
constexpr float kGlowAlphaLow = 0.501961f;
constexpr float kBannerAlpha = 0.752941f;
constexpr float kYellow[3] = {1.0f, 0.862745f, 0.196078f};
constexpr float kPromptText[3] = {0.392157f, 0.392157f, 0.117647f};
constexpr float kLockedText[3] = {0.862745f, 0.862745f, 0.862745f};
constexpr float kShadow[3] = {0.352941f, 0.352941f, 0.352941f};
// The turning point of the prompt loop, in seconds. It lies a third of the way into the 0.5 s
// loop, so the way out takes 1/6 s and the way back 1/3 s.
constexpr float kTurn = 1.0f / 6.0f;

const std::uint32_t kLockOnWhite = packColorRgba8(1.0f, 1.0f, 1.0f, 1.0f);
const std::uint32_t kYellowBanner = packColorRgba8(kYellow[0], kYellow[1], kYellow[2], kBannerAlpha);
const std::uint32_t kGreyBanner = packColorRgba8(kBannerAlpha, kBannerAlpha, kBannerAlpha, kBannerAlpha);

// The scale pair serves as a carrier for two plain floats: frameTween() keeps a size in pixels in
// it, angleTween() radians, and only the glow uses it as a real scale.
TweenKey lockOnScaleKey(float x, float y) {
  TweenKey key;
  key.scale_ = {x, y};
  return key;
}

// Both ends of the glow carry the same yellow, so between keys only the scale and the alpha
// change.
TweenKey glowKey(float scale, float alpha) {
  TweenKey key = lockOnScaleKey(scale, scale);
  key.color_ = {kYellow[0], kYellow[1], kYellow[2], alpha};
  return key;
}

// Read with the timer's elapsed seconds of the 0.5 s prompt loop.
const TweenKeyTable& frameTween() {
  // Built once, on first use. The size goes from 142 at 0 s to 130 at 1/6 s and back to 142 at 0.5
  // s; the last key equals the first so that the loop closes without a jump.
  static const TweenKeyTable table = TweenKeyTable::initWith3Keys(
      TweenSegment(lockOnScaleKey(kFrameSize, kFrameSize)),
      TweenSegment(0.0f, lockOnScaleKey(kFrameSize, kFrameSize), kTurn, lockOnScaleKey(kFrameMinSize, kFrameMinSize)),
      TweenSegment(kTurn, lockOnScaleKey(kFrameMinSize, kFrameMinSize), HudLockOn::kLoopSeconds,
                   lockOnScaleKey(kFrameSize, kFrameSize)));
  return table;
}

// The icon's angle in radians, in the scale's x.
const TweenKeyTable& angleTween() {
  // The angle runs from about 0.14 radians (8 degrees) to 0 and back, so the keys lie on one side
  // of upright only. Start and end match here too.
  static const TweenKeyTable table = TweenKeyTable::initWith3Keys(
      TweenSegment(lockOnScaleKey(0.0f, 0.0f)),
      TweenSegment(0.0f, lockOnScaleKey(HudLockOn::kSwingRadians, 0.0f), kTurn, lockOnScaleKey(0.0f, 0.0f)),
      TweenSegment(kTurn, lockOnScaleKey(0.0f, 0.0f), HudLockOn::kLoopSeconds,
                   lockOnScaleKey(HudLockOn::kSwingRadians, 0.0f)));
  return table;
}

// The glow's scale and colour.
const TweenKeyTable& glowTween() {
  static const TweenKeyTable table = TweenKeyTable::initWith3Keys(
      TweenSegment(glowKey(kGlowScale, kBannerAlpha)),
      TweenSegment(0.0f, glowKey(kGlowScale, kBannerAlpha), kTurn, glowKey(1.0f, kGlowAlphaLow)),
      TweenSegment(kTurn, glowKey(1.0f, kGlowAlphaLow), HudLockOn::kLoopSeconds, glowKey(kGlowScale, kBannerAlpha)));
  return table;
}

// Quad `quad` of a batch over the rectangle of centre and size, with the UV
// rectangle's matching corners; z and w 0.
template <class B>
void lockOnSetQuad(B& batch, int quad, float x, float y, float width, float height, const float uv[4]) {
  // Colours are left as they are, so a caller that needs a new tint sets it through colourQuads().
  // The quad index must be below the batch's quad count; quad 1, for example, fills vertices 6 to
  // 11.
  const Float4 rect{uv[0], uv[1], uv[2], uv[3]};
  for (int j = 0; j < 6; ++j) {
    const int v = quad * 6 + j;
    const Float2 corner = unitQuadCorner(j);
    batch.positions[v][0] = x + width * corner.x;
    batch.positions[v][1] = y + height * corner.y;
    batch.positions[v][2] = 0.0f;
    batch.positions[v][3] = 0.0f;
    Float2 at;
    rectCornerForVertex(rect, j, at);
    batch.uvs[v][0] = at.x;
    batch.uvs[v][1] = at.y;
    batch.uvs[v][2] = 0.0f;
    batch.uvs[v][3] = 0.0f;
  }
}

template <class B>
void colourQuads(B& batch, int first, int count, std::uint32_t color) {
  // Counts in quads, not vertices: first 1 and count 9 colour vertices 6 to 59, the whole frame,
  // and leave the icon in 0 to 5 alone.
  for (int v = first * 6; v < (first + count) * 6; ++v) batch.colors[v] = color;
}

void setColour(float out[4], const float rgb[3], float alpha) {
  out[0] = rgb[0];
  out[1] = rgb[1];
  out[2] = rgb[2];
  out[3] = alpha;
}

}  // namespace

// The subscription is the last member, so it is built after and destroyed before the members
// declared ahead of it, and its callback captures this. The texture is requested here already,
// which is why query() only has to wait for it.
HudLockOn::HudLockOn(ovn::TaskBase* parent)
    : HudInstance(parent, kTag, kKind),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {
  hudUtility::loadTexture(kTexture, texture_);
}

HudLockOn::~HudLockOn() = default;

// Turns false as soon as a lock is taken, even with candidates left in the list. Code that reacts
// to a lost candidate must therefore test for a lock first.
bool HudLockOn::hasLockOnCandidate(const ActorMajor& actor) {
  return !actor.hasLockOnTarget() && !actor.getLockOnCandidates().empty();
}

bool HudLockOn::isLockedOn(const ActorMajor& actor) { return actor.hasLockOnTarget(); }

ActorBase* HudLockOn::lockOnTargetOf(const ActorMajor& actor) {
  if (ActorBase* target = actor.getLockOnTarget()) return target;
  const std::vector<ActorBase*>& candidates = actor.getLockOnCandidates();
  return candidates.empty() ? nullptr : candidates.front();
}

// Advances by one step at most per call, so true comes on the fourth call at the earliest: start,
// texture ready, text set up, done.
bool HudLockOn::query() {
  switch (loadStep_) {
    case 0:
      loadStep_ = 1;
      return false;
    case 1:
      // A true result means the texture is still loading, so the step is tried again on the next
      // call.
      if (texture_.updateWhenLoaded()) return false;
      loadStep_ = 2;
      return false;
    case 2:
      setupText();
      loadStep_ = 3;
      return false;
    default:
      return true;
  }
}

// Without a text database the text stays empty, and without a font the width stays 0. Neither case
// stops the loading; the width is only needed by draw() to right-align the text.
void HudLockOn::setupText() {
  buildLayout();
  text_ = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(kTextKey), text_, false);
  }
  const ovn::Font* font = ovn::Font::getInstance();
  textWidth_ = font ? font->measureText(kTextSize, text_.empty() ? u"" : text_.c_str(), true, kFont, kSpacing) : 0.0f;
}

// Rewrites quads 1 to 9 completely, positions, UVs and colour, and never touches the icon in quad
// 0. Changing the size or the image therefore means calling this again, while a mere tint can go
// through colourBadge().
void HudLockOn::layFrame(const float uv[4], float size, std::uint32_t color) {
  NineSliceSource source;
  for (int i = 0; i < 4; ++i) {
    source.uv[i] = uv[i];
    source.borders[i] = kBorder;
  }
  source.centre[0] = kBase[0];
  source.centre[1] = kBase[1];
  source.size[0] = size;
  source.size[1] = size;
  source.textureSize[0] = kSheetSize[0];
  source.textureSize[1] = kSheetSize[1];
  NineSliceQuads cells;
  hudUtility::buildNineSliceQuads(cells, source);
  for (int c = 0; c < NineSliceQuads::kCellCount; ++c) {
    const NineSliceQuads::Cell& cell = cells.cells[c];
    // Cell 0 goes to quad 1 because quad 0 belongs to the icon.
    lockOnSetQuad(badge_, c + 1, cell.centre[0], cell.centre[1], cell.size[0], cell.size[1], cell.uv);
  }
  colourQuads(badge_, 1, NineSliceQuads::kCellCount, color);
}

void HudLockOn::colourBadge(std::uint32_t icon, std::uint32_t frame) {
  colourQuads(badge_, 0, 1, icon);
  colourQuads(badge_, 1, NineSliceQuads::kCellCount, frame);
}

// Puts the geometry back to the prompt's starting form with every colour at 0, so nothing shows
// until an update function tints it. open() relies on this to drop the frame image, frame size and
// icon angle left by the previous showing.
void HudLockOn::buildLayout() {
  layFrame(kPromptFrameUv, kFrameSize, 0);
  lockOnSetQuad(badge_, 0, kIconPivot[0], kIconPivot[1], kLockOnIconSize, kLockOnIconSize, kIconUv);
  colourQuads(badge_, 0, 1, 0);
  lockOnSetQuad(banner_, 0, kBannerCentre[0], kBannerCentre[1], kBannerSize[0], kBannerSize[1], kBannerUv);
  lockOnSetQuad(glow_, 0, kBannerCentre[0], kBannerCentre[1], kBannerSize[0], kBannerSize[1], kBannerUv);
  colourQuads(banner_, 0, 1, 0);
  colourQuads(glow_, 0, 1, 0);
  for (int i = 0; i < 4; ++i) {
    textColour_[i] = 0.0f;
    shadowColour_[i] = 0.0f;
  }
}

void HudLockOn::onMessage(const message::messageData& message) { applyEventModeMessage(message.code); }

void HudLockOn::collisionParallelUpdate(float dt) { update(dt); }

void HudLockOn::collisionParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) update(dt);
}

void HudLockOn::collisionParallelPostUpdate(float) { draw(); }

void HudLockOn::update(float dt) {
  // Runs before the visibility test so that the state keeps following the player. Opening and
  // closing are left only through their update functions, so while the element is invisible those
  // two states wait where they are.
  evaluateLockOn();
  if (!isVisible()) return;
  switch (state_) {
    case kOpening: updateOpening(dt); break;
    case kPrompt: updatePrompt(dt); break;
    case kLocked: updateLocked(dt); break;
    case kClosing: updateClosing(dt); break;
    default: break;
  }
}

// Any early return keeps the current state, so a missing camera, game or player neither opens nor
// closes the badge.
void HudLockOn::evaluateLockOn() {
  if (!CameraController::getInstance()) return;
  const GameTask* game = GameTask::getInstance();
  const auto* player = game ? dynamic_cast<const ActorBase*>(game->getPlayer()) : nullptr;
  if (!player || (player->getClassBits() & ActorBase::kClassMajor) == 0) return;
  const auto* actor = dynamic_cast<const ActorMajor*>(player);
  if (!actor) return;
  const bool candidate = hasLockOnCandidate(*actor);
  const ActorBase* target = lockOnTargetOf(*actor);
  const bool locked = isLockedOn(*actor);
  switch (state_) {
    case kHidden:
      if (candidate) open();
      break;
    case kPrompt:
      // The lock is tested first because taking one also makes candidate false; the other order
      // would close the badge at the moment of locking on.
      if (locked) {
        enterLocked();
      } else if (!candidate) {
        close();
      }
      break;
    case kLocked:
      // With no lock, target can only be the first candidate. A release with candidates A and B
      // left gives A and returns to the prompt; with an empty list it is null and the state stays.
      if (!locked && target) enterPrompt();
      break;
    // Changes during opening or closing are picked up later: a lock taken while opening is seen on
    // the first evaluation after the prompt has begun.
    default: break;
  }
}

void HudLockOn::restartTimer(float seconds) {
  timer_.duration = seconds;
  timer_.reset();
}

void HudLockOn::open() {
  if (state_ != kHidden) return;
  buildLayout();
  applyVisible(true);
  state_ = kOpening;
  restartTimer(kFadeSeconds);
}

void HudLockOn::close() {
  if (state_ != kPrompt && state_ != kLocked) return;
  // Must be read before state_ is overwritten, since updateClosing() needs to know which look it
  // is fading.
  closingFromPrompt_ = state_ == kPrompt ? 1 : 0;
  state_ = kClosing;
  restartTimer(kFadeSeconds);
}

void HudLockOn::enterPrompt() {
  if (state_ == kPrompt) return;
  state_ = kPrompt;
  restartTimer(kLoopSeconds);
  // A zero step writes the prompt's look at once. When the opening ends, this is the only prompt
  // update of that frame, and without it the batches would still hold the opening's look.
  updatePrompt(0.0f);
}

void HudLockOn::enterLocked() {
  if (state_ == kLocked) return;
  state_ = kLocked;
  restartTimer(kFadeSeconds);
  updateLocked(0.0f);
}

// Only the text and its shadow fade in; badge and banner have their full tint from the first step.
// At rate 0.5 the text alpha is 0.5. Positions stay as open() laid them out.
void HudLockOn::updateOpening(float dt) {
  timer_.update(dt);
  const float rate = timer_.getRate();
  colourBadge(kLockOnWhite, kLockOnWhite);
  colourQuads(banner_, 0, 1, kYellowBanner);
  colourQuads(glow_, 0, 1, 0);
  setColour(textColour_, kPromptText, rate);
  setColour(shadowColour_, kShadow, rate);
  if (timer_.isEnd() && state_ != kPrompt) enterPrompt();
}

void HudLockOn::updatePrompt(float dt) {
  timer_.update(dt);
  // Elapsed seconds, not the 0 to 1 rate, because the tween keys are placed in seconds.
  const float t = timer_.elapsed;
  layFrame(kPromptFrameUv, frameTween().scaleAt(t).x, kLockOnWhite);

  const float angle = angleTween().scaleAt(t).x;
  for (int j = 0; j < 6; ++j) {
    const Float2 corner = unitQuadCorner(j);
    // The offset is added before the rotation, so the icon swings around the pivot rather than its
    // own centre. At angle 0 its centre lies at 1874 - 26 = 1848 and 876 - 20 = 856. Only
    // positions change; the UVs from buildLayout() stay valid.
    const float local[2] = {kLockOnIconSize * corner.x + kIconOffset[0], kLockOnIconSize * corner.y + kIconOffset[1]};
    float turned[2];
    hudUtility::rotateVec2(local, angle, turned);
    badge_.positions[j][0] = kIconPivot[0] + turned[0];
    badge_.positions[j][1] = kIconPivot[1] + turned[1];
  }
  colourQuads(badge_, 0, 1, kLockOnWhite);

  lockOnSetQuad(banner_, 0, kBannerCentre[0], kBannerCentre[1], kBannerSize[0], kBannerSize[1], kBannerUv);
  colourQuads(banner_, 0, 1, kYellowBanner);
  const Float2 scale = glowTween().scaleAt(t);
  // The glow grows around the banner's centre: at scale 1.05 it measures 537.6 x 134.4, at scale 1
  // it covers the banner exactly.
  lockOnSetQuad(glow_, 0, kBannerCentre[0], kBannerCentre[1], kBannerSize[0] * scale.x, kBannerSize[1] * scale.y,
                kBannerUv);
  const Float4 glow = glowTween().colorAt(t);
  colourQuads(glow_, 0, 1, packColorRgba8(glow.x, glow.y, glow.z, glow.w));

  setColour(textColour_, kPromptText, 1.0f);
  setColour(shadowColour_, kShadow, 0.0f);
  // Restarting after the look is written lets the end of the loop be shown; its keys equal those
  // at 0, so the restart is not visible.
  if (timer_.isEnd()) timer_.reset();
}

void HudLockOn::updateLocked(float dt) {
  timer_.update(dt);
  layFrame(kLockedFrameUv, kLockedFrameSize, kLockOnWhite);
  // The icon's quad stays in the batch and is hidden by a zero colour, since draw() submits the
  // whole badge each time.
  colourQuads(badge_, 0, 1, 0);
  colourQuads(banner_, 0, 1, kGreyBanner);
  colourQuads(glow_, 0, 1, 0);
  setColour(textColour_, kLockedText, 1.0f);
  setColour(shadowColour_, kShadow, 1.0f);
  if (timer_.isEnd()) timer_.reset();
}

// Geometry is left alone, so the frame keeps its last size and the icon its last angle while the
// text fades out.
void HudLockOn::updateClosing(float dt) {
  timer_.update(dt);
  const float fade = 1.0f - timer_.getRate();
  const bool prompt = closingFromPrompt_ != 0;
  colourBadge(prompt ? kLockOnWhite : 0, kLockOnWhite);
  colourQuads(banner_, 0, 1, prompt ? kYellowBanner : kGreyBanner);
  colourQuads(glow_, 0, 1, 0);
  setColour(textColour_, prompt ? kPromptText : kLockedText, fade);
  setColour(shadowColour_, kShadow, fade);
  // This is what ends the drawing: draw() returns early in this state, and evaluateLockOn() may
  // open the badge again from it.
  if (timer_.isEnd()) state_ = kHidden;
}

void HudLockOn::draw() {
  if (!isVisible() || state_ == kHidden) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  // The previous layer is kept and put back at the end, so later users of the shared helper are
  // not moved to this layer.
  ovn::LayerListElement* saved = helper ? helper->setLayerIndex(ovn::LayerManager::k2DObject) : nullptr;
  if (helper) {
    const ovn::Draw2DOptions options{};
    // Submitted from back to front: banner, glow over it, then frame and icon. The glow is the one
    // batch passed with 1 instead of 0, for its additive look.
    helper->drawTriangles(banner_.positions, banner_.uvs, banner_.colors, Single::kVertices, kDepth, &texture_, 0,
                          options, nullptr);
    helper->drawTriangles(glow_.positions, glow_.uvs, glow_.colors, Single::kVertices, kDepth, &texture_, 1, options,
                          nullptr);
    helper->drawTriangles(badge_.positions, badge_.uvs, badge_.colors, Badge::kVertices, kDepth, &texture_, 0,
                          options, nullptr);
  }
  if (ovn::Font::getInstance()) {
    // The start is moved left by the measured width so that the text ends at the anchor: a width
    // of 200 starts at 1703 - 200 = 1503. Half the text size, 14, is taken off the y to centre the
    // line.
    ovn::Font::drawTextW(kTextAnchor[0] - textWidth_, kTextAnchor[1] - kTextSize * 0.5f, kDepth, kTextSize, kTextSize,
                         text_.empty() ? u"" : text_.c_str(), ovn::math::colorToArgb8(textColour_), 1, kFont,
                         kSpacing, 1, 2.0f, 2.0f, ovn::math::colorToArgb8(shadowColour_));
  }
  // Has to follow the text, which belongs on the same layer as the quads.
  if (helper) helper->setLayer(saved);
}

}  // namespace vask
