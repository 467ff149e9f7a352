/*
 * Cuts a message's text into runs and then measures them in a separate pass. layoutText clears the
 * run list and hands over to layoutTextEx, which refreshes the converted text kept in the message,
 * runs layoutLines over it with a fresh tag stack and computes the tag spans of the new runs.
 * layoutLines calls itself for the inside of an opening tag. measureLayout relies on the runs of a
 * line standing next to each other.
 */
#include "engine/text/text_layout.h"

#include <algorithm>

#include "engine/text/d2a_line_break.h"
#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "engine/text/text_tag_helper.h"

namespace ovn {
namespace {

// The characters a recognised tag at p spans: its canonical length, at
// least 1 and never past the text's end.
const char16_t* behindTag(const char16_t* p, const TagInstance& instance, std::int32_t kind) {
  std::int32_t n = instance.tag ? instance.tag->tagLength(instance.data, kind) : 1;
  if (n < 1) n = 1;
  for (std::int32_t i = 0; i < n && *p != 0; ++i) ++p;
  return p;
}

// Whether the tag at p would have to be pushed on a full stack: an opening
// tag or one without content. Closing tags still close.
bool opensOnFullStack(const TextTagHelper& helper, const char16_t* p) {
  TextTagBase* tag = nullptr;
  const std::int32_t kind = helper.scanTag(p, &tag, nullptr, nullptr);
  if (kind == kTagNone || !tag) return false;
  return kind == kTagOpen || !tag->hasContent();
}

// State of one nesting level. line and x are references, so the surrounding level sees what a
// nested one does to them; run and lineStart belong to this level alone.
struct Level {
  TextRunList& runs;
  TextTagStack& stack;
  std::int32_t& line;
  float& x;
  TextRun run;
  const char16_t* lineStart = nullptr;

  bool hasContent() const { return !run.text.empty() || run.tagCount > 0; }
  // Stores a copy of the run with the tags open at this moment. The text stays in run, so callers
  // clear it before collecting more.
  void push() {
    std::copy(stack.entries, stack.entries + stack.count, run.tags);
    run.tagCount = stack.count;
    run.line = line;
    run.lineStart = lineStart;
    runs.push_back(run);
  }
  // After a tag's layout event: a tag that moved the layout to another
  // line starts the current run there, at x 0.
  void resync() {
    if (!runs.empty() && runs.back().line != line) {
      run.line = line;
      x = 0.0f;
    }
  }
};

}  // namespace

const char16_t* layoutLines(D2aData* data, TextRunList& runs, const char16_t* text, float& x, std::int32_t& line,
                            D2aMessage& message, const TextBox& box, TextTagStack& stack, std::int32_t fontIndex) {
  if (!text) return nullptr;
  TextTagHelper* helper = TextTagHelper::instance();
  const Font* font = Font::getInstance();
  const std::int32_t fontId = fontIndex < 0 ? static_cast<std::int32_t>(message.font) : fontIndex;
  const float size = message.textScale[0];
  float rx = 1.0f;
  float ry = 1.0f;
  message.getReferenceScale(rx, ry);
  const float gap = message.character_gap * rx;
  const bool breakBeforeBlank = message.lineBreakMode == 0;
  const float startX = x;

  Level level{runs, stack, line, x, TextRun{}, text};
  level.run.line = line;
  level.run.fontKind = fontId;
  const char16_t* lastBreak = nullptr;
  const char16_t* p = text;

  // With the stack full, a tag that needs an entry is left as plain text here; the pushes below
  // write entries[count++] without a check of their own.
  auto takeTag = [&](const char16_t* at, std::int32_t& kind, TagInstance& instance) {
    kind = kTagNone;
    if (!helper || *at != u'<') return;
    if (stack.count >= TextRun::kMaxTags && opensOnFullStack(*helper, at)) return;
    kind = helper->parseTagAt(at, instance);
  };
  // Callers push the pending run first, because resync compares the line with that of the last
  // run.
  auto layoutEvent = [&](std::int32_t kind) {
    if (helper) helper->onLayoutTag(&line, kind, runs.data(), static_cast<std::uint32_t>(runs.size()), stack.entries,
                                    stack.count);
    level.resync();
  };
  auto pop = [&] {
    if (stack.count > 0) --stack.count;
  };

  while (*p != 0) {
    const char16_t c = *p;
    if (c == u'\r') {
      ++p;
      continue;
    }
    if (c == u'\n' || (c == u'\\' && p[1] == u'n')) {
      if (level.hasContent()) level.push();
      p += c == u'\n' ? 1 : 2;
      ++line;
      x = 0.0f;
      level.run.text.clear();
      level.run.line = line;
      level.lineStart = p;
      continue;
    }
    std::int32_t kind = kTagNone;
    TagInstance instance;
    takeTag(p, kind, instance);
    if (kind == kTagOpen) {
      if (level.hasContent()) level.push();
      level.run.text.clear();
      stack.entries[stack.count++] = instance;
      layoutEvent(kTagOpen);
      // The nested level reads up to its closing tag and takes the entry off the stack itself.
      // Null means the whole layout has ended, so it is passed up instead of reading on.
      const char16_t* next = layoutLines(data, runs, behindTag(p, instance, kind), x, line, message, box, stack,
                                         fontIndex);
      if (!next) return nullptr;
      level.run.line = line;
      p = next;
      level.lineStart = p;
      continue;
    }
    if (kind == kTagClose) {
      // Pushed even when empty, so a tag pair with nothing inside still leaves a run that carries
      // it. The event comes before pop, while the tag is still on the stack.
      level.push();
      level.run.text.clear();
      layoutEvent(kTagClose);
      pop();
      return behindTag(p, instance, kind);
    }
    if (kind == kTagStandalone) {
      // One standalone tag makes two runs: the text before it, even if empty, and an empty one
      // whose tag list includes it. The event follows each, so the line can change before the
      // tag's own run as well as behind it.
      level.push();
      level.run.text.clear();
      stack.entries[stack.count++] = instance;
      layoutEvent(kTagStandalone);
      level.push();
      layoutEvent(kTagStandalone);
      pop();
      lastBreak = nullptr;
      level.run.line = line;
      p = behindTag(p, instance, kind);
      level.lineStart = p;
      continue;
    }

    level.run.text.push(c);
    if (font) x += font->getCharSize(size, c, true, fontId);
    // The gap is added only after this check, so the space behind a character cannot push it over
    // the edge. Hanging punctuation may stand beyond the box width.
    if (box.width <= kMinBreakWidth || x <= box.width || isHangingPunctuation(c)) {
      x += gap;
      ++p;
      continue;
    }

    // The line is full: find where it may break, at or before c.
    const char16_t* lineStart = level.lineStart;
    const char16_t* breakPos = nullptr;
    // Searching backwards makes the latest allowed break win; stopping before lineStart leaves at
    // least one character ahead of it.
    for (const char16_t* q = p; q > lineStart; --q) {
      if (canBreakBefore(q, lineStart, breakBeforeBlank) ||
          (breakBeforeBlank && *q == u' ' && q[-1] == u'.') || (q - 1 == lineStart && isBreakBlank(q[-1]))) {
        breakPos = q;
        break;
      }
    }
    // Without an allowed break, a level that began at x 0 cuts before the previous character; one
    // that began mid-line moves its text since lineStart to the next line. With width 100, no gap
    // and characters 20 wide, the sixth reaches 120, so four stay and the fifth opens the next
    // line.
    if (!breakPos) breakPos = startX <= 0.0f && lineStart < p ? p - 1 : lineStart;
    if (breakPos != lineStart) {
      // The run already holds at least the overflowing character, so its text is rebuilt from the
      // source up to the break.
      level.run.text.clear();
      for (const char16_t* q = lineStart; q < breakPos;) {
        std::int32_t length = 0;
        if (helper && *q == u'<' && helper->scanTag(q, nullptr, nullptr, &length) != kTagNone && length > 0 &&
            q + length <= breakPos) {
          q += length;
          continue;
        }
        level.run.text.push(*q++);
      }
      if (level.hasContent()) level.push();
      level.run.text.clear();
    }
    // This start was already tried on a fresh line and still does not fit; going on would retry it
    // forever.
    if (breakPos == lineStart && breakPos == lastBreak) return nullptr;
    lastBreak = breakPos;
    p = skipLineStartBlanks(breakPos);
    ++line;
    x = 0.0f;
    level.run.text.clear();
    level.run.line = line;
    level.lineStart = p;
  }
  // With nothing after the last break or tag there is no further run, so a final line feed leaves
  // no empty one.
  if (*level.lineStart != 0 && level.hasContent()) level.push();
  return nullptr;
}

void layoutTextEx(D2aData* data, TextRunList& runs, const SimpleStringWide& text, float x, std::int32_t line,
                  D2aMessage& message, const TextBox& box) {
  TextTagHelper* helper = TextTagHelper::instance();
  if (message.cachedSource.equals(text.c_str())) {
    message.cacheHit = 1;
  } else if (helper) {
    message.cacheHit = 0;
    message.cachedGeneration = helper->generation();
    SimpleStringWide converted;
    helper->convertText(converted, text);
    message.cachedSource = text;
    message.cachedText = converted;
  } else {
    return;
  }
  TextTagStack stack;
  const std::uint64_t first = runs.size();
  if (!message.cachedText.empty())
    layoutLines(data, runs, message.cachedText.c_str(), x, line, message, box, stack, -1);
  if (helper && runs.size() > first)
    TextTagHelper::computeSpans(runs.data() + first, static_cast<std::uint32_t>(runs.size() - first));
}

void layoutText(D2aData* data, TextRunList& runs, const SimpleStringWide& text, D2aMessage& message,
                const TextBox& box) {
  runs.clear();
  layoutTextEx(data, runs, text, 0.0f, 0, message, box);
}

void measureLayout(D2aData* data, TextRunList& runs, D2aMessage& message, float& width, float& height) {
  (void)data;
  TextTagHelper* helper = TextTagHelper::instance();
  const Font* font = Font::getInstance();
  float rx = 1.0f;
  float ry = 1.0f;
  message.getReferenceScale(rx, ry);
  const float gap = message.character_gap * rx;
  const float spacing = message.linespace * ry;
  const float size = message.textScale[0];
  width = 0.0f;
  height = 0.0f;
  float lastLineHeight = 0.0f;
  for (std::uint64_t i = 0; i < runs.size();) {
    const std::int32_t line = runs[i].line;
    std::uint64_t end = i;
    float sum = 0.0f;
    float tallest = 0.0f;
    for (; end < runs.size() && runs[end].line == line; ++end) {
      TextRun& run = runs[end];
      // Comes before measuring so that a change to the run's font counts. The tags can then
      // replace the measured size through w and h.
      if (helper) helper->adjustFont(run);
      float w = font ? font->measureText(size, run.text.c_str(), true, run.fontKind, gap) : 0.0f;
      float h = message.textScale[1];
      if (helper) helper->measureRun(run, &w, &h, size, message.textScale[1], spacing, gap, message.owner);
      run.width = w;
      run.height = h;
      sum += w;
      tallest = std::max(tallest, h);
    }
    for (std::uint64_t g = i; g < end; ++g) {
      runs[g].lineWidth = sum;
      runs[g].lineHeight = tallest;
    }
    width = std::max(width, sum);
    lastLineHeight = tallest;
    i = end;
  }
  // Leaves the size at 0 by 0, before the gap and spacing are subtracted.
  if (runs.empty()) return;
  // Trailing runs without text add no lines to the height; if no run has text, the last run's line
  // counts.
  std::int32_t lastLine = runs.back().line;
  for (std::uint64_t i = runs.size(); i-- > 0;) {
    if (!runs[i].text.empty()) {
      lastLine = runs[i].line;
      break;
    }
  }
  height = (lastLineHeight + spacing) * static_cast<float>(lastLine + 1);
  width -= gap;
  height -= spacing;
}

}  // namespace ovn
