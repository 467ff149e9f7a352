// Message objects drawn over a font without glyphs (at size 20 a Latin
// character advances 10): where their runs go (read by a tag that records
// each run's draw state), the fit into the window, the reveal alphas, the
// wait mark and the hit box.

#include "engine/text/d2a_message.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/text/d2a_data.h"
#include "engine/text/font.h"
#include "engine/text/text_tag_helper.h"

namespace ovn {
namespace {

// Gives a channel one key, and a list with a single key has the same value at every frame. V is
// deduced from both arguments, so the value must have exactly the channel's type: 3.0f for a float
// channel, 30 for an integer one.
template <class V>
void messageKey(D2aKeyList<V>& channel, const V& value) {
  channel.allocate(1);
  channel.keyAt(0)->value = value;
}

// A copy of the draw state at the moment a run is prepared, since the state itself is passed by
// pointer and may change afterwards.
struct SeenRun {
  float x, y, size;
};

// Records the draw state of every run it is on.
class RunRecordingTag : public TextTagBase {
public:
  explicit RunRecordingTag(std::vector<SeenRun>* seen) : TextTagBase(u"t"), seen_(seen) {}
  // Adds one entry per run inside <t>. A line feed splits the text into runs, so two lines inside
  // one tag give two entries.
  void prepareRun(TextDrawState* state, TextRunInfo*, TextRun*, std::uint32_t, std::uint8_t*, float) override {
    seen_->push_back({state->x, state->y, state->size});
  }

private:
  // Not owned: the vector belongs to the fixture, which destroys the tag registry in TearDown
  // before its own members go.
  std::vector<SeenRun>* seen_;
};

// Answers isWaiting with a fixed value, whatever the frame or run. Adding another one under the
// same name replaces the answer, which the wait mark test uses to switch it.
class WaitingTag : public TextTagBase {
public:
  explicit WaitingTag(bool waits) : TextTagBase(u"wait_return"), waits_(waits) {}
  bool isWaiting(float, TextRun*, std::uint32_t, TextRunInfo*) override { return waits_; }

private:
  bool waits_;
};

// Builds one message in a layout of its own, with constant keys for position and colour. Tests
// change the keys or fields and call draw(), then read the runs the recording tag saw or the state
// left in the message.
class D2aMessageTest : public ::testing::Test {
protected:
  void SetUp() override {
    Font::create();
    TextTagHelper::createInstance();
    TextTagHelper::addTag(makeTextTag<RunRecordingTag>("test", &seen_));
    data_.reserveObjects(0, 1, 0, 0, 0, 0, 0, 0, false);
    // data_ owns the message; message_ is only a view of it and is dead after data_.clear().
    message_ = static_cast<D2aMessage*>(data_.createObject(D2aCommon::kTypeMessage, 1));
    ASSERT_NE(message_, nullptr);
    place(200.0f, 100.0f, 20.0f, 16.0f);
    const float color[4] = {255.0f, 255.0f, 255.0f, 255.0f};
    for (int c = 0; c < 4; ++c) messageKey(message_->varColor.channels[c], color[c]);
  }
  void TearDown() override {
    // The message goes with its laid-out runs before the tag registry and the font that they were
    // made with.
    data_.clear();
    TextTagHelper::destroyInstance();
    Font::destroy();
  }
  // w is the character size and h the height of a line of text, so the default of 20 by 16 gives
  // Latin characters an advance of 10. The new keys count only after the next evaluateAll.
  void place(float x, float y, float w, float h) {
    const float position[5] = {x, y, w, h, 0.0f};
    for (int c = 0; c < 5; ++c) messageKey(message_->varPos.channels[c], position[c]);
  }
  void draw(const char16_t* text, float frame = 0.0f) {
    messageKey(message_->varString.channels[0], SimpleStringWide(text));
    data_.currentFrame = frame;
    // The message draws from evaluated variables, not from the keys, so this must come after the
    // text key is set and before the draw. Clearing seen_ leaves only the runs of this draw.
    data_.variables.evaluateAll(frame);
    seen_.clear();
    message_->draw(0.0f);
  }

  std::vector<SeenRun> seen_;
  D2aData data_;
  D2aMessage* message_ = nullptr;
};

TEST_F(D2aMessageTest, LinesAlignOnTheObjectAndShareTheirBottom) {
  message_->align = 1;
  message_->linespace = 4.0f;
  draw(u"<t>aaaaaaaaaa\nbbbbbb</t>");
  ASSERT_EQ(seen_.size(), 2u);
  // Ten characters are 100 wide and centred on x 200, so they start at 150; six are 60 wide and
  // start at 170. The second line is 16 + 4 below the first, at 120. With align 2 the 100 wide
  // line ends at 200 and starts at 100.
  EXPECT_FLOAT_EQ(seen_[0].x, 150.0f);
  EXPECT_FLOAT_EQ(seen_[1].x, 170.0f);
  EXPECT_FLOAT_EQ(seen_[0].y, 100.0f);
  EXPECT_FLOAT_EQ(seen_[1].y, 120.0f);
  message_->align = 2;
  draw(u"<t>aaaaaaaaaa</t>");
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_FLOAT_EQ(seen_[0].x, 100.0f);
}

TEST_F(D2aMessageTest, AFixedWindowOnlyShrinksTheTextAndTheBlockAlignsAtItsFitHeight) {
  message_->flags |= D2aCommon::kFlagWindowFix;
  message_->wnd_x = 200.0f;
  message_->wnd_y = 50.0f;
  place(200.0f, 100.0f, 20.0f, 20.0f);
  const std::u16string wide = u"<t>" + std::u16string(40, u'a') + u"</t>";
  // Forty characters are 400 wide in a window of 200, so the scale is 0.5 and size 20 becomes 10.
  // The height of 20 fits into 50 and does not limit it.
  draw(wide.c_str());
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_FLOAT_EQ(seen_[0].size, 10.0f);
  const std::u16string narrow = u"<t>" + std::u16string(10, u'a') + u"</t>";
  // 100 wide would allow a scale of 2, but the fit stops at 1.
  draw(narrow.c_str());
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_FLOAT_EQ(seen_[0].size, 20.0f);
  // A text 40 high at s 0.5, bottom-aligned: its top is 20 above y.
  message_->alignV = 2;
  place(200.0f, 100.0f, 20.0f, 40.0f);
  draw(wide.c_str());
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_FLOAT_EQ(seen_[0].size, 10.0f);
  EXPECT_FLOAT_EQ(seen_[0].y, 80.0f);
  // A text of height 0 fits by its width alone and stays where it is.
  place(200.0f, 100.0f, 20.0f, 0.0f);
  draw(wide.c_str());
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_FLOAT_EQ(seen_[0].size, 10.0f);
  EXPECT_FLOAT_EQ(seen_[0].y, 100.0f);
}

TEST_F(D2aMessageTest, RevealAlphasFollowTheKindFromItsKey) {
  message_->revealEnable = 1;
  struct Case {
    std::int32_t kind;
    float interval, speed;
    std::vector<float> alphas;
  };
  // At frame 5 the fade-in alpha of character i is (5 - interval * i) / speed, held between 0 and
  // 1: with 2 and 4 that is 1.25, 0.75, 0.25 and then below 0. Kind 2 is one minus that. For kind
  // 3 the k-th alpha, (5 - k) / 10, goes to the k-th place of the split order, so 0.4 lands on
  // character 3.
  const Case cases[] = {
      {1, 2.0f, 4.0f, {1.0f, 0.75f, 0.25f, 0.0f, 0.0f}},
      {2, 2.0f, 4.0f, {0.0f, 0.25f, 0.75f, 1.0f, 1.0f}},
      // Split: characters 0, 1, 2, 3, 4 go to 0, 3, 1, 4, 2.
      {3, 1.0f, 10.0f, {0.5f, 0.3f, 0.1f, 0.4f, 0.2f}},
      // Kind 0 keeps the fade-in default.
      {0, 2.0f, 4.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    // The cases share one message, so the reveal is put back to its start before each draw;
    // otherwise the state of the previous case would carry over.
    message_->reveal.startFrame = -1;
    messageKey(message_->appearanceType.channels[0], c.kind);
    messageKey(message_->msgInterval.channels[0], c.interval);
    messageKey(message_->msgSpeed.channels[0], c.speed);
    draw(u"abcde", 5.0f);
    ASSERT_EQ(message_->reveal.alphas.count(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(message_->reveal.alphas[i], c.alphas[i]) << c.kind << " " << i;
  }
  // Characters outside the alpha list, on either side, count as fully visible.
  EXPECT_FLOAT_EQ(message_->revealAlpha(5), 1.0f);
  EXPECT_FLOAT_EQ(message_->revealAlpha(-1), 1.0f);
  // With adjust_frame 10 characters start endFrame 30 / 10 = 3 frames apart.
  message_->adjust_frame = 1;
  message_->reveal.startFrame = -1;
  messageKey(message_->endFrame.channels[0], 30);
  messageKey(message_->appearanceType.channels[0], 1);
  messageKey(message_->msgSpeed.channels[0], 3.0f);
  draw(u"abcdefghij", 6.0f);
  EXPECT_FLOAT_EQ(message_->reveal.alphas[1], 1.0f);
  // Character 2 starts at 2 * 3 = 6 and is still at 0 on frame 6. The interval of 2 left from the
  // last case would have started it at 4 and given 2 / 3, so this check tells the two apart.
  EXPECT_FLOAT_EQ(message_->reveal.alphas[2], 0.0f);
}

TEST_F(D2aMessageTest, AWaitMarkOnTheThirdRunDrawsTwo) {
  message_->revealEnable = 1;
  TextTagHelper::addTag(makeTextTag<WaitingTag>("test", false));
  draw(u"a\nb\n<wait_return>c</wait_return>");
  // offset counts the runs to draw. With the mark not waiting all three are drawn; once it waits,
  // the run that carries it is held back, although all three are still laid out.
  EXPECT_EQ(message_->reveal.offset, 3);
  TextTagHelper::addTag(makeTextTag<WaitingTag>("test", true));
  draw(u"a\nb\n<wait_return>c</wait_return>");
  EXPECT_EQ(message_->runs.size(), 3u);
  EXPECT_EQ(message_->reveal.offset, 2);
}

// Layouts draw on the two distribution threads at once: each message lays
// its own text out, the tags' serials are shared.
TEST_F(D2aMessageTest, MessagesOfTwoLayoutsLayOutOnTwoThreadsAtOnce) {
  D2aData other;
  other.reserveObjects(0, 1, 0, 0, 0, 0, 0, 0, false);
  auto* second = static_cast<D2aMessage*>(other.createObject(D2aCommon::kTypeMessage, 1));
  ASSERT_NE(second, nullptr);
  TextTagHelper::addTag(makeTextTag<WaitingTag>("test", false));
  for (D2aMessage* m : {message_, second}) {
    const float position[5] = {10.0f, 10.0f, 20.0f, 16.0f, 0.0f};
    for (int c = 0; c < 5; ++c) messageKey(m->varPos.channels[c], position[c]);
    for (int c = 0; c < 4; ++c) messageKey(m->varColor.channels[c], 255.0f);
    messageKey(m->varString.channels[0], SimpleStringWide(u"ab <wait_return>cd</wait_return> ef\ngh"));
  }
  // Both layouts are evaluated before the threads start, so the threads work on settled values.
  data_.variables.evaluateAll(0.0f);
  other.variables.evaluateAll(0.0f);
  auto drawMany = [](D2aMessage* m) {
    for (int i = 0; i < 200; ++i) {
      // Without this the layout of the first pass could be reused, and the threads would hardly
      // meet in the layout code.
      m->clearLayoutCache();
      m->draw(0.0f);
    }
  };
  std::thread first(drawMany, message_);
  std::thread next(drawMany, second);
  first.join();
  next.join();
  // The runs are "ab ", "cd", " ef" and, after the line feed, "gh". Index 1 is the tagged one, and
  // its serial must differ between the messages even though text and tag are the same.
  ASSERT_EQ(message_->runs.size(), 4u);
  ASSERT_EQ(second->runs.size(), 4u);
  EXPECT_NE(message_->runs[1].tags[0].serial, second->runs[1].tags[0].serial);
  other.clear();
}

TEST_F(D2aMessageTest, TheHitBoxIsTheWindowAboutTheAlignedPosition) {
  // No window size is set and nothing has been evaluated yet, so even the object's own position is
  // a miss.
  EXPECT_FALSE(message_->hitTest(200.0f, 100.0f));
  message_->wnd_x = 100.0f;
  message_->wnd_y = 50.0f;
  data_.variables.evaluateAll(0.0f);
  struct Case {
    std::uint8_t align, alignV;
    float x, y;
    bool hit;
  };
  // The window is 100 by 50 about (200, 100). Alignment 0 spans 200 to 300 and 100 to 150,
  // alignment 2 spans 100 to 200 and 50 to 100, and alignment 1 spans 150 to 250 and 75 to 125.
  // Hence x 190 misses the first box and 260 the last.
  const Case cases[] = {
      {0, 0, 290.0f, 140.0f, true}, {0, 0, 190.0f, 140.0f, false}, {2, 2, 110.0f, 60.0f, true},
      {1, 1, 160.0f, 80.0f, true},  {1, 1, 260.0f, 80.0f, false},
  };
  for (const Case& c : cases) {
    message_->align = c.align;
    message_->alignV = c.alignV;
    EXPECT_EQ(message_->hitTest(c.x, c.y), c.hit) << int(c.align) << " " << c.x;
  }
}

TEST_F(D2aMessageTest, MeasuringAtASizeLeavesTheMessagesOwnSize) {
  float width = 0.0f;
  float height = 0.0f;
  message_->textScale[0] = 20.0f;
  message_->textScale[1] = 16.0f;
  message_->measureText(SimpleStringWide(u"abc\nde"), 40.0f, width, height);
  // At size 40 a character advances 20, so the longer line, "abc", is 60 wide. The height is two
  // lines of textScale[1], 2 * 16, and does not grow with the size passed in.
  EXPECT_FLOAT_EQ(width, 60.0f);
  EXPECT_FLOAT_EQ(height, 32.0f);
  EXPECT_FLOAT_EQ(message_->textScale[0], 20.0f);
}

}  // namespace
}  // namespace ovn
