// The tags' own behaviour: instance data and canonical texts, the ruby's
// share of its reading and the game ruby's colour markers and spreading,
// alignment lines, message-tag styles, icon sizes, and the reveal tags
// driven frame by frame through the registry's per-run dispatch.

#include "engine/text/text_tags.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/localisation.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_tag_helper.h"

namespace ovn {
namespace {

std::u16string wide(const SimpleStringWide& s) { return std::u16string(s.c_str(), s.length()); }

// One instance as the layout makes it, from the tag's text.
TagInstance instanceOf(const char16_t* text) {
  // The kind returned by the parser is dropped, so callers that need it work it out themselves.
  // The registry must exist and the tag must already be registered, because callers go straight to
  // the instance's tag.
  TagInstance instance;
  TextTagHelper::instance()->parseTagAt(text, instance);
  return instance;
}

class TextTagsTest : public ::testing::Test {
protected:
  // The fonts are created before the registry and destroyed after it. The scale of 20 by 16 is
  // where the 20s and 16s in the expected values below come from.
  void SetUp() override {
    Font::create();
    helper_ = TextTagHelper::createInstance();
    message_.textScale[0] = 20.0f;
    message_.textScale[1] = 16.0f;
  }
  void TearDown() override {
    installTextTagGameQueries(TextTagGameQueries{});
    TextTagHelper::destroyInstance();
    Font::destroy();
  }
  TextRunList layout(const char16_t* text) {
    TextRunList runs;
    // Clears the source text the message remembers, so a layout does not start from the text of
    // the previous call; several tests lay out more than once with the same message.
    message_.cachedSource = SimpleStringWide();
    layoutText(nullptr, runs, SimpleStringWide(text), message_, TextBox{-1.0f, -1.0f});
    return runs;
  }
  TextTagHelper* helper_ = nullptr;
  D2aMessage message_{nullptr, 1, false};
};

TEST_F(TextTagsTest, InstanceDataGivesTheCanonicalText) {
  helper_->registerSystemSupportTag();
  // The casts give the elements one common type, without which the braced list could not be
  // deduced for the loop.
  for (TextTagBase* tag : {static_cast<TextTagBase*>(makeTextTag<TextTagGlow>("test")),
                           static_cast<TextTagBase*>(makeTextTag<TextTagFont>("test")),
                           static_cast<TextTagBase*>(makeTextTag<TextTagEmoticon>("test")),
                           static_cast<TextTagBase*>(makeTextTag<TextTagIcon>("test"))}) {
    TextTagHelper::addTag(tag);
  }
  const std::u16string reading40(40, u'r');
  const std::u16string ruby = u"<ruby/" + reading40 + u">";
  struct Case {
    std::u16string text;
    std::u16string canonical;
  };
  // Only what the instance stores can come back: the glow tag keeps its first argument, so "-3,9"
  // returns as "-3", and a message tag without a number returns as number 0.
  const Case cases[] = {
      // A reading keeps 31 characters; the rest of the tag stays visible.
      {ruby, u"<ruby/" + std::u16string(31, u'r') + u">"},
      {u"</ruby>", u"</ruby>"},
      // A leading zero is not part of the canonical text.
      {u"<mestag/07>", u"<mestag/7>"},
      {u"<mestag>", u"<mestag/0>"},
      {u"<glow/-3,9>", u"<glow/-3>"},
      {u"<font/2>", u"<font/2>"},
      {u"<emoticon/PAD_CROSS>", u"<emoticon/PAD_CROSS>"},
      {u"<icon/coin>", u"<icon/coin>"},
  };
  for (const Case& c : cases) {
    TagInstance instance = instanceOf(c.text.c_str());
    ASSERT_NE(instance.tag, nullptr);
    // The kind follows from the text, and the order matters: a slash after the bracket means a
    // closing tag, but a tag without content is standalone in either form, so that check comes
    // last and overrides the others.
    std::int32_t kind = kTagOpen;
    if (c.text[1] == u'/') kind = kTagClose;
    if (!instance.tag->hasContent()) kind = kTagStandalone;
    EXPECT_EQ(wide(instance.tag->tagText(instance.data, kind)), c.canonical);
  }
  TagInstance font = instanceOf(u"<font/5>");
  std::int32_t kind = 0;
  font.tag->adjustFont(&kind, font.data);
  // The font tag overwrites the kind with its own number, whatever was there before.
  EXPECT_EQ(kind, 5);
  TextTagOlFont outline;
  // The outline tag maps the kind it is given instead: 9 becomes 2, while 2 and 0 both become 1.
  // It needs no instance data, hence the null pointer.
  for (auto [in, out] : {std::pair{9, 2}, std::pair{2, 1}, std::pair{0, 1}}) {
    kind = in;
    outline.adjustFont(&kind, nullptr);
    EXPECT_EQ(kind, out);
  }
}

TEST_F(TextTagsTest, EachRunShowsItsShareOfTheReading) {
  TagInstance instance;
  struct Case {
    std::uint16_t start, end, total;
    const char16_t* part;
  };
  // Both ends of a run are scaled to the reading's length and rounded. With three base characters
  // and a four-letter reading, the boundary at 1 falls at round(4/3) = 1 for the run that ends
  // there and for the run that starts there, so "a" and "bcd" meet with no letter lost or shown
  // twice.
  const Case cases[] = {
      {0, 2, 4, u"ab"}, {2, 4, 4, u"cd"}, {0, 1, 3, u"a"},  // round(4/3) = 1
      {1, 3, 3, u"bcd"}, {0, 0, 0, u""},                     // an empty base: no reading, no NaN
      {0, 1, 1, u"abcd"},
  };
  for (const Case& c : cases) {
    // The span fields are all the function needs from the instance, so they are set by hand and no
    // tag has to be parsed.
    instance.spanStart = c.start;
    instance.spanEnd = c.end;
    instance.spanTotal = c.total;
    EXPECT_EQ(wide(TextTagRuby::readingPart(u"abcd", instance)), c.part) << c.start << "-" << c.end;
  }
}

TEST_F(TextTagsTest, TheGameRubyTakesTheFirstColourMarkerAndSpreadsOverItsBase) {
  TextTagHelper::addTag(makeTextTag<TextTagRubyEx>("test"));
  TextRunList runs = layout(u"<ruby/[RED][BLUE]xy>AB</ruby>");
  ASSERT_EQ(runs.size(), 1u);
  float w = 0.0f;
  float h = 0.0f;
  // Measuring has to come before placing, since the placement works from the run's measured width.
  measureLayout(nullptr, runs, message_, w, h);
  TextDrawState state;
  state.size = 20.0f;
  state.height = 16.0f;
  state.color[3] = 0.5f;
  TextRunInfo info;
  TextTagRubyEx::Placement placement;
  ASSERT_TRUE(TextTagRubyEx::place(state, info, runs[0].tags[0], runs[0], placement));
  // Only "[BLUE]" is taken out of the reading and sets the colour, 0, 220, 255; "[RED]" in front
  // of it stays as ordinary text.
  EXPECT_EQ(wide(placement.part), u"[RED]xy");
  EXPECT_FLOAT_EQ(placement.color[0], 0.0f);
  EXPECT_FLOAT_EQ(placement.color[1], 220.0f / 255.0f);
  EXPECT_FLOAT_EQ(placement.color[2], 1.0f);
  // The marker sets red, green and blue only; the alpha comes from the draw state, so a fading
  // message fades its reading too.
  EXPECT_FLOAT_EQ(placement.color[3], 0.5f);
  // The reading is half the run's height, 16 / 2 = 8, and is raised by 0.8 of that, giving -6.4.
  EXPECT_FLOAT_EQ(placement.y, -0.8f * 8.0f);

  // One base character under three reading characters: the spacing is
  // at most a third of the reading's width (5 a character at half size).
  runs = layout(u"<ruby/abc>WWWWWWWWWW</ruby>");
  measureLayout(nullptr, runs, message_, w, h);
  ASSERT_TRUE(TextTagRubyEx::place(state, info, runs[0].tags[0], runs[0], placement));
  // The reading is 3 * 5 = 15 wide, so the limit is 15 / 3 = 5, and ten wide base characters leave
  // enough room to reach it.
  EXPECT_FLOAT_EQ(placement.spacing, 5.0f);
  runs = layout(u"<ruby/abc>W</ruby>");
  measureLayout(nullptr, runs, message_, w, h);
  ASSERT_TRUE(TextTagRubyEx::place(state, info, runs[0].tags[0], runs[0], placement));
  // With a single base character there is no room to spread, and the spacing stops at 0 instead of
  // going negative.
  EXPECT_FLOAT_EQ(placement.spacing, 0.0f);
}

TEST_F(TextTagsTest, ACentredWordTakesALineOfItsOwn) {
  helper_->registerSystemSupportTag();
  struct Case {
    const char16_t* text;
    std::vector<std::int32_t> lines;
  };
  // The texts hold no newline, so each step in the line number comes from the centre tag alone:
  // one before its word and one after it if more text follows.
  const Case cases[] = {
      {u"ab<center>cd</center>ef", {0, 1, 2}},
      // The second tag opens on the line the first left empty.
      {u"<center>a</center><center>b</center>", {0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<std::int32_t> lines;
    for (const TextRun& run : layout(c.text)) {
      // Runs without text are left out, because tags can produce empty runs that would add line
      // numbers no reader sees.
      if (!run.text.empty()) lines.push_back(run.line);
    }
    EXPECT_EQ(lines, c.lines);
  }

  // A centred run in a left-aligned message moves by half the window less
  // half its line.
  TextRunList runs = layout(u"<center>ab</center>");
  float w = 0.0f;
  float h = 0.0f;
  measureLayout(nullptr, runs, message_, w, h);
  TextDrawState state;
  TextRunInfo info;
  info.message = &message_;
  info.x = 100.0f;
  info.windowWidth = 200.0f;
  info.runIndex = 0;
  state.x = 100.0f;
  // The registry finds the run's tags and calls each of them, so this also tests the dispatch, not
  // just the centre tag. The measured line width must already be in the run.
  helper_->prepareRun(&state, &info, runs[0], runs.data(), static_cast<std::uint32_t>(runs.size()), 0.0f);
  // The first 100 is the starting position and the second is half of the 200-wide window.
  EXPECT_FLOAT_EQ(state.x, 100.0f + 100.0f - runs[0].lineWidth / 2.0f);
}

TEST_F(TextTagsTest, MessageTagsStyleTheRunAndAnUnfoundGlowStillOutlines) {
  helper_->registerSystemSupportTag();
  TextTagHelper::addTag(makeTextTag<TextTagGlow>("test"));
  D2aData data;
  data.reserveObjects(0, 0, 0, 0, 0, 0, 1, 0, true);
  // The id 62 is what the tag argument is looked up by; 61 and 9 below have no object.
  auto* object = dynamic_cast<D2aMessage*>(data.createObject(7, 62));
  ASSERT_NE(object, nullptr);
  const float red[4] = {1.0f, 0.0f, 0.0f, 0.5f};
  std::copy(red, red + 4, object->textColor);
  object->shadowColor[3] = 0.25f;
  object->shadowOffset[0] = 3.0f;
  object->sdwType = 2;

  TextRunInfo info;
  info.data = &data;
  // Each call starts from a fresh state of half grey with alpha 0.8, so a field the tag leaves
  // alone is still grey afterwards and one style cannot leak into the next.
  auto styled = [&](const char16_t* tag) {
    TagInstance instance = instanceOf(tag);
    TextDrawState state;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 0.8f};
    std::copy(grey, grey + 4, state.color);
    std::copy(grey, grey + 4, state.shadowColor);
    instance.tag->prepareRun(&state, &info, nullptr, 0, instance.data, 0.0f);
    return state;
  };
  TextDrawState state = styled(u"<mestag/62>");
  // The colour is replaced, not mixed: multiplying by the grey would have given 0.5.
  EXPECT_FLOAT_EQ(state.color[0], 1.0f);
  EXPECT_FLOAT_EQ(state.color[1], 0.0f);
  // Alpha is multiplied, so the message's own fade is kept: 0.8 * 0.5 = 0.4 for the text and 0.8 *
  // 0.25 = 0.2 for the shadow.
  EXPECT_FLOAT_EQ(state.color[3], 0.4f);
  EXPECT_FLOAT_EQ(state.shadowColor[3], 0.2f);
  EXPECT_FLOAT_EQ(state.shadowOffset[0], 3.0f);
  EXPECT_EQ(state.shadowType, 2);
  state = styled(u"<mestag/61>");
  // Nothing has the id 61, so the run keeps its grey colour and its shadow type.
  EXPECT_FLOAT_EQ(state.color[0], 0.5f);
  EXPECT_EQ(state.shadowType, 0);

  state = styled(u"<glow/62>");
  EXPECT_FLOAT_EQ(state.glowColor[0], 1.0f);
  EXPECT_FLOAT_EQ(state.glowColor[1], 0.0f);
  // The glow takes the object's alpha as it is; the run's 0.8 is not multiplied in here.
  EXPECT_FLOAT_EQ(state.glowColor[3], 0.5f);
  EXPECT_EQ(state.shadowType, 6);
  state = styled(u"<glow/9>");
  EXPECT_FLOAT_EQ(state.glowColor[1], 1.0f);  // its own outline colour
  EXPECT_EQ(state.shadowType, 6);
}

TEST_F(TextTagsTest, IconsMeasureByTheirEntryAndDrawAtTheRunsHeight) {
  const float size[2] = {64.0f, 32.0f};
  const float flat[2] = {64.0f, 0.0f};
  const float offset[2] = {1.0f, -2.0f};
  TextTagHelper::addTag(makeTextTag<TextTagIcon>("test", u"coin", "no_such_icon", size, offset, "loop", 1.0f));
  TextTagHelper::addTag(makeTextTag<TextTagIcon>("test", u"flat", "no_such_icon", flat, offset, "loop", 1.0f));
  TextTagHelper::addTag(makeTextTag<TextTagEmoticon>("test"));
  struct Case {
    const char16_t* tag;
    float charHeight;
    float width;
    float height;
  };
  // The coin's entry is 64 by 32, a ratio of 2, so its width is 16 * 2 * 1.25 + 1 = 41. The
  // emoticon's is 1.25 * 20 * 1.25 + 1 = 32.25, and at a character height of 0 only the added 1 is
  // left.
  const Case cases[] = {
      {u"<icon/coin>", 16.0f, 16.0f * 2.0f * (20.0f / 16.0f) + 1.0f, 16.0f},
      {u"<icon/none>", 16.0f, 7.0f, 16.0f},  // unknown: the run stays as measured
      {u"<icon/flat>", 16.0f, 7.0f, 16.0f},  // height 0: no NaN
      {u"<emoticon/CIRCLE>", 16.0f, 20.0f / 16.0f * 20.0f * 1.25f + 1.0f, 16.0f},
      {u"<emoticon/CIRCLE>", 0.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    TagInstance instance = instanceOf(c.tag);
    // The 7 is a marker: it is still there afterwards exactly when the tag did not touch the
    // width.
    float w = 7.0f;
    // For the row with height 0 this starts at 16, so the expected 0 can only have been written by
    // the tag.
    float h = c.charHeight > 0.0f ? c.charHeight : 16.0f;
    instance.tag->measureRun(&w, &h, 20.0f, c.charHeight, u"", 0.0f, 1.0f, nullptr, instance.data);
    EXPECT_FLOAT_EQ(w, c.width) << std::string(c.tag, c.tag + 8);
    EXPECT_FLOAT_EQ(h, c.height);
  }
  // At scale 1 an icon twice the run's height draws at half size.
  float sx = 0.0f;
  float sy = 0.0f;
  ASSERT_TRUE(TextTagIcon::iconScale(16.0f, 20.0f, 20.0f, 1.0f, 32.0f, sx, sy));
  // The run is 16 high and the icon 32, so both axes scale by 16 / 32 = 0.5.
  EXPECT_FLOAT_EQ(sx, 0.5f);
  EXPECT_FLOAT_EQ(sy, 0.5f);
  // A zero in either of these places would end up as a divisor or as an empty size, so the
  // function reports failure and the icon is not drawn.
  EXPECT_FALSE(TextTagIcon::iconScale(16.0f, 20.0f, 20.0f, 1.0f, 0.0f, sx, sy));
  EXPECT_FALSE(TextTagIcon::iconScale(16.0f, 20.0f, 0.0f, 1.0f, 32.0f, sx, sy));
}

// ---- reveal ----------------------------------------------------------------------

template <class V>
void firstKey(D2aKeyList<V>& channel, const V& value) {
  // A channel needs its key allocated before the value can be written, as a new list has no key 0.
  channel.allocate(1);
  channel.keyAt(0)->value = value;
}

// Counts the runs drawn (a wait mark holds the runs after it).
class DrawCountingTag : public TextTagBase {
public:
  // The counter belongs to the test and is only pointed at, so it has to outlive the registered
  // tag.
  explicit DrawCountingTag(std::atomic<int>* drawn) : TextTagBase(u"counted"), drawn_(drawn) {}
  void drawRun(float, TextDrawState*, TextRunInfo*, const TagInstance&, const TextRun&, const ClipRect*) override {
    // Atomic because the last test draws on two threads at once.
    drawn_->fetch_add(1);
  }

private:
  std::atomic<int>* drawn_;
};

// At namespace scope so that the query lambdas can read them without a capture. They outlive each
// test, which is why SetUp sets both back to false.
std::atomic<bool> advance_{false};
std::atomic<bool> menuKey_{false};

// Messages of a layout drawn as its task draws them, frame by frame.
class RevealTest : public TextTagsTest {
protected:
  void SetUp() override {
    // The base fixture goes first because it creates the registry that the tags below are added
    // to.
    TextTagsTest::SetUp();
    setLanguageIndex(1);
    helper_->registerSystemSupportTag();
    TextTagHelper::addTag(makeTextTag<TextTagTypewriter>("test"));
    TextTagHelper::addTag(makeTextTag<TextTagWaitReturn>("test"));
    TextTagHelper::addTag(makeTextTag<TextTagCyber>("test"));
    TextTagHelper::addTag(makeTextTag<DrawCountingTag>("test", &drawn_));
    TextTagGameQueries queries;
    queries.advanceRequest = [] { return advance_.load(); };
    // Only key 1 is ever reported as pressed; a question about another key gets false even while
    // the flag is set.
    queries.isMenuKeyTriggered = [](std::int32_t key) { return key == 1 && menuKey_.load(); };
    installTextTagGameQueries(queries);
    advance_ = false;
    menuKey_ = false;
    helper_->resetTags();
    data_.reserveObjects(0, 2, 0, 0, 0, 0, 0, 0, false);
    for (D2aMessage*& message : messages_) {
      message = static_cast<D2aMessage*>(data_.createObject(D2aCommon::kTypeMessage, 1));
      // A fatal failure in SetUp skips the test body, so no test runs with a null message.
      ASSERT_NE(message, nullptr);
      const float position[5] = {0.0f, 0.0f, 20.0f, 16.0f, 0.0f};
      for (int c = 0; c < 5; ++c) firstKey(message->varPos.channels[c], position[c]);
      for (int c = 0; c < 4; ++c) firstKey(message->varColor.channels[c], 255.0f);
    }
  }
  void TearDown() override {
    // The messages go before the base fixture destroys the registry and the fonts, since their
    // laid-out runs refer to registered tags. The pointers in messages_ are dead from here on.
    data_.clear();
    setLanguageIndex(0);
    TextTagsTest::TearDown();
  }
  void show(const char16_t* text, std::uint32_t index = 0) {
    // The counting tag encloses the whole text, so every run in it is counted when drawn, whatever
    // other tags it carries.
    const std::u16string counted = u"<counted>" + std::u16string(text) + u"</counted>";
    firstKey(messages_[index]->varString.channels[0], SimpleStringWide(counted.c_str()));
    // Has to follow the key change: the evaluation at time 0 is what carries the new text from the
    // key to the message.
    data_.variables.evaluateAll(0.0f);
  }
  // One frame: the tags' update, then the message drawn; the runs drawn.
  int frame(float delta = 1.0f / 30.0f, std::uint32_t index = 0) {
    // Set to zero for each frame, so the result is the number of runs in this frame and not a
    // running total.
    drawn_ = 0;
    helper_->update(delta);
    messages_[index]->draw(delta);
    return drawn_.load();
  }
  // Frames until the reveal count stops changing (bounded).
  std::int32_t settle() {
    // Starting from -1 forces at least one round. Each round is 30 frames, about a second, and the
    // loop ends when a whole round brings nothing new; a page held at a wait mark therefore counts
    // as settled.
    std::int32_t last = -1;
    for (int round = 0; round < 100 && last != helper_->getRevealCount(); ++round) {
      last = helper_->getRevealCount();
      for (int i = 0; i < 30; ++i) frame();
    }
    return helper_->getRevealCount();
  }
  std::atomic<int> drawn_{0};
  D2aData data_;
  D2aMessage* messages_[2] = {};
};

TEST_F(RevealTest, ANegativeSpeedShowsTheWholeMessageInTheFirstFrame) {
  show(u"<fade>abc\ndefg</fade>");
  helper_->setRevealSpeed(-5.0f);
  frame();
  // The newline is not counted: 3 + 4 letters make 7.
  EXPECT_EQ(helper_->getRevealCount(), 7);
  helper_->setRevealSpeed(1000.0f);
  EXPECT_FLOAT_EQ(dynamic_cast<TextTagFadeAnimation*>(helper_->findTag(u"fade"))->speed(), 256.0f);
}

TEST_F(RevealTest, WaitMarksPageThroughTheAdvanceRequest) {
  show(u"<fade>ab<wait_return>cd<wait_return>ef</fade>");
  // The counts run on across pages, so the three pages settle at 2, 4 and 6.
  EXPECT_EQ(settle(), 2);
  EXPECT_EQ(frame(), 1);  // the first page's run, then the mark holds the rest
  // The request is on for exactly one frame; left on, it would pass the next mark as well, and the
  // second page could not be observed.
  advance_ = true;
  frame();
  advance_ = false;
  EXPECT_EQ(settle(), 4);
  EXPECT_EQ(frame(), 3);
  advance_ = true;
  frame();
  advance_ = false;
  EXPECT_EQ(settle(), 6);
  EXPECT_EQ(frame(), static_cast<int>(messages_[0]->runs.size()));  // nothing held
}

TEST_F(RevealTest, TheSkipKeyShowsThePageUpToItsMarkWithoutPassingIt) {
  show(u"<fade>abcdef<wait_return>gh</fade>");
  frame();
  // Makes sure the page is still incomplete, otherwise the skip below would have nothing to show.
  EXPECT_LT(helper_->getRevealCount(), 6);
  menuKey_ = true;
  advance_ = true;  // the same press also asks to continue
  frame();
  // The skip stops at the six letters before the mark, not at the eight of the whole message.
  EXPECT_EQ(helper_->getRevealCount(), 6);
  auto* wait = dynamic_cast<TextTagWaitReturn*>(helper_->findTag(u"wait_return"));
  // A page start still at 0 shows that the press was spent on the skip and did not also turn the
  // page.
  EXPECT_EQ(wait->pageStart(), 0);
  menuKey_ = false;
  advance_ = false;
  EXPECT_EQ(settle(), 6);  // still held at the mark
  EXPECT_EQ(wait->pageStart(), 0);
}

TEST_F(RevealTest, WithoutAWaitMarkTagTheSkipKeyDoesNothing) {
  // Removed before the text is shown, so the layout is made without it.
  TextTagHelper::removeTag(u"wait_return");
  show(u"<fade>abcdef</fade>");
  frame();
  const std::int32_t before = helper_->getRevealCount();
  menuKey_ = true;
  frame();
  // The count does not even advance by time in this frame, since it is compared with the value
  // just before it.
  EXPECT_EQ(helper_->getRevealCount(), before);
}

TEST_F(RevealTest, AnIconAloneInARunCountsOneCharacter) {
  const float size[2] = {16.0f, 16.0f};
  const float offset[2] = {0.0f, 0.0f};
  TextTagHelper::addTag(makeTextTag<TextTagIcon>("test", u"coin", "no_such_icon", size, offset, "loop", 1.0f));
  show(u"<fade>a<icon/coin>b</fade>");
  // The letters a and b plus one for the icon, which has no text of its own, make 3.
  EXPECT_EQ(settle(), 3);
}

TEST_F(RevealTest, CyberRevealsTwentyCharactersInAboutASecond) {
  show(u"<cyber>abcdefghijklmnopqrst</cyber>");
  auto* cyber = dynamic_cast<TextTagCyber*>(helper_->findTag(u"cyber"));
  int frames = 0;
  // The limit of 200 frames ends the loop if the reveal stalls; the upper bound below then fails
  // the test.
  for (; frames < 200 && cyber->revealCount() < 20; ++frames) {
    frame(1.0f / 60.0f);
    // Asked again because the frame just drawn may have completed the reveal, after which the
    // scrambled character is no longer of interest.
    if (cyber->revealCount() < 20) {
      const char16_t scramble = cyber->scramble();
      // The placeholder is picked from the text's own letters, which run from a to t.
      EXPECT_TRUE(scramble >= u'a' && scramble <= u't');
    }
  }
  // At 60 frames a second, 55 to 70 frames are about 0.92 to 1.17 seconds.
  EXPECT_GE(frames, 55);
  EXPECT_LE(frames, 70);
}

// Two threads draw messages of the same reveal tags at once, as two
// layouts drawn on two threads do: the shared counts stay whole.
TEST_F(RevealTest, TwoDrawingThreadsShareTheRevealState) {
  show(u"<fade>abcdefghij<wait_return>klmnop</fade>", 0);
  show(u"<cyber>abcdefghijklmnopqrst</cyber><fade>xyz</fade>", 1);
  // Each thread draws only its own message, so the tags and the registry are what the threads
  // share.
  auto draw = [this](std::uint32_t index) {
    for (int i = 0; i < 300; ++i) messages_[index]->draw(1.0f / 60.0f);
  };
  std::thread a(draw, 0u);
  std::thread b(draw, 1u);
  for (int i = 0; i < 300; ++i) {
    // Calls update directly and not through frame(), which would draw message 0 from a third
    // thread. Reading the count in between puts the reader next to the two writers.
    helper_->update(1.0f / 60.0f);
    (void)helper_->getRevealCount();
  }
  // Both threads must end before the count is read and before TearDown destroys the messages and
  // tags they use.
  a.join();
  b.join();
  // Ten letters stand before the wait mark, and no advance is requested. Only a lower bound is
  // checked, as the order in which the threads draw varies.
  EXPECT_GE(helper_->getRevealCount(), 10);
}

}  // namespace
}  // namespace ovn
