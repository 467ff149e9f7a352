#pragma once
// The rich-text tag classes: the system tags TextTagHelper registers itself
// (ruby, center, mestag, fade), the game's tags the text database registers
// when it loads, and the icon and texture tags. Each is built by a
// constructor without arguments that names it and sets its values; the
// operations not overridden here keep TextTagBase's behaviour.
//
// Threads: as text_tag.h: the reveal tags' state changes under
// revealLock(); the other tags keep no state across drawings.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/text/text_tag.h"

namespace ovn {

class Texture;
namespace thread {
class IMutex;
}

// What the tags read of the game; any may be null. The game installs them
// at start-up (installTextTagGameQueries), before texts are converted.
struct TextTagGameQueries {
  // The player's given and family names from the game task's user data;
  // false while there is no game task (the `name` tag then inserts nothing).
  bool (*playerNames)(SimpleStringWide& given, SimpleStringWide& family) = nullptr;
  // Menu key index (0..13) was pressed this frame on the current device.
  bool (*isMenuKeyTriggered)(std::int32_t index) = nullptr;
  // The adventure message view asks its message to continue.
  bool (*advanceRequest)() = nullptr;
};
// Replaces the installed queries (a default-made set removes them).
void installTextTagGameQueries(const TextTagGameQueries& queries);
const TextTagGameQueries& textTagGameQueries();

// ---- instance data -------------------------------------------------------------

// The text argument tags keep in their instance data: at most 31
// characters and a NUL.
constexpr std::uint32_t kTagTextChars = 31;
// The text of an instance's data (ruby reading, icon or emoticon name).
inline const char16_t* tagDataText(const std::uint8_t* data) { return reinterpret_cast<const char16_t*>(data); }
// The number of an instance's data (mestag, glow, font).
std::int32_t tagDataNumber(const std::uint8_t* data);

// ---- system tags ---------------------------------------------------------------

// Ruby: the reading (the first argument) drawn at half size over its base
// (the content). A base broken over runs shows each run's share of the
// reading.
class TextTagRuby : public TextTagBase {
public:
  TextTagRuby() : TextTagBase(u"ruby") {}
  void beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t kind) override;
  bool drawsOwnContent() const override { return true; }
  void drawRun(float delta, TextDrawState* state, TextRunInfo* info, const TagInstance& instance, const TextRun& run,
               const ClipRect* clip) override;
  SimpleStringWide tagText(const std::uint8_t* data, std::int32_t kind) const override;

  // The characters of reading (n of them) over the run the spans name:
  // round(spanStart x n / spanTotal) up to round(spanEnd x n / spanTotal),
  // at most 63; empty for a spanTotal of 0.
  static SimpleStringWide readingPart(const char16_t* reading, const TagInstance& instance);
};

// Base of the alignment tags: alignment 0 none (the message's stays), 1
// centre, 2 right; vertical is kept for script texts (no operation here
// reads it). The tag's content goes on lines of its own.
class TextTagAlignment : public TextTagBase {
public:
  TextTagAlignment(const char16_t* name, std::int32_t alignment, std::int32_t vertical)
      : TextTagBase(name), alignment_(alignment), vertical_(vertical) {}
  // "<$" name ">" and "</$" name ">" become the tag itself, only when the
  // text holds the closing form.
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
  // When the last run lies on the current line, the line advances by one.
  void onLayout(std::int32_t* line, std::int32_t kind, TextRun* runs, std::uint32_t runCount,
                const TagInstance* stack, std::uint32_t stackCount) override;
  // A run aligned otherwise than the message moves by the message's
  // alignOffset of the two alignments.
  void prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                  std::uint8_t* data, float delta) override;
  std::int32_t alignment() const { return alignment_; }
  std::int32_t vertical() const { return vertical_; }

private:
  std::int32_t alignment_;
  std::int32_t vertical_;
};

class TextTagCenter : public TextTagAlignment {
public:
  TextTagCenter() : TextTagAlignment(u"center", 1, 0) {}
};

// Takes text colour, shadow colour, offset and type from the message-tag
// object numbered by the first argument: the drawn layout's, else the D2a
// manager's common layout's; without one the run keeps its own. Its rewrite
// turns the short form: when the text holds "</>", it becomes "</mestag>"
// and every "<$NN>" (exactly two digits) "<mestag/N>".
class TextTagD2aMessageTag : public TextTagBase {
public:
  TextTagD2aMessageTag() : TextTagBase(u"mestag") {}
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
  // Kind 1 with a first argument: its decimal number; else 0.
  void beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t kind) override;
  void prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                  std::uint8_t* data, float delta) override;
  // Kind 1: "<" name "/" number ">".
  SimpleStringWide tagText(const std::uint8_t* data, std::int32_t kind) const override;
};

// The reveal of a message: a trail of up to 6 characters fading in ahead of
// the revealed part (speed progress a drawn frame; a negative speed shows
// the text at once).
//
// The reveal state is one per tag for the whole process, shared by every
// message drawn with it; it changes under revealLock(), which the reveal
// tags (fade, wait_return, cyber) share, so messages drawn on two threads at
// once share one count instead of tearing it.
class TextTagFadeAnimation : public TextTagBase {
public:
  static constexpr std::int32_t kSlots = 6;
  TextTagFadeAnimation() : TextTagBase(u"fade") {}
  void reset() override;
  void prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                  std::uint8_t* data, float delta) override;
  bool drawsOwnContent() const override { return true; }
  void drawRun(float delta, TextDrawState* state, TextRunInfo* info, const TagInstance& instance, const TextRun& run,
               const ClipRect* clip) override;

  std::int32_t revealCount() const;
  float speed() const;
  void setSpeed(float speed);
  float maxProgress() const { return maxProgress_; }
  std::int32_t slotCount() const;
  float progress(std::int32_t slot) const;
  // The wait mark's page turns: the fading slots start again.
  void clearProgress();

protected:
  // The fading trail and rubies of a run; rubyEx draws the game's rubies
  // (only with drawReading), dashes pull the trail left (the typewriter).
  void drawReveal(TextDrawState* state, TextRunInfo* info, const TextRun& run, const ClipRect* clip, bool typewriter,
                  bool drawFading, bool drawRubies);

  float maxProgress_ = 100.0f;
  float speed_ = 30.0f;
  std::int32_t revealed_ = 0;
  std::int32_t slotCount_ = 0;
  float progress_[kSlots] = {};
};

// The lock of the reveal state (re-entrant).
thread::IMutex& revealLock();

// ---- game tags -----------------------------------------------------------------

// The pair rewrites (br, comma, heart, h_center): only when the text holds
// the opening tag, every opening tag becomes the replacement and every
// closing tag the closing replacement (nothing for all but h_center).
//
// "<br>" becomes a newline.
class TextTagBr : public TextTagBase {
public:
  TextTagBr() : TextTagBase(u"br") {}
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
};

// "<comma>" becomes ",".
class TextTagComma : public TextTagBase {
public:
  TextTagComma() : TextTagBase(u"comma") {}
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
};

// "<heart>" becomes U+2665.
class TextTagHeart : public TextTagBase {
public:
  TextTagHeart() : TextTagBase(u"heart") {}
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
};

// "<h_center>" .. "</h_center>" become "<center>" .. "</center>".
class TextTagHCenter : public TextTagAlignment {
public:
  TextTagHCenter() : TextTagAlignment(u"h_center", 1, 0) {}
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
};

class TextTagVCenter : public TextTagAlignment {
public:
  TextTagVCenter() : TextTagAlignment(u"v_center", 0, 1) {}
};

// Emphasis dots: each character between "<dot>" and the first "</dot>"
// after it becomes "<ruby/\u30FB>" c "</ruby>".
class TextTagDot : public TextTagBase {
public:
  TextTagDot() : TextTagBase(u"dot") {}
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
};

// "<picture/NAME>" becomes the button's spacer glyphs (button_names.h)
// followed by "<symbol/NAME>".
class TextTagPicture : public TextTagBase {
public:
  TextTagPicture() : TextTagBase(u"picture") {}
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
};

// "<color/NAME>" .. "</color>" become "<mestag/N>" .. "</mestag>" with the
// colour's message-tag number (0 for an unknown name), only when the text
// holds both forms. A "<color/" without a ">" after it ends the rewrite.
class TextTagColor : public TextTagBase {
public:
  TextTagColor() : TextTagBase(u"color") {}
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
};

// "<name/family>" and "<name/given>" become the player's name inside
// "<olfont>" .. "</olfont>" (nothing while there is no game task). A "<" in
// a name becomes U+FF1C, so what a player typed never forms a tag.
class TextTagName : public TextTagBase {
public:
  TextTagName() : TextTagBase(u"name") {}
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
};

// Glitched text: every run of three or more U+25A0 becomes the glitch glyphs
// of its length (button_names.h); runs longer than 20 vanish. The tag's name
// plays no part.
class TextTagBerserk : public TextTagBase {
public:
  TextTagBerserk() : TextTagBase(u"berserk") {}
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
};

// The wait mark: stands alone where the text must stop until the player
// confirms. pageStart is where the current page's characters start, stop
// where the reveal stops (the characters before the current mark); both
// change under revealLock().
class TextTagWaitReturn : public TextTagBase {
public:
  TextTagWaitReturn() : TextTagBase(u"wait_return") {}
  bool hasContent() const override { return false; }
  // Closing forms vanish; the opening tag stays for the layout.
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
  void reset() override;
  // The stop moves up to the characters before this mark.
  void prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                  std::uint8_t* data, float delta) override;
  // True while the mark belongs to the page being revealed (the drawing
  // stops at it); once the reveal reached the stop and the message view asks
  // to continue, the page turns to the next mark.
  bool isWaiting(float delta, TextRun* runs, std::uint32_t runCount, TextRunInfo* info) override;
  std::int32_t pageStart() const;
  std::int32_t stop() const;

private:
  std::int32_t pageStart_ = 0;
  std::int32_t stop_ = 0;
};

// The adventure messages' typewriter: as fade, but at a frame-rate
// independent speed (progress x 60 x delta seconds), stopping at the wait
// marks, skipping to the next mark on menu key 1; drawReading (Japanese
// only) draws the rubies of fading runs.
class TextTagTypewriter : public TextTagFadeAnimation {
public:
  TextTagTypewriter();
  void prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                  std::uint8_t* data, float delta) override;
  void drawRun(float delta, TextDrawState* state, TextRunInfo* info, const TagInstance& instance, const TextRun& run,
               const ClipRect* clip) override;
  bool drawReading() const { return drawReading_; }

private:
  void skip(TextRunInfo* info, TextRun* runs, std::uint32_t runCount);

  bool drawReading_ = false;
};

// Reveals one character every 0.05 s, with a character of the run picked at
// random shown at the reveal front. The picks come from a generator of the
// drawing thread's own, so draws on two threads do not share its state.
class TextTagCyber : public TextTagBase {
public:
  static constexpr float kStep = 0.05f;
  TextTagCyber() : TextTagBase(u"cyber") {}
  void update(float delta) override;
  void reset() override;
  void prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                  std::uint8_t* data, float delta) override;
  bool drawsOwnContent() const override { return true; }
  void drawRun(float delta, TextDrawState* state, TextRunInfo* info, const TagInstance& instance, const TextRun& run,
               const ClipRect* clip) override;
  float timer() const;
  std::int32_t revealCount() const;
  char16_t scramble() const;

private:
  float timer_ = 0.1f;
  std::int32_t revealed_ = 0;
  char16_t scramble_ = 0;
};

// Takes the outline colour from the message-tag object numbered by its
// argument (as mestag finds it) and always switches the run to shadow type 6
// (the outlined style).
class TextTagGlow : public TextTagBase {
public:
  TextTagGlow() : TextTagBase(u"glow") {}
  void beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t kind) override;
  void prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                  std::uint8_t* data, float delta) override;
  SimpleStringWide tagText(const std::uint8_t* data, std::int32_t kind) const override;
};

// The game's ruby: the reading only in Japanese, a colour marker in it
// ("[BLUE]", "[RED]", "[GREEN]", "[YELLOW]", the first present) colours it,
// and the reading spreads over a base wider than itself.
class TextTagRubyEx : public TextTagRuby {
public:
  TextTagRubyEx();
  void drawRun(float delta, TextDrawState* state, TextRunInfo* info, const TagInstance& instance, const TextRun& run,
               const ClipRect* clip) override;
  bool drawReading() const { return drawReading_; }

  // What the game's ruby draws over a run: the part of the reading (the
  // marker taken out), its colour, its offset from the run's draw position
  // (before rotation) and its letter spacing. False when nothing is drawn.
  struct Placement {
    SimpleStringWide part;
    float color[4] = {};
    float x = 0.0f;
    float y = 0.0f;
    float spacing = 0.0f;
  };
  static bool place(const TextDrawState& state, const TextRunInfo& info, const TagInstance& instance,
                    const TextRun& run, Placement& out);

private:
  bool drawReading_ = false;
};

// A button or key picture from the text database's button sheet, named by
// its argument (button_names.h).
class TextTagEmoticon : public TextTagBase {
public:
  TextTagEmoticon() : TextTagBase(u"emoticon") {}
  bool hasContent() const override { return false; }
  void beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t kind) override;
  bool drawsOwnContent() const override { return true; }
  void drawRun(float delta, TextDrawState* state, TextRunInfo* info, const TagInstance& instance, const TextRun& run,
               const ClipRect* clip) override;
  // width = (f / ch) x f x 1.25 + gap, height = ch.
  void measureRun(float* width, float* height, float fontSize, float charHeight, const char16_t* text,
                  float lineSpacing, float charGap, const void* messageTagData, const std::uint8_t* data) override;
  SimpleStringWide tagText(const std::uint8_t* data, std::int32_t kind) const override;
};

// The run's font kind becomes the argument's number.
class TextTagFont : public TextTagBase {
public:
  TextTagFont() : TextTagBase(u"font") {}
  void beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t kind) override;
  void adjustFont(std::int32_t* fontKind, const std::uint8_t* data) override;
  SimpleStringWide tagText(const std::uint8_t* data, std::int32_t kind) const override;
};

// The outline font: kind 9 becomes 2, every other kind 1.
class TextTagOlFont : public TextTagBase {
public:
  TextTagOlFont() : TextTagBase(u"olfont") {}
  void adjustFont(std::int32_t* fontKind, const std::uint8_t* data) override;
};

// ---- icon and texture tags -----------------------------------------------------

// An icon of the icon table: stands alone and draws the looping animation of
// the icon entry its argument names (TextTagHelper's icon entries). All icon
// tags are named "icon", so each replaces the one before; the entries stay.
class TextTagIcon : public TextTagBase {
public:
  TextTagIcon() : TextTagBase(u"icon") {}
  // Makes the icon entry (name and label cut to 63 characters) and hands it
  // with the animation file to the registry, which starts loading it.
  TextTagIcon(const char16_t* name, const char* file, const float size[2], const float offset[2], const char* label,
              float speed);
  bool hasContent() const override { return false; }
  void beginInstance(std::uint8_t* data, const TagArguments& arguments, std::int32_t kind) override;
  // The run moves by the entry's offset.
  void prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                  std::uint8_t* data, float delta) override;
  bool drawsOwnContent() const override { return true; }
  void drawRun(float delta, TextDrawState* state, TextRunInfo* info, const TagInstance& instance, const TextRun& run,
               const ClipRect* clip) override;
  // width = height x (w / h) x (f / ch) + gap; nothing for an unknown icon
  // or one of height 0.
  void measureRun(float* width, float* height, float fontSize, float charHeight, const char16_t* text,
                  float lineSpacing, float charGap, const void* messageTagData, const std::uint8_t* data) override;
  SimpleStringWide tagText(const std::uint8_t* data, std::int32_t kind) const override;

  // The icon's scale at a run of measured height runHeight, font size
  // (sx, sy) and message scale s: y = runHeight / h x s, x = sx / sy times
  // that. False (nothing drawn) for a height or a font height of 0.
  static bool iconScale(float runHeight, float sx, float sy, float s, float iconHeight, float& scaleX,
                        float& scaleY);
};

// A picture of a texture drawn where the tag stands. The texture is not
// owned (its owner outlives the tag's registration).
class TextTagTexture : public TextTagBase {
public:
  struct Placement {
    float size[2] = {0.0f, 0.0f};
    float offset[2] = {0.0f, 0.0f};
    float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bool useLineHeight = false;
  };
  TextTagTexture(const char16_t* name, const Texture* texture, const Placement& placement)
      : TextTagBase(name), texture_(texture), placement_(placement) {}
  bool hasContent() const override { return false; }
  // The picture's size and offset, at scale 1.
  void prepareRun(TextDrawState* state, TextRunInfo* info, TextRun* runs, std::uint32_t runCount,
                  std::uint8_t* data, float delta) override;
  bool drawsOwnContent() const override { return true; }
  // Nothing while the texture is missing or loading.
  void drawRun(float delta, TextDrawState* state, TextRunInfo* info, const TagInstance& instance, const TextRun& run,
               const ClipRect* clip) override;
  // width = (f / ch) x (size width + offset x) + gap; height = ch with
  // useLineHeight, else the picture's height.
  void measureRun(float* width, float* height, float fontSize, float charHeight, const char16_t* text,
                  float lineSpacing, float charGap, const void* messageTagData, const std::uint8_t* data) override;
  const Texture* texture() const { return texture_; }
  const Placement& placement() const { return placement_; }

private:
  const Texture* texture_;
  Placement placement_;
};

}  // namespace ovn
