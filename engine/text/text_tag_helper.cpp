/*
 * Keeps one global list of rich-text tags and one of icon animations, and sends message texts
 * through the tags. Text first goes through convertText, then parseTagAt turns the tags left in it
 * into instances, computeSpans measures how far each instance reaches over the laid-out runs, and
 * the per-run methods call the tags on a run's stack. Instances hold plain pointers to registered
 * tags, so adding or removing a tag raises the generation that tells messages to lay out again.
 * The registry has to be created before tags are added, because addTag frees a tag it cannot
 * store.
 */
#include "engine/text/text_tag_helper.h"

#include <cstring>

#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_tags.h"

namespace ovn {
namespace {

TextTagHelper* tagHelperInstance_ = nullptr;

// Undoes makeTextTag: the tag was built by placement new in a raw block, so its virtual destructor
// runs first and the block is released after. The address released is the TextTagBase pointer, so
// a derived tag must have that base at the start of the object.
void freeTag(TextTagBase* tag) {
  if (!tag) return;
  tag->~TextTagBase();
  memory::release(tag);
}

// The loop stops at the first difference or at the end of a, so the last comparison is true only
// when both strings end there. "fade" against "fadeout" stops at index 4, NUL against "o", and
// gives false. A null name equals nothing, not even another null.
bool tagHelperSameName(const char16_t* a, const char16_t* b) {
  if (!a || !b) return false;
  std::uint64_t i = 0;
  for (; a[i] != 0 && a[i] == b[i]; ++i) {
  }
  return a[i] == b[i];
}

}  // namespace

TextTagHelper* TextTagHelper::createInstance() {
  if (tagHelperInstance_) return tagHelperInstance_;
  void* block = memory::allocate(sizeof(TextTagHelper), "TextTagHelper::createInstance", 0);
  if (!block) return nullptr;
  tagHelperInstance_ = new (block) TextTagHelper();
  return tagHelperInstance_;
}

void TextTagHelper::destroyInstance() {
  TextTagHelper* helper = tagHelperInstance_;
  if (!helper) return;
  // Cleared before the destructor runs, so a tag or icon destructor that asks for the registry
  // finds none instead of a half-destroyed one.
  tagHelperInstance_ = nullptr;
  helper->~TextTagHelper();
  memory::release(helper);
}

TextTagHelper* TextTagHelper::instance() { return tagHelperInstance_; }

TextTagHelper::~TextTagHelper() {
  for (TextTagBase* tag : tags_) freeTag(tag);
  for (IconEntry& icon : icons_) memory::destroyTagged(icon.task);
}

bool TextTagHelper::addTag(TextTagBase* tag) {
  if (!tag) return false;
  if (!tagHelperInstance_) {
    freeTag(tag);
    return false;
  }
  // A replacing tag goes to the end of the list, not into the old slot, which changes its turn in
  // conversion and scanning. Generation then rises twice, once here and once below.
  removeTag(tag->name().c_str());
  tagHelperInstance_->tags_.push(tag);
  ++tagHelperInstance_->generation_;
  return true;
}

bool TextTagHelper::removeTag(const char16_t* name) {
  TextTagHelper* helper = tagHelperInstance_;
  if (!helper || !name) return false;
  for (std::uint32_t i = 0; i < helper->tags_.count(); ++i) {
    if (!tagHelperSameName(helper->tags_[i]->name().c_str(), name)) continue;
    freeTag(helper->tags_[i]);
    helper->tags_.eraseAt(i);
    ++helper->generation_;
    return true;
  }
  return false;
}

TextTagBase* TextTagHelper::findTag(const char16_t* name) const {
  for (TextTagBase* tag : tags_) {
    if (tagHelperSameName(tag->name().c_str(), name)) return tag;
  }
  return nullptr;
}

// The order matters, since convertText runs the tags in list order. A tag whose allocation failed
// arrives as null and addTag skips it.
void TextTagHelper::registerSystemSupportTag() {
  constexpr const char* kTag = "TextTagHelper::registerSystemSupportTag";
  addTag(makeTextTag<TextTagRuby>(kTag));
  addTag(makeTextTag<TextTagCenter>(kTag));
  addTag(makeTextTag<TextTagD2aMessageTag>(kTag));
  addTag(makeTextTag<TextTagFadeAnimation>(kTag));
}

void TextTagHelper::addIconD2a(const IconEntry& entry, const char* file) {
  IconEntry copy = entry;
  // Forces an end on both names, so at most 63 characters count and later comparisons stay inside
  // the arrays.
  copy.name[63] = 0;
  copy.label[63] = 0;
  // Whatever task the caller's entry held is overwritten; the registry owns only the one made
  // here.
  copy.task = memory::createTagged<D2aTask>("TextTagHelper::addIconD2a", memory::getCurrentAllocator(), file, 1);
  icons_.push(copy);
}

bool TextTagHelper::findIcon(const char16_t* name, IconEntry& out) const {
  for (const IconEntry& icon : icons_) {
    if (tagHelperSameName(icon.name, name)) {
      // The copy includes the task pointer, which the registry still owns: the caller must not
      // destroy it. When names repeat, the oldest entry wins.
      out = icon;
      return true;
    }
  }
  return false;
}

bool TextTagHelper::isLoading() const {
  for (const IconEntry& icon : icons_) {
    // An icon without a task is not counted as loading, so it cannot keep a waiting caller waiting
    // forever.
    if (icon.task && !icon.task->checkLoaded()) return true;
  }
  return false;
}

void TextTagHelper::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  if (&out != &in) out = in;
  for (std::int32_t pass = 0; pass < kMaxConvertPasses; ++pass) {
    // Tags rewrite out in place, so a copy is needed to see whether the pass changed anything. A
    // text that a tag changes in pass 1 takes at least a second pass, which lets earlier tags
    // handle what later ones produced.
    const SimpleStringWide before = out;
    for (TextTagBase* tag : tags_) tag->convertText(out, out);
    if (out.length() == before.length() &&
        (out.length() == 0 || std::memcmp(out.c_str(), before.c_str(), out.length() * sizeof(char16_t)) == 0))
      return;
  }
}

std::int32_t TextTagHelper::scanTag(const char16_t* text, TextTagBase** found, TagArguments* arguments,
                                    std::int32_t* length) const {
  if (found) *found = nullptr;
  if (arguments) arguments->clear();
  if (length) *length = 0;
  if (!text || text[0] != u'<') return kTagNone;
  std::int32_t kind = kTagOpen;
  std::uint64_t at = 1;
  if (text[1] == u'/') {
    kind = kTagClose;
    at = 2;
  }
  for (TextTagBase* tag : tags_) {
    const std::uint64_t n = tag->name().length();
    if (n == 0) continue;
    // The text ends in a NUL, so a shorter text differs at its end.
    std::uint64_t i = 0;
    while (i < n && text[at + i] == tag->name().c_str()[i]) ++i;
    if (i != n) continue;
    at += n;
    SimpleStringWide current;
    // For "<ruby/a,b>" the name ends at index 5, the arguments become "a" and "b", and ">" at
    // index 9 gives a length of 10. "<ruby/>" yields one empty argument, while "<ruby>" yields
    // none.
    if (text[at] == u'/') {
      ++at;
      for (;; ++at) {
        const char16_t ch = text[at];
        if (ch == 0) return kTagNone;
        if (ch == u',' || ch == u'>') {
          if (arguments) arguments->push(current);
          current.assign(nullptr, 0);
          if (ch == u'>') break;
          continue;
        }
        current.append(&text[at], 1);
      }
    }
    if (text[at] != u'>') {
      if (arguments) arguments->clear();
      return kTagNone;
    }
    if (found) *found = tag;
    if (length) *length = static_cast<std::int32_t>(at + 1);
    return kind;
  }
  return kTagNone;
}

std::int32_t TextTagHelper::parseTagAt(const char16_t* text, TagInstance& instance) {
  TextTagBase* tag = nullptr;
  TagArguments arguments;
  std::int32_t kind = scanTag(text, &tag, &arguments, nullptr);
  if (kind == kTagNone || !tag) return kTagNone;
  // Applies to the closing form too, so a tag without content never reports an open or close that
  // the layout would have to pair.
  if (!tag->hasContent()) kind = kTagStandalone;
  TagInstance fresh;
  fresh.tag = tag;
  // Relaxed order is enough: threads only need different numbers, and no other data is published
  // through the counter.
  fresh.serial = nextSerial_.fetch_add(1, std::memory_order_relaxed);
  tag->beginInstance(fresh.data, arguments, kind);
  instance = fresh;
  return kind;
}

void TextTagHelper::computeSpans(TextRun* runs, std::uint32_t count) {
  if (!runs) return;
  for (std::uint32_t level = 0; level < TextRun::kMaxTags; ++level) {
    bool any = false;
    std::uint32_t r = 0;
    while (r < count) {
      if (runs[r].tagCount <= level) {
        ++r;
        continue;
      }
      any = true;
      const std::uint16_t serial = runs[r].tags[level].serial;
      std::uint32_t end = r;
      std::uint32_t sum = 0;
      // Three neighbouring runs of 3, 4 and 2 characters with one serial get spans 0-3, 3-7 and
      // 7-9, and a total of 9. A run with another serial, or with too few tags, ends the group.
      while (end < count && runs[end].tagCount > level && runs[end].tags[level].serial == serial) {
        TagInstance& instance = runs[end].tags[level];
        instance.spanStart = static_cast<std::uint16_t>(sum);
        sum += static_cast<std::uint32_t>(runs[end].text.length());
        instance.spanEnd = static_cast<std::uint16_t>(sum);
        ++end;
      }
      for (std::uint32_t g = r; g < end; ++g) runs[g].tags[level].spanTotal = static_cast<std::uint16_t>(sum);
      r = end;
    }
    // A run with no tag at this level has none deeper, so the remaining levels can be skipped.
    if (!any) return;
  }
}

// Only the innermost instance, the last on the stack, is called; it receives the whole stack to
// look at the tags around it.
void TextTagHelper::onLayoutTag(std::int32_t* line, std::int32_t kind, TextRun* runs, std::uint32_t runCount,
                                const TagInstance* stack, std::uint32_t stackCount) const {
  if (!stack || stackCount == 0 || !stack[stackCount - 1].tag) return;
  stack[stackCount - 1].tag->onLayout(line, kind, runs, runCount, stack, stackCount);
}

void TextTagHelper::prepareRun(TextDrawState* state, TextRunInfo* info, TextRun& run, TextRun* runs,
                               std::uint32_t runCount, float delta) const {
  for (std::uint32_t i = 0; i < run.tagCount && i < TextRun::kMaxTags; ++i) {
    // The tag gets the run's own data bytes, so what it writes here is still there when drawRun
    // copies the instance.
    if (run.tags[i].tag) run.tags[i].tag->prepareRun(state, info, runs, runCount, run.tags[i].data, delta);
  }
}

void TextTagHelper::drawRun(float delta, TextDrawState* state, TextRunInfo* info, const TextRun& run,
                            const ClipRect* clip) const {
  for (std::uint32_t i = 0; i < run.tagCount && i < TextRun::kMaxTags; ++i) {
    const TagInstance copy = run.tags[i];
    if (copy.tag) copy.tag->drawRun(delta, state, info, copy, run, clip);
  }
}

// The tags share width and height, so each inner tag starts from the values the outer ones left.
void TextTagHelper::measureRun(const TextRun& run, float* width, float* height, float fontSize, float charHeight,
                               float lineSpacing, float charGap, const void* messageTagData) const {
  for (std::uint32_t i = 0; i < run.tagCount && i < TextRun::kMaxTags; ++i) {
    const TagInstance copy = run.tags[i];
    if (copy.tag)
      copy.tag->measureRun(width, height, fontSize, charHeight, run.text.c_str(), lineSpacing, charGap, messageTagData,
                           copy.data);
  }
}

void TextTagHelper::adjustFont(TextRun& run) const {
  for (std::uint32_t i = 0; i < run.tagCount && i < TextRun::kMaxTags; ++i) {
    const TagInstance copy = run.tags[i];
    if (copy.tag) copy.tag->adjustFont(&run.fontKind, copy.data);
  }
}

bool TextTagHelper::checkWaiting(float delta, TextRun& run, TextRun* runs, std::uint32_t runCount,
                                 TextRunInfo* info) const {
  for (std::uint32_t i = 0; i < run.tagCount && i < TextRun::kMaxTags; ++i) {
    TextTagBase* tag = run.tags[i].tag;
    if (tag && tagHelperSameName(tag->name().c_str(), u"wait_return"))
      return tag->isWaiting(delta, runs, runCount, info);
  }
  return false;
}

void TextTagHelper::update(float delta) {
  for (TextTagBase* tag : tags_) tag->update(delta);
  for (IconEntry& icon : icons_) {
    if (!icon.task || !icon.task->checkLoaded()) continue;
    icon.task->playLabel(icon.label, true, false, icon.speed, false);
    icon.task->update(delta);
  }
}

void TextTagHelper::resetTags() {
  for (TextTagBase* tag : tags_) tag->reset();
}

std::int32_t TextTagHelper::getRevealCount() const {
  // The cast gives null both when no tag has this name and when the one registered under it is of
  // another type.
  const auto* fade = dynamic_cast<const TextTagFadeAnimation*>(findTag(u"fade"));
  return fade ? fade->revealCount() : 0;
}

void TextTagHelper::setRevealSpeed(float speed) {
  auto* fade = dynamic_cast<TextTagFadeAnimation*>(findTag(u"fade"));
  if (!fade) return;
  // Out-of-range speeds are clamped, not refused: 300 becomes 256 and -5 becomes -1.
  fade->setSpeed(speed < -1.0f ? -1.0f : (speed > 256.0f ? 256.0f : speed));
}

void updateTextTagHelper(float delta) {
  if (TextTagHelper* helper = TextTagHelper::instance()) helper->update(delta);
}

}  // namespace ovn
