/*
 * Formats, measures and draws a small panel of kill count, points and level with an experience
 * bar, using the draw helper and the engine font directly. The constructors prepare the fixed
 * texts and start the texture loads, and query then steps through the loading and builds the
 * static quads. After that, update copies the player's status into the three line objects, and the
 * post-update pass draws what they hold. Texts are formatted and measured when a value changes, so
 * drawing only works with stored strings, widths and vertices. Messages change nothing but the
 * hold flags, which suppress drawing while update goes on.
 */
#include "game/hud/profit_info_hud.h"

#include <cstdio>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_base.h"
#include "game/chara/status/hero_status.h"
#include "game/database/difficulty_db.h"
#include "game/item/tween_key_table.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/stage/game_task.h"
#include "game/ui/hud_utility.h"
#include "game/ui/pack_color.h"

namespace vask {
namespace {

// Colours are kept as fractions of 255 because the packing helpers take floats; 200 / 255 is about
// 0.784.
constexpr float kProfitInfoGrey = 200.0f / 255.0f;
constexpr float kLight = 240.0f / 255.0f;
constexpr float kFaintAlpha = 64.0f / 255.0f;
constexpr float kPanelCentre[2] = {1731.0f, 1016.0f};
constexpr std::uint32_t kOutline = 0xFF000000u;

bool languageShifted() { return ovn::getLanguageIndex() == 1; }

// Measures with the same size, font and spacing that drawText passes to the font. If the two
// differ, right-aligned and centred texts drift from their anchors. Without a font instance or
// with empty text the width is 0, so such a text would start exactly at its anchor.
float profitInfoMeasure(const ProfitTextStyle& style, const ovn::SimpleStringWide& text) {
  const ovn::Font* fonts = ovn::Font::getInstance();
  return fonts && !text.empty()
             ? fonts->measureText(style.size, text.c_str(), true, ProfitInfoHud::kFont, style.spacing)
             : 0.0f;
}

// The text of a text id, measured; empty (width 0) without a text
// database.
void setFromTextId(ProfitText& out, const ProfitTextStyle& style, const char* textId) {
  out.text = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(textId), out.text, false);
  }
  out.width = profitInfoMeasure(style, out.text);
}

// The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes are
// enough for the formats used here. The characters are widened one by one, which is correct
// because digits and the minus sign are plain ASCII. The loop stops at 15 characters, so the
// zero-filled wide buffer stays terminated.
void profitInfoSetNumber(ProfitText& out, const ProfitTextStyle& style, const char* format, std::int32_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, format, value);
  char16_t wide[16] = {};
  for (std::uint32_t i = 0; i + 1 < sizeof digits && digits[i]; ++i) wide[i] = static_cast<char16_t>(digits[i]);
  out.text.assignCStr(wide);
  out.width = profitInfoMeasure(style, out.text);
}

void place(ProfitText& text, const ProfitTextStyle& style, float shift = 0.0f) {
  text.position[0] = style.position[0] + shift;
  text.position[1] = style.position[1];
}

// Turns the anchor into the left edge the font call gets. With kRight a number grows to the left:
// at anchor 1817 and a measured width of 60 it starts at 1757. kHalfSize ignores the measured
// width: the level colon, size 32 at 1656, starts at 1640 before any language shift.
void drawText(const ProfitText& text, const ProfitTextStyle& style) {
  if (text.text.empty()) return;
  float x = text.position[0];
  switch (style.placement) {
    case ProfitTextStyle::kCentred: x -= text.width * 0.5f; break;
    case ProfitTextStyle::kRight: x -= text.width; break;
    case ProfitTextStyle::kHalfSize: x -= style.size * 0.5f; break;
    case ProfitTextStyle::kLeft: break;
  }
  ovn::Font::drawTextW(x, text.position[1] - style.size, ProfitInfoHud::kDepth, style.size, style.size,
                       text.text.c_str(), ovn::math::colorToArgb8(style.color), 1, ProfitInfoHud::kFont, style.spacing, 0,
                       0.0f, 0.0f, kOutline);
}

// Six vertices of a quad of size around centre with the UV rectangle uv.
void profitInfoSetQuad(float (*positions)[4], float (*uvs)[4], std::uint32_t* colors, const float centre[2],
                       const float size[2], const float uv[4], std::uint32_t color) {
  for (int k = 0; k < 6; ++k) {
    // The corners are offsets from the centre, scaled by the size, and their sign picks the UV
    // edge below: negative x takes uv[0], otherwise uv[2]. Position z stays 0 because the depth is
    // a separate argument of the draw call.
    positions[k][0] = centre[0] + unitQuadCorner(k).x * size[0];
    positions[k][1] = centre[1] + unitQuadCorner(k).y * size[1];
    positions[k][2] = 0.0f;
    positions[k][3] = 0.0f;
    uvs[k][0] = unitQuadCorner(k).x < 0.0f ? uv[0] : uv[2];
    uvs[k][1] = unitQuadCorner(k).y < 0.0f ? uv[1] : uv[3];
    uvs[k][2] = 0.0f;
    uvs[k][3] = 0.0f;
    colors[k] = color;
  }
}

// Limits only the upper end; a negative value passes through unchanged.
std::int32_t capped(std::int32_t value, std::int32_t cap) { return value > cap ? cap : value; }

}  // namespace

// ---- Lines ----

const ProfitTextStyle ProfitKoLine::kLabel = {
    {1637.0f, 926.0f}, 22.0f, {kProfitInfoGrey, kProfitInfoGrey, kProfitInfoGrey, 1.0f}, 2.0f, ProfitTextStyle::kLeft};
const ProfitTextStyle ProfitKoLine::kColon = {{1694.0f, 926.0f},
                                              32.0f,
                                              {kProfitInfoGrey, kProfitInfoGrey, kProfitInfoGrey, 1.0f},
                                              0.0f,
                                              ProfitTextStyle::kCentred};
const ProfitTextStyle ProfitKoLine::kCount = {{1817.0f, 926.0f}, 26.0f, {kLight, kLight, kLight, 1.0f}, 0.0f,
                                              ProfitTextStyle::kRight};
const ProfitTextStyle ProfitQpLine::kUnit = {
    {1825.0f, 966.0f}, 18.0f, {kProfitInfoGrey, kProfitInfoGrey, kProfitInfoGrey, 1.0f}, 2.0f, ProfitTextStyle::kLeft};
const ProfitTextStyle ProfitQpLine::kNumber = {{1817.0f, 968.0f}, 24.0f, {kLight, kLight, kLight, 1.0f}, 1.0f,
                                               ProfitTextStyle::kRight};
const ProfitTextStyle ProfitLevelLine::kLabel = {{1548.0f, 1017.0f}, 26.0f, {kLight, kLight, kLight, 1.0f}, 2.0f,
                                                 ProfitTextStyle::kLeft};
const ProfitTextStyle ProfitLevelLine::kColon = {{1656.0f, 1016.0f},
                                                 32.0f,
                                                 {kProfitInfoGrey, kProfitInfoGrey, kProfitInfoGrey, 1.0f},
                                                 0.0f,
                                                 ProfitTextStyle::kHalfSize};
const ProfitTextStyle ProfitLevelLine::kFaint = {{1816.0f, 1022.0f}, 38.0f, {kLight, kLight, kLight, kFaintAlpha},
                                                 2.0f, ProfitTextStyle::kRight};
const ProfitTextStyle ProfitLevelLine::kDigits = {{1816.0f, 1022.0f}, 38.0f, {kLight, kLight, kLight, 1.0f}, 2.0f,
                                                  ProfitTextStyle::kRight};

// setCount(0) gives the number a measured text before the first update. It also moves the count
// from -1 to 0, so an update that finds 0 kills has nothing to format.
ProfitKoLine::ProfitKoLine() {
  setFromTextId(label_, kLabel, "SYS_MES_profit_info_ko");
  setFromTextId(colon_, kColon, "SYS_COMMON_word_colon_half");
  setCount(0);
  place(label_, kLabel);
  place(colon_, kColon, languageShifted() ? kColonShift : 0.0f);
  place(number_, kCount);
}

void ProfitKoLine::setCount(std::int32_t count) {
  count_ = count;
  profitInfoSetNumber(number_, kCount, "%d", count);
}

void ProfitKoLine::draw() const {
  drawText(label_, kLabel);
  drawText(colon_, kColon);
  drawText(number_, kCount);
}

ProfitQpLine::ProfitQpLine() {
  setFromTextId(unit_, kUnit, "SYS_MES_profit_info_qp");
  setQp(0);
  place(unit_, kUnit);
  place(number_, kNumber);
  hudUtility::loadTexture(kIconTexture, icon_);
}

void ProfitQpLine::setQp(std::int32_t qp) {
  qp_ = qp;
  profitInfoSetNumber(number_, kNumber, "%d", qp);
}

void ProfitQpLine::draw() const {
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    const float grey[4] = {kProfitInfoGrey, kProfitInfoGrey, kProfitInfoGrey, 1.0f};
    helper->drawTextureRotate(1611.0f, 956.0f, ProfitInfoHud::kDepth, 32.0f, 32.0f, 0.0f, ovn::math::colorToArgb8(grey),
                              &icon_, ovn::Draw2DOptions{}, nullptr);
  }
  drawText(unit_, kUnit);
  drawText(number_, kNumber);
}

ProfitLevelLine::ProfitLevelLine() {
  setFromTextId(label_, kLabel, "SYS_MES_profit_info_level");
  setFromTextId(colon_, kColon, "SYS_COMMON_word_colon_half");
  setLevel(0);
  place(label_, kLabel);
  place(colon_, kColon, languageShifted() ? kColonShift : 0.0f);
  place(digits_, kDigits);
  place(faint_, kFaint);
  hudUtility::loadTexture(kBarTexture, texture_);
}

// Both strings share the right anchor 1816 and the same size and spacing, so their last digits
// coincide. Level 7 gives "7" over a faint "007", which leaves the two zeros showing as dim
// padding. draw therefore puts the faint text down first.
void ProfitLevelLine::setLevel(std::int32_t level) {
  level_ = level;
  profitInfoSetNumber(digits_, kDigits, "%d", level);
  profitInfoSetNumber(faint_, kFaint, "%03d", level);
}

void ProfitLevelLine::buildBackground() {
  const float size[2] = {kBarWidth, kBarHeight};
  const float centre[2] = {kBarLeft + size[0] * 0.5f, kBarTop + size[1] * 0.5f};
  const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  // Vertex colours use the RGBA8 packing, while the texts and the icon use colorToArgb8; the two
  // are not interchangeable.
  profitInfoSetQuad(positions_, uvs_, colors_, centre, size, uv, packColorRgba8(64 / 255.0f, 64 / 255.0f, 0.0f, 1.0f));
  // Fills the second half of the vertex arrays too, so they are complete before the first update
  // sets the real ratio.
  buildFill(1.0f);
}

// The centre moves with the width so that the left edge stays at kBarLeft. At ratio 0.5 the width
// is 157 and the centre x is 1510 + 78.5 = 1588.5, so the fill ends at 1667. Ratio 0 collapses the
// quad to no width.
void ProfitLevelLine::buildFill(float ratio) {
  const float size[2] = {kBarWidth * ratio, kBarHeight};
  const float centre[2] = {kBarLeft + size[0] * 0.5f, kBarTop + size[1] * 0.5f};
  const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  profitInfoSetQuad(positions_ + 6, uvs_ + 6, colors_ + 6, centre, size, uv,
                    packColorRgba8(192 / 255.0f, 192 / 255.0f, 50 / 255.0f, 1.0f));
}

void ProfitLevelLine::draw() const {
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    helper->drawTriangles(positions_, uvs_, colors_, 12, ProfitInfoHud::kDepth, &texture_, 0, ovn::Draw2DOptions{},
                          nullptr);
  }
  drawText(label_, kLabel);
  drawText(colon_, kColon);
  drawText(faint_, kFaint);
  drawText(digits_, kDigits);
}

// ---- The panel ----

ProfitInfoHud::ProfitInfoHud(ovn::TaskBase* parent)
    : HudInstance(parent, "PlayerInfoHud", kKind),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {
  hudUtility::loadTexture(kBackgroundTexture, bgTexture_);
}

// subscription_ is declared last, so it is destroyed first, before the holds_ its handler writes
// to. Keep it the last member.
ProfitInfoHud::~ProfitInfoHud() = default;

// Advances at most one state per call, so the earliest true comes on the fourth call. A true
// result from updateWhenLoaded means keep waiting.
bool ProfitInfoHud::query() {
  switch (loadState_) {
    case 0: loadState_ = 1; return false;
    case 1:
      if (levelLine_.texture().updateWhenLoaded()) return false;
      levelLine_.buildBackground();
      // The icon is polled only once the background is done. Until both are, this state repeats
      // and rebuilds the bar quads with the same values, which does no harm because update has not
      // become the source of the fill yet.
      if (!bgTexture_.updateWhenLoaded() && !qpLine_.icon().updateWhenLoaded()) loadState_ = 2;
      return false;
    case 2:
      buildBackground();
      loadState_ = 3;
      return false;
    default: return true;
  }
}

void ProfitInfoHud::buildBackground() {
  NineSliceSource source;
  source.size[0] = 434.0f;
  source.size[1] = 256.0f;
  source.borders[0] = 190.0f;
  source.borders[1] = 66.0f;
  source.textureSize[0] = 256.0f;
  source.textureSize[1] = 256.0f;
  NineSliceQuads quads;
  hudUtility::buildNineSliceQuads(quads, source);
  const std::uint32_t white = packColorRgba8(1.0f, 1.0f, 1.0f, 1.0f);
  // Cell i owns vertices 6i to 6i + 5, so the ninth cell ends at 53, the last element of the
  // arrays. The cell centres are shifted by kPanelCentre to reach screen positions.
  for (int i = 0; i < NineSliceQuads::kCellCount; ++i) {
    const NineSliceQuads::Cell& cell = quads.cells[i];
    const float centre[2] = {cell.centre[0] + kPanelCentre[0], cell.centre[1] + kPanelCentre[1]};
    profitInfoSetQuad(bgPositions_ + 6 * i, bgUvs_ + 6 * i, bgColors_ + 6 * i, centre, cell.size, cell.uv, white);
  }
}

void ProfitInfoHud::collisionParallelUpdate(float) { update(); }

void ProfitInfoHud::collisionParallelUpdatePaused(float) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) update();
}

// Hidden panels keep their old values, but a held one is still updated, so its numbers are current
// when the hold ends.
void ProfitInfoHud::update() {
  if (!isVisible()) return;
  const GameTask* game = GameTask::getInstance();
  // A missing game task or player, or one of another type, ends in a null status through this
  // chain, and the code below has to handle that.
  auto* actor = game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
  const auto* status = actor ? dynamic_cast<const HeroStatus*>(actor->getStatus()) : nullptr;
  if (status) {
    // The cap comes before the comparison. With 1234567 kills the stored count is 999999 and stays
    // equal on later frames, so the text is not formatted and measured again.
    const std::int32_t kills = capped(status->kills(), kMaxCount);
    if (kills != koLine_.count()) koLine_.setCount(kills);
    const std::int32_t qp = capped(status->points(), kMaxCount);
    if (qp != qpLine_.qp()) qpLine_.setQp(qp);
  }
  const std::int32_t level = status ? capped(status->level(), kMaxLevel) : 1;
  // Has to precede the ratio, which reads the level back from the line.
  if (level != levelLine_.level()) levelLine_.setLevel(level);
  float ratio = 0.0f;
  const std::int32_t shown = levelLine_.level();
  // At level 150 the ratio stays 0 and the bar is empty, and no threshold for level 151 is
  // requested.
  if (shown <= kMaxLevel - 1) {
    const std::int64_t floor = getExpForLevel(shown);
    const std::int64_t span = getExpForLevel(shown + 1) - floor;
    // Experience is a running total, so the level's own threshold is subtracted. With thresholds
    // 1000 and 1500, a total of 1250 gives 250 / 500 = 0.5.
    const std::int64_t exp = status ? status->getExperience() : 0;
    // Without the level table every level needs 0: no span, an empty bar.
    if (span > 0) ratio = static_cast<float>(exp - floor) / static_cast<float>(span);
  }
  // Runs on every visible update, since experience can change while the level stays the same.
  levelLine_.buildFill(ratio);
}

void ProfitInfoHud::collisionParallelPostUpdate(float) {
  if (!isAllowedByEvent() || !drawEnabled_ || isHeld() || !isVisible()) return;
  drawPanel();
}

// Background and lines share kDepth, so the background is submitted first and the lines after it.
// The frame counter rises even when there is no draw helper.
void ProfitInfoHud::drawPanel() {
  ++drawnFrames_;
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    helper->drawTriangles(bgPositions_, bgUvs_, bgColors_, 54, kDepth, &bgTexture_, 0, ovn::Draw2DOptions{}, nullptr);
  }
  koLine_.draw();
  qpLine_.draw();
  levelLine_.draw();
}

void ProfitInfoHud::onMessage(const message::messageData& message) {
  holds_.apply(message.code);
}

}  // namespace vask
