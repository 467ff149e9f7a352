// The mission summary panel's quads, animation tables and draws.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/value_packing.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "game/hud/panels/mission_summary_hud.h"
#include "game/item/tween_key_table.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

// Quad batches go out at this depth, while captions, digits and counter text use kTextDepth.
// query() sets the summary text to the same -5001 as a literal, so a change to kTextDepth has to
// be repeated there.
constexpr float kMissionSummaryDrawDepth = -5000.0f;
constexpr float kTextDepth = -5001.0f;
constexpr float kFullWidth = 930.0f;
constexpr float kIconBase = 42.0f;
constexpr float k128 = 128.0f / 255.0f;
constexpr float k180 = 180.0f / 255.0f;
constexpr float k17 = 17.0f / 255.0f;
constexpr float kThirdT = 1.0f / 3.0f;
constexpr float kMissionSummaryDrawSixth = 1.0f / 6.0f;
constexpr float kRing = 142.694f;
// UV rectangles are left, top, right, bottom. The glow rectangles are the window and band
// rectangles moved down by half the texture, so 0 to 0.25 becomes 0.5 to 0.75.
constexpr float kWindowUv[4] = {0.0f, 0.0f, 1.0f, 0.25f};
constexpr float kWindowGlowUv[4] = {0.0f, 0.5f, 1.0f, 0.75f};
constexpr float kBandUv[4] = {0.75f, 0.25f, 1.0f, 0.5f};
constexpr float kBandGlowUv[4] = {0.75f, 0.75f, 1.0f, 1.0f};
constexpr float kCounterUv[4] = {0.5f, 0.25f, 0.75f, 0.5f};
constexpr float kMissionSummaryDrawFullUv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr float kMissionSummaryDrawIconUv[4] = {0.0f, 0.0f, 0.25f, 0.5f};
constexpr float kDigit[3] = {205.0f / 255.0f, 210.0f / 255.0f, 220.0f / 255.0f};

TweenKey missionSummaryDrawKey(float px, float py, float sx, float sy, float r, float g, float b, float a) {
  TweenKey k;
  k.position_ = {px, py};
  k.scale_ = {sx, sy};
  k.color_ = {r, g, b, a};
  return k;
}
// White, red and black keys at an offset and a size.
TweenKey white(float a, float sx = 0.0f, float sy = 0.0f, float px = 0.0f, float py = 0.0f) {
  // The arguments here run alpha, size, offset, while missionSummaryDrawKey takes offset, size,
  // colour. So white(0, 262, 128, 0, -20) is a transparent key of 262 by 128, shifted by -20 in y.
  return missionSummaryDrawKey(px, py, sx, sy, 1, 1, 1, a);
}
TweenKey red(float a, float sx = 0.0f, float sy = 0.0f, float px = 0.0f, float py = 0.0f) {
  return missionSummaryDrawKey(px, py, sx, sy, 1, 0, 0, a);
}
// Times are seconds since the owning timer was restarted. They have to agree with the durations
// passed to restart() in the panel's state code.
TweenSegment missionSummaryDrawSeg(float t0, const TweenKey& k0, float t1, const TweenKey& k1) {
  return TweenSegment(t0, k0, t1, k1);
}
TweenSegment fixed(const TweenKey& k) { return TweenSegment(k); }

// The scale in a key has no single unit. Window, band, plate, counter, flash and ring tables hold
// pixel sizes, the icon tables hold multipliers of kIconBase, and glow1 and glow2 hold multipliers
// of the window size. Text tables leave it at zero because their readers take just colour and
// position.
struct MissionSummaryDrawTables {
  TweenKeyTable open, openGlow, openText, changeGlow, changeText, close, textClose;
  TweenKeyTable leftIn, rightIn, pulse1, ring1, glow1, pulse2, ring2, glow2, bossClose;
  TweenKeyTable plateIn, textIn, plateOut, textOut, colon, counterIn, counterOut, flash1, flash2;
};

MissionSummaryDrawTables missionSummaryDrawBuildTables() {
  MissionSummaryDrawTables t;
  // The window fades in at 256 wide to alpha 128/255 by 1/6 s, then widens to 930 and turns opaque
  // by 1/3 s. The glow below starts at that moment.
  t.open = TweenKeyTable::initWith3Keys(
      fixed(white(1, kFullWidth, 64)),
      missionSummaryDrawSeg(0, white(0, 256, 64), kMissionSummaryDrawSixth, white(k128, 256, 64)),
      missionSummaryDrawSeg(kMissionSummaryDrawSixth, white(k128, 256, 64), kThirdT, white(1, kFullWidth, 64)));
  t.openGlow = TweenKeyTable::initWith4Keys(
      fixed(white(0, kFullWidth, 64)),
      missionSummaryDrawSeg(kThirdT, white(0, kFullWidth, 64), 0.4333333f, white(k180, kFullWidth, 64)),
      missionSummaryDrawSeg(0.4333333f, white(k180, kFullWidth, 64), 0.6f, white(k180, kFullWidth, 64)),
      missionSummaryDrawSeg(0.6f, white(k180, kFullWidth, 64), 0.8333333f, white(0, kFullWidth, 64)));
  // The first segment holds the text transparent for half a second, so it appears after the window
  // has reached full width. It is opaque at 0.8333 s, the end of the opening.
  t.openText = TweenKeyTable::initWith3Keys(fixed(white(1)), missionSummaryDrawSeg(0, white(0), 0.5f, white(0)),
                                            missionSummaryDrawSeg(0.5f, white(0), 0.8333333f, white(1)));
  // This ends at 0.5 s, the duration show() gives the text change. A shorter timer would cut the
  // glow off before it has faded.
  t.changeGlow = TweenKeyTable::initWith4Keys(
      fixed(white(0, kFullWidth, 64)),
      missionSummaryDrawSeg(0, white(0, kFullWidth, 64), 0.1f, white(k180, kFullWidth, 64)),
      missionSummaryDrawSeg(0.1f, white(k180, kFullWidth, 64), 0.2666667f, white(k180, kFullWidth, 64)),
      missionSummaryDrawSeg(0.2666667f, white(k180, kFullWidth, 64), 0.5f, white(0, kFullWidth, 64)));
  // The new text slides in from 100 pixels to the right and is at rest after 1/3 s, leaving the
  // last 1/6 s of the text change to the fading glow.
  t.changeText = TweenKeyTable::initWith2Keys(fixed(white(1)),
                                              missionSummaryDrawSeg(0, white(0, 0, 0, 100, 0), kThirdT, white(1)));
  t.close = TweenKeyTable::initWith2Keys(
      fixed(white(0, kFullWidth, 64)),
      missionSummaryDrawSeg(0, white(1, kFullWidth, 64), kThirdT, white(0, kFullWidth, 64)));
  t.textClose = TweenKeyTable::initWith2Keys(fixed(white(0)), missionSummaryDrawSeg(0, white(1), kThirdT, white(0)));
  // One loop builds both icon slides, with s as the sign of the horizontal offset. The icons start
  // 128 from the centre, which is the edge of the 256 wide window in the open table, and travel to
  // 380 as the window widens.
  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? -1.0f : 1.0f;
    TweenKeyTable& in = side == 0 ? t.leftIn : t.rightIn;
    in = TweenKeyTable::initWith3Keys(
        fixed(red(1, 1.5f, 1.5f, 380 * s)),
        missionSummaryDrawSeg(0, red(0, 1.5f, 1.5f, 128 * s), kMissionSummaryDrawSixth, red(k128, 1.5f, 1.5f, 128 * s)),
        missionSummaryDrawSeg(kMissionSummaryDrawSixth, red(k128, 1.5f, 1.5f, 128 * s), kThirdT,
                              red(1, 1.5f, 1.5f, 380 * s)));
  }
  // The pulse goes from scale 2 to 1.5 and back to 2 within 0.9667 s. Because it starts and ends
  // at the same size, stepMain can run it twice in a row without a jump.
  t.pulse1 = TweenKeyTable::initWith3Keys(fixed(red(1, 1.5f, 1.5f)),
                                          missionSummaryDrawSeg(0, red(1, 2, 2), 0.5f, red(1, 1.5f, 1.5f)),
                                          missionSummaryDrawSeg(0.5f, red(1, 1.5f, 1.5f), 0.9666667f, red(1, 2, 2)));
  t.ring1 = TweenKeyTable::initWith3Keys(
      fixed(red(1, 42, 42)), missionSummaryDrawSeg(0, red(k17, 192, 192), kThirdT, red(1, kRing, kRing)),
      missionSummaryDrawSeg(kThirdT, red(1, kRing, kRing), 0.9666667f, red(1, 42, 42)));
  t.glow1 = TweenKeyTable::initWith3Keys(
      fixed(red(0, 1, 1)), missionSummaryDrawSeg(0, red(k180, 1, 2), kMissionSummaryDrawSixth, red(k180, 1, 1.33f)),
      missionSummaryDrawSeg(kMissionSummaryDrawSixth, red(k180, 1, 1.33f), 0.9666667f, red(0, 1, 1)));
  // This pass lasts 1.5 s and ends at scale 1.5, the size settleBossIcons() then writes as the
  // resting state.
  t.pulse2 = TweenKeyTable::initWith4Keys(fixed(red(1, 1.5f, 1.5f)),
                                          missionSummaryDrawSeg(0, red(1, 2, 2), 0.5f, red(1, 1.5f, 1.5f)),
                                          missionSummaryDrawSeg(0.5f, red(1, 1.5f, 1.5f), 1.0f, red(1, 2, 2)),
                                          missionSummaryDrawSeg(1.0f, red(1, 2, 2), 1.5f, red(1, 1.5f, 1.5f)));
  t.ring2 = TweenKeyTable::initWith3Keys(fixed(red(0, 42, 42)),
                                         missionSummaryDrawSeg(0, red(0, 192, 192), 0.6f, red(1, kRing, kRing)),
                                         missionSummaryDrawSeg(0.6f, red(1, kRing, kRing), 1.5f, red(0, 42, 42)));
  // Unlike glow1, this table ends at alpha 180/255 and not at zero. The glow therefore has to be
  // switched off through glow_, which stepMain does on entering kBossShown.
  t.glow2 = TweenKeyTable::initWith4Keys(fixed(red(k180, 1, 1)),
                                         missionSummaryDrawSeg(0, red(k180, 1, 2), 0.5f, red(k180, 1, 1)),
                                         missionSummaryDrawSeg(0.5f, red(k180, 1, 1), 1.0f, red(k128, 1, 2)),
                                         missionSummaryDrawSeg(1.0f, red(k128, 1, 2), 1.5f, red(k180, 1, 1)));
  t.bossClose = TweenKeyTable::initWith2Keys(fixed(red(0, 1.5f, 1.5f)),
                                             missionSummaryDrawSeg(0, red(1, 1.5f, 1.5f), kThirdT, red(0, 1.5f, 1.5f)));
  t.plateIn = TweenKeyTable::initWith2Keys(
      fixed(white(1, 262, 128)),
      missionSummaryDrawSeg(0, white(0, 262, 128, 0, -20), kMissionSummaryDrawSixth, white(1, 262, 128)));
  // The digits wait 1/6 s, the time the plate takes to drop into place, and then fade in.
  t.textIn = TweenKeyTable::initWith3Keys(fixed(white(1)),
                                          missionSummaryDrawSeg(0, white(0), kMissionSummaryDrawSixth, white(0)),
                                          missionSummaryDrawSeg(kMissionSummaryDrawSixth, white(0), kThirdT, white(1)));
  t.plateOut = TweenKeyTable::initWith2Keys(fixed(white(0, 262, 128)),
                                            missionSummaryDrawSeg(0, white(1, 262, 128), kThirdT, white(0, 262, 128)));
  t.textOut = TweenKeyTable::initWith2Keys(fixed(white(0)), missionSummaryDrawSeg(0, white(1), kThirdT, white(0)));
  // The colon goes from white to black over one second with alpha staying at 1. It is looked up by
  // the fraction of the running second and not by an animation timer.
  t.colon = TweenKeyTable::initWith2Keys(
      fixed(missionSummaryDrawKey(0, 0, 0, 0, 0, 0, 0, 1)),
      missionSummaryDrawSeg(0, white(1), 1.0f, missionSummaryDrawKey(0, 0, 0, 0, 0, 0, 0, 1)));
  t.counterIn = TweenKeyTable::initWith2Keys(fixed(white(1, 300, 64)),
                                             missionSummaryDrawSeg(0, white(0, 300, 64), 0.5f, white(1, 300, 64)));
  t.counterOut = TweenKeyTable::initWith2Keys(fixed(white(0, 300, 64)),
                                              missionSummaryDrawSeg(0, white(1, 300, 64), 1.0f, white(0, 300, 64)));
  // Both flashes grow from 56 to 128 while fading out, the second starting 1/6 s after the first.
  // The later one ends at 0.5667 s, inside the 0.6667 s of the flash timer.
  t.flash1 = TweenKeyTable::initWith2Keys(fixed(white(0, 128, 128)),
                                          missionSummaryDrawSeg(0, white(k180, 56, 56), 0.4f, white(0, 128, 128)));
  t.flash2 = TweenKeyTable::initWith2Keys(
      fixed(white(0, 128, 128)),
      missionSummaryDrawSeg(kMissionSummaryDrawSixth, white(k180, 56, 56), 0.5666667f, white(0, 128, 128)));
  return t;
}

// The tables are built at the first call and then shared read only. C++ runs the initialisation of
// a local static once, even when several threads arrive together.
const MissionSummaryDrawTables& missionSummaryDrawTables() {
  static const MissionSummaryDrawTables built = missionSummaryDrawBuildTables();
  return built;
}

// Batch vertices take this RGBA packing, whereas the font calls take ovn::math::colorToArgb8.
// Swapping the two would exchange colour channels.
std::uint32_t missionSummaryDrawPack(const Float4& c) { return packColorRgba8(c.x, c.y, c.z, c.w); }
std::uint32_t whiteAlpha(float a) { return packColorRgba8(1, 1, 1, a); }

// One quad at vertex first of a batch.
template <class Batch>
void missionSummaryDrawWriteQuad(Batch& batch, std::uint32_t first, const float centre[2], const float size[2],
                                 float angle, const float uv[4], std::uint32_t color) {
  // Bit 0 of a corner number selects the right side and bit 1 the lower row. The triangles 0-1-2
  // and 1-3-2 share the edge 1-2 and have the same winding.
  static constexpr int kCorners[6] = {0, 1, 2, 1, 3, 2};
  float corner[4][2];
  for (int k = 0; k < 4; ++k) {
    // Corners are taken as half sizes around the centre: a width of 930 at x 960 spans 495 to
    // 1425. The rotation below turns these offsets, so a quad spins about its own centre.
    const float offset[2] = {(k & 1) ? size[0] * 0.5f : -size[0] * 0.5f, (k & 2) ? size[1] * 0.5f : -size[1] * 0.5f};
    float turned[2] = {offset[0], offset[1]};
    if (angle != 0.0f) hudUtility::rotateVec2(offset, angle, turned);
    corner[k][0] = centre[0] + turned[0];
    corner[k][1] = centre[1] + turned[1];
  }
  const float cornerUv[4][2] = {{uv[0], uv[1]}, {uv[2], uv[1]}, {uv[0], uv[3]}, {uv[2], uv[3]}};
  for (int i = 0; i < 6; ++i) {
    const std::uint32_t v = first + static_cast<std::uint32_t>(i);
    // Vertices past the end of the batch are dropped without notice, so a wrong start index shows
    // up as missing triangles and not as a write outside the arrays.
    if (v >= Batch::kCount) return;
    const int k = kCorners[i];
    batch.positions[v][0] = corner[k][0];
    batch.positions[v][1] = corner[k][1];
    batch.positions[v][2] = 0.0f;
    batch.positions[v][3] = 1.0f;
    batch.uvs[v][0] = cornerUv[k][0];
    batch.uvs[v][1] = cornerUv[k][1];
    batch.uvs[v][2] = 0.0f;
    batch.uvs[v][3] = 0.0f;
    batch.colors[v] = color;
  }
}

// Nine cells (54 vertices) or, with three set, the middle row (18).
template <class Batch>
void writeSlices(Batch& batch, std::uint32_t first, const float centre[2], const float size[2], const float uv[4],
                 float left, float right, float top, float bottom, float texW, float texH, std::uint32_t color,
                 bool three) {
  NineSliceSource in;
  for (int i = 0; i < 4; ++i) in.uv[i] = uv[i];
  in.centre[0] = centre[0];
  in.centre[1] = centre[1];
  in.size[0] = size[0];
  in.size[1] = size[1];
  in.borders[0] = left;
  in.borders[1] = right;
  // In three-cell mode the top and bottom borders are zero, which gives the middle row the full
  // height. Cells 3 to 5 are then the ones worth writing.
  in.borders[2] = three ? 0.0f : top;
  in.borders[3] = three ? 0.0f : bottom;
  in.textureSize[0] = texW;
  in.textureSize[1] = texH;
  NineSliceQuads out;
  hudUtility::buildNineSliceQuads(out, in);
  const int from = three ? 3 : 0;
  const int to = three ? 6 : 9;
  for (int c = from; c < to; ++c) {
    // Subtracting from packs the cells tightly from first onward. With first at 54 and three
    // cells, c of 3, 4 and 5 start at 54, 60 and 66, so the run ends at vertex 71.
    missionSummaryDrawWriteQuad(batch, first + static_cast<std::uint32_t>(6 * (c - from)), out.cells[c].centre,
                                out.cells[c].size, 0.0f, out.cells[c].uv, color);
  }
}

}  // namespace

// Gives the window's centre, which depends on the line count. With the heights from
// windowHeight(), one line spans y 50 to 114 and two lines span 16 to 116. kAnchorOneLine and
// kAnchorTwoLines in the state code repeat these numbers and must change with them.
void MissionSummaryHud::anchor(float out[2]) const {
  out[0] = 960.0f;
  out[1] = oneLine_ ? 82.0f : 66.0f;
}

namespace {
// The window's top and bottom borders are 32 each. A height of 64 is used up by them, while 100
// leaves 36 for the middle row.
float windowHeight(bool oneLine) { return oneLine ? 64.0f : 100.0f; }
}  // namespace

// Elements of the window and glow batches.
#define SUMMARY_WINDOW(batch, offset, w, h, uv, color)                                                  \
  do {                                                                                                 \
    const float c_[2] = {a[0] + (offset).x, a[1] + (offset).y};                                        \
    const float s_[2] = {(w), (h)};                                                                    \
    writeSlices(batch, 0, c_, s_, uv, 128, 128, 32, 32, 512, 256, color, false);                       \
  } while (0)
// Both macros read a local array named a, so the caller must have filled it with anchor(a) first.
// The band takes vertices 54 to 71, directly after the 54 of the window, and the two can be
// rewritten independently.
#define SUMMARY_BAND(batch, offset, w, h, uv, color)                                                    \
  do {                                                                                                 \
    const float c_[2] = {a[0] + (offset).x, a[1] + (offset).y};                                        \
    const float s_[2] = {(w), (h)};                                                                    \
    writeSlices(batch, 54, c_, s_, uv, 64, 64, 0, 0, 512, 256, color, true);                           \
  } while (0)

// Sets position as well as alpha, with the offset counted from the anchor. A caller that wants the
// text at rest has to pass a zero offset, or the text stays where the last slide put it.
void MissionSummaryHud::setTextAlpha(float alpha, const float offset[2]) {
  float a[2];
  anchor(a);
  const float position[2] = {a[0] + offset[0], a[1] + offset[1]};
  const float colour[4] = {1, 1, 1, alpha};
  text_.setTextPosition(position);
  text_.setTextColor(colour);
}

// Writes window, glow and text for one moment of the opening. The boss opening passes false for
// band, which leaves vertices 54 to 71 of both batches as they were until completeWindow() writes
// the window's band.
void MissionSummaryHud::buildOpening(float t, bool band) {
  const MissionSummaryDrawTables& k = missionSummaryDrawTables();
  float a[2];
  anchor(a);
  const float h = windowHeight(oneLine_ != 0);
  const Float2 offset = k.open.positionAt(t);
  const Float2 size = k.open.scaleAt(t);
  const float alpha = k.open.colorAt(t).w;
  SUMMARY_WINDOW(windowBatch_, offset, size.x, h, kWindowUv, whiteAlpha(alpha));
  if (band) SUMMARY_BAND(windowBatch_, offset, size.x, size.y, kBandUv, whiteAlpha(alpha));
  glow_ = 1;
  const Float2 glowOffset = k.openGlow.positionAt(t);
  const Float2 glowSize = k.openGlow.scaleAt(t);
  const float glowAlpha = k.openGlow.colorAt(t).w;
  // The window glow takes its width from the open table, so it matches the window even while that
  // is still widening.
  SUMMARY_WINDOW(glowBatch_, glowOffset, size.x, h, kWindowGlowUv, whiteAlpha(glowAlpha));
  if (band) SUMMARY_BAND(glowBatch_, glowOffset, glowSize.x, glowSize.y, kBandGlowUv, whiteAlpha(glowAlpha));
  const float none[2] = {0, 0};
  setTextAlpha(k.openText.colorAt(t).w, none);
}

// Writes the resting frame with fixed values, so the result doesn't depend on how far the last
// time step overshot. stepMain builds nothing while the panel is shown, and these quads stay in
// the batch until the next animation.
void MissionSummaryHud::completeWindow() {
  float a[2];
  anchor(a);
  const Float2 zero;
  SUMMARY_WINDOW(windowBatch_, zero, kFullWidth, windowHeight(oneLine_ != 0), kWindowUv, whiteAlpha(1));
  SUMMARY_BAND(windowBatch_, zero, kFullWidth, 64.0f, kBandUv, whiteAlpha(1));
  glow_ = 0;
  glowBatch_.clear(0, 72);
  const float none[2] = {0, 0};
  setTextAlpha(1.0f, none);
}

// Touches the glow and the text; the window quads stay from the previous resting frame. If the new
// text has a different line count, completeWindow() gives the window its new height when the timer
// ends.
void MissionSummaryHud::buildTextChange(float t) {
  const MissionSummaryDrawTables& k = missionSummaryDrawTables();
  float a[2];
  anchor(a);
  const float h = windowHeight(oneLine_ != 0);
  glow_ = 1;
  const Float2 zero;
  const Float2 glowSize = k.changeGlow.scaleAt(t);
  const float glowAlpha = k.changeGlow.colorAt(t).w;
  SUMMARY_WINDOW(glowBatch_, zero, glowSize.x, h, kWindowGlowUv, whiteAlpha(glowAlpha));
  SUMMARY_BAND(glowBatch_, zero, glowSize.x, glowSize.y, kBandGlowUv, whiteAlpha(glowAlpha));
  const Float2 textOffset = k.changeText.positionAt(t);
  const float offset[2] = {textOffset.x, textOffset.y};
  setTextAlpha(k.changeText.colorAt(t).w, offset);
}

// Doesn't touch the glow, which is already off: both states that close() can leave for a closing
// state are entered with glow_ at zero.
void MissionSummaryHud::buildClosing(float t) {
  const MissionSummaryDrawTables& k = missionSummaryDrawTables();
  float a[2];
  anchor(a);
  const Float2 zero;
  const Float2 size = k.close.scaleAt(t);
  const float alpha = k.close.colorAt(t).w;
  SUMMARY_WINDOW(windowBatch_, zero, size.x, windowHeight(oneLine_ != 0), kWindowUv, whiteAlpha(alpha));
  SUMMARY_BAND(windowBatch_, zero, size.x, size.y, kBandUv, whiteAlpha(alpha));
  const float none[2] = {0, 0};
  setTextAlpha(k.textClose.colorAt(t).w, none);
}

// Step 0 is the normal opening plus two icons sliding outward. Steps 1 and 2 share the code below
// and differ in their tables: step 1 is the repeated pulse, step 2 the longer one that settles.
void MissionSummaryHud::buildBoss(float t) {
  const MissionSummaryDrawTables& k = missionSummaryDrawTables();
  float a[2];
  anchor(a);
  const float h = windowHeight(oneLine_ != 0);
  if (bossStep_ == 0) {
    buildOpening(t, false);
    for (int side = 0; side < 2; ++side) {
      const TweenKeyTable& in = side == 0 ? k.leftIn : k.rightIn;
      const Float2 offset = in.positionAt(t);
      const Float2 scale = in.scaleAt(t);
      const float centre[2] = {a[0] + offset.x, a[1] + offset.y};
      const float size[2] = {kIconBase * scale.x, kIconBase * scale.y};
      missionSummaryDrawWriteQuad(iconBatch_, 6u * side, centre, size, 0.0f, kMissionSummaryDrawIconUv,
                                  missionSummaryDrawPack(in.colorAt(t)));
    }
    return;
  }
  const TweenKeyTable& pulse = bossStep_ == 1 ? k.pulse1 : k.pulse2;
  const TweenKeyTable& ring = bossStep_ == 1 ? k.ring1 : k.ring2;
  const TweenKeyTable& glow = bossStep_ == 1 ? k.glow1 : k.glow2;
  for (int side = 0; side < 2; ++side) {
    // From step 1 on the icons stand at 380 either side, exactly where leftIn and rightIn end, so
    // the change of step shows no jump.
    const float centre[2] = {a[0] + (side == 0 ? -380.0f : 380.0f), a[1]};
    const Float2 scale = pulse.scaleAt(t);
    const float size[2] = {kIconBase * scale.x, kIconBase * scale.y};
    missionSummaryDrawWriteQuad(iconBatch_, 6u * side, centre, size, 0.0f, kMissionSummaryDrawIconUv,
                                missionSummaryDrawPack(pulse.colorAt(t)));
    const Float2 ringSize = ring.scaleAt(t);
    const float rs[2] = {ringSize.x, ringSize.y};
    missionSummaryDrawWriteQuad(ringBatch_, 6u * side, centre, rs, 0.0f, kMissionSummaryDrawIconUv,
                                missionSummaryDrawPack(ring.colorAt(t)));
  }
  glow_ = 1;
  const Float2 factor = glow.scaleAt(t);
  const Float2 zero;
  // The factors scale the resting window. At the start of step 1 the height factor is 2, so a
  // one-line glow is 128 high around a 64 high window.
  SUMMARY_WINDOW(glowBatch_, zero, kFullWidth * factor.x, h * factor.y, kWindowGlowUv,
                 missionSummaryDrawPack(glow.colorAt(t)));
}

// buildClosing() fades window, band and text. The two quads added here keep a constant 63 pixels,
// 42 times 1.5, while their alpha falls over the same 1/3 s.
void MissionSummaryHud::buildBossClosing(float t) {
  buildClosing(t);
  const MissionSummaryDrawTables& k = missionSummaryDrawTables();
  float a[2];
  anchor(a);
  const Float2 scale = k.bossClose.scaleAt(t);
  for (int side = 0; side < 2; ++side) {
    const float centre[2] = {a[0] + (side == 0 ? -380.0f : 380.0f), a[1]};
    const float size[2] = {kIconBase * scale.x, kIconBase * scale.y};
    missionSummaryDrawWriteQuad(ringBatch_, 6u * side, centre, size, 0.0f, kMissionSummaryDrawIconUv,
                                missionSummaryDrawPack(k.bossClose.colorAt(t)));
  }
}

// Called once on reaching kBossShown. drawPanel() goes on submitting the ring batch in that state,
// so the ring quads are collapsed to zero size and colour zero; otherwise their last animated
// frame would remain on screen.
void MissionSummaryHud::settleBossIcons() {
  float a[2];
  anchor(a);
  for (int side = 0; side < 2; ++side) {
    const float centre[2] = {a[0] + (side == 0 ? -380.0f : 380.0f), a[1]};
    const float size[2] = {kIconBase * 1.5f, kIconBase * 1.5f};
    missionSummaryDrawWriteQuad(iconBatch_, 6u * side, centre, size, 0.0f, kMissionSummaryDrawIconUv,
                                packColorRgba8(1, 0, 0, 1));
    const float none[2] = {0, 0};
    missionSummaryDrawWriteQuad(ringBatch_, 6u * side, centre, none, 0.0f, kMissionSummaryDrawIconUv, 0);
  }
}

void MissionSummaryHud::buildCountdown(float t) {
  const MissionSummaryDrawTables& k = missionSummaryDrawTables();
  // stepCountdown() calls this in states 1 and 3, so anything other than 1 means fading out.
  // During state 2 nothing is rebuilt and the plate keeps its last quads.
  const TweenKeyTable& table = countdownState_ == 1 ? k.plateIn : k.plateOut;
  const Float2 offset = table.positionAt(t);
  const float centre[2] = {960.0f + offset.x, 144.0f + offset.y};
  const float size[2] = {262.0f, 128.0f};
  writeSlices(plateBatch_, 0, centre, size, kMissionSummaryDrawFullUv, 64, 64, 0, 0, 128, 128,
              whiteAlpha(table.colorAt(t).w), true);
}

void MissionSummaryHud::buildCounter(float t) {
  const MissionSummaryDrawTables& k = missionSummaryDrawTables();
  const TweenKeyTable& table = counterState_ == 1 ? k.counterIn : k.counterOut;
  const Float2 size = table.scaleAt(t);
  const float centre[2] = {680.0f, 132.0f};
  const float s[2] = {size.x, size.y};
  // The counter's plate lives in the window batch at vertices 72 to 89, behind window and band. It
  // is therefore drawn along with the window, and stepCounter() removes it by clearing exactly
  // this range.
  writeSlices(windowBatch_, 72, centre, s, kCounterUv, 64, 64, 0, 0, 512, 256, whiteAlpha(table.colorAt(t).w), true);
}

void MissionSummaryHud::buildFlash(float t) {
  const MissionSummaryDrawTables& k = missionSummaryDrawTables();
  float a[2];
  anchor(a);
  for (int pair = 0; pair < 2; ++pair) {
    const TweenKeyTable& table = pair == 0 ? k.flash1 : k.flash2;
    const Float2 size = table.scaleAt(t);
    const float s[2] = {size.x, size.y};
    for (int side = 0; side < 2; ++side) {
      const float centre[2] = {a[0] + (side == 0 ? -440.0f : 440.0f), a[1]};
      // Four quads fill the batch: pair 0 starts at vertices 0 and 6, pair 1 at 12 and 18. The
      // angle is a quarter of pi, which turns the squares by 45 degrees.
      missionSummaryDrawWriteQuad(flashBatch_, 12u * pair + 6u * side, centre, s, 0.7853982f, kMissionSummaryDrawFullUv,
                                  whiteAlpha(table.colorAt(t).w));
    }
  }
}

#undef SUMMARY_WINDOW
#undef SUMMARY_BAND

// ---- drawing ----------------------------------------------------------------

void MissionSummaryHud::drawPanel(float dt) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::Draw2DOptions options{};
  auto triangles = [&](const auto& batch, const ovn::Texture& texture, std::uint32_t blend) {
    if (helper) {
      helper->drawTriangles(batch.positions, batch.uvs, batch.colors, batch.kCount, kMissionSummaryDrawDepth, &texture,
                            blend, options, nullptr);
    }
  };
  // The texture index follows the order of the names in the constructor: window, flash, icon,
  // plate. Window and glow share one texture and differ in UV rectangle and blend value.
  triangles(windowBatch_, textures_[0], 0);
  if (glow_) triangles(glowBatch_, textures_[0], 1);
  text_.draw(dt);
  // This range test relies on the boss states being consecutive in the enumeration, with
  // kBossOpening first and kBossClosing last.
  if (mainState_ >= kBossOpening && mainState_ <= kBossClosing) {
    triangles(ringBatch_, textures_[2], 1);
    triangles(iconBatch_, textures_[2], 0);
    drawBossCaptions();
  }
  if (countdownShown_) {
    triangles(plateBatch_, textures_[3], 0);
    drawCountdownTexts();
  }
  // counterShown_ gates the texts alone. The plate behind them belongs to the window batch and is
  // drawn whatever this flag says.
  if (counterShown_) drawCounterTexts();
  if (flashState_ == 1) triangles(flashBatch_, textures_[1], 0);
}

void MissionSummaryHud::drawBossCaptions() {
  const ovn::Font* font = ovn::Font::getInstance();
  if (!font || bossCaption_.empty()) return;
  const MissionSummaryDrawTables& k = missionSummaryDrawTables();
  const float t = mainTimer_.elapsed;
  float a[2];
  anchor(a);
  for (int side = 0; side < 2; ++side) {
    // These defaults are the look at rest in kBossShown. The branches below replace them with the
    // same tables and the same timer that the icon quads use, so caption and icon move together.
    Float2 scale{1.5f, 1.5f};
    Float4 colour{1, 0, 0, 1};
    float centre[2] = {a[0] + (side == 0 ? -380.0f : 380.0f), a[1] - 2.0f};
    if (mainState_ == kBossOpening && bossStep_ == 0) {
      const TweenKeyTable& in = side == 0 ? k.leftIn : k.rightIn;
      scale = in.scaleAt(t);
      colour = in.colorAt(t);
      centre[0] = a[0] + in.positionAt(t).x;
      centre[1] = a[1] + in.positionAt(t).y - 2.0f;
    } else if (mainState_ == kBossOpening) {
      const TweenKeyTable& pulse = bossStep_ == 1 ? k.pulse1 : k.pulse2;
      scale = pulse.scaleAt(t);
      colour = pulse.colorAt(t);
    } else if (mainState_ == kBossClosing) {
      scale = k.bossClose.scaleAt(t);
      colour = k.bossClose.colorAt(t);
    }
    const float rgba[4] = {colour.x, colour.y, colour.z, colour.w};
    // The width is measured at the scaled size so that the caption stays centred while it pulses.
    // At scale 1.5 the text is 36 high and starts 18 above the centre.
    const float w = font->measureText(24.0f * scale.x, bossCaption_.c_str(), true, 12, 0.0f);
    ovn::Font::drawTextW(centre[0] - w * 0.5f, centre[1] - 12.0f * scale.y, kTextDepth, 24.0f * scale.x,
                         24.0f * scale.y, bossCaption_.c_str(), ovn::math::colorToArgb8(rgba), 1, 12, 0.0f, 3,
                         2.0f * scale.x, 2.0f * scale.y, 0xFF000000u);
  }
}

void MissionSummaryHud::drawCountdownTexts() {
  if (countdownState_ < 1 || countdownState_ > 3) return;
  const MissionSummaryDrawTables& k = missionSummaryDrawTables();
  const float t = countdownTimer_.elapsed;
  float digits[4] = {kDigit[0], kDigit[1], kDigit[2], 1.0f};
  float colon[4] = {kDigit[0], kDigit[1], kDigit[2], 1.0f};
  Float2 offset;
  if (countdownState_ == 1) {
    digits[3] = colon[3] = k.textIn.colorAt(t).w;
    offset = k.textIn.positionAt(t);
  } else if (countdownState_ == 3) {
    digits[3] = colon[3] = k.textOut.colorAt(t).w;
  } else {
    // While the clock is paused or held the accumulator stands still, and the colon keeps its
    // current shade instead of blinking.
    const Float4 c = k.colon.colorAt(secondAccumulator_);
    colon[0] = c.x;
    colon[1] = c.y;
    colon[2] = c.z;
    colon[3] = c.w;
  }
  const float base[2] = {962.0f + offset.x, 143.0f + offset.y};
  const std::uint32_t a = ovn::math::colorToArgb8(digits);
  const ovn::Font* font = ovn::Font::getInstance();
  if (!font) return;
  // The colon stands centred on the base, the minutes end and the seconds
  // begin a small gap either side of it, each placed by its width as the
  // font measures it (digits and colon are drawn proportional, as they are
  // measured), so that they neither overlap nor spread apart.
  constexpr float kSize = 36.0f;
  constexpr std::int32_t kFontId = 16;
  constexpr float kSpacing = 2.0f;
  constexpr float kGap = 4.0f;
  constexpr std::uint32_t kProportional = 1;
  // measureText takes 16-bit text, so the digits are widened first. The buffer has as many
  // elements as minutesText_, and the loop keeps one free for the terminator.
  char16_t minutes[sizeof minutesText_];
  std::size_t n = 0;
  for (; n + 1 < sizeof minutes && minutesText_[n] != '\0'; ++n) minutes[n] = static_cast<unsigned char>(minutesText_[n]);
  minutes[n] = u'\0';
  // The last character's spacing stands after it, not before the colon.
  const float minutesWidth = n > 0 ? font->measureText(kSize, minutes, true, kFontId, kSpacing) - kSpacing : 0.0f;
  const float colonWidth = colonText_.empty() ? 0.0f : font->measureText(kSize, colonText_.c_str(), true, kFontId, 0.0f);
  const float centre = base[0] + 1.0f;
  const float top = base[1] - 18.0f;
  // With a colon 10 wide, the minutes end at 963 - 5 - 4 = 954 and the seconds begin at 972.
  // Longer minutes such as 100 grow to the left and leave the colon in place.
  ovn::Font::drawText(centre - colonWidth * 0.5f - kGap - minutesWidth, top, kTextDepth, kSize, kSize, minutesText_, a,
                      kProportional, kFontId, kSpacing);
  if (!colonText_.empty()) {
    ovn::Font::drawTextW(centre - colonWidth * 0.5f, top, kTextDepth, kSize, kSize, colonText_.c_str(),
                         ovn::math::colorToArgb8(colon), kProportional, kFontId, 0.0f);
  }
  ovn::Font::drawText(centre + colonWidth * 0.5f + kGap, top, kTextDepth, kSize, kSize, secondsText_, a, kProportional,
                      kFontId, kSpacing);
}

// Squeezes two texts into one 32 high cell by changing their heights. At rate 0.25 a rising value
// shows the old text 24 high with the new one 8 high under it; a falling value puts the new text
// on top, 8 high, and the old one below.
void MissionSummaryHud::drawRolling(const char* oldText, const char* newText, float rate, bool decreasing, float x,
                                    float y, std::uint32_t color) {
  constexpr float kSize = 32.0f;
  constexpr std::uint32_t kEdge = 0xFF00B4FFu;  // (0, 180, 255) opaque
  auto one = [&](const char* text, float top, float height) {
    // At rate 0 the new text has no height and is skipped, so a value that isn't changing is drawn
    // once at full size.
    if (height <= 0.0f) return;
    ovn::Font::drawText(x, top, kTextDepth, kSize, height, text, color, 1, 16, 2.0f, 1, 2.0f, 2.0f, kEdge);
  };
  if (decreasing) {
    one(newText, y, rate * kSize);
    one(oldText, y + rate * kSize, (1.0f - rate) * kSize);
  } else {
    one(oldText, y, (1.0f - rate) * kSize);
    one(newText, y + (1.0f - rate) * kSize, rate * kSize);
  }
}

void MissionSummaryHud::drawCounterTexts() {
  const MissionSummaryDrawTables& k = missionSummaryDrawTables();
  float alpha = 1.0f;
  if (counterState_ == 1) {
    alpha = k.counterIn.colorAt(counterTimer_.elapsed).w;
  } else if (counterState_ == 3) {
    alpha = k.counterOut.colorAt(counterTimer_.elapsed).w;
  } else if (counterState_ != 2 && counterState_ != 4) {
    return;
  }
  const float rgba[4] = {1, 1, 1, alpha};
  const std::uint32_t colour = ovn::math::colorToArgb8(rgba);
  const std::int32_t* v = counterValues_;
  // The timer also runs for fades, so its rate counts as a roll just when shown and target differ.
  // Otherwise the rate is 0 and the old value is drawn whole.
  const bool changing = v[kShownPair] != v[kTargetPair] || v[kShownPair + 1] != v[kTargetPair + 1];
  const float rate = changing ? counterTimer_.getRate() : 0.0f;
  char oldText[16];
  char newText[16];
  // total - current wrapping in 32 bits: messages may carry any values.
  auto remaining = [v](std::int32_t pair) {
    // Subtracting as unsigned keeps overflow defined. A total of 10 and a current value of 3 give
    // 7; the smallest int minus 1 wraps to the largest.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v[pair + 1]) - static_cast<std::uint32_t>(v[pair]));
  };
  auto halfWidth = [](const char* text) { return 16.0f * static_cast<float>(std::strlen(text)); };
  auto roll = [&](std::int32_t before, std::int32_t after, float centreX, bool leftEdge, float y) {
    // Two columns of padding give 7 and 12 the same length, so the number doesn't shift sideways
    // when it gains its second digit. The longest 32-bit value needs 11 characters and fits the
    // buffer.
    std::snprintf(oldText, sizeof oldText, "%2d", before);
    std::snprintf(newText, sizeof newText, "%2d", after);
    // The comparison is unsigned, so going from 0 to -1 counts as rising.
    const bool decreasing = static_cast<std::uint32_t>(after) < static_cast<std::uint32_t>(before);
    const float half = std::fmax(halfWidth(oldText), halfWidth(newText));
    // The centred form uses the old text's width alone, the other form the wider of the two. From
    // 99 to 100 at centre 767, the half widths are 32 and 48, giving x 735 or 719.
    const float x = leftEdge ? centreX - half : centreX - halfWidth(oldText);
    drawRolling(oldText, newText, before == after ? 0.0f : rate, decreasing, x, y, colour);
  };
  // Kind 0 shows current and total around a slash, kind 1 the current value with a label, kind 2
  // what remains of the total. Message 220082 sets the kind unchecked, and other values draw
  // nothing.
  switch (counterKind_) {
    case 0:
      if (!slashText_.empty()) {
        const float length = static_cast<float>(slashText_.length());
        ovn::Font::drawTextW(731.0f - 12.0f * length, 120.0f, kTextDepth, 24.0f, 24.0f, slashText_.c_str(), colour, 1,
                             7, 0.0f);
      }
      roll(v[kShownPair], v[kTargetPair], 708.0f, false, 115.0f);
      roll(v[kShownPair + 1], v[kTargetPair + 1], 767.0f, false, 115.0f);
      break;
    case 1:
      if (!currentLabel_.empty()) {
        ovn::Font::drawTextW(717.0f, 119.0f, kTextDepth, 24.0f, 24.0f, currentLabel_.c_str(), colour, 1, 7, 0.0f);
      }
      roll(v[kShownPair], v[kTargetPair], 708.0f, false, 115.0f);
      break;
    case 2:
      if (!remainLabel_.empty()) {
        ovn::Font::drawTextW(590.0f, 120.0f, kTextDepth, 24.0f, 24.0f, remainLabel_.c_str(), colour, 1, 7, 0.0f);
      }
      roll(remaining(kShownPair), remaining(kTargetPair), 767.0f, true, 115.0f);
      break;
    default:
      break;
  }
}

}  // namespace vask
