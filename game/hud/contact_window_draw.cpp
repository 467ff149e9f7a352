// The contact window's look: its animation tables, the poses of its ten
// elements, the vertex list of the frame, plates and face backing, and the
// draws of the square, face, meter, name, caption and scanning bar.

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "game/hud/contact_window_hud.h"
#include "game/item/tween_key_table.h"
#include "game/ui/hud_utility.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

// Key times are given in frames of 1/30 s, so the last opening key at frame 30 falls on
// kOpenSeconds (1.0 s) and the closing keys at frame 5 on kCloseSeconds (1/6 s). Change both sides
// together.
constexpr float kFrameTime = 1.0f / 30.0f;
// Alpha steps of 80, 145 and 182 out of 255; 80 / 255 gives 0.3137.
constexpr float k80 = 0.3137f;
constexpr float k145 = 0.5686f;
constexpr float k182 = 0.7137f;
// Size of the contact texture in texels, which lets slice borders be given in texels beside
// normalised UVs. The frame's region of 0.75 x 0.5 is 384 x 128 texels.
constexpr float kTextureSize[2] = {512.0f, 256.0f};

constexpr float kContactWindowDrawFrameUv[4] = {0.0f, 0.0f, 0.75f, 0.5f};
constexpr float kPlateUv[4] = {0.75f, 0.5f, 1.0f, 0.75f};
constexpr float kSubPlateUv[3][4] = {{0.0f, 0.5f, 0.25f, 1.0f}, {0.25f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.75f, 1.0f}};
constexpr float kBackingUv[4] = {0.75f, 0.0f, 1.0f, 0.5f};
constexpr float kWholeUv[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// Colours by kind, RGBA.
constexpr float kFrameColour[3][4] = {
    {0.0f, 10.0f / 255.0f, 20.0f / 255.0f, 1.0f}, {20.0f / 255.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
constexpr float kBackingColour[3][4] = {
    {0.0f, 0.9216f, 1.0f, 1.0f}, {1.0f, 0.2353f, 0.2353f, 1.0f}, {0.7059f, 0.7059f, 0.7059f, 1.0f}};
constexpr float kSquareColour[3][4] = {{0.7059f, 1.0f, 1.0f, 30.0f / 255.0f},
                                       {1.0f, 0.7059f, 0.7059f, 30.0f / 255.0f},
                                       {1.0f, 1.0f, 1.0f, 30.0f / 255.0f}};
constexpr float kFaceColour[3][4] = {
    {0.8627f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.902f, 0.902f, 1.0f}, {0.8627f, 0.8627f, 0.8627f, 1.0f}};
constexpr float kMeterColour[3][4] = {
    {0.7059f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.7843f, 0.7843f, 1.0f}, {0.9412f, 0.9412f, 0.9412f, 1.0f}};
constexpr float kNameColour[3][4] = {
    {0.0f, 0.8627f, 1.0f, 1.0f}, {1.0f, 0.502f, 0.502f, 1.0f}, {0.9412f, 0.9412f, 0.9412f, 1.0f}};
constexpr float kScanColour[3][4] = {{0.7059f, 1.0f, 1.0f, 40.0f / 255.0f},
                                     {1.0f, 0.7059f, 0.7059f, 40.0f / 255.0f},
                                     {0.8627f, 0.8627f, 0.8627f, 40.0f / 255.0f}};

// Only alpha has no default. Colour stays white because poseOf reads nothing but the w component;
// the tint comes from the tables by kind.
TweenKey key(float alpha, float sx = 1.0f, float sy = 1.0f, float px = 0.0f, float py = 0.0f) {
  TweenKey k;
  k.position_ = {px, py};
  k.scale_ = {sx, sy};
  k.color_ = {1.0f, 1.0f, 1.0f, alpha};
  return k;
}
// Frames f0 to f1 (1/30 s each).
TweenSegment seg(float f0, const TweenKey& k0, float f1, const TweenKey& k1) {
  return TweenSegment(f0 * kFrameTime, k0, f1 * kFrameTime, k1);
}
TweenSegment fallback(const TweenKey& k) { return TweenSegment(k); }

struct Tables {
  TweenKeyTable openSubPlate, openFace, openSquare, openMeter, openFrame, openName, closeFade, closeSquash;
};

// Neighbouring segments share their boundary key, so a pose does not jump where one segment hands
// over to the next. Keep the two copies equal when retiming.
Tables buildTables() {
  Tables t;
  const TweenKey identity = key(1.0f);
  // The sub-plate fades in as a bar a tenth of its width up to frame 17, spreads to full width by
  // frame 20 and reaches full alpha at frame 25.
  t.openSubPlate = TweenKeyTable::initWith4Keys(fallback(identity), seg(0, key(0, 0.1f, 1), 17, key(k80, 0.1f, 1)),
                                                seg(17, key(k80, 0.1f, 1), 20, key(k145)), seg(20, key(k145), 25, key(1)));
  // The face holds alpha 0 until frame 20, when the sub-plate under it has reached full width,
  // then fades in over five frames.
  t.openFace = TweenKeyTable::initWith3Keys(fallback(identity), seg(0, key(0), 20, key(0)), seg(20, key(0), 25, key(1)));
  // The square stays a narrow bar until it widens from frame 17 on.
  t.openSquare = TweenKeyTable(fallback(identity));
  // The bar grows from a tenth to its full height in five frames, blinks out by frame 10 and back
  // by 13, holds until 17 and has widened by 22.
  t.openSquare.addSegment(seg(0, key(1, 0.1f, 0.1f), 5, key(1, 0.1f, 1)));
  t.openSquare.addSegment(seg(5, key(1, 0.1f, 1), 10, key(0, 0.1f, 1)));
  t.openSquare.addSegment(seg(10, key(0, 0.1f, 1), 13, key(1, 0.1f, 1)));
  t.openSquare.addSegment(seg(13, key(1, 0.1f, 1), 17, key(1, 0.1f, 1)));
  t.openSquare.addSegment(seg(17, key(1, 0.1f, 1), 22, key(1)));
  t.openMeter = TweenKeyTable::initWith3Keys(fallback(identity), seg(0, key(0), 25, key(0)), seg(25, key(0), 30, key(1)));
  // Positive y points down, so the frame starts 16 units low and rises into place between frames
  // 18 and 25 while it fades in.
  t.openFrame = TweenKeyTable::initWith4Keys(fallback(identity), seg(0, key(0, 1, 1, 0, 16), 18, key(0, 1, 1, 0, 16)),
                                             seg(18, key(0, 1, 1, 0, 16), 25, key(k182)), seg(25, key(k182), 29, key(1)));
  // The name uses the frame's timing but slides in from 20 units to the left instead of from
  // below.
  t.openName = TweenKeyTable::initWith4Keys(fallback(identity), seg(0, key(0, 1, 1, -20, 0), 18, key(0, 1, 1, -20, 0)),
                                            seg(18, key(0, 1, 1, -20, 0), 25, key(k182)), seg(25, key(k182), 29, key(1)));
  t.closeFade = TweenKeyTable::initWith2Keys(fallback(key(0)), seg(0, key(1), 5, key(0)));
  // The squash keeps alpha at 1 and flattens the height to a tenth, where closeFade keeps the size
  // and lowers alpha.
  t.closeSquash = TweenKeyTable::initWith2Keys(fallback(key(0, 1, 0.1f)), seg(0, key(1), 5, key(1, 1, 0.1f)));
  return t;
}

// Built on the first call and shared by every view afterwards; the language makes the
// initialisation of a local static happen once even with several threads.
const Tables& tables() {
  static const Tables built = buildTables();
  return built;
}

// For the vertex list, which takes a different packing from the helper, icon and text draws served
// by argb. Swapping the two functions would mix up the channels.
std::uint32_t contactWindowDrawVertexColour(const float rgba[4], float alpha) {
  return packColorRgba8(rgba[0], rgba[1], rgba[2], rgba[3] * alpha);
}

std::uint32_t argb(const float rgba[4], float alpha) {
  const float c[4] = {rgba[0], rgba[1], rgba[2], rgba[3] * alpha};
  return ovn::math::colorToArgb8(c);
}

}  // namespace

// The result indexes tables of three rows, so a kind such as 5 must fall back to row 0 instead of
// reading past the end.
std::int32_t ContactWindowHudView::kind() const { return colourKind_ >= 0 && colourKind_ <= 2 ? colourKind_ : 0; }

// Chooses one table by state and element, then samples offset, scale and alpha at phaseTimer_.
// Both writePoses and draw come here, which keeps the vertex list and the separately drawn parts
// on one timeline.
ContactWindowHudView::Pose ContactWindowHudView::poseOf(Element element) const {
  Pose pose;
  // Outside the two animations the default pose applies: no offset, full size, full alpha. This
  // also holds for kClosed, which draw leaves out before asking.
  if (state_ != kOpening && state_ != kClosing) return pose;
  const Tables& k = tables();
  const TweenKeyTable* table = nullptr;
  if (state_ == kOpening) {
    switch (element) {
      // The caption shares the frame's table and the name shares its plate's, so each text moves
      // and fades with the panel behind it.
      case kFrame: case kCaption: table = &k.openFrame; break;
      case kNamePlate: case kName: table = &k.openName; break;
      case kSubPlate: table = &k.openSubPlate; break;
      case kBacking: case kFace: table = &k.openFace; break;
      case kSquare: table = &k.openSquare; break;
      case kMeter: table = &k.openMeter; break;
    }
  } else {
    switch (element) {
      case kSubPlate: case kSquare: table = &k.closeSquash; break;
      case kBacking: case kFace: case kMeter: table = &k.closeFade; break;
      // The frame, name plate, name and caption arrive here and fade without changing size.
      default: table = &k.closeFade; break;
    }
  }
  const Float2 offset = table->positionAt(phaseTimer_);
  const Float2 scale = table->scaleAt(phaseTimer_);
  pose.offset[0] = offset.x;
  pose.offset[1] = offset.y;
  pose.scale[0] = scale.x;
  pose.scale[1] = scale.y;
  pose.alpha = table->colorAt(phaseTimer_).w;
  return pose;
}

void ContactWindowHudView::writeQuad(std::uint32_t first, const float centre[2], const float size[2],
                                     const float uv[4], std::uint32_t color) {
  // Bit 0 of a corner number selects the right side and bit 1 the bottom, so 0 is top left and 3
  // is bottom right. The position and UV lines below both rely on this coding.
  static constexpr int kCorners[6] = {0, 1, 2, 1, 3, 2};
  for (int i = 0; i < 6; ++i) {
    const std::uint32_t v = first + static_cast<std::uint32_t>(i);
    // Stops at the end of the arrays, so a wrong first vertex or cell count cannot write beyond
    // them.
    if (v >= kVertexCount) return;
    const int c = kCorners[i];
    // With a centre of 100 and a size of 40, the left corners land on 80 and the right ones on
    // 120.
    positions_[v][0] = centre[0] + ((c & 1) ? 0.5f : -0.5f) * size[0];
    positions_[v][1] = centre[1] + ((c & 2) ? 0.5f : -0.5f) * size[1];
    positions_[v][2] = 0.0f;
    positions_[v][3] = 1.0f;
    uvs_[v][0] = (c & 1) ? uv[2] : uv[0];
    uvs_[v][1] = (c & 2) ? uv[3] : uv[1];
    uvs_[v][2] = 0.0f;
    uvs_[v][3] = 0.0f;
    colors_[v] = color;
  }
}

// Rebuilds all 96 vertices: frame 0 to 53, name plate 54 to 71, sub-plate 72 to 89, backing 90 to
// 95. Each slice takes six vertices, so adding a cell means moving every later start and raising
// kVertexCount. Triangles are listed back to front, with the face backing last.
void ContactWindowHudView::writePoses() {
  const std::int32_t k = kind();
  // The two plates are tinted white so that they keep their texture's own colours; only alpha
  // varies.
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // A slice set: the cells of order, one quad each from vertex first.
  auto slices = [this](std::uint32_t first, const float centre[2], const float size[2], const float uv[4],
                       const float borders[4], std::uint32_t color, const int* order, int count) {
    NineSliceSource in;
    for (int i = 0; i < 4; ++i) {
      in.uv[i] = uv[i];
      in.borders[i] = borders[i];
    }
    in.centre[0] = centre[0];
    in.centre[1] = centre[1];
    in.size[0] = size[0];
    in.size[1] = size[1];
    in.textureSize[0] = kTextureSize[0];
    in.textureSize[1] = kTextureSize[1];
    NineSliceQuads out;
    hudUtility::buildNineSliceQuads(out, in);
    for (int i = 0; i < count; ++i) {
      const NineSliceQuads::Cell& cell = out.cells[order[i]];
      // The third cell of the name plate, for example, starts at 54 + 12 = 66 and fills the block
      // up to 71.
      writeQuad(first + 6u * static_cast<std::uint32_t>(i), cell.centre, cell.size, cell.uv, color);
    }
  };
  // Centre, top, bottom, left, right, the corners; three-slices: middle,
  // left, right.
  static constexpr int kNine[9] = {4, 1, 7, 3, 5, 0, 2, 6, 8};
  // These are the middle row of the three by three grid, the only row needed because capBorders
  // has no top or bottom border.
  static constexpr int kThree[3] = {4, 3, 5};

  const Pose frame = poseOf(kFrame);
  const float* offset = language_ == 0 ? kFrameOffsetFirst : kFrameOffsetOther;
  const float* size = language_ == 0 ? kFrameSizeFirst : kFrameSizeOther;
  const float frameCentre[2] = {kAnchor[0] + offset[0] + frame.offset[0], kAnchor[1] + offset[1] + frame.offset[1]};
  const float frameSize[2] = {size[0] * frame.scale[0], size[1] * frame.scale[1]};
  const float frameBorders[4] = {128.0f, 128.0f, 64.0f, 64.0f};
  slices(0, frameCentre, frameSize, kContactWindowDrawFrameUv, frameBorders,
         contactWindowDrawVertexColour(kFrameColour[k], frame.alpha), kNine, 9);

  const Pose plate = poseOf(kNamePlate);
  // The extra 128 units equal the two 64-texel end caps. A name 300 wide gives a plate of 428,
  // while one 200 wide would give 328 and so keeps the minimum of 360.
  const float plateWidth = nameWidth_ + 128.0f > kPlateWidth ? nameWidth_ + 128.0f : kPlateWidth;
  const float plateSize[2] = {plateWidth * plate.scale[0], 64.0f * plate.scale[1]};
  // The top left corner is fixed at (678, 852) before the offset, and the centre is derived from
  // the size. A longer name therefore widens the plate to the right only: 360 wide puts the centre
  // at x 858.
  const float plateCentre[2] = {kAnchor[0] - 330.0f + plate.offset[0] + plateSize[0] * 0.5f,
                                kAnchor[1] - 108.0f + plate.offset[1] + plateSize[1] * 0.5f};
  const float capBorders[4] = {64.0f, 64.0f, 0.0f, 0.0f};
  slices(54, plateCentre, plateSize, kPlateUv, capBorders, contactWindowDrawVertexColour(white, plate.alpha), kThree,
         3);

  const Pose sub = poseOf(kSubPlate);
  const float subCentre[2] = {kAnchor[0] - 380.0f + sub.offset[0], kAnchor[1] + 44.0f + sub.offset[1]};
  // Scaling works about the fixed centre, so the opening bar of 24.8 units spreads to 248 evenly
  // on both sides.
  const float subSize[2] = {248.0f * sub.scale[0], 128.0f * sub.scale[1]};
  // The kind selects a region of the texture here instead of a tint.
  slices(72, subCentre, subSize, kSubPlateUv[k], capBorders, contactWindowDrawVertexColour(white, sub.alpha), kThree,
         3);

  const Pose backing = poseOf(kBacking);
  const float backingCentre[2] = {kAnchor[0] - 380.0f + backing.offset[0], kAnchor[1] - 44.0f + backing.offset[1]};
  const float backingSize[2] = {148.0f * backing.scale[0], 148.0f * backing.scale[1]};
  writeQuad(90, backingCentre, backingSize, kBackingUv,
            contactWindowDrawVertexColour(kBackingColour[k], backing.alpha));
}

void ContactWindowHudView::draw() {
  if (state_ == kClosed) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  // isLoading also advances the loads, so this call has an effect beyond the test. Until all parts
  // are ready nothing is drawn, which avoids a half-built window.
  if (!helper || isLoading()) return;
  const std::int32_t k = kind();
  const ovn::Draw2DOptions options{};
  // The list holds the poses from the latest update. The parts below compute theirs now, from the
  // same state and timer.
  helper->drawTriangles(positions_, uvs_, colors_, kVertexCount, kDepth, &contactTexture_, 0, options, nullptr);

  // The square, face and backing share the centre (628, 916), so their offsets from the anchor
  // must change together.
  const Pose square = poseOf(kSquare);
  helper->drawTextureRotateUv(kAnchor[0] - 380.0f + square.offset[0], kAnchor[1] - 44.0f + square.offset[1], kDepth,
                              128.0f * square.scale[0], 128.0f * square.scale[1], 0.0f, kWholeUv[0], kWholeUv[1],
                              kWholeUv[2], kWholeUv[3], argb(kSquareColour[k], square.alpha), &squareTexture_, 0,
                              options, nullptr);

  const Pose face = poseOf(kFace);
  const float faceCentre[2] = {kAnchor[0] - 380.0f + face.offset[0], kAnchor[1] - 44.0f + face.offset[1]};
  // The picture is larger than its mask, 164 against 128, and both take the same scale so that
  // their proportion holds through an animation.
  const float pictureSize[2] = {164.0f * face.scale[0], 164.0f * face.scale[1]};
  const float maskSize[2] = {128.0f * face.scale[0], 128.0f * face.scale[1]};
  const float pivot[2] = {0.0f, 0.0f};
  faceIcon_.setDrawParams(faceCentre, pictureSize, kDepth, argb(kFaceColour[k], face.alpha), pivot, 0.0f, 0.0f, 0.0f,
                          1.0f, 1.0f);
  faceIcon_.setMaskParams(faceCentre, maskSize, pivot, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
  faceIcon_.draw();

  // The bar has no pose of its own and loopTimer_ advances only while shown, so it is left out of
  // the opening and closing. It follows the face in order to lie over it.
  if (state_ == kShown) drawScanBar();
  drawMeter(poseOf(kMeter));

  const Pose name = poseOf(kName);
  const float nameSize = kNameSize * name.scale[0];
  // The y passed is the top of the text: half the scaled height is taken off the line at 882,
  // giving 868 at full size. The x of 726 lies 48 units inside the plate's left edge.
  ovn::Font::drawTextW(kAnchor[0] - 282.0f + name.offset[0],
                       kAnchor[1] - 78.0f + name.offset[1] - kNameSize * name.scale[1] * 0.5f, kDepth, nameSize,
                       kNameSize * name.scale[1], speakerName_.empty() ? u"" : speakerName_.c_str(),
                       argb(kNameColour[k], name.alpha), 1, nameFont_, 2.0f);

  // There is no task when the layout's allocation failed; the rest of the window still draws.
  if (ovn::D2aTask* task = caption_.task()) {
    const Pose caption = poseOf(kCaption);
    const std::uint32_t root = ovn::crc32String(ContactWindowHudTextManager::kRootNode);
    // The last but one argument selects the component: 0 and 1 are position, 2 and 3 scale.
    // Component 4, the depth, is set in update.
    task->setObjectPosByHash(root, kAnchor[0] - 240.0f + caption.offset[0], 0, 0);
    task->setObjectPosByHash(root, kAnchor[1] - 32.0f + caption.offset[1], 1, 0);
    task->setObjectPosByHash(root, caption.scale[0], 2, 0);
    task->setObjectPosByHash(root, caption.scale[1], 3, 0);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    task->setObjectColorU32(root, argb(white, caption.alpha));
    task->draw();
  }
}

// Draws one zigzag line through 141 points, centred at (628, 1004) on the sub-plate.
void ContactWindowHudView::drawMeter(const Pose& pose) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const float c[2] = {kAnchor[0] - 380.0f + pose.offset[0], kAnchor[1] + 44.0f + pose.offset[1]};
  const float w = 136.0f * pose.scale[0];
  const float h = 16.0f * pose.scale[1];
  // One reservation covers the whole line, since columnAmplitude takes at most one number per
  // column.
  random_ = ovn::randomReserve(kColumns);
  float points[kColumns + 1][4] = {};
  for (std::int32_t i = 0; i < kColumns; ++i) {
    // The shift by one makes the first point ask for column -1, whose amplitude is 0, so the line
    // begins on the centre line.
    const float amplitude = columnAmplitude(i - 1, &random_);
    // The spacing of 0.95 is not scaled with w. This fits because both meter tables keep the scale
    // at 1.
    points[i][0] = c[0] - w * 0.5f + 0.95f * static_cast<float>(i);
    // Even points swing up and odd ones down. An amplitude of 0.5 with h at 16 moves point 4 up by
    // 8 units.
    points[i][1] = c[1] + amplitude * h * (i % 2 == 0 ? -1.0f : 1.0f);
  }
  // The closing point returns to the centre line, 134.9 units from the left end.
  points[kColumns][0] = c[0] - w * 0.5f + 134.9f;
  points[kColumns][1] = c[1];
  const std::uint32_t segments = kColumns;
  const float depth = kDepth;
  const std::uint32_t colour = argb(kMeterColour[kind()], pose.alpha);
  helper->drawPolyline(points, &segments, &depth, &colour, ovn::Draw2DOptions{}, nullptr);
}

void ContactWindowHudView::drawScanBar() {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const float l = loopTimer_;
  // The bar moves from y 852 down to 964 in 1.5 s; at 0.75 s it is at 908.
  const float y = kAnchor[1] - 44.0f - 64.0f + (l / 1.5f) * 112.0f;
  float factor = 1.0f;
  if (l < 0.16666667f) {
    factor = l / 0.16666667f;
  } else if (l > 1.5f) {
    // Must be tested before the fade-out below, whose condition is also true here. The bar stays
    // invisible for the last sixth of a second, which hides its jump back to the top.
    factor = 0.0f;
  } else if (l > 1.3333334f) {
    // Fades out over the final sixth of a second of the travel: at 1.4167 s the factor is about
    // 0.5.
    factor = 1.0f - (l - 1.3333334f) / 0.16666667f;
  }
  factor = factor < 0.0f ? 0.0f : factor > 1.0f ? 1.0f : factor;
  helper->drawTextureRotateUv(kAnchor[0] - 380.0f, y, kDepth, 130.0f, 32.0f, 0.0f, kBackingUv[0], kBackingUv[1],
                              kBackingUv[2], kBackingUv[3], argb(kScanColour[kind()], factor), &contactTexture_, 1,
                              ovn::Draw2DOptions{}, nullptr);
}

}  // namespace vask
