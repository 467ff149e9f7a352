#pragma once
// Key glyphs inside texts. A help text is a D2a message object whose text
// leaves room for a button picture between its words; D2aKeyGlyphOverlay
// keeps, per message object (an entry), the marks that name a character of
// that text and a key kind, finds each mark's place with the font's
// metrics (locateGlyphMark) and draws the glyph of the key kind's button
// from the key-help sheet in front of the text, with the text's alpha.
//
// Key kinds 0 to 29 name a pad button by the mask keyKindMask gives (its
// picture from getInputGlyphRect, which follows the device in use); kinds
// 10, 11, below 0 and above 29 draw the empty rectangle.
//
// Marks count characters of the mark's text as shown: newlines (code 10)
// and the colour tags "<$NN>" and "</>" are not characters. Positions are
// in the message object's units, relative to its position.
//
// The overlay never owns the layouts of its entries and must not outlive
// them. Threads: the owning view's update and draw phases, one at a time.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "engine/text/button_names.h"

namespace ovn {
class D2aMessage;
class D2aTask;
}  // namespace ovn

namespace vask {

struct KeyGlyphMark {
  std::int32_t charIndex = -1;
  float position[2] = {};
  std::int32_t keyKind = -1;
  // The message text the mark refers to.
  ovn::SimpleStringWide text;
  std::int32_t flag = 1;
};

struct KeyGlyphEntry {
  ovn::D2aTask* layout = nullptr;
  ovn::SimpleString objectName;
  // Width and height of one character cell of the object's text.
  float cellSize[2] = {};
  // 1.0 when added, 1.15 once remeasured.
  float scale = 1.0f;
  // Marks above this character index are not drawn; -1 draws every mark.
  std::int32_t charLimit = -1;
  ovn::SimpleVector<KeyGlyphMark> marks;
  std::int32_t id = 0;
  ovn::SimpleString idName;
  bool visible = true;
  // The message object's font; -1 for an entry without a layout.
  std::int32_t font = -1;
};

// One glyph as drawGlyphs draws it: top-left corner, depth, size, sheet
// rectangle and colour (0xAARRGGBB).
struct KeyGlyphQuad {
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  ovn::ButtonIconRect rect;
  std::uint32_t color = 0;
  ovn::D2aTask* layout = nullptr;
};

// The pad mask of key kind 0 to 29; 0 for kinds without a button.
std::uint64_t keyKindMask(std::int32_t keyKind);
// The glyph of a key kind (the empty rectangle without a button).
ovn::ButtonIconRect keyKindGlyphRect(std::int32_t keyKind);
// Help kinds 0 to 3 stand for actions (0 and 3 input 8, 1 input 10, 2
// input 9; other kinds input 0): the pad button assigned to that input
// gives the kind (mask 256 -> 2, 512 -> 1, 1024 -> 3, 2048 -> 0); any
// other mask, or no assignment, returns keyKind unchanged.
std::int32_t keyKindToGlyphKind(std::int32_t keyKind);

// The place of the character before index (index - 1) of text laid out by
// message (its font, gap, line space, alignment and window fit) at
// textSize (character width given to the font, line height): (x, y)
// relative to the message's position. An index of 0 or less is the start
// of the text; an index past the text is held to its end.
void locateTextCharacter(const ovn::D2aMessage& message, const float textSize[2], const char16_t* text,
                         std::uint64_t length, std::int32_t index, float out[2]);
// The mark's position over the entry's message object (0, 0 when the
// layout or the object is missing).
void locateGlyphMark(const KeyGlyphEntry& entry, KeyGlyphMark& mark);
// Width and height of the first character cell of the message's text at
// textSize (0, 0 without a character).
void measureGlyphCell(const ovn::D2aMessage& message, const float textSize[2], float out[2]);

class D2aKeyGlyphOverlay {
public:
  // Starts loading the key-help sheet.
  D2aKeyGlyphOverlay();
  virtual ~D2aKeyGlyphOverlay() = default;
  D2aKeyGlyphOverlay(const D2aKeyGlyphOverlay&) = delete;
  D2aKeyGlyphOverlay& operator=(const D2aKeyGlyphOverlay&) = delete;

  // Appends an entry; its id is the name id of idName. With a layout the
  // cell size and the font come from the message object.
  std::int32_t addGlyphEntry(ovn::D2aTask* layout, const char* objectName, const char* idName);
  // Locates a copy of mark (when the entry has a layout and an object
  // name) and appends it to the entry with that id; nothing for an id
  // without an entry.
  void addGlyphMark(std::int32_t id, const KeyGlyphMark& mark);
  // Every entry with a layout: marks located again (with an object name),
  // cell measured again, scale 1.15, font from the object.
  void remeasureGlyphEntries();
  void clearGlyphEntries();
  void removeGlyphEntry(std::int32_t id);
  // Removes the entry's marks and its character limit (-1).
  void clearGlyphMarks(std::int32_t id);
  void setGlyphCharLimit(std::int32_t id, std::int32_t limit);
  void setGlyphEntryVisible(std::int32_t id, bool visible);
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // The glyphs drawGlyphs draws this frame, in order (replaces out).
  void buildGlyphQuads(ovn::SimpleVector<KeyGlyphQuad>& out);
  // Every frame from the owner's draw: each quad on its layout's layer.
  void drawGlyphs();

  const KeyGlyphEntry* findEntry(std::int32_t id) const;
  std::uint32_t entryCount() const { return entries_.count(); }
  const ovn::Texture& texture() const { return texture_; }

private:
  KeyGlyphEntry* findEntryMutable(std::int32_t id);

  ovn::SimpleVector<KeyGlyphEntry> entries_;
  ovn::Texture texture_;
  bool enabled_ = true;
};

}  // namespace vask
