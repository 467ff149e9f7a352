#pragma once
// The rich-text tag classes: the system tags TextTagHelper registers itself
// (ruby, center, mestag, fade), the game's tags the text database registers
// when it loads, and the icon and texture tags. Each is built by a
// constructor without arguments that names it and sets its values; the
// operations not overridden here keep TextTagBase's behaviour.
//
// Threads: the task tree's thread (text_tag.h).

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/text/text_tag.h"

namespace ovn {

class Texture;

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

// ---- system tags ---------------------------------------------------------------

class TextTagRuby : public TextTagBase {
public:
  TextTagRuby() : TextTagBase(u"ruby") {}
  bool drawsOwnContent() const override { return true; }
};

// Base of the alignment tags: alignment 0 left, 1 centre; vertical 1 centres
// the block vertically.
class TextTagAlignment : public TextTagBase {
public:
  TextTagAlignment(const char16_t* name, std::int32_t alignment, std::int32_t vertical)
      : TextTagBase(name), alignment_(alignment), vertical_(vertical) {}
  // "<$" name ">" and "</$" name ">" become the tag itself, only when the
  // text holds the closing form.
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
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

// The message-tag short form: when the text holds "</>", it becomes
// "</mestag>" and every "<$NN>" (exactly two digits) "<mestag/N>".
class TextTagD2aMessageTag : public TextTagBase {
public:
  TextTagD2aMessageTag() : TextTagBase(u"mestag") {}
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
};

// The reveal animation: characters appear revealCount at a time; speed is
// characters per second, negative shows the text at once.
class TextTagFadeAnimation : public TextTagBase {
public:
  TextTagFadeAnimation() : TextTagBase(u"fade") {}
  void reset() override { revealCount_ = 0; }
  bool drawsOwnContent() const override { return true; }
  std::int32_t revealCount() const { return revealCount_; }
  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }

protected:
  std::int32_t revealCount_ = 0;
  float speed_ = 0.0f;
};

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

// The wait mark: stands alone; the page it waits on starts at pageStart.
class TextTagWaitReturn : public TextTagBase {
public:
  TextTagWaitReturn() : TextTagBase(u"wait_return") {}
  bool hasContent() const override { return false; }
  // Closing forms vanish; the opening tag stays for the layout.
  void convertText(SimpleStringWide& out, const SimpleStringWide& in) const override;
  std::int32_t pageStart() const { return pageStart_; }

private:
  std::int32_t pageStart_ = 0;
};

// The adventure messages' typewriter: progress up to maxProgress over
// slotCount fading slots; drawReading draws ruby readings (Japanese only).
class TextTagTypewriter : public TextTagFadeAnimation {
public:
  TextTagTypewriter();
  float maxProgress() const { return maxProgress_; }
  std::int32_t slotCount() const { return slotCount_; }
  bool drawReading() const { return drawReading_; }

private:
  float maxProgress_ = 250.0f;
  std::int32_t slotCount_ = 6;
  bool drawReading_ = false;
};

// Scrambled characters that settle; timer in seconds between changes.
class TextTagCyber : public TextTagBase {
public:
  TextTagCyber() : TextTagBase(u"cyber") {}
  bool drawsOwnContent() const override { return true; }
  float timer() const { return timer_; }
  std::int32_t scramble() const { return scramble_; }

private:
  float timer_ = 0.1f;
  std::int32_t scramble_ = 0;
};

class TextTagGlow : public TextTagBase {
public:
  TextTagGlow() : TextTagBase(u"glow") {}
};

class TextTagRubyEx : public TextTagRuby {
public:
  TextTagRubyEx();
  bool drawReading() const { return drawReading_; }

private:
  bool drawReading_ = false;
};

class TextTagEmoticon : public TextTagBase {
public:
  TextTagEmoticon() : TextTagBase(u"emoticon") {}
  bool hasContent() const override { return false; }
  bool drawsOwnContent() const override { return true; }
};

class TextTagFont : public TextTagBase {
public:
  TextTagFont() : TextTagBase(u"font") {}
};

class TextTagOlFont : public TextTagBase {
public:
  TextTagOlFont() : TextTagBase(u"olfont") {}
};

// ---- icon and texture tags -----------------------------------------------------

// An icon of the icon table: stands alone, draws its animation.
class TextTagIcon : public TextTagBase {
public:
  TextTagIcon() : TextTagBase(u"icon") {}
  bool hasContent() const override { return false; }
  bool drawsOwnContent() const override { return true; }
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
  bool drawsOwnContent() const override { return true; }
  const Texture* texture() const { return texture_; }
  const Placement& placement() const { return placement_; }

private:
  const Texture* texture_;
  Placement placement_;
};

}  // namespace ovn
