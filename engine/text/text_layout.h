#pragma once
// The layout of a message's text into runs (TextRun, text_tag.h): pieces of
// text on one visual line that share one stack of open tags. Lines break at
// a line feed, at a backslash followed by 'n', and, inside a box wider than
// kMinBreakWidth, at the last position before the box edge where the line
// rules (d2a_line_break.h) allow a break. measureLayout then sizes every
// run, every line and the whole block.
//
// The message's text is converted by the tag registry (TextTagHelper) only
// when it changed: the message keeps the source and its converted form, and
// the runs point into that converted copy (lineStart), so they stay valid
// until the message lays out another text. Without a registry a new text
// lays out into no runs.
//
// Units: layout units of the message (its textScale width is the size given
// to the font, its height the height of a run); x is the pen position.
//
// Threads: the thread drawing the message; tags' layout events run there.

#include <cstdint>
#include <vector>

#include "engine/text/text_tag.h"

namespace ovn {

class D2aData;
class D2aMessage;

struct TextBox {
  float width = -1.0f;
  float height = -1.0f;
};

// The tags open while a text is laid out, shared by every level of nesting.
struct TextTagStack {
  TagInstance entries[TextRun::kMaxTags];
  std::uint32_t count = 0;
};

using TextRunList = std::vector<TextRun>;

// Boxes at most this wide never break lines.
constexpr float kMinBreakWidth = 20.0f;

// runs = the text laid out from x 0 on line 0.
void layoutText(D2aData* data, TextRunList& runs, const SimpleStringWide& text, D2aMessage& message,
                const TextBox& box);
// Appends the runs of text laid out from the caller's x and line.
void layoutTextEx(D2aData* data, TextRunList& runs, const SimpleStringWide& text, float x, std::int32_t line,
                  D2aMessage& message, const TextBox& box);
// One level of the layout: reads text (converted, NUL-terminated) until its
// end or a closing tag, recursing into each opening tag; x and line move
// with it. fontIndex -1 takes the message's font. Returns the position
// after the closing tag that ended this level, or null when the layout
// ends (the text's end, or a character wider than the box). An opening or
// standalone tag with the stack full is read as text.
const char16_t* layoutLines(D2aData* data, TextRunList& runs, const char16_t* text, float& x, std::int32_t& line,
                            D2aMessage& message, const TextBox& box, TextTagStack& stack, std::int32_t fontIndex);
// Sizes every run (width, height, lineWidth, lineHeight) with the message's
// font settings and the tags' measuring; width and height of the block,
// without the spacing after its last character and line.
void measureLayout(D2aData* data, TextRunList& runs, D2aMessage& message, float& width, float& height);

}  // namespace ovn
