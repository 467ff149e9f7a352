/*
 * Maps button and action names to indices, masks, spacer strings and icon rectangles, and serves
 * fixed glyph and colour tables by index. Spacers go from wide name to index, mask, width factor
 * and string; icons go from name hash to table row to glyph query. Widths and rectangles come from
 * the callbacks in queries_, set by installButtonGameQueries, and each callback is tested before
 * use, with a fallback when it is absent.
 */
#include "engine/text/button_names.h"

#include <cmath>
#include <cstdint>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"

namespace ovn {
namespace {

ButtonGameQueries queries_;

// Exact match; a null never matches, not even another null. The loop stops at the first difference
// or at the end of a, so the last comparison holds only when both strings end there: "L" against
// "L1" stops at position 1 and compares 0 with '1'.
bool sameWide(const char16_t* a, const char16_t* b) {
  if (!a || !b) return false;
  std::uint64_t i = 0;
  for (; a[i] != 0 && a[i] == b[i]; ++i) {
  }
  return a[i] == b[i];
}

struct WideMask {
  const char16_t* name;
  std::uint32_t value;
};

// The values are positions in kIndexMasks, not masks, so the two tables must change together:
// TRIANGLE is 2, and kIndexMasks[2] is 256.
constexpr WideMask kButtonNames[] = {
    {u"CIRCLE", 0},   {u"CROSS", 1},   {u"SQUARE", 3},   {u"TRIANGLE", 2}, {u"KEY_UP", 4},  {u"KEY_DOWN", 5},
    {u"KEY_LEFT", 6}, {u"KEY_RIGHT", 7}, {u"START", 8},  {u"SELECT", 9},   {u"LSTICK", 10}, {u"RSTICK", 11},
    {u"L1", 14},      {u"L2", 16},     {u"R1", 15},      {u"R2", 17},      {u"L", 12},      {u"R", 13},
};

// These values are masks, which getButtonIndex turns into indices: PJump is 512, which gives 1,
// the same index as CROSS.
constexpr WideMask kDefaultActions[] = {
    {u"PAttack", 1024},          {u"PRAttack", 256},         {u"PJump", 512},
    {u"PGAttack", 128},          {u"StickLUP", 0x1000000},   {u"StickLDOWN", 0x2000000},
    {u"StickLLEFT", 0x4000000},  {u"StickLRIGHT", 0x8000000}, {u"StickRUP", 0x10000000},
    {u"StickRDOWN", 0x20000000}, {u"StickRLEFT", 0x40000000}, {u"StickRRIGHT", 0x80000000},
};

// Masks of the button index space, by index.
constexpr std::uint32_t kIndexMasks[] = {2048, 512, 256, 1024, 4, 8, 16, 32, 2, 1, 0, 0, 64, 128, 0, 0, 0, 0,
                                         0x4000000, 0x8000000, 0x1000000, 0x2000000, 0x40000000, 0x80000000,
                                         0x10000000, 0x20000000};

// A picture row: its name id and the values its lookup takes.
struct PictureRow {
  std::uint32_t id;
  // 64 bits wide because START and SELECT use bits above the low 32.
  std::uint64_t value;
  // 0 means no menu key; the icon then comes from inputGlyphRect whether or not the keyboard is
  // active.
  std::uint32_t menuKey;
};

// Hashes the name while compiling, so a lookup compares one integer and the tables hold no
// strings.
constexpr PictureRow row(const char* name, std::uint64_t value, std::uint32_t menuKey = 0) {
  return {crc32Constant(name), value, menuKey};
}

constexpr PictureRow kPadButtons[] = {
    row("CIRCLE", 0x100000, 0x10003), row("CROSS", 0x200000, 0x10002), row("TRIANGLE", 0x400000, 0x10005),
    row("SQUARE", 0x800000, 0x1000D), row("KEY_UP", 0x80000),          row("KEY_DOWN", 0x40000),
    row("KEY_LEFT", 0x10000),         row("KEY_RIGHT", 0x20000),        row("START", 0x2000000000),
    row("SELECT", 0x1000000000),      row("L", 64),                     row("R", 128),
    row("L2", 4096),                  row("R2", 8192),                  row("L3", 0x4000),
    row("R3", 0x8000),
};
constexpr PictureRow kSticks[] = {row("LSTICK", 0), row("RSTICK", 1)};
constexpr PictureRow kActions[] = {
    row("LAttack", 8),      row("HAttack", 9),   row("Jump", 10),      row("Drive", 12),        row("Dash", 11),
    row("Guard", 18),       row("ASkillMenu", 13), row("ASkillUp", 14), row("ASkillLeft", 15),  row("ASkillRight", 16),
    row("ASkillDown", 17),  row("Ultimate", 19), row("Pause", 26),     row("CSpell", 27),       row("LockOn", 24),
};
constexpr PictureRow kDirections[] = {row("Move", 0), row("Camera", 1)};
// Unlike kPadButtons, these ids ask for the pad's picture even when the keyboard is active. The
// values differ as well: CIRCLE is 0x100000 there, PAD_CIRCLE 2048 here.
constexpr PictureRow kFixedPadButtons[] = {
    row("PAD_CIRCLE", 2048),  row("PAD_CROSS", 512),  row("PAD_TRIANGLE", 256), row("PAD_SQUARE", 1024),
    row("PAD_KEY_UP", 4),     row("PAD_KEY_DOWN", 8), row("PAD_KEY_LEFT", 16),  row("PAD_KEY_RIGHT", 32),
    row("PAD_START", 2),      row("PAD_SELECT", 1),   row("PAD_L", 64),         row("PAD_R", 128),
    row("PAD_L2", 4096),      row("PAD_R2", 8192),    row("PAD_L3", 0x4000),    row("PAD_R3", 0x8000),
};
constexpr PictureRow kFixedSticks[] = {row("PAD_LSTICK", 0), row("PAD_RSTICK", 1)};
// Action numbers are shared with kActions, Jump being 10 in both; the second argument of
// keyGlyphRect, 2 here and 1 there, tells them apart.
constexpr PictureRow kKeyboardActions[] = {
    row("KEY_MoveUp", 0),       row("KEY_MoveDown", 1),     row("KEY_MoveRight", 2),   row("KEY_MoveLeft", 3),
    row("KEY_CameraUp", 4),     row("KEY_CameraDown", 5),   row("KEY_CameraRight", 6), row("KEY_CameraLeft", 7),
    row("KEY_LAttack", 8),      row("KEY_HAttack", 9),      row("KEY_Jump", 10),       row("KEY_Drive", 12),
    row("KEY_Dash", 11),        row("KEY_Guard", 18),       row("KEY_ASkillMenu", 13), row("KEY_ASkillUp", 14),
    row("KEY_ASkillLeft", 15),  row("KEY_ASkillRight", 16), row("KEY_ASkillDown", 17), row("KEY_Ultimate", 19),
    row("KEY_Pause", 26),       row("KEY_CSpell", 27),      row("KEY_LockOn", 24),     row("KEY_Ccast1", 20),
    row("KEY_Ccast2", 21),      row("KEY_Ccast3", 22),      row("KEY_Ccast4", 23),
};

// Returns the first row with this id, or null. A value of 0 is a real match, as for LSTICK, so
// callers test the pointer and not the value.
template <std::uint64_t N>
const PictureRow* findRow(const PictureRow (&rows)[N], std::uint32_t id) {
  for (const PictureRow& r : rows) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

constexpr const char16_t* kGlitchGlyphs[] = {
    u"\uF040\uF047",
    u"\uF041\uF043\uF047",
    u"\uF041\uF046\uF043\uF047",
    u"\uF041\uF045\uF046\uF043\uF047",
    u"\uF040\uF041\uF045\uF046\uF043\uF047",
    u"\uF040\uF041\uF042\uF045\uF046\uF043\uF047",
    u"\uF040\uF041\uF046\uF043\uF045\uF046\uF043\uF047",
    u"\uF040\uF041\uF046\uF043\uF045\uF046\uF046\uF043\uF047",
    u"\uF040\uF041\uF046\uF043\uF045\uF046\uF041\uF046\uF043\uF047",
    u"\uF040\uF041\uF046\uF043\uF045\uF044\uF046\uF041\uF046\uF043\uF047",
    u"\uF040\uF041\uF046\uF043\uF045\uF044\uF046\uF041\uF045\uF046\uF043\uF047",
    u"\uF040\uF041\uF046\uF043\uF044\uF045\uF044\uF046\uF041\uF045\uF046\uF043\uF047",
    u"\uF040\uF041\uF046\uF043\uF044\uF045\uF044\uF046\uF041\uF045\uF046\uF043\uF041\uF047",
    u"\uF040\uF041\uF046\uF043\uF044\uF045\uF044\uF041\uF046\uF041\uF045\uF046\uF043\uF041\uF047",
    u"\uF040\uF041\uF046\uF043\uF044\uF045\uF044\uF041\uF046\uF045\uF041\uF045\uF046\uF043\uF041\uF047",
    u"\uF040\uF045\uF041\uF046\uF043\uF045\uF045\uF044\uF042\uF046\uF045\uF041\uF045\uF046\uF043\uF041\uF047",
    u"\uF040\uF045\uF041\uF046\uF043\uF045\uF045\uF044\uF043\uF043\uF046\uF045\uF041\uF045\uF046\uF043\uF041\uF047",
    u"\uF040\uF045\uF041\uF046\uF043\uF045\uF045\uF044\uF043\uF043\uF044\uF046\uF045\uF041\uF045\uF046\uF043\uF041\uF047",
};

// The order is the index getColorEntry takes, so inserting a row shifts the colours after it.
constexpr ColorEntry kColors[] = {
    {u"WHITE", u"60"}, {u"BLUE", u"61"},   {u"RED", u"62"},   {u"GREEN", u"63"},
    {u"YELLOW", u"64"}, {u"ORANGE", u"65"}, {u"BLACK", u"66"},
};

// The tolerance is 2^-23, one float step just above 1, so it absorbs rounding only; 1.001 does not
// count as 1.
bool nearly(float a, float b) { return std::fabs(a - b) <= 1.0f / 8388608.0f; }

}  // namespace

void installButtonGameQueries(const ButtonGameQueries& queries) { queries_ = queries; }

std::int32_t getButtonIndex(const char16_t* name) {
  for (const WideMask& button : kButtonNames) {
    if (sameWide(button.name, name)) return static_cast<std::int32_t>(button.value);
  }
  if (ErrorMessage::instance_) ErrorMessage::instance_->add("Need to read Savedata", false, false);
  std::uint32_t mask = 0;
  for (const WideMask& action : kDefaultActions) {
    if (sameWide(action.name, name)) {
      mask = action.value;
      break;
    }
  }
  // A name found in neither table still has mask 0 here, which gives -1.
  return buttonMaskToIndex(mask);
}

// Not a full inverse of buttonMaskToIndex: the stick directions, 18 to 25, give 0 here, so
// StickLUP becomes index 20 and then mask 0. The range test also keeps -1 from reading outside the
// table.
std::uint32_t buttonIndexToMask(std::int32_t index) {
  if ((index >= 0 && index <= 9) || index == 12 || index == 13) return kIndexMasks[index];
  return 0;
}

std::int32_t buttonMaskToIndex(std::uint32_t mask) {
  switch (mask) {
    case 256: return 2;
    case 512: return 1;
    case 1024: return 3;
    case 2048: return 0;
    default: break;
  }
  // The scan starts at 18 because some earlier slots hold 0, which would turn mask 0 into a valid
  // index. 0x1000000 matches at 20.
  for (std::int32_t index = 18; index <= 25; ++index) {
    if (kIndexMasks[index] == mask) return index;
  }
  return -1;
}

// L gives index 12 and so mask 64, while an unknown name reaches the width query as mask 0.
// Without a query the factor is 1; factors other than 1, 1.5 and 2 share the last,
// single-character spacer.
SimpleStringWide getButtonSpacer(const char16_t* name) {
  const std::uint32_t mask = buttonIndexToMask(getButtonIndex(name));
  const float factor = queries_.buttonWidthFactor ? queries_.buttonWidthFactor(mask) : 1.0f;
  if (nearly(factor, 1.0f)) return SimpleStringWide(u"\uE008");
  if (nearly(factor, 1.5f)) return SimpleStringWide(u"\uE008\uE009");
  if (nearly(factor, 2.0f)) return SimpleStringWide(u"\uE008\uE008");
  return SimpleStringWide(u"\uE009");
}

const char16_t* getUnitSpacer() { return u"\uE008"; }

// Tables are searched in turn and the first hit picks the query, so an id repeated in a later
// table would never be reached there. An unknown id or an absent query gives a default rectangle.
ButtonIconRect getButtonIconRect(std::uint32_t nameId) {
  const ButtonGameQueries& q = queries_;
  if (const PictureRow* r = findRow(kPadButtons, nameId)) {
    // CIRCLE asks keyGlyphRect for 0x10003 without a keyboard and inputGlyphRect for 0x100000 with
    // one. An absent isKeyboardActive counts as no keyboard.
    const bool keyboard = q.isKeyboardActive && q.isKeyboardActive();
    if (!keyboard && r->menuKey != 0) return q.keyGlyphRect ? q.keyGlyphRect(r->menuKey, 1) : ButtonIconRect{};
    return q.inputGlyphRect ? q.inputGlyphRect(r->value, 0) : ButtonIconRect{};
  }
  if (const PictureRow* r = findRow(kSticks, nameId)) {
    return q.stickGlyphRect ? q.stickGlyphRect(static_cast<std::int32_t>(r->value)) : ButtonIconRect{};
  }
  if (const PictureRow* r = findRow(kActions, nameId)) {
    return q.keyGlyphRect ? q.keyGlyphRect(static_cast<std::uint32_t>(r->value), 1) : ButtonIconRect{};
  }
  if (const PictureRow* r = findRow(kDirections, nameId)) {
    return q.directionGlyphRect ? q.directionGlyphRect(static_cast<std::int32_t>(r->value)) : ButtonIconRect{};
  }
  const PictureRow* pad = findRow(kFixedPadButtons, nameId);
  const PictureRow* stick = pad ? nullptr : findRow(kFixedSticks, nameId);
  if (pad || stick) {
    std::int32_t type = q.controllerType ? q.controllerType() : 4;
    // Type 4, also the default when there is no controllerType query, becomes 5, so neither pad
    // query is passed 4.
    if (type == 4) type = 5;
    if (pad) return q.padGlyphRect ? q.padGlyphRect(type, pad->value) : ButtonIconRect{};
    return q.padStickGlyphRect ? q.padStickGlyphRect(type, static_cast<std::int32_t>(stick->value))
                               : ButtonIconRect{};
  }
  if (const PictureRow* r = findRow(kKeyboardActions, nameId)) {
    return q.keyGlyphRect ? q.keyGlyphRect(static_cast<std::uint32_t>(r->value), 2) : ButtonIconRect{};
  }
  return ButtonIconRect{};
}

// Indices 0 to 17 are valid; others give an empty string, so the result is never null, unlike that
// of getColorEntry.
const char16_t* getGlitchGlyphs(std::int32_t index) {
  constexpr std::int32_t kCount = static_cast<std::int32_t>(sizeof kGlitchGlyphs / sizeof kGlitchGlyphs[0]);
  return index >= 0 && index < kCount ? kGlitchGlyphs[index] : u"";
}

char16_t getGlitchSquare() { return u'\u25A0'; }

const ColorEntry* getColorEntry(std::int32_t index) {
  return index >= 0 && index < getColorCount() ? &kColors[index] : nullptr;
}

std::int32_t getColorCount() { return static_cast<std::int32_t>(sizeof kColors / sizeof kColors[0]); }

}  // namespace ovn
