/*
 * Draws button glyphs over chosen characters of layout messages. An entry ties an id to a message
 * object, and each of its marks names a character and a key kind. Adding a mark works out where
 * that character sits by measuring the mark's text with the message's font, gaps, window and
 * alignment, and stores the offset. Drawing adds the offsets to the message's current position and
 * makes one quad a mark. The offsets are cached, so after a change of font, size or alignment
 * remeasureGlyphEntries has to run.
 */
#include "game/ui/d2a_key_glyph_overlay.h"

#include <algorithm>

#include "engine/app/cpad.h"
#include "engine/core/name_id.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "game/ui/hud_utility.h"
#include "game/ui/key_help_glyphs.h"

namespace vask {
namespace {

// A fixed value and not a factor applied again, so repeated remeasuring does not make the glyphs
// grow.
constexpr float kRemeasuredScale = 1.15f;

// Pad masks of key kinds 0 to 29 (0: no button).
constexpr std::uint32_t kKeyKindMasks[30] = {
    2048,      512,       256,        1024,       524288,     262144,    65536,     131072,
    2,         1,         0,          0,          64,         128,       64,        128,
    4096,      8192,      67108864,   134217728,  16777216,   33554432,  1073741824, 2147483648u,
    268435456, 536870912, 1048576,    2097152,    4194304,    8388608};

ovn::D2aMessage* findMessage(ovn::D2aTask* layout, std::uint32_t nameId) {
  if (!layout) return nullptr;
  ovn::D2aCommon* object = layout->data().findObjectByHash(nameId);
  // The type test has to precede the cast: an object of another type may bear the same name.
  return object && object->type == ovn::D2aCommon::kTypeMessage ? static_cast<ovn::D2aMessage*>(object) : nullptr;
}

ovn::D2aMessage* findMessage(ovn::D2aTask* layout, const ovn::SimpleString& name) {
  return name.empty() ? nullptr : findMessage(layout, ovn::crc32String(name.c_str()));
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Length of the colour tag at text[i] ("<$NN>" 5, "</>" 3), 0 for none.
std::uint64_t colourTagLength(const char16_t* text, std::uint64_t length, std::uint64_t i) {
  // The length tests keep the reads inside the text when a tag is cut off at its end. "<$07>"
  // gives 5, while "<$7>" is no tag and is measured as ordinary characters.
  if (text[i] != u'<') return 0;
  if (i + 2 < length && text[i + 1] == u'/' && text[i + 2] == u'>') return 3;
  if (i + 4 < length && text[i + 1] == u'$' && isDigit(text[i + 2]) && isDigit(text[i + 3]) && text[i + 4] == u'>') {
    return 5;
  }
  return 0;
}

// The message's text size (width and height of a character) as its layout
// evaluates it now.
void textSizeOf(ovn::D2aTask& layout, const ovn::D2aMessage& message, float out[2]) {
  // The five transform values are used in this file as x, y, width, height and depth, in that
  // order.
  float transform[5];
  layout.getObjectTransform(message.nameId, transform);
  out[0] = transform[2];
  out[1] = transform[3];
}

// Dereferences entry.layout, so callers must have found message through that same layout first.
void measureEntryCell(KeyGlyphEntry& entry, const ovn::D2aMessage& message) {
  float size[2];
  textSizeOf(*entry.layout, message, size);
  measureGlyphCell(message, size, entry.cellSize);
  entry.font = message.font;
}

bool isDash(char16_t c) { return c == u'\u2015' || c == u'-'; }

// Advances of one message's font, as its text layout measures them.
class TextMeasure {
public:
  TextMeasure(const ovn::D2aMessage& message, float size)
      : font_(ovn::Font::getInstance()), size_(size), fontId_(message.font) {
    float rx = 1.0f;
    float ry = 1.0f;
    message.getReferenceScale(rx, ry);
    // The gap between characters is scaled by the horizontal reference scale; line spacing uses
    // the vertical one in locateTextCharacter.
    gap_ = message.character_gap * rx;
  }

  float advance(char16_t c) const {
    const float base = font_ ? font_->getCharSize(size_, c, true, fontId_) : fallback(c);
    return base + gapAfter(c);
  }

  // count equal dashes drawn as one joined run: the dash glyph's left
  // bearing, one advance each and its right part, at the text size.
  float dashRun(char16_t c, std::uint64_t count) const {
    // A mark on the first dash of a run has no dashes before it and must not be pushed right by
    // the left bearing.
    if (count == 0) return 0.0f;
    const float gaps = gapAfter(c) * static_cast<float>(count);
    ovn::GlyphRef ref;
    // Without a usable glyph the run is measured as count separate characters, which agrees with
    // advance.
    if (!font_ || !font_->getGlyph(c, fontId_, size_, ref) || !ref.pack) {
      return (font_ ? font_->getCharSize(size_, c, true, fontId_) : fallback(c)) * static_cast<float>(count) + gaps;
    }
    const ovn::GlyphSet& set = ref.pack->sets[ref.set];
    ovn::GlyphMetrics m;
    ovn::unpackGlyphMetrics(m, ref.record, ref.pack->outline);
    const float scaled = size_ * font_->widthRate() * set.widthRate;
    float unit = 0.0f;
    // The glyph's metrics are in units that depend on its set: outline packs and versions from
    // 0x1003 relate them to the cell size, older ones use a fixed factor. A cell size of 0 gives
    // unit 0 and avoids the division.
    if (ref.pack->outline || set.version >= 0x1003) {
      unit = set.cellSize != 0.0f ? scaled / set.cellSize : 0.0f;
    } else {
      unit = 2.0f / 32767.0f * scaled;
    }
    // The bearings count once for the whole run. With bearings of 2 and 2, an advance of 20, unit
    // 1 and no gap, three dashes measure 2 + 60 + 2 = 64.
    return (m.bearing + m.advanceWidth * static_cast<float>(count) + m.rightBearing) * unit + gaps;
  }

private:
  // The font manager's answer for a character without a glyph.
  float fallback(char16_t c) const { return c <= 255 ? size_ * 0.5f : size_; }
  float gapAfter(char16_t c) const { return font_ && font_->isNoSpacingChar(c) ? 0.0f : gap_; }

  ovn::Font* font_;
  float size_;
  std::int32_t fontId_;
  float gap_ = 0.0f;
};

}  // namespace

// Kinds 10 and 11 are in range but have mask 0, the same answer as a kind outside the table.
std::uint64_t keyKindMask(std::int32_t keyKind) {
  return keyKind >= 0 && keyKind < 30 ? kKeyKindMasks[keyKind] : 0;
}

ovn::ButtonIconRect keyKindGlyphRect(std::int32_t keyKind) {
  const std::uint64_t mask = keyKindMask(keyKind);
  return mask ? getInputGlyphRect(mask, 0) : ovn::ButtonIconRect{};
}

// Translates a key kind through the player's button assignment. Kinds 0 to 3 ask for the binding
// of their input, and the first binding of kind 1 decides. If kind 1, which asks for input 10, is
// bound to 256, the answer is 2. Without a pad, a matching binding or a listed value the kind
// comes back unchanged.
std::int32_t keyKindToGlyphKind(std::int32_t keyKind) {
  std::uint32_t input = 0;
  if (keyKind == 0 || keyKind == 3) {
    input = 8;
  } else if (keyKind == 1) {
    input = 10;
  } else if (keyKind == 2) {
    input = 9;
  }
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (!pad) return keyKind;
  ovn::SimpleVector<ovn::CPADAssignment> bindings;
  pad->getAssignment(input, bindings, 1);
  for (const ovn::CPADAssignment& binding : bindings) {
    if (binding.kind != 1) continue;
    // The inverse of the first four entries of kKeyKindMasks; the two must be changed together.
    switch (binding.value) {
      case 256: return 2;
      case 512: return 1;
      case 1024: return 3;
      case 2048: return 0;
      default: return keyKind;
    }
  }
  return keyKind;
}

// Finds the left edge of a character relative to the message's position. index counts from 1 and
// skips tags and newlines: in "ab<$01>c" index 3 is the c, and its x is the advance of a plus that
// of b. Indexes 0 and 1 both mean the first character. The walk goes on to the end of the text
// even after the target is found, because shrinking and alignment need the widths and the number
// of lines.
void locateTextCharacter(const ovn::D2aMessage& message, const float textSize[2], const char16_t* text,
                         std::uint64_t length, std::int32_t index, float out[2]) {
  out[0] = 0.0f;
  out[1] = 0.0f;
  if (!text) length = 0;
  const TextMeasure measure(message, textSize[0]);
  float rx = 1.0f;
  float ry = 1.0f;
  message.getReferenceScale(rx, ry);
  const float spacing = message.linespace * ry;
  const float lineHeight = textSize[1];
  // The character whose left edge the mark takes; the text's end at most.
  const std::int64_t target = std::max<std::int64_t>(0, static_cast<std::int64_t>(index) - 1);

  std::int64_t visible = 0;  // characters passed, tags and newlines left out
  std::int32_t line = 0;
  float lineWidth = 0.0f;
  float widest = 0.0f;
  std::int32_t targetLine = -1;
  float targetX = 0.0f;
  float targetLineWidth = 0.0f;
  // Must run before line is raised and lineWidth cleared, since it stores the width of the line
  // just finished.
  auto endLine = [&]() {
    widest = std::max(widest, lineWidth);
    if (targetLine == line) targetLineWidth = lineWidth;
  };
  std::uint64_t i = 0;
  while (i < length) {
    const char16_t c = text[i];
    if (c == u'\n') {
      // A target just past the line's last character starts the next one.
      endLine();
      ++line;
      lineWidth = 0.0f;
      ++i;
      continue;
    }
    if (const std::uint64_t tag = colourTagLength(text, length, i)) {
      i += tag;
      continue;
    }
    // Equal neighbouring dashes are drawn joined, so they are measured as one run; a target inside
    // it is placed by the width of the dashes before it.
    std::uint64_t run = 1;
    if (isDash(c)) {
      while (i + run < length && text[i + run] == c) ++run;
    }
    // Holds once, for the run containing the target. Earlier runs did not reach it, so target -
    // visible cannot be negative.
    if (targetLine < 0 && target < visible + static_cast<std::int64_t>(run)) {
      targetLine = line;
      const std::uint64_t before = static_cast<std::uint64_t>(target - visible);
      targetX = lineWidth + (run > 1 ? measure.dashRun(c, before) : 0.0f);
    }
    lineWidth += run > 1 ? measure.dashRun(c, run) : measure.advance(c);
    visible += static_cast<std::int64_t>(run);
    i += run;
  }
  if (targetLine < 0) {
    // Past the text: the end of the last line.
    targetLine = line;
    targetX = lineWidth;
  }
  // The last line has no newline to close it. The call has to follow the choice of targetLine, or
  // the target's line width would stay 0.
  endLine();
  const std::int32_t lineCount = line + 1;
  float x = targetX;
  float shrink = 1.0f;
  // One factor serves all lines, taken from the widest. With a window of 100 and a widest line of
  // 200 it is 0.5, so an x of 60 becomes 30; on that line, centred, it ends at 30 - 50 = -20.
  if ((message.flags & ovn::D2aCommon::kFlagWindowFix) && message.wnd_x > 0.0f && widest > message.wnd_x) {
    shrink = message.wnd_x / widest;
  }
  x *= shrink;
  if (message.align == 1) {
    x -= targetLineWidth * shrink * 0.5f;
  } else if (message.align == 2) {
    x -= targetLineWidth * shrink;
  }
  float y = static_cast<float>(targetLine) * (spacing + lineHeight);
  // Spacing lies only between lines. Two lines of height 20 with spacing 4 make 44, so the second
  // line, at 24, moves to 2 when alignV is 1.
  const float textHeight = static_cast<float>(lineCount) * lineHeight + static_cast<float>(lineCount - 1) * spacing;
  if (message.alignV == 1) {
    y -= textHeight * 0.5f;
  } else if (message.alignV == 2) {
    y -= textHeight;
  }
  out[0] = x;
  out[1] = y;
}

void locateGlyphMark(const KeyGlyphEntry& entry, KeyGlyphMark& mark) {
  // Zeroed first, so a mark whose message is not found sits at the message origin.
  mark.position[0] = 0.0f;
  mark.position[1] = 0.0f;
  const ovn::D2aMessage* message = findMessage(entry.layout, entry.objectName);
  if (!message) return;
  float size[2];
  textSizeOf(*entry.layout, *message, size);
  // Measures the text stored in the mark and not the message's current one, so the mark must carry
  // the full text its index refers to.
  locateTextCharacter(*message, size, mark.text.empty() ? nullptr : mark.text.c_str(), mark.text.length(),
                      mark.charIndex, mark.position);
}

void measureGlyphCell(const ovn::D2aMessage& message, const float textSize[2], float out[2]) {
  out[0] = 0.0f;
  out[1] = 0.0f;
  const ovn::SimpleStringWide& text = message.currentText();
  const char16_t* chars = text.empty() ? nullptr : text.c_str();
  const std::uint64_t length = chars ? text.length() : 0;
  const TextMeasure measure(message, textSize[0]);
  for (std::uint64_t i = 0; i < length;) {
    if (chars[i] == u'\n') {
      ++i;
      continue;
    }
    if (const std::uint64_t tag = colourTagLength(chars, length, i)) {
      i += tag;
      continue;
    }
    // Only the first visible character is measured, including its gap, and stands for the cell of
    // the whole entry. A text of nothing but tags and newlines leaves the size at 0.
    out[0] = measure.advance(chars[i]);
    out[1] = textSize[1];
    return;
  }
}

// ---- D2aKeyGlyphOverlay ----

D2aKeyGlyphOverlay::D2aKeyGlyphOverlay() { hudUtility::loadTexture(getKeyHelpTextureName(), texture_); }

// The pointer leads into entries_, so finish with it before an entry is added or removed.
KeyGlyphEntry* D2aKeyGlyphOverlay::findEntryMutable(std::int32_t id) {
  for (KeyGlyphEntry& entry : entries_) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

const KeyGlyphEntry* D2aKeyGlyphOverlay::findEntry(std::int32_t id) const {
  for (const KeyGlyphEntry& entry : entries_) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

std::int32_t D2aKeyGlyphOverlay::addGlyphEntry(ovn::D2aTask* layout, const char* objectName, const char* idName) {
  KeyGlyphEntry entry;
  // The layout is kept as a bare pointer and read at each draw, so the entry must be removed
  // before its layout is destroyed.
  entry.layout = layout;
  if (objectName) entry.objectName.assignCStr(objectName);
  if (idName) entry.idName.assignCStr(idName);
  entry.id = static_cast<std::int32_t>(ovn::crc32String(idName ? idName : ""));
  if (layout) {
    entry.font = 0;
    if (const ovn::D2aMessage* message = findMessage(layout, entry.objectName)) measureEntryCell(entry, *message);
  }
  // Ids already in use are not checked for. Later lookups reach the first entry with an id, so
  // each idName should be added once.
  entries_.push(entry);
  return entry.id;
}

void D2aKeyGlyphOverlay::addGlyphMark(std::int32_t id, const KeyGlyphMark& mark) {
  KeyGlyphEntry* entry = findEntryMutable(id);
  if (!entry) return;
  KeyGlyphMark copy = mark;
  // Works on the copy and leaves the caller's mark alone. An entry without a layout or object name
  // keeps the position the caller supplied.
  if (entry->layout && !entry->objectName.empty()) locateGlyphMark(*entry, copy);
  entry->marks.push(copy);
}

void D2aKeyGlyphOverlay::remeasureGlyphEntries() {
  for (KeyGlyphEntry& entry : entries_) {
    if (!entry.layout) continue;
    if (!entry.objectName.empty()) {
      for (KeyGlyphMark& mark : entry.marks) locateGlyphMark(entry, mark);
    }
    if (const ovn::D2aMessage* message = findMessage(entry.layout, entry.objectName)) {
      measureEntryCell(entry, *message);
    }
    entry.scale = kRemeasuredScale;
  }
}

void D2aKeyGlyphOverlay::clearGlyphEntries() { entries_.clear(); }

void D2aKeyGlyphOverlay::removeGlyphEntry(std::int32_t id) {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (entries_[i].id != id) continue;
    // The count drops by one here, which makes entries_[count()] the old last slot: with three
    // entries, erasing one leaves count 2 and slot 2 to be cleared.
    entries_.eraseAt(i);
    // eraseAt leaves the old last slot as it was: drop its copies now.
    entries_[entries_.count()] = KeyGlyphEntry();
    return;
  }
}

void D2aKeyGlyphOverlay::clearGlyphMarks(std::int32_t id) {
  if (KeyGlyphEntry* entry = findEntryMutable(id)) {
    entry->marks.clear();
    // -1 means no limit, so marks added afterwards are all drawn.
    entry->charLimit = -1;
  }
}

void D2aKeyGlyphOverlay::setGlyphCharLimit(std::int32_t id, std::int32_t limit) {
  if (KeyGlyphEntry* entry = findEntryMutable(id)) entry->charLimit = limit;
}

void D2aKeyGlyphOverlay::setGlyphEntryVisible(std::int32_t id, bool visible) {
  if (KeyGlyphEntry* entry = findEntryMutable(id)) entry->visible = visible;
}

void D2aKeyGlyphOverlay::buildGlyphQuads(ovn::SimpleVector<KeyGlyphQuad>& out) {
  out.clear();
  if (!enabled_) return;
  for (KeyGlyphEntry& entry : entries_) {
    if (!entry.visible || entry.objectName.empty()) continue;
    const std::uint32_t nameId = ovn::crc32String(entry.objectName.c_str());
    // Also covers a null layout, which the calls below would dereference.
    if (!findMessage(entry.layout, nameId)) continue;
    float transform[5];
    float color[4];
    entry.layout->getObjectTransform(nameId, transform);
    entry.layout->getObjectColor(nameId, color);
    const float alpha = std::clamp(color[3], 0.0f, 1.0f);
    // The colour stays white and only the message's alpha is taken over, so glyphs fade with their
    // text without its tint. An alpha of 0.5 rounds to 128 and gives 0x80FFFFFF.
    const std::uint32_t argb = (static_cast<std::uint32_t>(alpha * 255.0f + 0.5f) << 24) | 0x00FFFFFFu;
    for (const KeyGlyphMark& mark : entry.marks) {
      // The limit itself is included: with a limit of 5, a mark on character 5 is drawn and one on
      // 6 is not.
      if (entry.charLimit != -1 && mark.charIndex > entry.charLimit) continue;
      KeyGlyphQuad quad;
      quad.width = entry.cellSize[0] * entry.scale;
      quad.height = entry.cellSize[1] * entry.scale;
      // Half the growth is taken off to keep the enlarged glyph centred on its cell: a cell 20
      // wide at scale 1.15 gives a quad 23 wide, moved 1.5 to the left.
      quad.x = transform[0] + mark.position[0] - (quad.width - entry.cellSize[0]) * 0.5f;
      quad.y = transform[1] + mark.position[1] - (quad.height - entry.cellSize[1]) * 0.5f;
      quad.depth = transform[4] - 1.0f;
      quad.rect = keyKindGlyphRect(mark.keyKind);
      quad.color = argb;
      quad.layout = entry.layout;
      out.push(quad);
    }
  }
}

void D2aKeyGlyphOverlay::drawGlyphs() {
  if (!enabled_) return;
  texture_.updateWhenLoaded();
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  ovn::SimpleVector<KeyGlyphQuad> quads;
  buildGlyphQuads(quads);
  for (const KeyGlyphQuad& quad : quads) {
    // Each quad is drawn in its own layout's layer, and the former layer is put back so that later
    // drawing by others is not moved. quad.layout is not null, since quads are made only for
    // messages found in a layout.
    ovn::LayerListElement* saved = helper->setLayer(quad.layout->layer_);
    helper->drawTextureUv(quad.x, quad.y, quad.depth, quad.width, quad.height, quad.rect.left, quad.rect.top,
                          quad.rect.right, quad.rect.bottom, quad.color, &texture_, ovn::Draw2DOptions{}, nullptr);
    helper->setLayer(saved);
  }
}

}  // namespace vask
