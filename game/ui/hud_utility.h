#pragma once
// hudUtility: the common HUD text element and the free helpers that the HUD
// panels, menus and item banners share.
//
// The element is one D2a layout, "hud_m_common_00.d2b", whose message node
// "m_text" its owner fills with a text of its own, places, colours and
// draws; nothing else of the layout is ever drawn, and its timeline never
// advances. It belongs to one panel and is used only from that panel's
// operations (the owner's thread); a layout that fails to load ends the
// loading like one that succeeds, and every node operation then does
// nothing.
//
// The static members touch only their arguments and read-only tables (any
// thread). Colours are RGBA floats 0 to 1; UV rectangles are left u, top v,
// right u, bottom v; HUD positions are pixels, y growing downwards.

#include <cstdint>

#include "engine/text/text_layout.h"

namespace ovn {
class D2aMessage;
class D2aTask;
class SimpleString;
class SimpleStringWide;
class Texture;
}  // namespace ovn

namespace vask {

// The nine-slice builder's input: the panel's texture rectangle, centre and
// size, its border sizes ("border_l", "border_r", "border_t", "border_b", in
// pixels) and the pixel size of the UV rectangle's texture ("slice_tex_w",
// "slice_tex_h").
struct NineSliceSource {
  float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float centre[2] = {};
  float size[2] = {};
  float borders[4] = {};  // left, right, top, bottom
  float textureSize[2] = {};
};

// Nine cells in row order from the top left (top-left, top, top-right, left,
// middle, right, bottom-left, bottom, bottom-right); callers make the quads.
struct NineSliceQuads {
  struct Cell {
    float uv[4] = {};
    float centre[2] = {};
    float size[2] = {};
  };
  static constexpr int kCellCount = 9;
  Cell cells[kCellCount];
};

class hudUtility {
public:
  static constexpr const char* kLayoutFile = "hud_m_common_00.d2b";
  static constexpr const char* kTextNode = "m_text";
  static constexpr const char* kAllocationTag = "hudUtility";

  // Starts loading the layout as a binary D2a file, with the playing flag
  // cleared; the glyph list is empty. No task when allocation fails.
  hudUtility();
  ~hudUtility();
  hudUtility(const hudUtility&) = delete;
  hudUtility& operator=(const hudUtility&) = delete;

  // True until the layout's load has finished, successfully or not; steps
  // the load.
  bool isLoading();
  // Advances the task by dt seconds.
  void update(float dt);
  // Draws the node's glyph list on the task's layer, then restores the
  // caller's layer; nothing without a task, a draw helper or the node. It
  // does not consult the display flag.
  void draw(float dt);
  // The task's visible flag, for owners that hide the element.
  void setDisplay(bool shown);
  bool isDisplayed() const;

  // Node position channels at key 0: x and y; the two scales; the depth
  // (panels pass large negative depths such as -5001).
  void setTextPosition(const float position[2]);
  void setTextScale(const float scale[2]);
  void setTextDepth(float depth);
  // The node receives the colour packed with red in the low byte, read as
  // 0xAARRGGBB, so red and blue arrive exchanged.
  void setTextColor(const float rgba[4]);
  // The text window ("wnd_x", "wnd_y") and the message settings "align",
  // "alignV", "font" and "character_gap", used by the next layout.
  void setTextArea(const float size[2]);
  void setTextAlign(std::uint8_t align);
  void setTextAlignV(std::uint8_t alignV);
  void setTextFont(std::uint16_t font);
  void setTextCharacterGap(float gap);
  // Sets the node's text and lays the same text out.
  void setText(const ovn::SimpleStringWide& text);
  // Sets the node's text to makeColoredText (text, kind) and lays out text
  // itself, whose colour tags the layout's tag pass understands.
  void setTextColored(const ovn::SimpleStringWide& text, std::int32_t kind);
  // Rebuilds the glyph list from text inside the node's window, or
  // unbounded when the node has "wnd_fix".
  void layoutText(const ovn::SimpleStringWide& text);

  ovn::D2aTask* task() { return task_; }
  const ovn::TextRunList& glyphs() const { return glyphs_; }

  // --- Free operations ---

  static void buildNineSliceQuads(NineSliceQuads& out, const NineSliceSource& in);
  // in turned by radians or degrees: (x cos - y sin, x sin + y cos); out may
  // be in.
  static void rotateVec2(const float in[2], float radians, float out[2]);
  static void rotateVec2Degrees(const float in[2], float degrees, float out[2]);
  // Segment a1-a2 and segment b1-b2 cross strictly: touching end points and
  // collinear overlaps do not count.
  static bool segmentsIntersect(const float a1[2], const float a2[2], const float b1[2], const float b2[2]);
  // out = name up to and with the last '.' of its file name, then "dds";
  // name + ".dds" without one; ".dds" for a null or empty name.
  static void makeDdsFileName(ovn::SimpleString& out, const char* name);
  // Starts loading makeDdsFileName (name) into texture; a null or empty
  // name requests nothing.
  static void loadTexture(const char* name, ovn::Texture& texture);
  // out = in with the colour tags of kind made D2a message tags ("<$61>"
  // to "<$64>"; kinds 0, 1, 2 and 4 have them), then every "</color>"
  // made "</>" for any kind.
  static void makeColoredText(ovn::SimpleStringWide& out, const ovn::SimpleStringWide& in, std::int32_t kind);
  // out = in with every occurrence of pattern replaced, scanning from the
  // left and on after each inserted replacement; an empty or null pattern
  // leaves the text, a null replacement removes. out may be in.
  static void replaceAll(ovn::SimpleStringWide& out, const ovn::SimpleStringWide& in, const char16_t* pattern,
                         const char16_t* replacement);
  // The skill's icon cell in the 4 x 2 icon atlas: icon number n of 1 to 8
  // (the hero database's, through the dialog services) gives the cell
  // (n - 1); any other number (0, 0, 0, 0).
  static void setIconAtlasRect(float out[4], std::int32_t skillId);
  // The light and dark colour tables by id; white for an id not listed.
  static void getColorById(float out[4], std::int32_t id);
  static void getDarkColorById(float out[4], std::int32_t id);

private:
  // The "m_text" node of the loaded data; null before or without it.
  ovn::D2aMessage* node();

  ovn::D2aTask* task_ = nullptr;
  ovn::TextRunList glyphs_;
};

}  // namespace vask
