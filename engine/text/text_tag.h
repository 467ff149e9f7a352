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
// Threads: the task tree's thread; a tag's reveal state is changed by the
// drawing, so two drawings of one tag must not run at once.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"

namespace ovn {

class TextTagBase;
struct TextRun;
struct TextDrawState;
struct TextRunInfo;
class TextDrawList;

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

// The part of a laid-out run that tags see: its characters and the stack of
// open instances, outermost first (tags nest at most kMaxTags deep).
struct TextRun {
  static constexpr std::uint32_t kMaxTags = 8;
  SimpleStringWide text;
  TagInstance tags[kMaxTags];
  std::uint32_t tagCount = 0;
  std::int32_t fontKind = 0;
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
  virtual void drawRun(float delta, TextDrawState* state, TextRunInfo* info, const TagInstance& instance,
                       const TextRun& run, TextDrawList* list) {
    (void)delta, (void)state, (void)info, (void)instance, (void)run, (void)list;
  }
  // Message measuring: may widen width and height.
  virtual void measureRun(float* width, float* height, float fontSize, float charHeight, const SimpleStringWide& text,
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
