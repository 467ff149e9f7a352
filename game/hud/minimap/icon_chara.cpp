/*
 * Builds, animates and draws the minimap's character icons on a common base that owns the markers,
 * talk balloon and pulse. An update moves and advances the active parts; the draw then submits
 * markers, balloon, icon and pulse in that order, using the state the updates left. drawShown
 * comes before the pulse because its answer decides whether there is one. The kinds differ in
 * their visibility tests, colours and atlas cells, and in whether they pulse. Marker slots can be
 * empty, so code that uses one checks it for null first.
 */
#include "game/hud/minimap/icon_chara.h"

#include <cmath>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/vector_trig.h"
#include "engine/render/draw/draw_helper.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_icon_atlas.h"
#include "game/stage/pause_task.h"
#include "game/ui/hud_utility.h"

namespace vask {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kIconCharaGrey[4] = {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};
constexpr std::uint32_t kAggressorPauseBit = 0x20;

// A marker under its tag; null when memory is exhausted.
template <class T>
T* newMarker(const char* tag, const float position[2], const float size[2]) {
  void* block = ovn::memory::allocateAligned(alignof(T), sizeof(T), tag, 0);
  // The 1.0f is only the construction lifetime; startMarker passes kOwnerLifetime on each start.
  return block ? new (block) T(position, size, 1.0f) : nullptr;
}

std::uint32_t iconCharaArgb(const float rgba[4]) { return EmphasisMarker::packColor(rgba); }
// Packed on the first call and kept, so drawing an icon does not convert the colour again.
std::uint32_t packedRed() {
  static const std::uint32_t packed = iconCharaArgb(kRed);
  return packed;
}
std::uint32_t packedGrey() {
  static const std::uint32_t packed = iconCharaArgb(kIconCharaGrey);
  return packed;
}
std::uint32_t packedColourById(std::int32_t id) {
  float colour[4];
  hudUtility::getColorById(colour, id);
  return iconCharaArgb(colour);
}

// Draws one square clipped to the minimap window, or nothing without a draw helper. Callers here
// pass blend 0 for icons and 1 for the halo and pulse overlays.
[[gnu::always_inline]] inline void quad(float x, float y, float depth, float size, float rotation, const float uv[4],
                                        std::uint32_t colour, const ovn::Texture* texture, std::uint32_t blend) {
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    const ovn::ClipRect clip = MinimapHud::windowClip();
    helper->drawTextureRotateUv(x, y, depth, size, size, rotation, uv[0], uv[1], uv[2], uv[3], colour, texture, blend,
                                ovn::Draw2DOptions{}, &clip);
  }
}

}  // namespace

// ---- IconCharaBase -----------------------------------------------------------------

IconCharaBase::IconCharaBase(const IconCharaSource& source, std::int32_t subKind, std::int32_t iconState)
    : MinimapIcon(kCategoryChara, subKind), texture_(source.texture), iconState_(iconState), unitId_(source.unitId) {
  // A new icon may stand where a destroyed one stood.
  noteRosterEdit();
  float at[2];
  getScreenPosition(at);
  const float size[2] = {kIconSize, kIconSize};
  // The slot order is fixed: startMarker, resetGeneralMarkerOnce and isGeneralMarkerDone cast slot
  // 0 to EmphasisGeneralChara without a check, so another type there would break them.
  markers_[kMarkerGeneral].reset(newMarker<EmphasisGeneralChara>("EmphasisGeneralChara", at, size));
  markers_[kMarkerTarget].reset(newMarker<EmphasisTargetChara>("EmphasisTargetChara", at, size));
  markers_[kMarkerEscort].reset(newMarker<EmphasisEscortChara>("EmphasisEscortChara", at, size));
}

// The markers' tagged blocks go back through the global delete.
IconCharaBase::~IconCharaBase() { noteRosterEdit(); }

// Null means either a slot outside 0..2 or a marker whose allocation failed; callers treat both
// alike.
EmphasisMarker* IconCharaBase::marker(std::int32_t slot) const {
  return slot >= 0 && slot < kMarkerCount ? markers_[slot].get() : nullptr;
}

void IconCharaBase::setAtlasCell(std::int32_t cell) {
  // A negative cell is ignored as well, leaving the previous rectangle, which is all zeros until a
  // first valid cell is set.
  if (cell >= 0 && cell <= 19) minimapIconAtlasRect(cell, uvRect_);
}

bool IconCharaBase::hasActiveMarker() const {
  for (const std::unique_ptr<EmphasisMarker>& m : markers_) {
    if (m && m->isActive()) return true;
  }
  return false;
}

bool IconCharaBase::isMarkerActive(std::int32_t slot) const {
  const EmphasisMarker* m = marker(slot);
  return m && m->isActive();
}

void IconCharaBase::startMarker(std::int32_t slot, bool loop, bool once, bool skipIntro) {
  EmphasisMarker* m = marker(slot);
  if (!m) return;
  if (slot == kMarkerGeneral) {
    auto* general = static_cast<EmphasisGeneralChara*>(m);
    // The play-once flag alone blocks a new start, so a play-once marker that is still in its
    // cycles is not restarted either. clearPlayed resets both flags and opens the way again.
    if (general->isPlayOnce() || general->isPlayed()) return;
    general->start(EmphasisMarker::kOwnerLifetime, loop, skipIntro);
    if (once) general->setPlayOnce(true);
    return;
  }
  m->start(EmphasisMarker::kOwnerLifetime, loop, skipIntro);
}

// For a general marker running as play-once this does nothing, because startMarker refuses it.
void IconCharaBase::restartMarker(std::int32_t slot, bool loop) {
  if (isMarkerActive(slot)) startMarker(slot, loop, false, false);
}

void IconCharaBase::stopMarker(std::int32_t slot) {
  if (EmphasisMarker* m = marker(slot)) m->stop();
}

void IconCharaBase::setMarkerColour(std::int32_t slot, std::uint32_t colourIndex) {
  if (EmphasisMarker* m = marker(slot)) m->setColorIndex(colourIndex);
}

void IconCharaBase::resetGeneralMarkerOnce() {
  if (auto* general = static_cast<EmphasisGeneralChara*>(marker(kMarkerGeneral))) general->clearPlayed();
}

bool IconCharaBase::isGeneralMarkerDone() const {
  // A null marker stays null through the cast. isPlayed turns true only for a play-once marker,
  // since onCyclesDone copies playOnce_ into played_.
  const auto* general = static_cast<const EmphasisGeneralChara*>(marker(kMarkerGeneral));
  return general && general->isPlayed();
}

bool IconCharaBase::isFiltered() const {
  MinimapHud* hud = MinimapHud::getInstance();
  return hud && hud->getJammingLayer().isSectorJammed(static_cast<std::uint32_t>(sectorId_));
}

// Does not look at eitherVisible; the kinds that depend on it add that test themselves.
bool IconCharaBase::isShown() const { return !hidden_ && !isFiltered(); }

void IconCharaBase::update(float dt) {
  float at[2];
  getScreenPosition(at);
  for (std::unique_ptr<EmphasisMarker>& m : markers_) {
    if (!m || !m->isActive()) continue;
    // Position goes first so that the marker's own update already works at this frame's place.
    // Inactive markers are not moved.
    m->setPosition(at);
    m->update(dt);
  }
  if (talkBalloon_.isActive()) talkBalloon_.update(dt, at);
}

void IconCharaBase::draw(float dt) {
  if (isShown()) {
    drawShown(dt);
    return;
  }
  // An icon that is jammed but not hidden still speaks.
  if (!hidden_ && talkBalloon_.isActive()) talkBalloon_.draw();
}

bool IconCharaBase::drawShown(float dt) {
  bool marked = false;
  for (std::unique_ptr<EmphasisMarker>& m : markers_) {
    if (!m || !m->isActive()) continue;
    m->draw(dt);
    // Asked after the draw, so a marker that stopped during it no longer counts.
    marked = marked || m->isActive();
  }
  if (!hidden_ && talkBalloon_.isActive()) talkBalloon_.draw();
  return marked;
}

void IconCharaBase::updatePulse(float dt) {
  // Without an active marker the pulse freezes, and it continues from the same point when one
  // starts again.
  if (!hasActiveMarker()) return;
  pulseTimer_.update(dt);
  const float r = pulseTimer_.getRate();
  // Rising at rate 0.25 gives a = 0.25, scale 1.03125 and alpha 0.125; falling at the same rate
  // gives a = 0.75, scale 1.09375 and alpha 0.375.
  const float a = pulseReverse_ == 0 ? r : 1.0f - r;
  pulseScale_ = 1.0f + 0.125f * a;
  pulseColour_[3] = 0.5f * a;
  // At the end of a pass the direction flips as the timer resets. A rising pass ends at a = 1 and
  // a falling one begins there, so the size does not jump.
  if (std::fabs(pulseTimer_.elapsed - pulseTimer_.duration) < 1.1920929e-7f) {
    pulseTimer_.reset();
    pulseReverse_ = pulseReverse_ == 0 ? 1 : 0;
  }
}

void IconCharaBase::drawIcon(std::uint32_t colour) const {
  float at[2];
  getScreenPosition(at);
  quad(at[0], at[1], getOwnKindDepth(), kIconSize * iconScale_, 0.0f, uvRect_, colour, texture_, 0);
}

void IconCharaBase::drawPulse(bool marked) const {
  if (!marked) return;
  float at[2];
  getScreenPosition(at);
  // At its peak the overlay is 64 * 1.125 = 72 units wide.
  quad(at[0], at[1], getOwnKindDepth() - 1.0f, kIconSize * pulseScale_, 0.0f, uvRect_, iconCharaArgb(pulseColour_),
       texture_, 1);
}

// ---- Player ------------------------------------------------------------------------

IconCharaPlayerAnimation::IconCharaPlayerAnimation(const ovn::Texture* source) : texture(source) {
  minimapIconAtlasRect(0, iconUv);
  minimapIconAtlasRect(1, haloUv);
}

void IconCharaPlayerAnimation::update(float dt) {
  const float period = periodFrames / 30.0f;
  // Wraps elapsed into one period: with 45 frames the period is 1.5 s, so 2.4 s gives t = 0.9.
  // periodFrames is a divisor here and must not be zero.
  const float t = elapsed - std::trunc(elapsed / period) * period;
  const float half = 0.5f * period;
  // Starting at pi puts the cosine at -1, so value equals minValue at the start of each half
  // period. With minValue 0 the halo is then transparent, which hides its snap back to the small
  // size.
  const ovn::math::Vector4 angle{kPi + 2.0f * kPi * t / half, 0.0f, 0.0f, 0.0f};
  value = minValue + (maxValue - minValue) * (1.0f + ovn::math::vectorCos(angle).x);
  // Advanced after use, so the first update shows time zero.
  elapsed += dt;
  // Each half restarts the growth: t = 0.9 with half = 0.75 gives u = 0.15 and haloScale 0.76.
  const float u = t < half ? t : t - half;
  haloScale = u * 1.3f / half + 0.5f;
}

void IconCharaPlayerAnimation::draw(float x, float y, float depth, float size, float rotation, float scale,
                                    float alpha) const {
  const float base = size * scale * iconScale;
  if (haloOn) {
    const float halo[4] = {haloColour[0], haloColour[1], haloColour[2], alpha * value / 255.0f};
    quad(x, y, depth, base * haloScale, rotation, haloUv, iconCharaArgb(halo), texture, 1);
  }
  // Opacity comes from the alpha argument; the fourth component of iconColour is not used.
  const float icon[4] = {iconColour[0], iconColour[1], iconColour[2], alpha};
  quad(x, y, depth, base, rotation, iconUv, iconCharaArgb(icon), texture, 0);
}

IconCharaPlayer::IconCharaPlayer(const IconCharaSource& source)
    : IconCharaBase(source, 1, kStatePlayer), depth_(getKindDepth(kCategoryChara, 1)) {
  // If this allocation fails the icon keeps its markers and balloon but draws no player symbol,
  // and the colour, halo and scale setters do nothing.
  if (void* block = ovn::memory::allocateAligned(alignof(IconCharaPlayerAnimation), sizeof(IconCharaPlayerAnimation),
                                                 "IconCharaPlayer::pIconAnimation_", 0)) {
    pIconAnimation_.reset(new (block) IconCharaPlayerAnimation(source.texture));
  }
  float at[2];
  getScreenPosition(at);
  talkBalloon_ = MinimapTalkBalloon(at, 0);
}

void IconCharaPlayer::update(float dt) {
  IconCharaBase::update(dt);
  if (pIconAnimation_) pIconAnimation_->update(dt);
}

void IconCharaPlayer::draw(float dt) {
  if (!eitherVisible() || hidden_) return;
  // Jamming only reduces the base part to the balloon; the player symbol below is drawn in a
  // jammed sector too.
  IconCharaBase::draw(dt);
  if (!pIconAnimation_) return;
  float at[2];
  getScreenPosition(at);
  pIconAnimation_->draw(at[0], at[1], depth_, kIconSize, rotation_, 1.0f, 1.0f);
}

void IconCharaPlayer::setColour(const float rgba[4]) {
  if (!pIconAnimation_) return;
  // Also replaces the halo's default green, so both parts share one colour.
  for (int i = 0; i < 4; ++i) pIconAnimation_->iconColour[i] = pIconAnimation_->haloColour[i] = rgba[i];
}

void IconCharaPlayer::setHaloOn(bool on) {
  if (pIconAnimation_) pIconAnimation_->haloOn = on;
}

void IconCharaPlayer::setIconScale(float scale) {
  if (pIconAnimation_) pIconAnimation_->iconScale = scale;
}

// ---- Hero --------------------------------------------------------------------------

IconCharaHero::IconCharaHero(const IconCharaSource& source, std::int32_t characterKind, bool ally, bool secondFlag)
    : IconCharaBase(source, 2, kStateHero), ally_(ally ? 1 : 0), secondFlag_(secondFlag ? 1 : 0) {
  characterKind_ = characterKind;
  // Both ends count: kinds 290 and 299 take cell 2, while 289 and 300 take cell 1.
  setAtlasCell(characterKind >= 290 && characterKind <= 299 ? 2 : 1);
  float at[2];
  getScreenPosition(at);
  talkBalloon_ = MinimapTalkBalloon(at, ally ? 0 : 1);
}

bool IconCharaHero::isShown() const { return eitherVisible() && !hidden_ && (ally_ || !isFiltered()); }

void IconCharaHero::update(float dt) {
  IconCharaBase::update(dt);
  updatePulse(dt);
}

void IconCharaHero::draw(float dt) {
  // isShown's tests, each sector lookup made once.
  if (!eitherVisible()) return;
  if (!ally_ && isFiltered()) {
    // A hostile hero in a jammed sector only speaks.
    if (talkBalloon_.isActive()) talkBalloon_.draw();
    return;
  }
  if (hidden_) return;
  // Calls drawShown directly, since IconCharaBase::draw would go through the virtual isShown and
  // look up the sector again.
  const bool marked = drawShown(dt);
  // The side colours never change: packed once.
  static const std::uint32_t kSideColours[2] = {packedColourById(1), packedColourById(2)};
  // Dimming overrides the side colour and drops the pulse, but active markers have already been
  // drawn.
  drawIcon(dimmed_ ? packedGrey() : kSideColours[ally_ ? 0 : 1]);
  if (!dimmed_) drawPulse(marked);
}

// ---- Plant, aggressor, summoned soldier --------------------------------------------

IconCharaQDrone::IconCharaQDrone(const IconCharaSource& source) : IconCharaBase(source, 3, kStatePlant) {
  setAtlasCell(5);
}

bool IconCharaQDrone::isShown() const { return IconCharaBase::isShown() && eitherVisible(); }

void IconCharaQDrone::update(float dt) {
  IconCharaBase::update(dt);
  updatePulse(dt);
}

void IconCharaQDrone::draw(float dt) {
  if (!isShown()) return;
  const bool marked = drawShown(dt);
  drawIcon(packedRed());
  drawPulse(marked);
}

IconCharaAggressor::IconCharaAggressor(const IconCharaSource& source) : IconCharaBase(source, 4, kStateAggressor) {
  setAtlasCell(3);
}

bool IconCharaAggressor::isShown() const { return IconCharaBase::isShown() && eitherVisible(); }

void IconCharaAggressor::update(float dt) {
  IconCharaBase::update(dt);
  // The base update above runs even while paused; only the count waits. Without a pause task,
  // frames count as unpaused.
  const PauseTask* pause = PauseTask::getInstance();
  if (!eitherVisible() || (pause && pause->isPausedBy(kAggressorPauseBit))) return;
  // After a reset, updates count 1, 2, 3, 4 and the fifth hides the icon. The count is not cleared
  // here, so showing the icon again also needs resetUnplacedFrames, or the next counted update
  // hides it at once.
  if (++framesUnplaced_ >= kUnplacedFrames) setVisible(false);
}

void IconCharaAggressor::draw(float dt) {
  if (!isShown()) return;
  // The result is dropped because aggressors have no pulse.
  drawShown(dt);
  drawIcon(packedRed());
}

IconCharaSummonSoldier::IconCharaSummonSoldier() : IconCharaBase(IconCharaSource{}, 5, kStateAggressor) {
  setVisible(false);
}

IconCharaSummonSoldier::IconCharaSummonSoldier(const IconCharaSource& source)
    : IconCharaBase(source, 5, kStateAggressor) {
  setAtlasCell(4);
}

void IconCharaSummonSoldier::draw(float dt) {
  // Leaving before the base draw means that a jammed soldier does not show its balloon either.
  if (!eitherVisible() || isFiltered()) return;
  IconCharaBase::draw(dt);
  // The owning sector icon stores an already scaled position.
  float origin[2];
  getOrigin(origin);
  quad(origin[0] + position_[0], origin[1] + position_[1], getOwnKindDepth(), kIconSize * iconScale_, 0.0f, uvRect_,
       iconCharaArgb(kRed), texture_, 0);
}

}  // namespace vask
