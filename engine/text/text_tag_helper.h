#pragma once
// TextTagHelper: the process-wide registry of rich-text tags (text_tag.h)
// and of the icon animations icon tags draw. It converts texts through every
// registered tag, recognises tags for the layout of message objects,
// dispatches the per-run drawing and measuring calls to a run's instances,
// advances tags and icons once per frame and gives the event code the reveal
// tag ("fade") and the wait mark ("wait_return").
//
// Ownership: a registered tag belongs to the registry until a tag of the
// same name replaces it, removeTag deletes it or the registry is destroyed.
// Tags are made with makeTextTag (a tagged block), which the registry frees.
// Icon entries own their D2a tasks.
//
// generation changes with every change of the registry; message objects lay
// their text out again when it differs from the value they stored.
//
// Threads: tags are registered and removed, and icons added and advanced,
// on the task tree's thread only; messages lay out and draw on the draw
// threads, several at once: parseTagAt's serial counter is atomic and the
// reveal tags lock their state (text_tags.h).

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "engine/core/memory.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/text/text_tag.h"

namespace ovn {

class D2aTask;

// A tag object in a tagged block of its own, as the registry frees it; null
// when memory is exhausted.
template <class T, class... Args>
T* makeTextTag(const char* allocationTag, Args&&... args) {
  void* block = memory::allocate(sizeof(T), allocationTag, 0);
  return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

class TextTagHelper {
public:
  struct IconEntry {
    char16_t name[64];  // the argument of icon tags, NUL-terminated
    D2aTask* task;      // owned by the entry (in the registry)
    char label[64];     // played in a loop once loaded
    float size[2];
    float offset[2];
    float speed;
  };
  // Conversion passes at most.
  static constexpr std::int32_t kMaxConvertPasses = 9;

  // Creates the registry when absent (tag "TextTagHelper::createInstance").
  static TextTagHelper* createInstance();
  // Deletes every tag and icon task and the registry; nothing when absent.
  static void destroyInstance();
  static TextTagHelper* instance();

  // Replaces a registered tag of the same name by tag (taking it) and
  // advances generation; false for a null tag or without a registry (the
  // tag is then freed).
  static bool addTag(TextTagBase* tag);
  // Deletes the first tag named exactly name, keeping the others' order;
  // false when there is none (or no registry).
  static bool removeTag(const char16_t* name);
  TextTagBase* findTag(const char16_t* name) const;
  // Adds ruby, center, mestag and fade, in this order.
  void registerSystemSupportTag();

  std::uint32_t tagCount() const { return tags_.count(); }
  TextTagBase* tagAt(std::uint32_t i) const { return tags_[i]; }
  std::uint32_t generation() const { return generation_; }

  // Icons: a copy of entry with a D2a task of file (fractional frames).
  void addIconD2a(const IconEntry& entry, const char* file);
  // Copies the first entry named exactly name; false (out untouched) when
  // there is none.
  bool findIcon(const char16_t* name, IconEntry& out) const;
  std::uint32_t iconCount() const { return icons_.count(); }
  // Some icon's animation has not finished loading.
  bool isLoading() const;
  // Reads the icon table at path at once (loadIconTable).
  void loadIconConfig(const char* path);
  // The icon table's bytes: every line (CR LF ended, comma-separated, no
  // trimming) whose first field is "icon" adds an entry {name (UTF-8),
  // animation file without ".d2b", width, height, offset x, offset y,
  // label, speed} with its animation, and an icon tag (each replacing the
  // one before: the entries hold the icons). Lines whose first field is
  // empty or begins with ';', and any other line, are skipped.
  void loadIconTable(const char* bytes, std::uint64_t size);

  // out = in, then up to kMaxConvertPasses passes of every tag's
  // convertText in registration order, stopping after a pass that changes
  // nothing. out may be in.
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const;
  // Reads the tag at text (NUL-terminated): kind, the registered tag, its
  // arguments and the characters scanned; kTagNone for no tag.
  std::int32_t scanTag(const char16_t* text, TextTagBase** tag, TagArguments* arguments,
                       std::int32_t* length) const;
  // Recognises the tag at text and fills instance (a new serial, the data of
  // beginInstance); returns the final kind (3 for a tag without content).
  std::int32_t parseTagAt(const char16_t* text, TagInstance& instance);
  // spanStart, spanEnd and spanTotal of every instance of runs: runs whose
  // level-i instance has one serial form a group summed over their texts.
  static void computeSpans(TextRun* runs, std::uint32_t count);

  // Per-run dispatch, outermost instance first.
  void onLayoutTag(std::int32_t* line, std::int32_t kind, TextRun* runs, std::uint32_t runCount,
                   const TagInstance* stack, std::uint32_t stackCount) const;
  void prepareRun(TextDrawState* state, TextRunInfo* info, TextRun& run, TextRun* runs, std::uint32_t runCount,
                  float delta) const;
  void drawRun(float delta, TextDrawState* state, TextRunInfo* info, const TextRun& run, const ClipRect* clip) const;
  void measureRun(const TextRun& run, float* width, float* height, float fontSize, float charHeight, float lineSpacing,
                  float charGap, const void* messageTagData) const;
  void adjustFont(TextRun& run) const;
  // isWaiting of the run's first "wait_return" instance; false without one.
  bool checkWaiting(float delta, TextRun& run, TextRun* runs, std::uint32_t runCount, TextRunInfo* info) const;

  // Every tag's update, then the loaded icons' labels played and updated.
  void update(float delta);
  // Every tag's reset (a new message starts).
  void resetTags();
  // The "fade" tag's revealed characters; 0 without one.
  std::int32_t getRevealCount() const;
  // The "fade" tag's speed, clamped to -1 .. 256; nothing without one.
  void setRevealSpeed(float speed);

private:
  TextTagHelper() = default;
  ~TextTagHelper();
  TextTagHelper(const TextTagHelper&) = delete;
  TextTagHelper& operator=(const TextTagHelper&) = delete;

  SimpleVector<TextTagBase*> tags_;
  SimpleVector<IconEntry> icons_;
  // Messages of two layouts lay out on the two draw threads at once.
  std::atomic<std::uint16_t> nextSerial_{0};
  // 32-bit: a wrapped 16-bit count could match a message's stale value.
  std::uint32_t generation_ = 0;
};

// TextTagHelper::update when the registry exists.
void updateTextTagHelper(float delta);

}  // namespace ovn
