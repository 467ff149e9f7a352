/*
 * Animates the markers that draw attention to places on the minimap, as stretched frames, paired
 * rings or pulsing discs. A marker is constructed, started, then updated and drawn while active:
 * update turns timer rates into sizes and colours, and draw submits those stored values clipped to
 * the minimap window. The shared base holds the timers, colour and state flags; derived start
 * methods that need other phase durations set them after calling it, since it puts back its own.
 * Textures, depths and the map scale come from the MinimapHud singleton, with fallbacks when there
 * is none.
 */
#include "game/hud/minimap/emphasis_marker.h"

#include <emmintrin.h>

#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_icon_atlas.h"

namespace vask {

namespace {

constexpr float kEmphasisMarkerThird = 1.0f / 3.0f;
constexpr float kEmphasisMarkerSixth = 1.0f / 6.0f;
constexpr std::int32_t kKindTarget = 14;        // "ICON_EMPHASIS_TARGET"
constexpr std::int32_t kKindJammingArea = 15;   // "ICON_JAMMING_GENERATE_AREA"
constexpr float kRing2Start = 0.26666668f;      // 8/30 s into ring 1
constexpr float kRing1Unit = 28.0f;
constexpr float kRing2Unit = 32.0f;
constexpr float kSectorPhase = 0.6333333f;      // 19/30 s
constexpr float kSectorHold = 5.0f;

void copy2(float out[2], const float in[2]) {
  out[0] = in[0];
  out[1] = in[1];
}

// Overwrites the alpha as well as the colour, and does not check the row; callers pass 0 or an
// index already limited to 3.
void setRow(float out[4], std::uint32_t row) {
  for (int i = 0; i < 4; ++i) out[i] = emphasisColorTable[row][i];
}

ovn::NineSliceDesc frameSprite(const float position[2], const float size[2], float depth, std::uint32_t color,
                               const ovn::Texture* texture, float border, std::uint32_t reference) {
  ovn::NineSliceDesc sprite;
  sprite.centerX = position[0];
  sprite.centerY = position[1];
  sprite.key = depth;
  sprite.width = size[0];
  sprite.height = size[1];
  sprite.color = color;
  sprite.texture = texture;
  sprite.borderLeft = sprite.borderRight = sprite.borderTop = sprite.borderBottom = border;
  sprite.refWidth = sprite.refHeight = reference;
  return sprite;
}

// Builds a key with equal x and y scale and a white colour; the sector frame reads only the alpha
// from it and takes red, green and blue from its own colour row.
TweenKey emphasisMarkerKey(float scale, float alpha) {
  TweenKey k;
  k.scale_ = {scale, scale};
  k.color_ = {1.0f, 1.0f, 1.0f, alpha};
  return k;
}

// The four pieces' tables: the main frame shrinks from 1.38 to 1 while the
// outer frames (offsets 72, 48, 24) flash from the outside in.
struct SectorTweens {
  // Entry 0 holds factors for the frame's size, the others hold amounts added to it. For a frame
  // 100 wide, piece 3 at 72 is 172 wide, while piece 0 starts at 138 for a map scale of 1.
  TweenKeyTable pieces[EmphasisTargetSector::kPieceCount];
  SectorTweens() {
    pieces[0] = TweenKeyTable::initWith2Keys(
        TweenSegment(emphasisMarkerKey(1.0f, 1.0f)),
        TweenSegment(0.0f, emphasisMarkerKey(1.38f, 1.0f), 0.3f, emphasisMarkerKey(1.0f, 1.0f)));
    // The three flashes overlap: piece 3 fades over 0 to 0.3 s, piece 2 holds from 0.1 and is gone
    // by 0.467 s, piece 1 holds from 0.233 and is gone by 0.6 s. That fits inside the 19/30 s
    // phase, so a repeat cuts none of them short.
    pieces[1] = TweenKeyTable::initWith3Keys(
        TweenSegment(emphasisMarkerKey(24.0f, 0.0f)),
        TweenSegment(0.2333333f, emphasisMarkerKey(24.0f, 1.0f), 0.5f, emphasisMarkerKey(24.0f, 1.0f)),
        TweenSegment(0.5f, emphasisMarkerKey(24.0f, 1.0f), 0.6f, emphasisMarkerKey(24.0f, 0.0f)));
    pieces[2] = TweenKeyTable::initWith3Keys(
        TweenSegment(emphasisMarkerKey(48.0f, 0.0f)),
        TweenSegment(0.1f, emphasisMarkerKey(48.0f, 1.0f), 0.3666667f, emphasisMarkerKey(48.0f, 1.0f)),
        TweenSegment(0.3666667f, emphasisMarkerKey(48.0f, 1.0f), 0.4666667f, emphasisMarkerKey(48.0f, 0.0f)));
    pieces[3] = TweenKeyTable::initWith2Keys(
        TweenSegment(emphasisMarkerKey(72.0f, 0.0f)),
        TweenSegment(0.0f, emphasisMarkerKey(72.0f, 1.0f), 0.3f, emphasisMarkerKey(72.0f, 0.0f)));
  }
};
const SectorTweens kSectorTweens;

}  // namespace

// ---- EmphasisMarker ----------------------------------------------------------------

EmphasisMarker::EmphasisMarker(const float[2], const float size[2], float lifetime)
    : size_{size[0], size[1]}, phaseTimer_(kEmphasisMarkerThird), lifeTimer_(lifetime) {
  // The position parameter is not kept here; derived classes store it in their sprite or their own
  // field.
  setRow(colour_, 0);
}

// Null without a HUD or its pool. Constructors call this once and keep the pointer, so the pool
// has to exist before a marker is made for it to get a texture.
const ovn::Texture* EmphasisMarker::poolTexture(std::uint32_t n) {
  const MinimapHud* hud = MinimapHud::getInstance();
  const MinimapResourcePool* pool = hud ? hud->getPool() : nullptr;
  return pool ? pool->getIconTexture(n) : nullptr;
}

float EmphasisMarker::kindDepth(std::int32_t kind) {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud ? hud->getData().getIconDepth(kind) : kNoMinimapDepth;
}

float EmphasisMarker::minimapScale() {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud ? hud->getMapScale() : 1.0f;
}

std::uint32_t EmphasisMarker::packColor(const float rgba[4]) {
  // packColorRgba8's channels four at once (the icons pack a colour or two
  // every draw): the same multiply and add, the maximum against 0 first
  // (NaN takes the second operand, 0, as the scalar test fails), then 255
  // as the ceiling, truncated.
  const __m128 scaled = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(rgba), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
  // The operand order matters: _mm_max_ps returns its second operand when one is NaN. For ordinary
  // values, 0.5 becomes 128 and 1.0 becomes 255.5, which the ceiling brings to 255.
  const __m128 clamped = _mm_min_ps(_mm_max_ps(scaled, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  const __m128i words = _mm_cvttps_epi32(clamped);
  // The words already lie in 0 to 255, so both saturating packs keep their values; the low 32 bits
  // then hold the four channels with red in the lowest byte.
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), _mm_setzero_si128());
  return ovn::vertexColor(static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes)));
}

// Rewinds the timers and the cycle count, so starting a running marker restarts it. The last
// argument is for the derived classes, which choose their first phase by it.
void EmphasisMarker::start(float lifetime, bool loop, bool) {
  phaseTimer_.duration = kEmphasisMarkerThird;
  phaseTimer_.reset();
  lifeTimer_.duration = lifetime;
  lifeTimer_.reset();
  cycleCount_ = 0;
  loop_ = loop ? 1 : 0;
  active_ = 1;
}

// The life timer, the loop flag and the last sizes and colours stay as they are; clearing active_
// is what ends updates and drawing.
void EmphasisMarker::stop() {
  phaseTimer_.reset();
  cycleCount_ = 0;
  active_ = 0;
}

void EmphasisMarker::setColorIndex(std::uint32_t index) {
  // An index past the last row is ignored, and the marker keeps its present colour.
  if (index > 3) return;
  colourIndex_ = index;
  setRow(colour_, index);
}

float EmphasisMarker::getDepth() const { return kindDepth(kKindTarget); }

float EmphasisMarker::highlightAwareDepth() const {
  return kindDepth(highlighted_ ? kKindJammingArea : kKindTarget);
}

// ---- Target frames -----------------------------------------------------------------

EmphasisTargetBase::EmphasisTargetBase(const float position[2], const float size[2], float lifetime)
    : EmphasisMarker(position, size, lifetime) {
  // Texture and borders are empty here; the derived constructors fill them in through setUpFrame.
  sprite_ = frameSprite(position, size, kindDepth(kKindTarget), packColor(colour_), nullptr, 0.0f, 0);
}

void EmphasisTargetBase::repack(float alpha) {
  colour_[3] = alpha;
  sprite_.color = packColor(colour_);
}

void EmphasisTargetBase::applyScale(float scale) {
  sprite_.width = size_[0] * scale;
  sprite_.height = size_[1] * scale;
  // Borders shrink only when the left and right ones together no longer fit the width. With
  // borders of 32, a 60 wide frame at 0.65 is 39 wide, less than 64, so they scale by 0.65; a 100
  // wide one at 0.65 is 65 and leaves the border scale as it was.
  if (sprite_.borderLeft + sprite_.borderRight > sprite_.width) {
    sprite_.borderScaleX = scale;
    sprite_.borderScaleY = scale;
  }
}

void EmphasisTargetBase::start(float lifetime, bool loop, bool skipIntro) {
  if (!skipIntro) {
    phase_ = kZoom;
    EmphasisMarker::start(lifetime, loop, skipIntro);
    return;
  }
  // Straight to the closed frame; a life of 0 ends a frame that does not
  // loop at its first update.
  EmphasisMarker::start(0.0f, loop, skipIntro);
  applyScale(zoomScales_[2]);
  repack(0.5f);
  phase_ = kClose;
}

void EmphasisTargetBase::setColorIndex(std::uint32_t index) {
  EmphasisMarker::setColorIndex(index);
  sprite_.color = packColor(colour_);
}

void EmphasisTargetBase::setPosition(const float position[2]) {
  sprite_.centerX = position[0];
  sprite_.centerY = position[1];
}

// Stores the size only; the sprite takes it over at the next applyScale, which update calls in the
// zoom and close phases.
void EmphasisTargetBase::setSize(const float size[2]) { copy2(size_, size); }

// One pass zooms from the first scale to the second over 1/3 s, closes to the third over 1/6 s,
// then fades the alpha from 1 to 0.5 and glows back to 1, 1/6 s each. The phase's values are set
// before its end is tested, so a new phase first shows at the next update.
void EmphasisTargetBase::update(float dt) {
  if (!active_) return;
  phaseTimer_.update(dt);
  lifeTimer_.update(dt);
  const float r = phaseTimer_.getRate();
  const float* s = zoomScales_;
  switch (phase_) {
    case kZoom:
      applyScale(s[0] + (s[1] - s[0]) * r);
      repack(0.5f);
      break;
    case kClose:
      applyScale(s[1] + (s[2] - s[1]) * r);
      repack(0.5f);
      break;
    case kFade:
      repack(0.5f + 0.5f * phaseTimer_.getReverseRate());
      break;
    case kGlow:
      repack(0.5f + 0.5f * r);
      break;
    default:
      break;
  }
  if (phaseTimer_.isEnd()) onPhaseEnd();
  // Tested after the phase change, so a frame that does not loop stops in the update where its
  // life ends, whatever phase it has reached.
  if (lifeTimer_.isEnd() && !loop_) stop();
}

void EmphasisTargetBase::onPhaseEnd() {
  phaseTimer_.reset();
  switch (phase_) {
    case kZoom:
    case kClose:
    case kFade:
      // Relies on kZoom, kClose, kFade and kGlow having consecutive values in that order.
      phase_ += 1;
      phaseTimer_.duration = kEmphasisMarkerSixth;
      break;
    case kGlow:
      // While life remains the whole pass repeats from the zoom. Once it is over, a looping frame
      // stays at its closed size and alternates between fade and glow until stopped.
      if (!lifeTimer_.isEnd()) {
        phaseTimer_.duration = kEmphasisMarkerThird;
        phase_ = kZoom;
      } else {
        phaseTimer_.duration = kEmphasisMarkerSixth;
        phase_ = kFade;
      }
      break;
    default:
      break;
  }
}

void EmphasisTargetBase::draw(float) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::ClipRect clip = MinimapHud::windowClip();
  // A highlighted frame is drawn even when hidden; the ring and disc classes that test hidden_
  // alone do not make this exception.
  if (!helper || !active_ || (hidden_ && !highlighted_)) return;
  // Read at each draw, because the depth depends on the HUD's data and may change after
  // construction.
  sprite_.key = getDepth();
  helper->drawTextureNineSlice(sprite_, ovn::Draw2DOptions{}, &clip);
}

namespace {
// Gives both target frames the same look. The scales are the zoom's start, its peak and the closed
// size: a 100 wide frame goes 117, 130, 65.
void setUpFrame(ovn::NineSliceDesc& sprite, float scales[3]) {
  sprite.texture = EmphasisMarker::poolTexture(12);
  sprite.borderLeft = sprite.borderRight = sprite.borderTop = sprite.borderBottom = 32.0f;
  sprite.refWidth = sprite.refHeight = 64;
  scales[0] = 1.17f;
  scales[1] = 1.3f;
  scales[2] = 0.65f;
}
}  // namespace

EmphasisTargetChara::EmphasisTargetChara(const float position[2], const float size[2], float lifetime)
    : EmphasisTargetBase(position, size, lifetime) {
  setUpFrame(sprite_, zoomScales_);
}

void EmphasisTargetChara::start(float lifetime, bool loop, bool skipIntro) {
  EmphasisTargetBase::start(lifetime, loop, skipIntro);
  // Set after the base start, which may itself scale the borders through applyScale; this also
  // clears what an earlier run left behind.
  sprite_.borderScaleX = sprite_.borderScaleY = 1.0f;
}

EmphasisTargetGadget::EmphasisTargetGadget(const float position[2], const float size[2], float lifetime)
    : EmphasisTargetBase(position, size, lifetime) {
  setUpFrame(sprite_, zoomScales_);
}

void EmphasisTargetGadget::start(float lifetime, bool loop, bool skipIntro) {
  EmphasisTargetBase::start(lifetime, loop, skipIntro);
  sprite_.borderScaleX = sprite_.borderScaleY = 1.0f;
}

// ---- Sector frame ------------------------------------------------------------------

EmphasisTargetSector::EmphasisTargetSector(const float position[2], const float size[2], float lifetime)
    : EmphasisMarker(position, size, lifetime), holdTimer_(kSectorHold) {
  // The four pieces begin identical; update gives them their different sizes and alphas. The depth
  // set here is replaced at each draw.
  for (ovn::NineSliceDesc& piece : pieces_) {
    piece = frameSprite(position, size, getDepth(), packColor(colour_), poolTexture(11), 28.0f, 64);
  }
}

void EmphasisTargetSector::start(float lifetime, bool loop, bool skipIntro) {
  EmphasisMarker::start(lifetime, loop, skipIntro);
  for (ovn::NineSliceDesc& piece : pieces_) piece.borderScaleX = piece.borderScaleY = 1.0f;
  // Must follow the base start, which sets the phase to 1/3 s.
  phaseTimer_.duration = kSectorPhase;
  holdTimer_.duration = kSectorHold;
  holdTimer_.reset();
  state_ = skipIntro ? kSteady : kAnimating;
}

void EmphasisTargetSector::setPosition(const float position[2]) {
  for (ovn::NineSliceDesc& piece : pieces_) {
    piece.centerX = position[0];
    piece.centerY = position[1];
  }
}

void EmphasisTargetSector::setSize(const float size[2]) { copy2(size_, size); }

// Repeats the 19/30 s flash until the 5 s hold is over, then settles into the steady frame. The
// hold is tested only when a phase ends: seven flashes take 4.43 s, so the change comes after the
// eighth, at about 5.07 s.
void EmphasisTargetSector::update(float dt) {
  if (!active_) return;
  phaseTimer_.update(dt);
  lifeTimer_.update(dt);
  holdTimer_.update(dt);
  // Read at every update so that the main frame follows the map's zoom, in the steady state too.
  const float m = minimapScale();
  if (state_ == kIdle) return;
  if (state_ == kSteady) {
    ovn::NineSliceDesc& main = pieces_[0];
    main.width = size_[0] * m;
    main.height = size_[1] * m;
    main.borderScaleX = main.borderScaleY = 1.0f;
    main.color = packColor(colour_);
  } else {
    const float t = phaseTimer_.elapsed;
    for (std::uint64_t i = 0; i < pieceCount_; ++i) {
      const TweenKeyTable& table = kSectorTweens.pieces[i];
      const Float2 scale = table.scaleAt(t);
      ovn::NineSliceDesc& piece = pieces_[i];
      if (i == 0) {
        piece.width = size_[0] * scale.x * m;
        piece.height = size_[1] * scale.y * m;
      } else {
        piece.width = size_[0] + scale.x;
        piece.height = size_[1] + scale.y;
      }
      // The alpha comes from the tween table, not from colour_, so the flash leaves the colour row
      // intact for the steady frame.
      const float rgba[4] = {colour_[0], colour_[1], colour_[2], table.colorAt(t).w};
      piece.color = packColor(rgba);
    }
  }
  if (phaseTimer_.isEnd()) {
    if (holdTimer_.isEnd()) {
      state_ = kSteady;
    } else {
      phaseTimer_.reset();
    }
  }
  if (lifeTimer_.isEnd() && !loop_) stop();
}

void EmphasisTargetSector::draw(float) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::ClipRect clip = MinimapHud::windowClip();
  if (!helper || !active_ || (hidden_ && !highlighted_) || state_ == kIdle) return;
  // The steady frame is piece 0 alone; the outer pieces keep the values of their last flash and
  // must not be drawn.
  const std::uint64_t count = state_ == kSteady ? 1 : pieceCount_;
  const float depth = getDepth();
  for (std::uint64_t i = 0; i < count; ++i) {
    pieces_[i].key = depth;
    helper->drawTextureNineSlice(pieces_[i], ovn::Draw2DOptions{}, &clip);
  }
}

// ---- General rings -----------------------------------------------------------------

EmphasisGeneralBase::EmphasisGeneralBase(const float position[2], const float size[2], float lifetime)
    : EmphasisMarker(position, size, lifetime), ring2Timer_(kEmphasisMarkerThird) {
  copy2(position_, position);
}

void EmphasisGeneralBase::start(float lifetime, bool loop, bool skipIntro) {
  EmphasisMarker::start(lifetime, loop, skipIntro);
  // The first ring starts at once; the second waits in phase 0 until updateRings sees 8/30 s on
  // the phase timer.
  ring1Phase_ = 1;
  ring2Phase_ = 0;
  phaseTimer_.duration = 0.5f;
  ring2Timer_.duration = kEmphasisMarkerThird;
  ring2Timer_.reset();
}

void EmphasisGeneralBase::stop() {
  EmphasisMarker::stop();
  // Both phases go to 0, which marks a ring as not shown, and the second timer is rewound because
  // the base stop does not know it.
  ring2Timer_.reset();
  ring1Phase_ = 0;
  ring2Phase_ = 0;
}

void EmphasisGeneralBase::setColorIndex(std::uint32_t index) {
  // Repeats the base's limit because the second ring's row is read here directly, and setRow does
  // not check it.
  if (index > 3) return;
  EmphasisMarker::setColorIndex(index);
  setRow(ring2Colour_, index);
}

void EmphasisGeneralBase::setPosition(const float position[2]) { copy2(position_, position); }

// A negative scale leaves that ring alone, which lets updateRings set one ring at a time by
// passing -1 for the other.
void EmphasisGeneralBase::setRingSizes(float ring1Scale, float ring2Scale) {
  if (ring1Scale >= 0.0f) ring1Size_[0] = ring1Size_[1] = kRing1Unit * ring1Scale;
  if (ring2Scale >= 0.0f) ring2Size_[0] = ring2Size_[1] = kRing2Unit * ring2Scale;
}

// The first ring grows for 0.5 s while fading in, then swells a little more while fading out over
// 1/6 s. The second does the same in 1/3 s and 1/6 s, and its end closes the cycle: 8/30 + 10/30 +
// 5/30 is 23/30 s, so seven cycles last about 5.37 s.
void EmphasisGeneralBase::updateRings(float dt) {
  if (!active_) return;
  // The life timer is neither advanced nor read: seven cycles end it.
  phaseTimer_.update(dt);
  // The second ring runs from 8/30 s into the first: in the frame it
  // starts it advances only by the time past that moment, so a cycle
  // lasts 23/30 s.
  float ring2Step = dt;
  // Can only come true in the first ring's 0.5 s phase; its next one lasts 1/6 s, short of 8/30 s.
  if (ring2Phase_ == 0 && phaseTimer_.elapsed >= kRing2Start) {
    ring2Phase_ = 1;
    ring2Timer_.reset();
    ring2Step = phaseTimer_.elapsed - kRing2Start;
  }
  const float r = phaseTimer_.getRate();
  const float* a = ring1Scales_;
  if (ring1Phase_ == 1) {
    setRingSizes(a[0] + (a[1] - a[0]) * r, -1.0f);
    colour_[3] = r;
  } else if (ring1Phase_ == 2) {
    setRingSizes(a[1] + (a[2] - a[1]) * r, -1.0f);
    colour_[3] = 1.0f - r;
  }
  if (phaseTimer_.isEnd()) {
    phaseTimer_.reset();
    if (ring1Phase_ == 1) {
      ring1Phase_ = 2;
      phaseTimer_.duration = kEmphasisMarkerSixth;
    } else if (ring1Phase_ == 2) {
      // The first ring is done and hidden, and waits for the second to finish before the next
      // cycle brings it back.
      ring1Phase_ = 0;
    }
  }
  // Nothing more to do until the second ring has started; the cycle's end below is reached through
  // that ring alone.
  if (ring2Phase_ == 0) return;
  ring2Timer_.update(ring2Step);
  const float r2 = ring2Timer_.getRate();
  const float* b = ring2Scales_;
  if (ring2Phase_ == 1) {
    setRingSizes(-1.0f, b[0] + (b[1] - b[0]) * r2);
    ring2Colour_[3] = r2;
  } else {
    setRingSizes(-1.0f, b[1] + (b[2] - b[1]) * r2);
    ring2Colour_[3] = ring2Timer_.getReverseRate();
  }
  if (!ring2Timer_.isEnd()) return;
  ring2Timer_.reset();
  if (ring2Phase_ == 1) {
    ring2Phase_ = 2;
    ring2Timer_.duration = kEmphasisMarkerSixth;
    return;
  }
  // The cycle is complete.
  ring1Phase_ = 1;
  ring2Phase_ = 0;
  phaseTimer_.duration = 0.5f;
  phaseTimer_.reset();
  ring2Timer_.duration = kEmphasisMarkerThird;
  ring2Timer_.reset();
  // stop comes before onCyclesDone, so the hook finds the marker inactive with its count at 0, and
  // a start made from it is not undone. loop_ is not read here.
  if (++cycleCount_ >= kCycles) {
    stop();
    onCyclesDone();
  }
}

void EmphasisGeneralBase::drawRings() const {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::ClipRect clip = MinimapHud::windowClip();
  if (!helper || !active_ || hidden_) return;
  const float depth = getDepth();
  const ovn::Draw2DOptions options;
  if (ring1Phase_ != 0) {
    helper->drawTextureRotateUv(position_[0], position_[1], depth, ring1Size_[0], ring1Size_[1], 0.0f, 0.0f, 0.0f,
                                1.0f, 1.0f, packColor(colour_), texture_, 1, options, &clip);
  }
  if (ring2Phase_ != 0) {
    helper->drawTextureRotateUv(position_[0], position_[1], depth, ring2Size_[0], ring2Size_[1], 0.0f, 0.0f, 0.0f,
                                1.0f, 1.0f, packColor(ring2Colour_), texture_, 1, options, &clip);
  }
}

namespace {
// Both rings share start, peak and end scales. With 1, 2.5 and 2.7 the first ring goes 28, 70,
// 75.6 and the second 32, 80, 86.4.
void setUpRings(float ring1[3], float ring2[3], float a, float b, float c) {
  ring1[0] = ring2[0] = a;
  ring1[1] = ring2[1] = b;
  ring1[2] = ring2[2] = c;
}
}  // namespace

EmphasisGeneralChara::EmphasisGeneralChara(const float position[2], const float size[2], float lifetime)
    : EmphasisGeneralBase(position, size, lifetime) {
  texture_ = poolTexture(10);
  setUpRings(ring1Scales_, ring2Scales_, 1.0f, 2.5f, 2.7f);
}

void EmphasisGeneralChara::start(float lifetime, bool loop, bool skipIntro) {
  EmphasisGeneralBase::start(lifetime, loop, skipIntro);
  // Cleared on each start, so a play-once request has to be set after it.
  playOnce_ = 0;
  played_ = 0;
}

void EmphasisGeneralChara::update(float dt) { updateRings(dt); }
void EmphasisGeneralChara::draw(float) { drawRings(); }

EmphasisGeneralGadget::EmphasisGeneralGadget(const float position[2], const float size[2], float lifetime)
    : EmphasisGeneralBase(position, size, lifetime) {
  texture_ = poolTexture(10);
  setUpRings(ring1Scales_, ring2Scales_, 1.0f, 2.5f, 2.7f);
}

void EmphasisGeneralGadget::update(float dt) { updateRings(dt); }
void EmphasisGeneralGadget::draw(float) { drawRings(); }

EmphasisGeneralSector::EmphasisGeneralSector(const ovn::Texture* texture, const float position[2],
                                             const float sectorSize[2], const float boundsExtent[2],
                                             const float anchorOffset[2], const float size[2], float rotation,
                                             float lifetime)
    : EmphasisGeneralBase(position, size, lifetime),
      anchorOffset_{anchorOffset[0], anchorOffset[1]},
      sectorSize_{sectorSize[0], sectorSize[1]},
      boundsExtent_{boundsExtent[0], boundsExtent[1]},
      rotation_(rotation) {
  texture_ = texture;
  setUpRings(ring1Scales_, ring2Scales_, 1.0f, 1.3f, 1.4f);
}

// Sizes follow the sector's own width and height instead of the fixed ring units, and the scales
// are kept because draw needs the first one to place the shape. The map scale is left out here and
// applied in draw.
void EmphasisGeneralSector::setRingSizes(float ring1Scale, float ring2Scale) {
  if (ring1Scale >= 0.0f) {
    ring1Scale_ = ring1Scale;
    ring1Size_[0] = size_[0] * ring1Scale;
    ring1Size_[1] = size_[1] * ring1Scale;
  }
  if (ring2Scale >= 0.0f) {
    ring2Scale_ = ring2Scale;
    ring2Size_[0] = 1.15f * size_[0] * ring2Scale;
    ring2Size_[1] = 1.15f * size_[1] * ring2Scale;
  }
}

void EmphasisGeneralSector::update(float dt) { updateRings(dt); }

void EmphasisGeneralSector::draw(float) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::ClipRect clip = MinimapHud::windowClip();
  // Only the first ring is drawn, so nothing shows between its end and the next cycle, though the
  // second ring still times that cycle.
  if (!helper || !active_ || !texture_ || (hidden_ && !highlighted_) || ring1Phase_ == 0) return;
  const float m = minimapScale();
  const float s = ring1Scale_;
  float center[2];
  for (int i = 0; i < 2; ++i) {
    // position_ is the corner of the sector, not its centre. The terms place the middle of the
    // scaled bounds and move it back by half the sector's growth, so that it swells about its own
    // middle. With position 0, map scale 1, bounds 100, offset 10 and sector 80, the centre is 60
    // at scale 1 and 50 + 13 + 15 - 12 = 66 at scale 1.3.
    center[i] = position_[i] + m * boundsExtent_[i] * 0.5f + m * s * anchorOffset_[i] +
                m * boundsExtent_[i] * (s - 1.0f) * 0.5f - m * sectorSize_[i] * (s - 1.0f) * 0.5f;
  }
  helper->drawTextureRotateUv(center[0], center[1], getDepth(), m * ring1Size_[0], m * ring1Size_[1], rotation_, 0.0f,
                              0.0f, 1.0f, 1.0f, packColor(colour_), texture_, 1, ovn::Draw2DOptions{}, &clip);
}

// ---- Escort discs ------------------------------------------------------------------

EmphasisEscortBase::EmphasisEscortBase(const float position[2], const float size[2], float lifetime,
                                       std::uint32_t blendKind)
    : EmphasisMarker(position, size, lifetime), blendKind_(blendKind) {
  texture_ = poolTexture(0);
  copy2(position_, position);
}

void EmphasisEscortBase::start(float lifetime, bool loop, bool skipIntro) {
  EmphasisMarker::start(lifetime, loop, skipIntro);
  phaseTimer_.duration = kEmphasisMarkerSixth;
  // Skipping the intro goes past the grow and drop phases too: the disc takes its final size and
  // begins the endless dim and brighten.
  if (skipIntro) {
    discSize_[0] = discSize_[1] = kUnitSize * discScales_[2];
    colour_[3] = 0.5f;
    phase_ = kDim;
  } else {
    phase_ = kIntro;
  }
}

void EmphasisEscortBase::stop() {
  EmphasisMarker::stop();
  phase_ = kOff;
}

void EmphasisEscortBase::setPosition(const float position[2]) { copy2(position_, position); }

// The intro brightens the disc, then grow and drop repeat kDrops times, changing its size; after
// that the size stays and only the alpha swings between 1 and 0.5, a full swing taking 1/3 s.
void EmphasisEscortBase::update(float dt) {
  if (!active_) return;
  // Only the phase advances: escort discs run until stopped.
  phaseTimer_.update(dt);
  const float r = phaseTimer_.getRate();
  const float* s = discScales_;
  switch (phase_) {
    case kIntro:
      colour_[3] = 0.7f + 0.3f * r;
      break;
    case kGrow:
      discSize_[0] = discSize_[1] = kUnitSize * (s[0] + (s[1] - s[0]) * r);
      break;
    case kDrop:
      discSize_[0] = discSize_[1] = kUnitSize * (s[1] + (s[2] - s[1]) * r);
      colour_[3] = 1.0f - 0.5f * r;
      break;
    case kDim:
      colour_[3] = 1.0f - 0.5f * r;
      break;
    case kBrighten:
      colour_[3] = 0.5f + 0.5f * r;
      break;
    default:
      break;
  }
  if (phaseTimer_.isEnd()) onPhaseEnd();
}

void EmphasisEscortBase::onPhaseEnd() {
  phaseTimer_.reset();
  switch (phase_) {
    case kIntro:
      phase_ = kGrow;
      phaseTimer_.duration = kEmphasisMarkerThird;
      // The grow phase does not touch the alpha, so it is set here for the first one; later ones
      // keep the 0.5 that the drop ends on.
      colour_[3] = 0.5f;
      break;
    case kGrow:
      phase_ = kDrop;
      phaseTimer_.duration = kEmphasisMarkerSixth;
      break;
    case kDrop:
      if (++cycleCount_ >= kDrops) {
        // Zeroed so that the count starts afresh; the dim and brighten phases do not use it.
        cycleCount_ = 0;
        phase_ = kDim;
        phaseTimer_.duration = kEmphasisMarkerSixth;
      } else {
        phase_ = kGrow;
        phaseTimer_.duration = kEmphasisMarkerThird;
      }
      break;
    case kDim:
      phase_ = kBrighten;
      phaseTimer_.duration = kEmphasisMarkerSixth;
      break;
    case kBrighten:
      phase_ = kDim;
      phaseTimer_.duration = kEmphasisMarkerSixth;
      break;
    default:
      break;
  }
}

void EmphasisEscortBase::draw(float) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::ClipRect clip = MinimapHud::windowClip();
  if (!helper || !active_ || hidden_) return;
  helper->drawTextureRotateUv(position_[0], position_[1], getDepth(), discSize_[0], discSize_[1], 0.0f, uv_[0], uv_[1],
                              uv_[2], uv_[3], packColor(colour_), texture_, blendKind_, ovn::Draw2DOptions{}, &clip);
}

EmphasisEscortChara::EmphasisEscortChara(const float position[2], const float size[2], float lifetime)
    : EmphasisEscortBase(position, size, lifetime, 0) {
  minimapIconAtlasRect(11, uv_);
  // Replaces the row colour set by the base constructor. A later setColorIndex puts a table row
  // back in its place.
  colour_[0] = 1.0f / 3.0f;
  colour_[1] = colour_[2] = colour_[3] = 1.0f;
  // The base constructor stored the position as given, so it is set again to add this class's
  // offset.
  setPosition(position);
}

// Keeps the disc 24 right of and 24 above the given point, in a space where y grows downward:
// (100, 100) becomes (124, 76).
void EmphasisEscortChara::setPosition(const float position[2]) {
  position_[0] = position[0] + 24.0f;
  position_[1] = position[1] - 24.0f;
}

EmphasisEscortSector::EmphasisEscortSector(const float position[2], const float size[2], float lifetime)
    : EmphasisEscortBase(position, size, lifetime, 1) {
  minimapIconAtlasRect(11, uv_);
}

// Values other than 0 and 1 leave the present atlas rectangle in place.
void EmphasisEscortSector::setVariant(std::int32_t variant) {
  if (variant == 0) minimapIconAtlasRect(11, uv_);
  if (variant == 1) minimapIconAtlasRect(14, uv_);
}

}  // namespace vask
