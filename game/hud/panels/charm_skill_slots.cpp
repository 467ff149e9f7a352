// The charm-skill panel's four command slots: the command records, their
// quads, the use and chat flashes and their drawing.
#include <algorithm>
#include <cmath>

#include "engine/core/value_packing.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "game/actor/actor_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/database/item_data.h"
#include "game/hud/panels/charm_skill_hud.h"
#include "game/item/tween_key_table.h"
#include "game/stage/game_task.h"
#include "game/ui/hud_utility.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

constexpr float kCharmSkillSlotsPi = 3.14159265f;
constexpr float kHalfSide = 24.0f;
constexpr std::int32_t kSlotCount = 4;

// Slot s stands at place kPlaceOfSlot[s]: 2 top, 0 left, 1 right, 3 bottom.
constexpr std::int32_t kPlaceOfSlot[kSlotCount] = {1, 2, 0, 3};
// Indexed by place, not by slot, so a slot goes through kPlaceOfSlot first: slot 0 gives place 1
// and stands at (199, 609). All four places lie 46 units from (245, 609).
constexpr float kPlaceCentres[kSlotCount][2] = {{245.0f, 563.0f}, {199.0f, 609.0f}, {291.0f, 609.0f}, {245.0f, 655.0f}};
// Also by place. The upper three counts stand 42 units above their squares, the side ones 10 units
// further out as well, and the bottom one 42 below, which keeps the texts off the diamond's
// middle.
constexpr float kCountCentres[kSlotCount][2] = {{245.0f, 521.0f}, {189.0f, 567.0f}, {301.0f, 567.0f}, {245.0f, 697.0f}};
// Indexed by slot directly, unlike the two tables above: slot 2 takes the first cell of the chat
// texture's upper row.
constexpr float kChatCells[kSlotCount][4] = {
    {0.5f, 0.0f, 0.75f, 0.5f}, {0.25f, 0.0f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.25f, 0.5f}, {0.75f, 0.0f, 1.0f, 0.5f}};
constexpr float kFullUv[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// Indexes into the corner table below, whose signs also pick the texture edge in setQuadUvs;
// positions and uvs must use the same order or the images twist.
constexpr int kCharmSkillSlotsCornerOrder[6] = {0, 1, 2, 1, 3, 2};
constexpr float kCharmSkillSlotsUnitCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};

TweenKey scaleKey(float scale, float alpha) {
  TweenKey k;
  k.scale_ = {scale, scale};
  k.color_ = {1.0f, 1.0f, 1.0f, alpha};
  return k;
}

// The icon's pulse on a use: up to 1.1 times and back.
const TweenKeyTable& pulseTable() {
  // The last key is at 0.267 s, before a flash ends at kFlashSeconds, so the icon is back at its
  // plain size by then. Time 0 gives scale 1, which is what a slot without a flash samples.
  static const TweenKeyTable table = TweenKeyTable::initWith3Keys(
      TweenSegment(scaleKey(1.0f, 1.0f)), TweenSegment(0.0f, scaleKey(1.0f, 1.0f), 0.1333333f, scaleKey(1.1f, 1.0f)),
      TweenSegment(0.1333333f, scaleKey(1.1f, 1.0f), 0.2666667f, scaleKey(1.0f, 1.0f)));
  return table;
}

// The effect diamond: grows while fading in, then twice jumps out and
// shrinks while fading.
const TweenKeyTable& effectTable() {
  // Neighbouring segments differ on purpose where they meet: at 0.1 s the scale goes from 1.3 to
  // 1.5 at once, and again at 0.167 s. Alpha is 0 at time 0, so a slot without a flash shows no
  // effect although its quad is still drawn.
  static const TweenKeyTable table = TweenKeyTable::initWith4Keys(
      TweenSegment(scaleKey(1.0f, 0.0f)), TweenSegment(0.0f, scaleKey(1.0f, 0.0f), 0.1f, scaleKey(1.3f, 1.0f)),
      TweenSegment(0.1f, scaleKey(1.5f, 1.0f), 0.1666667f, scaleKey(1.3f, 0.5f)),
      TweenSegment(0.1666667f, scaleKey(1.5f, 0.5f), 0.2333333f, scaleKey(1.167f, 0.0f)));
  return table;
}

// Rounds to the nearest step and clamps, so an alpha outside 0 to 1 cannot spill into the
// neighbouring colour bytes: 0.5 gives 128, 1.2 gives 255.
std::uint32_t alphaByte(float alpha) {
  return static_cast<std::uint32_t>(std::clamp(std::lround(alpha * 255.0f), 0L, 255L));
}

// Opaque-white channels with alpha in the high byte.
std::uint32_t whiteWithAlpha(float alpha) { return (alphaByte(alpha) << 24) | 0x00FFFFFFu; }

// Writes the six vertices from quad * 6 on, so quad must be 0 to 3. Positions are left alone;
// stepSlot fills them.
void setQuadUvs(CharmSkillIconQuads& quads, std::int32_t quad, const float uv[4], std::uint32_t color) {
  for (int i = 0; i < 6; ++i) {
    const std::uint32_t v = static_cast<std::uint32_t>(quad * 6 + i);
    const float* corner = kCharmSkillSlotsUnitCorners[kCharmSkillSlotsCornerOrder[i]];
    quads.uvs[v][0] = corner[0] < 0.0f ? uv[0] : uv[2];
    quads.uvs[v][1] = corner[1] < 0.0f ? uv[1] : uv[3];
    quads.uvs[v][3] = 1.0f;
    quads.colors[v] = color;
  }
}

void drawQuads(const CharmSkillIconQuads& quads, std::uint32_t blend) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  const ovn::Draw2DOptions options{};
  helper->drawTriangles(quads.positions, quads.uvs, quads.colors, CharmSkillIconQuads::kVertexCount, quads.depth,
                        &quads.texture, blend, options, nullptr);
}

// Appends the decimal digits of value to out at n (bounded by capacity - 1).
void appendNumber(char16_t* out, std::uint32_t& n, std::uint32_t capacity, std::int32_t value) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", value);
  for (int i = 0; i < length && n + 1 < capacity; ++i) out[n++] = static_cast<char16_t>(digits[i]);
}

void appendText(char16_t* out, std::uint32_t& n, std::uint32_t capacity, const ovn::SimpleStringWide& text) {
  if (text.empty()) return;
  for (const char16_t* c = text.c_str(); *c != 0 && n + 1 < capacity; ++c) out[n++] = *c;
}

}  // namespace

void CharmSkillHud::slotCentre(std::int32_t slot, float out[2]) {
  const bool placed = slot >= 0 && slot < kSlotCount;
  out[0] = placed ? kPlaceCentres[kPlaceOfSlot[slot]][0] : 0.0f;
  out[1] = placed ? kPlaceCentres[kPlaceOfSlot[slot]][1] : 0.0f;
}

void CharmSkillHud::countCentre(std::int32_t slot, float out[2]) {
  const bool placed = slot >= 0 && slot < kSlotCount;
  out[0] = placed ? kCountCentres[kPlaceOfSlot[slot]][0] : 0.0f;
  out[1] = placed ? kCountCentres[kPlaceOfSlot[slot]][1] : 0.0f;
}

// Fills commands_ and the fixed texture coordinates of both icon sets. It appends without
// clearing, so the list must be empty on entry: updateCommandSlots steps nothing unless it holds
// exactly four. Without a hero or work record the list stays as it was and the quads keep their
// invisible colours.
void CharmSkillHud::buildCommandList() {
  const GameTask* game = GameTask::getInstance();
  auto* actor = game && game->getPlayer() ? static_cast<ActorBase*>(game->getPlayer()) : nullptr;
  if (!actor || (actor->getClassBits() & ActorBase::kClassHero) == 0) return;
  // The charm-skill set is the hero's record of what the player brought.
  const auto* hero = dynamic_cast<const Hero*>(actor);
  const PlayerWork* work = hero ? hero->getPlayerWork() : nullptr;
  if (!work) return;
  const bool holds = work->skills.skillsEnabled;
  const ItemData* items = ItemData::getInstance();
  for (std::int32_t n = 0; n < kSlotCount; ++n) {
    CharmSkillCommand command;
    // When the skills are not enabled, id and uses are both 0, but the command is still pushed:
    // the chat slots step over the same four records.
    const std::int32_t id = holds ? work->charmSkillId(n) : 0;
    const std::int32_t uses = holds ? work->skills.getUses(n) : 0;
    if (id > 0) {
      // The atlas has 4 columns and 8 rows, and the integer division picks the row. Cell 13 is
      // column 1, row 3: u 0.25 to 0.5, v 0.375 to 0.5.
      const std::int32_t cell = items ? items->getIconIndex(id) : 0;
      command.iconUv[0] = static_cast<float>(cell % 4) / 4.0f;
      command.iconUv[1] = static_cast<float>(cell / 4) / 8.0f;
      command.iconUv[2] = command.iconUv[0] + 0.25f;
      command.iconUv[3] = command.iconUv[1] + 0.125f;
    }
    setQuadUvs(charmSkillIcons_.icons, n, command.iconUv, 0xFFFFFFFFu);
    // The effects take the whole texture and start with alpha 0, so they stay unseen until a step
    // computes their colour.
    setQuadUvs(charmSkillIcons_.effects, n, kFullUv, 0x00FFFFFFu);
    setQuadUvs(chatIcons_.icons, n, kChatCells[n], 0xFFFFFFFFu);
    setQuadUvs(chatIcons_.effects, n, kFullUv, 0x00FFFFFFu);
    command.slot = n;
    command.remaining = uses;
    command.maximum = uses;
    commands_.push(command);
  }
}

// A negative slot passes the first test but matches no record, since the records carry 0 to 3. A
// use during a running flash starts the flash over.
void CharmSkillHud::useCommand(std::int32_t slot) {
  if (slot > 3) return;
  for (CharmSkillCommand& command : commands_) {
    if (command.slot != slot) continue;
    if (command.remaining == 0) return;
    // -1 means unlimited and must not be counted down. From 1 the count goes to 0, and the flash
    // set below keeps the slot coloured until it ends.
    if (command.remaining != -1) --command.remaining;
    command.useFlash = 1;
    command.flashTimer = 0.0f;
    return;
  }
}

// Shares flashTimer with the use flash, so setting one restarts the time of both. No uses are
// spent or checked here.
void CharmSkillHud::flashChatSlot(std::int32_t slot) {
  if (slot >= 4) return;
  for (CharmSkillCommand& command : commands_) {
    if (command.slot != slot) continue;
    command.chatFlash = 1;
    command.flashTimer = 0.0f;
    return;
  }
}

namespace {

// One slot's flash step and its two quad sets; circleAlpha scales the
// effect's alpha (the chat circles are drawn at half strength).
void stepSlot(CharmSkillCommand& command, std::uint8_t& flash, float dt, std::int32_t quad, const float offset[2],
              float alpha, CharmSkillIconPair& pair, float circleAlpha) {
  // Time advances before the tables are read, and an expired flash falls back to time 0 in the
  // same step, so the quads built below are already at rest. A step whose own flag is clear also
  // zeroes the shared timer; a flash of the other kind still pending then plays from its
  // beginning.
  if (flash != 0) {
    command.flashTimer += dt;
    if (command.flashTimer > CharmSkillHud::kFlashSeconds) {
      command.flashTimer = 0.0f;
      flash = 0;
    }
  } else {
    command.flashTimer = 0.0f;
  }
  const float pulse = pulseTable().scaleAt(command.flashTimer).x;
  const float effect = effectTable().scaleAt(command.flashTimer).x;
  const float effectAlpha = effectTable().colorAt(command.flashTimer).w;
  float centre[2];
  CharmSkillHud::slotCentre(command.slot, centre);
  const float base[2] = {centre[0] + offset[0], centre[1] + offset[1]};
  const std::uint32_t iconColor = whiteWithAlpha(alpha);
  // The transition's alpha reaches the effect only through circleAlpha; the icon takes it
  // directly.
  const std::uint32_t effectColor = packColorRgba8(1.0f, 1.0f, 1.0f, effectAlpha * circleAlpha);
  for (int i = 0; i < 6; ++i) {
    const std::uint32_t v = static_cast<std::uint32_t>(quad * 6 + i);
    const float* corner = kCharmSkillSlotsUnitCorners[kCharmSkillSlotsCornerOrder[i]];
    pair.icons.positions[v][0] = base[0] + corner[0] * kHalfSide * pulse;
    pair.icons.positions[v][1] = base[1] + corner[1] * kHalfSide * pulse;
    pair.icons.colors[v] = iconColor;
    const float grown[2] = {corner[0] * kHalfSide * effect, corner[1] * kHalfSide * effect};
    float turned[2];
    // Turning the square by 45 degrees makes the diamond: a corner at (24, 24) ends about 33.9
    // units out on an axis. The turn is around the origin, so the slot's centre is added only
    // afterwards; the other way round the effect would swing away from its slot.
    hudUtility::rotateVec2(grown, kCharmSkillSlotsPi / 4.0f, turned);
    pair.effects.positions[v][0] = base[0] + turned[0];
    pair.effects.positions[v][1] = base[1] + turned[1];
    pair.effects.colors[v] = effectColor;
  }
}

}  // namespace

void CharmSkillHud::updateCommandSlots(float dt) {
  // The list index doubles as the quad index, which matches command.slot because buildCommandList
  // pushes the slots in order.
  if (commands_.count() != kSlotCount) return;
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    CharmSkillCommand& command = commands_[static_cast<std::uint32_t>(i)];
    stepSlot(command, command.useFlash, dt, i, transitionOffset_, transitionAlpha_, charmSkillIcons_, 1.0f);
  }
}

void CharmSkillHud::updateChatSlots(float dt) {
  // The quads hold four slots: commands past them have nothing to move.
  const std::uint32_t count = std::min<std::uint32_t>(commands_.count(), kSlotCount);
  for (std::uint32_t i = 0; i < count; ++i) {
    CharmSkillCommand& command = commands_[i];
    // At full transition alpha the effect's strongest point is about 128 of 255, and it fades out
    // together with the icons.
    stepSlot(command, command.chatFlash, dt, static_cast<std::int32_t>(i), transitionOffset_, transitionAlpha_,
             chatIcons_, transitionAlpha_ * 0.501961f);
  }
}

// Unlimited has to be excluded first, since -1 would also pass as none left. After the last use
// the slot turns grey only when stepSlot clears useFlash, a third of a second later.
bool CharmSkillHud::isGrey(const CharmSkillCommand& command) const {
  return slotsEnabled_ == 0 || (command.remaining != -1 && command.remaining <= 0 && command.useFlash == 0);
}

// The maximum chooses the form, so a spent skill still shows its count: 0 left of 3 gives 0, the
// first text, then 3. A text not loaded counts as empty.
float CharmSkillHud::formatCount(const CharmSkillCommand& command, char16_t (&out)[kCountTextCapacity]) const {
  std::uint32_t n = 0;
  // Ended before the early return, so the caller can read the buffer even when no count is shown.
  out[0] = 0;
  if (command.maximum == 0) return 0.0f;
  static const ovn::SimpleStringWide kNone;
  const ovn::SimpleStringWide& slash = texts_.count() > 0 ? texts_[0].text : kNone;
  const ovn::SimpleStringWide& unlimited = texts_.count() > 1 ? texts_[1].text : kNone;
  float size = 26.0f;
  if (command.maximum == -1) {
    appendText(out, n, kCountTextCapacity, unlimited);
    size = 40.0f;
  } else {
    appendNumber(out, n, kCountTextCapacity, command.remaining);
    appendText(out, n, kCountTextCapacity, slash);
    appendNumber(out, n, kCountTextCapacity, command.maximum);
  }
  out[n] = 0;
  return size;
}

void CharmSkillHud::drawCommandSlots() {
  drawQuads(charmSkillIcons_.icons, 0);
  drawQuads(charmSkillIcons_.effects, 1);
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  const ovn::Draw2DOptions options{};
  const ovn::Font* font = ovn::Font::getInstance();
  for (const CharmSkillCommand& command : commands_) {
    float centre[2];
    slotCentre(command.slot, centre);
    const float base[2] = {centre[0] + transitionOffset_[0], centre[1] + transitionOffset_[1]};
    if (isGrey(command)) {
      // Takes the top-left corner and the size, not the centre: slot 0 at rest starts at (175,
      // 585) and is 48 wide. It is drawn over the coloured icon with its own depth.
      helper->drawTextureMono(base[0] - kHalfSide, base[1] - kHalfSide, -5001.0f, 2.0f * kHalfSide, 2.0f * kHalfSide,
                              command.iconUv[0], command.iconUv[1], command.iconUv[2], command.iconUv[3], 0xFFFFFFFFu,
                              &charmSkillIcons_.icons.texture, 0, options);
    }
    char16_t text[kCountTextCapacity];
    const float size = formatCount(command, text);
    // Both tests are needed: with the unlimited text empty, formatCount still answers size 40 but
    // leaves nothing to draw.
    if (size == 0.0f || text[0] == 0) continue;
    const float width = font ? font->measureText(size, text, true, 7, 0.0f) : 0.0f;
    float at[2];
    countCentre(command.slot, at);
    at[0] += transitionOffset_[0];
    at[1] += transitionOffset_[1];
    // Half the measured width and half the size are taken off to centre the text; without a font
    // the width is 0 and the text starts at the centre. The second colour is black with alpha 80
    // at full transition alpha, so it fades with the text.
    ovn::Font::drawTextW(at[0] - width * 0.5f, at[1] - size * 0.5f, -5000.0f, size, size, text,
                         whiteWithAlpha(transitionAlpha_), 1, 7, 0.0f, 3, 2.0f, 2.0f,
                         alphaByte(transitionAlpha_ * 0.3137255f) << 24, 0.0f);
  }
}

// The chat icons never turn grey and carry no count, so the two batches are all there is.
void CharmSkillHud::drawChatSlots() {
  drawQuads(chatIcons_.icons, 0);
  drawQuads(chatIcons_.effects, 1);
}

}  // namespace vask
