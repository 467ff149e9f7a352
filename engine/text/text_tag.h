#pragma once
// TextTagBase: one rich-text tag ("<br>", "<ruby/...>", "<fade>" ...) and
// TagInstance, one occurrence of a tag recognised in a laid-out text.
//
// A tag is named by a case-sensitive wide name fixed at construction. Texts
// pass through tags in three stages: conversion (every registered tag may
// rewrite the whole text; a tag that finds nothing to do must leave the text
// unchanged, since conversion stops at the first pass that changes nothing),
// layout (tags that survive conversion open and close instances) and drawing
// (each instance on a run may change how the run is drawn and draw content
// of its own). The registry that owns the tags is TextTagHelper
// (text_tag_helper.h).
//
// Tag syntax: "<" name ">" or "<" name "/" arguments ">", closing forms with
// "</"; arguments run to the first ">" and split at every ",". No escaping.
//
// Threads: tags are made and registered on the task tree's thread; their
// layout and drawing operations may run on several drawing threads at once,
// so a tag that keeps state across drawings guards it (the reveal tags share
// one lock, text_tags.h).

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/render/draw/draw_helper.h"

namespace ovn {

class TextTagBase;

// Recognition kinds of a scanned position.
enum TagKind : std::int32_t {
  kTagNone = 0,
  kTagOpen = 1,
  kTagClose = 2,
  kTagStandalone = 3,  // a tag without content, in either form
};

// The arguments of a recognised tag, each "," piece one entry.
using TagArguments = SimpleVector<SimpleStringWide>;

struct TagInstance {
  static constexpr std::uint32_t kDataSize = 64;
  TextTagBase* tag = nullptr;
  // Tag-specific instance data: zeroed, then filled by beginInstance.
  std::uint8_t data[kDataSize] = {};
  // Characters of the instance's content in earlier runs of the same
  // instance; spanStart plus this run's characters; the whole content.
  std::uint16_t spanStart = 0;
  std::uint16_t spanEnd = 0;
  std::uint16_t spanTotal = 0;
  // Unique per recognised tag (a wrapping 16-bit counter).
  std::uint16_t serial = 0;
};

// One laid-out run of a message: a piece of text on one visual line that
// shares one stack of open tag instances (outermost first; tags nest at
// most kMaxTags deep). The layout (text_layout.h) fills line, text, the
// tags and fontKind; measureLayout fills the sizes (layout units).
struct TextRun {
  static constexpr std::uint32_t kMaxTags = 8;
  // The run's characters, NUL-terminated: at most kMaxChars; further
  // characters of the run are dropped.
  struct Text {
    static constexpr std::uint32_t kMaxChars = 127;
    char16_t chars[kMaxChars + 1] = {};
    std::uint32_t count = 0;

    std::uint32_t length() const { return count; }
    bool empty() const { return count == 0; }
    const char16_t* c_str() const { return chars; }
    void clear() {
      count = 0;
      chars[0] = 0;
    }
    // False (nothing kept) once kMaxChars are held.
    bool push(char16_t c) {
      if (count >= kMaxChars) return false;
      chars[count++] = c;
      chars[count] = 0;
      return true;
    }
    // The first n characters of text (up to a NUL), cut at kMaxChars.
    void assign(const char16_t* text, std::uint64_t n) {
      clear();
      for (std::uint64_t i = 0; text && i < n && text[i] != 0 && push(text[i]); ++i) {
      }
    }
    void assignCStr(const char16_t* text) { assign(text, ~0ull); }
  };

  // Visual line, counted from 0.
  std::int32_t line = 0;
  Text text;
  float width = 0.0f;
  float height = 0.0f;
  // The sum of the widths and the largest height of the runs of the line.
  float lineWidth = 0.0f;
  float lineHeight = 0.0f;
  // Where the run's line (or the text after its last tag) started in the
  // converted text when the run was pushed; the message's cached text owns
  // it.
  const char16_t* lineStart = nullptr;
  TagInstance tags[kMaxTags];
  std::uint32_t tagCount = 0;
  // Font index the run is measured and drawn with.
  std::int32_t fontKind = 0;
};

// How a run's glyphs are about to be drawn (Font::drawTextW's arguments):
// tags may change it in prepareRun. Position in virtual-screen pixels (the
// run's top-left), size and height of a character in pixels, colours RGBA
// in 0 to 1, rotation in radians about the message's origin.
struct TextDrawState {
  float x = 0.0f;
  float y = 0.0f;
  float size = 0.0f;
  float height = 0.0f;
  float depth = 0.0f;
  const char16_t* text = nullptr;
  float color[4] = {};
  std::uint32_t flags = 0;
  std::int32_t fontId = 0;
  float spacing = 0.0f;
  std::int32_t shadowType = 0;
  float shadowOffset[2] = {};
  float shadowColor[4] = {};
  float rotation = 0.0f;
  float glowColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Byte 0: the message's absolute-depth switch.
  Draw2DOptions options;
  // The DrawHelper layer of the drawing thread when the run was prepared.
  LayerListElement* layer = nullptr;
};

class D2aData;
class D2aMessage;

// The per-run values of one drawing of a message, shared by its runs in
// order: the line state (the pen and the line being drawn, the window and
// the fit factor) and what the reveal tags keep between runs.
struct TextRunInfo {
  D2aMessage* message = nullptr;
  D2aData* data = nullptr;
  // Fit factor s (the text only ever shrinks: 0 < s <= 1).
  float scale = 1.0f;
  // Alignment used for the run (0 left, 1 centre, 2 right).
  std::int32_t align = 0;
  std::uint32_t runIndex = 0;
  // The line drawn last and the index of its first run.
  std::int32_t previousLine = 0;
  std::uint32_t previousLineFirstRun = 0;
  // The pen: x moves along the line, y is the top of the line.
  float x = 0.0f;
  float y = 0.0f;
  // The message's origin: its x and the top of its text block.
  float originX = 0.0f;
  float originY = 0.0f;
  // The window (the text's size when the message has none).
  float windowWidth = 0.0f;
  float windowHeight = 0.0f;
  // Characters of the runs prepared so far in this drawing.
  std::int32_t characterTotal = 0;
  float savedTextColor[4] = {};
  float savedShadowColor[4] = {};
  bool skip = false;
};

class TextTagBase {
public:
  explicit TextTagBase(const char16_t* name) : name_(name) {}
  virtual ~TextTagBase() = default;
  TextTagBase(const TextTagBase&) = delete;
  TextTagBase& operator=(const TextTagBase&) = delete;

  const SimpleStringWide& name() const { return name_; }

  // True: the tag encloses content up to its closing tag; false: it stands
  // alone (kind 3).
  virtual bool hasContent() const { return true; }
  // out = in rewritten; unchanged when there is nothing to do. out and in
  // may be the same string.
  virtual void convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
    if (&out != &in) out = in;
  }
  // Once per frame, delta in seconds.
  virtual void update(float delta) { (void)delta; }
  // A new message starts.
  virtual void reset() {}
  // Fills the instance's kDataSize bytes (zeroed on entry) from the
  // arguments and the final kind.
  virtual void beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t kind) {
    (void)data, (void)arguments, (void)kind;
  }
  // When the tag opens, closes or stands alone; may change *line.
  virtual void onLayout(std::int32_t* line, std::int32_t kind, TextRun* runs, std::uint32_t runCount,
                        const TagInstance* stack, std::uint32_t stackCount) {
    (void)line, (void)kind, (void)runs, (void)runCount, (void)stack, (void)stackCount;
  }
  // Before a run's glyphs are drawn; may change the draw state and info.
  virtual void prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                          std::uint8_t* data, float delta) {
    (void)state, (void)info, (void)runs, (void)runCount, (void)data, (void)delta;
  }
  // The tag draws content of its own in drawRun.
  virtual bool drawsOwnContent() const { return false; }
  // After the run's glyphs; clip is the message's clip rectangle.
  virtual void drawRun(float delta, TextDrawState* state, TextRunInfo* info, const TagInstance& instance,
                       const TextRun& run, const ClipRect* clip) {
    (void)delta, (void)state, (void)info, (void)instance, (void)run, (void)clip;
  }
  // Message measuring: may widen width and height.
  virtual void measureRun(float* width, float* height, float fontSize, float charHeight, const char16_t* text,
                          float lineSpacing, float charGap, const void* messageTagData, const std::uint8_t* data) {
    (void)width, (void)height, (void)fontSize, (void)charHeight, (void)text, (void)lineSpacing, (void)charGap,
        (void)messageTagData, (void)data;
  }
  virtual void adjustFont(std::int32_t* fontKind, const std::uint8_t* data) { (void)fontKind, (void)data; }
  // Characters the layout skips at the tag: the length of tagText.
  virtual std::int32_t tagLength(const std::uint8_t* data, std::int32_t kind) const {
    return static_cast<std::int32_t>(tagText(data, kind).length());
  }
  // The canonical text: "<" name ">" for kinds 1 and 3, "</" name ">" for
  // kind 2, empty otherwise.
  virtual SimpleStringWide tagText(const std::uint8_t* data, std::int32_t kind) const;
  // Asked of "wait_return" only: while true, later runs are not drawn.
  virtual bool isWaiting(float delta, TextRun* runs, std::uint32_t runCount, TextRunInfo* info) {
    (void)delta, (void)runs, (void)runCount, (void)info;
    return false;
  }

private:
  SimpleStringWide name_;
};

}  // namespace ovn
