/*
 * Builds and draws the challenge panel from vertex arrays kept on the CPU. Each widget starts its
 * texture in the constructor, and its load must be called repeatedly until it returns true,
 * because the vertices get their first real contents in that final step. After that, setters and
 * public fields only change stored values or single quads; refresh or update turns them into
 * vertices, and draw submits whatever was built last. ChallengeHeader drives two nine-slices and
 * the icon row as one unit, whereas ChallengeCounterBoxes keeps both of its boxes in one array so
 * that a single draw call covers them.
 */
#include "game/hud/challenge_mission_widgets.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/item/tween_key_table.h"
#include "game/ui/pack_color.h"

namespace vask {
namespace {

constexpr float kDepth = -5000.0f;
constexpr std::int32_t kFont = 16;
constexpr float kTextGrey[4] = {0.803922f, 0.823529f, 0.862745f, 1.0f};
// Indexed by SlotState, so the order must follow that enum. The atlas is 4 cells wide and 2 high:
// kCleared (2) takes the first cell of the top row.
constexpr float kSlotCells[4][4] = {
    {0.75f, 0.0f, 1.0f, 0.5f}, {0.5f, 0.0f, 0.75f, 0.5f}, {0.0f, 0.0f, 0.25f, 0.5f}, {0.25f, 0.0f, 0.5f, 0.5f}};
// An empty rectangle: all corners of the quad get the same texture coordinate.
constexpr float kNoCell[4] = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr float kHighlightCell[4] = {0.0f, 0.5f, 0.25f, 1.0f};
constexpr float kEmblemCell[4] = {0.75f, 0.5f, 1.0f, 1.0f};
constexpr float kEmblemCentre[2] = {431.0f, 62.0f};
// Font texts are placed by their top, so half the 26-unit title size is taken off to centre the
// title on the emblem's y of 62.
constexpr float kTitlePosition[2] = {51.0f, 62.0f - 13.0f};
constexpr float kTitleSize = 26.0f;
constexpr float kTimeSize[2] = {218.0f, 68.0f};
constexpr float kCountSize[2] = {240.0f, 68.0f};
// The centre of the time text. Its y matches the middle of the time box: 226 + 68 / 2 = 260.
constexpr float kTimeText[2] = {142.0f, 260.0f};
constexpr float kTimeTextSize = 36.0f;
constexpr float kCountTextSize = 30.0f;
// The top that centres 30-unit text on the same y of 260: 260 - 15 = 245.
constexpr float kCountTop = 245.0f;
constexpr float kCurrentRight = 346.0f;
constexpr float kSlashCentre = 352.0f;
constexpr float kTargetRight = 448.0f;
constexpr float kCountSpacing = 6.0f;

std::uint32_t packed(const float rgba[4]) { return packColorRgba8(rgba[0], rgba[1], rgba[2], rgba[3]); }

// Gives 0 without a font or text, so callers then place the text's left edge at the anchor itself.
float measure(const char16_t* text, float size, float spacing) {
  const ovn::Font* fonts = ovn::Font::getInstance();
  return fonts && text ? fonts->measureText(size, text, true, kFont, spacing) : 0.0f;
}

// Copies at most 15 characters and then terminates. The plain cast suits only ASCII, which covers
// the digits, spaces and colon formatted here.
void widen(const char* in, char16_t (&out)[16]) {
  std::uint32_t i = 0;
  for (; i + 1 < 16 && in[i]; ++i) out[i] = static_cast<char16_t>(in[i]);
  out[i] = 0;
}

// The six vertices of a cell of nine-slice cells with centre offset by
// origin, each vertex colour color.
void cellVertices(const NineSliceQuads::Cell& cell, const float origin[2], std::uint32_t color, float (*positions)[4],
                  float (*uvs)[4], std::uint32_t* colors) {
  for (int k = 0; k < 6; ++k) {
    positions[k][0] = origin[0] + cell.centre[0] + unitQuadCorner(k).x * cell.size[0];
    positions[k][1] = origin[1] + cell.centre[1] + unitQuadCorner(k).y * cell.size[1];
    positions[k][2] = 0.0f;
    positions[k][3] = 0.0f;
    // The sign of the corner picks the texture edge: negative x takes the left (uv[0]), otherwise
    // the right (uv[2]), and y does the same with top and bottom. Positions and texture
    // coordinates must use the same k to stay matched.
    uvs[k][0] = unitQuadCorner(k).x < 0.0f ? cell.uv[0] : cell.uv[2];
    uvs[k][1] = unitQuadCorner(k).y < 0.0f ? cell.uv[1] : cell.uv[3];
    uvs[k][2] = 0.0f;
    uvs[k][3] = 0.0f;
    colors[k] = color;
  }
}

void buildCells(NineSliceQuads& out, const HudNineSliceRecord& record) {
  NineSliceSource source;
  for (int i = 0; i < 4; ++i) source.uv[i] = record.uv[i];
  for (int i = 0; i < 4; ++i) source.borders[i] = record.borders[i];
  for (int i = 0; i < 2; ++i) {
    source.centre[i] = record.position[i];
    source.size[i] = record.size[i];
    source.textureSize[i] = record.textureSize[i];
  }
  hudUtility::buildNineSliceQuads(out, source);
}

// The records are centred on (0, 0), so the cells come out relative to the panel's middle and the
// position is added when vertices are built.
constexpr HudNineSliceRecord kBandRecord = {{0, 0, 1, 1}, {0, 0}, {620, 42}, {0, 64, 0, 0}, {64, 16}};
constexpr HudNineSliceRecord kLineRecord = {{0, 0, 1, 1}, {0, 0}, {392, 8}, {16, 16, 0, 0}, {32, 16}};
constexpr HudNineSliceRecord kTimeRecord = {{0, 0, 1, 1}, {0, 0}, {218, 68}, {16, 16, 16, 16}, {32, 32}};
constexpr HudNineSliceRecord kCountRecord = {{0, 0, 1, 1}, {0, 0}, {240, 68}, {16, 16, 16, 16}, {32, 32}};

}  // namespace

void readSourceText(const char* key, ovn::SimpleStringWide& out) {
  // Emptied before the database check, so a caller's old text doesn't survive when there is no
  // database.
  out = ovn::SimpleStringWide();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  ovn::TextRecord record;
  texts->fetchTextRecord(record, ovn::crc32String(key));
  record.getSourceText(out);
}

// ---- HudNineSlice ----

HudNineSlice::HudNineSlice(const char* texture, const HudNineSliceRecord& record) : record_(record) {
  // The cells depend on the record alone, so they are cut once; moving, turning or tinting the
  // panel only needs build().
  buildCells(cells_, record_);
  hudUtility::loadTexture(texture, texture_);
}

// The steps run on within one call as far as they can: the panel is ready
// as soon as its textures are.
bool HudNineSlice::load() {
  // States: 0 not started, 1 waiting for the texture, 2 ready to build, 3 done. Calls after 3 fall
  // through and return true.
  if (loadState_ == 0) loadState_ = 1;
  if (loadState_ == 1) {
    if (texture_.updateWhenLoaded()) return false;
    loadState_ = 2;
  }
  if (loadState_ == 2) {
    // Built here whatever visible_ says, since refresh() passes over a hidden panel and visible_
    // starts false.
    build();
    dirty_ = false;
    loadState_ = 3;
  }
  return true;
}

void HudNineSlice::setPosition(float x, float y) {
  position_[0] = x;
  position_[1] = y;
  dirty_ = true;
}

void HudNineSlice::setScale(float x, float y) {
  scale_[0] = x;
  scale_[1] = y;
  dirty_ = true;
}

void HudNineSlice::setAngle(float radians) {
  angle_ = radians;
  dirty_ = true;
}

void HudNineSlice::setDepth(float depth) {
  depth_ = depth;
  dirty_ = true;
}

void HudNineSlice::setTint(const float rgba[4]) {
  for (int i = 0; i < 4; ++i) tint_[i] = rgba[i];
  dirty_ = true;
}

// Marks the vertices dirty even when the value is unchanged. ChallengeHeader::update calls this
// and then refresh(), so a shown slice is rebuilt on each header update.
void HudNineSlice::setVisible(bool visible) {
  visible_ = visible;
  dirty_ = true;
}

void HudNineSlice::refresh() {
  // A hidden panel keeps its dirty mark, so changes made meanwhile are picked up by the first
  // refresh after it is shown.
  if (!visible_ || !dirty_) return;
  build();
  dirty_ = false;
}

// Turns each cell's corner offsets and its centre by the same angle, then adds the position, so
// the cells rotate together around the panel's middle. Sizes are scaled before the turn, which
// keeps the scale along the panel's own axes.
void HudNineSlice::build() {
  const std::uint32_t color = packed(tint_);
  for (int c = 0; c < NineSliceQuads::kCellCount; ++c) {
    const NineSliceQuads::Cell& cell = cells_.cells[c];
    float centre[2];
    hudUtility::rotateVec2(cell.centre, angle_, centre);
    for (int k = 0; k < 6; ++k) {
      const float corner[2] = {unitQuadCorner(k).x * cell.size[0] * scale_[0], unitQuadCorner(k).y * cell.size[1] * scale_[1]};
      float turned[2];
      hudUtility::rotateVec2(corner, angle_, turned);
      // Six vertices per cell: corner 3 of cell 2 lands at index 15, and the last of the nine
      // cells ends at 53.
      float* p = positions_[6 * c + k];
      p[0] = turned[0] + centre[0] + position_[0];
      p[1] = turned[1] + centre[1] + position_[1];
      p[2] = 0.0f;
      p[3] = 0.0f;
      float* uv = uvs_[6 * c + k];
      uv[0] = unitQuadCorner(k).x < 0.0f ? cell.uv[0] : cell.uv[2];
      uv[1] = unitQuadCorner(k).y < 0.0f ? cell.uv[1] : cell.uv[3];
      uv[2] = 0.0f;
      uv[3] = 0.0f;
      colors_[6 * c + k] = color;
    }
  }
}

void HudNineSlice::draw() const {
  if (!visible_) return;
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    helper->drawTriangles(positions_, uvs_, colors_, kVertexCount, depth_, &texture_, 0, ovn::Draw2DOptions{}, nullptr);
  }
}

// ---- ChallengeIconRow ----

ChallengeIconRow::ChallengeIconRow() { hudUtility::loadTexture(kTexture, texture_); }

bool ChallengeIconRow::load() {
  if (loadState_ == 0) loadState_ = 1;
  switch (loadState_) {
    case 1:
      if (texture_.updateWhenLoaded()) return false;
      for (std::int32_t i = 0; i < kSlots; ++i) {
        // Slots are 40 apart but 64 wide, so neighbouring quads overlap by 24. With a base x of
        // 77, slot 3 is centred at 77 + 120 = 197.
        const float centre[2] = {base_[0] + kSlotStep * static_cast<float>(i), base_[1]};
        setQuad(i, centre);
        // Resets the slot states in the step that completes the load, so states given by setCount
        // or setSlotState before then are lost; count_ is kept.
        setSlotState(i, kNoMission);
        for (int k = 0; k < 6; ++k) colors_[6 * i + k] = 0xFFFFFFFFu;
      }
      // Quad 8, after the eight slots, is the highlight frame. It gets only its texture cell here;
      // setHighlight places it and setHighlightAlpha colours it.
      setQuadUv(kSlots, kHighlightCell);
      readSourceText("SYS_MES_challenge_mission_title", title_);
      loadState_ = 2;
      return true;
    default: return true;
  }
}

void ChallengeIconRow::setQuad(std::int32_t quad, const float centre[2]) {
  for (int k = 0; k < 6; ++k) {
    float* p = positions_[6 * quad + k];
    p[0] = centre[0] + unitQuadCorner(k).x * kIconSize;
    p[1] = centre[1] + unitQuadCorner(k).y * kIconSize;
    p[2] = 0.0f;
    p[3] = 0.0f;
  }
}

void ChallengeIconRow::setQuadUv(std::int32_t quad, const float cell[4]) {
  for (int k = 0; k < 6; ++k) {
    float* uv = uvs_[6 * quad + k];
    uv[0] = unitQuadCorner(k).x < 0.0f ? cell[0] : cell[2];
    uv[1] = unitQuadCorner(k).y < 0.0f ? cell[1] : cell[3];
    uv[2] = 0.0f;
    uv[3] = 0.0f;
  }
}

// Overwrites earlier results as well: with n = 3, slots 0 to 2 become undecided and 3 to 7 have no
// mission. count_ keeps n unclamped, and draw uses it to choose between row and title.
void ChallengeIconRow::setCount(std::int32_t n) {
  count_ = n;
  for (std::int32_t i = 0; i < kSlots; ++i) setSlotState(i, i < n ? kUndecided : kNoMission);
}

void ChallengeIconRow::setSlotState(std::int32_t slot, std::int32_t state) {
  if (slot < 0 || slot >= kSlots) return;
  // An unknown state is still stored and reported by slotState(); only its picture falls back to
  // the empty cell.
  slotStates_[slot] = state;
  setQuadUv(slot, state >= kNoMission && state <= kFailed ? kSlotCells[state] : kNoCell);
}

void ChallengeIconRow::setHighlight(std::int32_t slot) {
  current_ = slot;
  if (slot < 0 || slot >= kSlots) {
    // No slot to frame: the frame fades out of sight.
    for (int k = 0; k < 6; ++k) colors_[6 * kSlots + k] &= 0x00FFFFFFu;
    return;
  }
  // For slot 2 with the base at (77, 62) the frame is centred at (157, 42), 20 above the icon.
  const float centre[2] = {base_[0] + kSlotStep * static_cast<float>(slot), base_[1] + kHighlightRaise};
  setQuad(kSlots, centre);
}

// Multiplies the row colour's alpha by the given one, 0.5 and 0.5 giving 0.25, and forces 0 while
// current_ names no slot.
void ChallengeIconRow::setHighlightAlpha(float alpha) {
  const bool framed = current_ >= 0 && current_ < kSlots;
  const std::uint32_t color = packColorRgba8(color_[0], color_[1], color_[2], color_[3] * (framed ? alpha : 0.0f));
  for (int k = 0; k < 6; ++k) colors_[6 * kSlots + k] = color;
}

// Only stored: the colour reaches the highlight's vertices at the next setHighlightAlpha.
void ChallengeIconRow::setColor(const float rgba[4]) {
  for (int i = 0; i < 4; ++i) color_[i] = rgba[i];
}

void ChallengeIconRow::appear(std::int32_t slot) {
  // Must come before setHighlightAlpha, which reads current_ to decide whether a frame exists.
  setHighlight(slot);
  setHighlightAlpha(0.0f);
  timer_.reset();
  timer_.duration = 1.0f / 3.0f;
  animState_ = kFadingIn;
}

// Applies to the slot last passed to setHighlight. The slot keeps its old icon during the fade;
// update swaps it at the end.
void ChallengeIconRow::result(std::int32_t kind) {
  resultKind_ = kind;
  setHighlightAlpha(1.0f);
  timer_.reset();
  timer_.duration = 1.0f / 3.0f;
  animState_ = kFadingOut;
}

void ChallengeIconRow::update(float dt) {
  // A hidden row doesn't advance its timer, so a running fade pauses and goes on once the row is
  // shown.
  if (!visible_) return;
  if (animState_ == kFadingIn) {
    timer_.update(dt);
    if (timer_.isEnd()) {
      setHighlightAlpha(1.0f);
      animState_ = kIdle;
    } else {
      setHighlightAlpha(timer_.getRate());
    }
  } else if (animState_ == kFadingOut) {
    timer_.update(dt);
    if (timer_.isEnd()) {
      // Kind 1 means cleared and any other value failed. With no current slot, setSlotState
      // ignores the call.
      setSlotState(current_, resultKind_ == 1 ? kCleared : kFailed);
      setHighlightAlpha(0.0f);
      animState_ = kIdle;
    } else {
      // The reverse of the fade-in: a rate of 0.25 gives alpha 0.75.
      setHighlightAlpha(1.0f - timer_.getRate());
    }
  }
}

void ChallengeIconRow::draw() const {
  if (!visible_) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  // A count of 0 also takes the title path below, where neither slots nor highlight are drawn.
  if (count_ > 1) {
    if (helper) {
      helper->drawTriangles(positions_, uvs_, colors_, kVertexCount, kDepth, &texture_, 0, ovn::Draw2DOptions{},
                            nullptr);
    }
    return;
  }
  if (!title_.empty()) {
    ovn::Font::drawTextW(kTitlePosition[0], kTitlePosition[1], kDepth, kTitleSize, kTitleSize, title_.c_str(),
                         ovn::math::colorToArgb8(kTextGrey), 1, kFont, 3.0f);
  }
  if (helper) {
    helper->drawTextureRotateUv(kEmblemCentre[0], kEmblemCentre[1], kDepth, kIconSize, kIconSize, 0.0f,
                                kEmblemCell[0], kEmblemCell[1], kEmblemCell[2], kEmblemCell[3], 0xFFFFFFFFu,
                                &texture_, 1, ovn::Draw2DOptions{}, nullptr);
  }
}

// ---- ChallengeHeader ----

const float ChallengeHeader::kBandTint[4] = {0.0196078f, 0.0980392f, 0.0980392f, 0.752941f};

ChallengeHeader::ChallengeHeader()
    : band_("ui_com_img_fade_00_00.dds", kBandRecord), line_("ui_com_line_cyber_00_01.dds", kLineRecord) {
  band_.setPosition(kBandHome[0], kBandHome[1]);
  band_.setTint(kBandTint);
  line_.setPosition(kLineHome[0], kLineHome[1]);
  icons_.setBase(kIconBase[0], kIconBase[1]);
}

bool ChallengeHeader::load() {
  // Every part steps each call.
  const bool band = band_.load();
  // Each result goes into its own variable because && between the calls would stop at the first
  // false, leaving later parts unstepped while the band loads.
  const bool line = line_.load();
  const bool icons = icons_.load();
  return band && line && icons;
}

void ChallengeHeader::setOffset(const float p[2]) {
  // Offsets count from the home position and don't add up: x = 10 puts the band at 205, and a
  // later 0 returns it to 195.
  band_.setPosition(kBandHome[0] + p[0], kBandHome[1] + p[1]);
  line_.setPosition(kLineHome[0] + p[0], kLineHome[1] + p[1]);
  icons_.setBase(kIconBase[0] + p[0], kIconBase[1] + p[1]);
}

void ChallengeHeader::setColor(const float c[4]) {
  // The band multiplies c into its own dark tint instead of replacing it: a c alpha of 0.5 gives
  // about 0.376. The line has no tint of its own and takes c directly.
  const float band[4] = {kBandTint[0] * c[0], kBandTint[1] * c[1], kBandTint[2] * c[2], kBandTint[3] * c[3]};
  band_.setTint(band);
  line_.setTint(c);
  icons_.setColor(c);
}

void ChallengeHeader::update(float dt) {
  // The header's flag reaches its parts only here, and draw relies on theirs, so setVisible shows
  // from the next update. Visibility has to be passed on before refresh, which skips hidden
  // slices.
  band_.setVisible(visible_);
  line_.setVisible(visible_);
  band_.refresh();
  line_.refresh();
  icons_.setVisible(visible_);
  icons_.update(dt);
}

void ChallengeHeader::draw() const {
  band_.draw();
  line_.draw();
  icons_.draw();
}

// ---- ChallengeCounterBoxes ----

ChallengeCounterBoxes::ChallengeCounterBoxes() {
  buildCells(timeCells_, kTimeRecord);
  buildCells(countCells_, kCountRecord);
  hudUtility::loadTexture(kTexture, texture_);
}

bool ChallengeCounterBoxes::load() {
  if (loadState_ == 0) loadState_ = 1;
  switch (loadState_) {
    case 1:
      if (texture_.updateWhenLoaded()) return false;
      // Both shown flags are still false here, so the boxes start with colour 0 and stay unseen
      // until update.
      build();
      readSourceText("SYS_COMMON_word_slash", slash_);
      loadState_ = 2;
      return true;
    default: return true;
  }
}

void ChallengeCounterBoxes::update() {
  // The time box appears only once some time has elapsed, and the count box needs a target above
  // 0.
  timeShown_ = elapsed_ > 0.0f;
  countShown_ = target_ > 0;
  // Rebuilt on every call, so the public offset_ and color_ can be written directly without a
  // dirty mark.
  build();
}

void ChallengeCounterBoxes::build() {
  const std::uint32_t shown = packed(color_);
  // The origin is the box's top-left corner while the cells are relative to its middle, so half
  // the size is added: 32 + 109 = 141 across and 226 + 34 = 260 down.
  const float timeCentre[2] = {kTimeOrigin[0] + kTimeSize[0] * 0.5f + offset_[0],
                               kTimeOrigin[1] + kTimeSize[1] * 0.5f + offset_[1]};
  const float countCentre[2] = {kCountOrigin[0] + kCountSize[0] * 0.5f + offset_[0],
                                kCountOrigin[1] + kCountSize[1] * 0.5f + offset_[1]};
  for (int c = 0; c < NineSliceQuads::kCellCount; ++c) {
    // A hidden box keeps its vertices but gets colour 0, so the vertex count stays fixed.
    cellVertices(timeCells_.cells[c], timeCentre, timeShown_ ? shown : 0u, positions_ + 6 * c, uvs_ + 6 * c,
                 colors_ + 6 * c);
    // The count box fills the second half of the arrays, from vertex 54 on.
    cellVertices(countCells_.cells[c], countCentre, countShown_ ? shown : 0u, positions_ + 54 + 6 * c,
                 uvs_ + 54 + 6 * c, colors_ + 54 + 6 * c);
  }
}

void ChallengeCounterBoxes::formatRemaining(char (&out)[16], float limit, float elapsed) {
  std::int32_t r = ovn::math::truncateSaturated(limit - elapsed);
  // 5999 is 99 * 60 + 59, the largest value that fits two digits on each side. A limit of 90 with
  // 0.5 elapsed leaves 89.5, cut to 89 and written as 01:29.
  r = r < 0 ? 0 : r > 5999 ? 5999 : r;
  std::snprintf(out, sizeof out, "%02d:%02d", r / 60, r % 60);
}

void ChallengeCounterBoxes::draw() const {
  if (!visible_) return;
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    helper->drawTriangles(positions_, uvs_, colors_, kVertexCount, kDepth, &texture_, 0, ovn::Draw2DOptions{}, nullptr);
  }
  // Texts read color_ and offset_ at draw time, while the boxes use the values from the last
  // update; change them before update to keep both together.
  const float tinted[4] = {kTextGrey[0] * color_[0], kTextGrey[1] * color_[1], kTextGrey[2] * color_[2],
                           kTextGrey[3] * color_[3]};
  const std::uint32_t argb = ovn::math::colorToArgb8(tinted);
  char text[16];
  char16_t wide[16];
  if (timeShown_) {
    formatRemaining(text, limit_, elapsed_);
    widen(text, wide);
    const float width = measure(wide, kTimeTextSize, kCountSpacing);
    // Centres the text on its anchor: half the measured width is taken off x, and half of 36 off
    // y, giving a top of 242 before the offset.
    ovn::Font::drawTextW(kTimeText[0] - width * 0.5f + offset_[0], kTimeText[1] - kTimeTextSize * 0.5f + offset_[1],
                         kDepth, kTimeTextSize, kTimeTextSize, wide, argb, 0, kFont, kCountSpacing);
  }
  if (!countShown_) return;
  const float top = kCountTop + offset_[1];
  // Both numbers are right-aligned, ending at 346 and 448, with the slash centred between them at
  // 352. A text 60 wide therefore starts at 286 for the current count.
  for (const auto& [value, right] : {std::pair{current_, kCurrentRight}, std::pair{target_, kTargetRight}}) {
    // Pads to four characters, so 12 becomes two spaces and "12"; the spaces are part of the
    // measured text. A longer number is not cut.
    std::snprintf(text, sizeof text, "%4d", value);
    widen(text, wide);
    const float width = measure(wide, kCountTextSize, kCountSpacing);
    ovn::Font::drawTextW(right - width + offset_[0], top, kDepth, kCountTextSize, kCountTextSize, wide, argb, 0, kFont,
                         kCountSpacing);
  }
  // Without slash text both numbers are still drawn, only the separator is left out.
  if (!slash_.empty()) {
    const float width = measure(slash_.c_str(), kCountTextSize, kCountSpacing);
    ovn::Font::drawTextW(kSlashCentre - width * 0.5f + offset_[0], top, kDepth, kCountTextSize, kCountTextSize,
                         slash_.c_str(), argb, 0, kFont, kCountSpacing);
  }
}

}  // namespace vask
