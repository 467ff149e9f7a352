#pragma once
// ovn::D2aMessage: the text object of a D2a layout (type 1), or a message
// tag (type 7, flag 0x40) that only rich text draws. Its text, flow
// parameters and reveal channels join the data's variable lists with the
// common groups.
//
// Drawing lays the text out into runs (text_layout.h) inside its window
// (wnd_x x wnd_y; none when negative), aligns each line (align: 0 the
// object's x is the left edge, 1 the centre, 2 the right edge) and the
// block (alignV: 0 top at y, 1 centred, 2 bottom at y), with wnd_fix
// (flag 0x20) shrinks it into the window (never grows it), and draws each
// run with Font::drawTextW under the run's tags. With revealEnable every
// character fades in or out by its own alpha (kinds below). A transparent
// text that did not change and has no tag drawing content of its own costs
// only its state and the reveal.
//
// Reveal kinds (appearanceType, taken at each of its keys): 1 sequential
// fade in, 2 sequential fade out, 3 split fade in, 4 split fade out (the
// first and second half of the text side by side); 0 leaves every alpha
// at its default; any other kind behaves as 1.
//
// Ownership and threads: as every D2a object (d2a_common.h); the runs and
// the layout cache belong to the message. Tags change their state while a
// message draws, so two messages sharing a tag instance must not draw at
// once.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/text/d2a_common.h"
#include "engine/text/text_animation.h"
#include "engine/text/text_layout.h"

namespace ovn {

class D2aMessage : public D2aCommon {
public:
  // Progressive reveal: one alpha per character of the text and the index
  // of the first character of the run being drawn.
  struct RevealState {
    std::int32_t kind = 0;
    std::int32_t startFrame = -1;
    SimpleVector<float> alphas;
    std::int32_t offset = 0;
  };

  // Type 1, or type 7 with flag 0x40 as a message tag; no window (-1, -1),
  // text scale (1, 1), every other member zero or empty.
  D2aMessage(D2aData* owner, std::int32_t uniqueId, bool asMessageTag);
  ~D2aMessage() override;

  // The common groups, then varString (strings), the eight flow groups
  // (floats), appearanceType (ints), msgSpeed and msgInterval (floats) and
  // endFrame (ints).
  void setup() override;
  void cleanup() override;
  void evaluate() override {}
  // Lays out, fits, aligns and draws the current text (nothing without the
  // font manager).
  void draw(float deltaSeconds) override;
  // Draws runs the caller laid out (measured here): no wait mark stops
  // them, and the glow colour is opaque black.
  void drawText(float deltaSeconds, TextRunList& runs);
  // The size of text laid out with this message's settings and window at
  // glyph size size.
  void measureText(const SimpleStringWide& text, float size, float& width, float& height);
  // The window box about the aligned position (unrotated); false without a
  // window.
  bool hitTest(float x, float y) override;
  void clearLayoutCache();

  // Drawing steps the alignment tags share. advanceLine: when run index
  // starts a new line, moves the pen down by the lines passed (their
  // spacing and the previous line's height, times the fit factor) and back
  // to the origin's x.
  void advanceLine(TextRunInfo& info, const TextRunList& runs, std::uint32_t index) const;
  // The offset of the run's line from the object's x for an object aligned
  // by objectAlign and a line aligned by lineAlign (0 for other values).
  float alignOffset(std::uint8_t objectAlign, std::uint8_t lineAlign, const TextRunInfo& info,
                    const TextRun& run) const;
  // position x += dx; y += the line's height - the run's height + dy.
  void placeRun(float dx, float dy, const TextRunInfo& info, const TextRun& run, float position[2]) const;

  // The reveal alpha of character index: 1 outside the list.
  float revealAlpha(std::int64_t index) const;
  // The text the message shows: its string group's first key ("" without).
  const SimpleStringWide& currentText() const;

  std::uint16_t font = 0;
  // 0 left, 1 centre, 2 right; vertically 0 top, 1 centre, 2 bottom.
  std::uint8_t align = 0;
  std::uint8_t alignV = 0;
  float linespace = 0.0f;
  float character_gap = 0.0f;
  D2aVarString varString;
  std::uint8_t flowEnable = 0;
  D2aVarFloat flowPosTime;
  D2aVarFloat flowPosOfsBase;
  D2aVarFloat flowPosOfsMove;
  D2aVarFloat flowPosScale;
  D2aVarFloat flowAlphaTime;
  D2aVarFloat flowAlphaRange;
  D2aVarFloat flowRotRange;
  D2aVarFloat flowSizeRange;
  std::uint8_t curning = 0;
  std::uint32_t rand_seed = 0;
  std::uint8_t revealEnable = 0;
  D2aVarInt appearanceType;
  // Frames over which one character fades; frames between characters.
  D2aVarFloat msgSpeed;
  D2aVarFloat msgInterval;
  std::uint8_t adjust_frame = 0;
  D2aVarInt endFrame;
  std::uint8_t only_hide = 0;
  // The text window's size; a negative width means no window.
  float wnd_x = -1.0f;
  float wnd_y = -1.0f;
  float textScale[2] = {1.0f, 1.0f};
  float textColor[4] = {};
  float shadowOffset[2] = {};
  float shadowColor[4] = {};
  TextAnimation animation;
  RevealState reveal;
  SimpleStringWide cachedSource;
  SimpleStringWide cachedText;
  std::uint8_t cacheHit = 0;
  std::uint8_t tagsDrawOwn = 0;
  // The tag registry's generation when the cache was filled.
  std::uint32_t cachedGeneration = 0;
  std::uint8_t lineBreakMode = 0;
  // The runs of the last layout drawn.
  TextRunList runs;

private:
  struct DrawFrame;
  // Steps shared by draw and drawText: state, flow, reveal, the stored
  // scale and colours; false when nothing is to be drawn.
  bool beginDraw(float deltaSeconds, DrawFrame& frame);
  void drawRuns(float deltaSeconds, DrawFrame& frame, TextRunList& list, bool askWaiting, const float glow[4]);
  void updateReveal();

  // The groups this class adds, in registration order.
  template <class Visit>
  void forEachOwnGroup(Visit visit);
};

}  // namespace ovn
