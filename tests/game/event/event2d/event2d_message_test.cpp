// The seamless message over its battle message window: the instance and
// its admission rule, a line without a voice shown for exactly 5 s with its
// sound, mix states, backlog entry and sub-window, a following line of the
// same speaker on the open window and another speaker's line reopening it,
// window modes and closeAfter closing it, an aborted line, the name without
// a text database, language 1's lift, and voiced lines over the audio
// kit's stand-in (the voice's end, but never before 5 s).
#include "game/event/event2d/event2d_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "game/event/view/d2a_seamless_message.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "platform/file/file.h"
#include "tests/engine/sound/sound_fixture.h"
#include "tests/game/event/event_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/seamless_message_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

// Powers of two: the 5 s wait is met without rounding.
constexpr float kSeamlessStep = 0.25f;

// The entries differ only in what a test needs. SM_SEVEN names the voice "NO_DATA", which ends up
// on the timed wait like a line with no voice, and SM_CLOSING's displayMode 1 closes the window
// after the line. Speaker 200 has no name entry here. The last three entries are the names of
// characters 7, 4 and 9, found by the four-digit number in their key.
std::vector<ovn::test::TextDbEntry> seamlessLines() {
  return {
      {.key = "SM_SEVEN", .text = u"Hold the line", .charaId = 7, .voice = "NO_DATA"},
      {.key = "SM_SEVEN_AGAIN", .text = u"Again", .charaId = 7},
      {.key = "SM_FOUR", .text = u"Coming through", .charaId = 4},
      {.key = "SM_CLOSING", .text = u"Last", .charaId = 7, .displayMode = 1},
      {.key = "SM_THREE_LINES", .text = u"a\nb\nc", .charaId = 7},
      {.key = "SM_STRANGER", .text = u"Who?", .charaId = 200},
      {.key = "SM_VOICED", .text = u"Voiced", .charaId = 1, .voice = "CH_001_AV_X"},
      {.key = "SYS_PN_char_name_short_0007", .text = u"Seven"},
      {.key = "SYS_PN_char_name_short_0004", .text = u"Four"},
      {.key = "SYS_PN_char_name_short_0009", .text = u"Nine"},
  };
}

// Filling line1 is what makes the message sound play and the caption mix state go on. Neither
// nameChara nor speaker is set, so the name shown follows the speaker in the text record.
// info.name belongs to the caption's own name strip, not to the message window's name.
SeamlessMessageInfo seamlessCaption(const char16_t* line1) {
  SeamlessMessageInfo info;
  info.line1 = ovn::SimpleStringWide(line1);
  info.name = ovn::SimpleStringWide(u"Name");
  return info;
}

// A message event of another kind, to ask for admission.
class OtherKindEvent : public Event2DMessageBase {
public:
  // The kind is free to choose, so one class stands for a seamless line (2) and a theater line
  // (1). It runs on no window and is only handed to the admission checks.
  explicit OtherKindEvent(std::int32_t kind) : Event2DMessageBase(nullptr), kind_(kind) {}
  std::int32_t kind() const override { return kind_; }

private:
  std::int32_t kind_;
};

class Event2DMessageTest : public test::EventRuntimeTest {
protected:
  // The layout files must be in memory before the window is created and the frames load them, and
  // the event needs the window it is given. A failed ASSERT here skips the test body, but TearDown
  // still runs.
  void SetUp() override {
    EventRuntimeTest::SetUp();
    ovn::RenderManager::create();
    ovn::test::addSeamlessMessageMemoryFiles();
    texts_ = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(seamlessLines());
    ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
    sound_ = SoundManager::createInstance(&root_);
    ASSERT_NE(sound_, nullptr);
    window_ = D2aSeamlessMessage::create(&root_);
    ASSERT_NE(window_, nullptr);
    event_ = Event2DMessage::setTask(window_);
    ASSERT_NE(event_, nullptr);
    EXPECT_FALSE(event_->isReady(0.0f));
    // The event starts only after some frames, since step() is what drives the loader. The limit
    // of 100 turns a start that never comes into a failed assertion instead of a hang.
    for (int i = 0; i < 100 && event_->state() != EventSubTask::kStateStarted; ++i) step();
    ASSERT_EQ(event_->state(), EventSubTask::kStateStarted);
    ASSERT_EQ(event_->showState(), Event2DMessage::kShowToOpen);
  }
  void TearDown() override {
    // The event goes while its window still stands, because the window hangs under root_ and is
    // left to the base class's teardown. The language index outlives a test, so it is put back to
    // 0 or the next test could see lifted lines.
    Event2DMessage::destroyInstance();
    ovn::setLanguageIndex(0);
    EventRuntimeTest::TearDown();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::RenderManager::destroy();
  }
  // One frame: files, messages, the task tree (the window), the event.
  void step(float dt = kSeamlessStep) {
    ovn::Loader* loader = ovn::Loader::getInstance();
    // Loads are run to their end within one frame, so the frame counts of the tests do not depend
    // on how many passes a file takes.
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
    // Messages go out before the event's update, so what the event posts in this frame is
    // delivered only by the next dispatch. backlog() makes that dispatch itself.
    messages_->dispatchImmediate(dt);
    messages_->dispatchMain(dt);
    ovn::test::runExecuteFrame(&root_, dt);
    // The event comes last and so sees the window as the task tree has just left it.
    event_->update(dt);
  }
  bool request(const char* key, SeamlessMessageInfo info) {
    MessageRequest line;
    line.requester = &requester_;
    // Without a database the record keeps its default contents and the request still goes through;
    // one test relies on this.
    if (texts_) texts_->getTextRecord(line.text, ovn::crc32String(key));
    if (!event_->requestMessage(line)) return false;
    // The info is set only once the request has been accepted, and before the next step(), so the
    // line's first frame already finds its own caption. A refused request leaves the info of the
    // earlier line alone.
    event_->setInfo(info);
    return true;
  }
  std::int32_t status() const { return event_->getRequestStatus(&requester_); }
  // Frames until the line has ended; how many of them showed it from
  // their start to their end (the time it was shown, in frames).
  int untilFinished() {
    int shown = 0;
    // A frame counts only if the line was showing both before and after it. The frames that open
    // the window and the one that ends the line fall out, so 5 s at 0.25 s a frame give 20. The
    // limit of 200 frames is 50 s, far beyond any line here.
    for (int i = 0; i < 200 && status() == Event2DMessageBase::kInProgress; ++i) {
      const bool showing = event_->lineState() == Event2DMessageBase::kShowing;
      step();
      if (showing && event_->lineState() == Event2DMessageBase::kShowing) ++shown;
    }
    EXPECT_EQ(status(), Event2DMessageBase::kFinished);
    return shown;
  }
  bool mixState(std::int32_t n) const { return (sound_->mixStateFlags() & (1u << n)) != 0; }
  std::u16string name() const { return test::messageText(window_->nameState().task(), "m_message_name"); }
  std::vector<std::vector<std::int32_t>> backlog() {
    // A step of 0 delivers what is waiting without moving time on, so a test can read the backlog
    // between two frames without changing the 5 s count.
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
    std::vector<std::vector<std::int32_t>> out;
    for (const message::messageData& m : seen(Event2DMessage::kCodeBacklogLine)) {
      std::vector<std::int32_t> entry;
      // Each entry is flattened to all of intsB followed by the first of intsA, so SM_SEVEN spoken
      // by 7 reads {1, 7, id of the key}.
      for (std::uint32_t i = 0; i < m.data.intsB.size(); ++i) entry.push_back(m.data.intsB.at(i));
      entry.push_back(m.data.intsA.at(0));
      out.push_back(entry);
    }
    return out;
  }
  // The CRC is unsigned but messages carry signed integers. The same cast on the expected side
  // keeps ids with the top bit set comparable.
  static std::int32_t id(const char* key) { return static_cast<std::int32_t>(ovn::crc32String(key)); }

  ovn::TextDatabaseSystem* texts_ = nullptr;
  SoundManager* sound_ = nullptr;
  D2aSeamlessMessage* window_ = nullptr;
  Event2DMessage* event_ = nullptr;
  // One requester serves all lines of a test, so status() speaks of the line it asked for last.
  MessageRequester requester_;
};

TEST_F(Event2DMessageTest, OneInstanceThatAdmitsOnlyAnotherSeamlessMessage) {
  // A second setTask hands back the existing event, even when it is given no window.
  EXPECT_EQ(Event2DMessage::setTask(nullptr), event_);
  EXPECT_EQ(Event2DMessage::getInstance(), event_);
  EXPECT_EQ(event_->kind(), 2);
  EXPECT_STREQ(EventSubTask::kindName(event_->kind()), "EVENT_2D_MESSAGE");
  OtherKindEvent seamless(2);
  OtherKindEvent theater(1);
  EXPECT_TRUE(event_->allowsRequest(&seamless, 0));
  EXPECT_FALSE(event_->allowsRequest(&theater, 0));
  // The event's own kind is 2 as well, yet it is refused: the rule asks for another event of the
  // kind, not just for the kind.
  EXPECT_FALSE(event_->allowsRequest(event_, 0));
  EXPECT_FALSE(event_->allowsRequest(nullptr, 0));
  // While its line runs a theater line waits; another seamless one may go.
  ASSERT_TRUE(request("SM_SEVEN", seamlessCaption(u"Enemy sighted")));
  EXPECT_FALSE(manager_->canStart2dEvent(&theater, 0));
  EXPECT_TRUE(manager_->canStart2dEvent(&seamless, 0));
  // The event manager's teardown ends it; the window is left at rest.
  manager_->clearTasks();
  // The instance is already gone here, so the destroyInstance in TearDown finds nothing left to
  // end.
  EXPECT_EQ(Event2DMessage::getInstance(), nullptr);
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseNone);
  EXPECT_FALSE(mixState(Event2DMessage::kCaptionMixState));
}

TEST_F(Event2DMessageTest, ALineWithoutAVoiceShowsExactlyFiveSecondsWithItsSoundAndBacklog) {
  SeamlessMessageInfo info = seamlessCaption(u"Enemy sighted");
  // Character 9 differs from speaker 7 on purpose. The window must show "Nine" while speaker() and
  // the backlog entry keep 7.
  info.nameChara = 9;
  info.subText = ovn::SimpleStringWide(u"Sub");
  ASSERT_TRUE(request("SM_SEVEN", info));
  // The speaker is known from the text record as soon as the request is made, before any frame has
  // run.
  EXPECT_EQ(event_->speaker(), 7);
  step();
  EXPECT_EQ(event_->showState(), Event2DMessage::kShowOpening);
  EXPECT_TRUE(window_->shown_);
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseIn);
  EXPECT_TRUE(mixState(Event2DMessage::kCaptionMixState));
  EXPECT_TRUE(mixState(Event2DMessage::kTextMixState));
  EXPECT_EQ(name(), u"Nine");  // the named character, not the speaker
  EXPECT_EQ(backlog(), (std::vector<std::vector<std::int32_t>>{{1, 7, id("SM_SEVEN")}}));
  EXPECT_TRUE(window_->getTextObject() != nullptr);
  // No sub-window face: its icon and marker stay hidden.
  EXPECT_FALSE(test::objectVisible(window_->subWindowState().task(), "hud_msg_chara_sub_ico"));
  EXPECT_FALSE(test::objectVisible(window_->subWindowState().task(), "n_01"));
  EXPECT_TRUE(test::objectVisible(window_->window(), "n_anim_msg"));

  EXPECT_EQ(untilFinished(), 20);  // 20 frames of 0.25 s once open
  // The "NO_DATA" voice has not led to a wait for a voice: the line ended by time.
  EXPECT_EQ(event_->waitMode(), Event2DMessage::kWaitTime);
  EXPECT_EQ(event_->waitTime(), 5.0f);
  EXPECT_STREQ(sound_->lastRequest().name, "SYS_MESSAGE_PROGRESS");
  // Window mode 0 leaves the window open for the next line.
  EXPECT_EQ(event_->showState(), Event2DMessage::kShowLeftOpen);
  EXPECT_TRUE(window_->shown_);
  EXPECT_EQ(event_->speakerFace()[0], -1);
}

TEST_F(Event2DMessageTest, TheMessageSoundFollowsTheSideAndThePositiveFlag) {
  struct Case {
    std::uint8_t playerSide;
    std::uint8_t positive;
    const char* sound;
  };
  for (const Case c : {Case{1, 1, "SYS_MESSAGE_GOOD"}, Case{1, 0, "SYS_MESSAGE_PROGRESS"},
                       Case{0, 1, "SYS_MESSAGE_WARN"}, Case{0, 0, "SYS_MESSAGE_SIREN"}}) {
    SeamlessMessageInfo info = seamlessCaption(u"Line");
    info.playerSide = c.playerSide;
    info.positive = c.positive;
    // Closing after each line makes every case open the window anew, so no case runs on in the
    // window of the one before.
    info.closeAfter = 1;
    ASSERT_TRUE(request("SM_SEVEN", info));
    untilFinished();
    // The sound is read after the line has ended, so this also shows that no other sound was
    // requested after it.
    EXPECT_STREQ(sound_->lastRequest().name, c.sound) << int(c.playerSide) << int(c.positive);
    // The enemy side's verdict is "bad".
    EXPECT_EQ(window_->subWindowState().verdict_, c.playerSide ? 0 : 1);
  }
  // Without caption lines no message sound plays.
  const std::uint32_t plays = sound_->requestCount();
  // The request count is compared rather than the name, because lastRequest() would still hold the
  // sound of the last case.
  SeamlessMessageInfo quiet;
  ASSERT_TRUE(request("SM_SEVEN", quiet));
  untilFinished();
  EXPECT_EQ(sound_->requestCount(), plays);
  EXPECT_FALSE(mixState(Event2DMessage::kCaptionMixState));
}

TEST_F(Event2DMessageTest, TheMessageFillsTheStripsOfItsKindAndSide) {
  // A null string leaves that field of the info unset. kind and mode are -1 where the body's state
  // is not checked.
  struct Case {
    const char16_t* line1;
    const char16_t* line2;
    const char16_t* name;
    std::uint8_t playerSide;
    std::int32_t kind;
    std::int32_t mode;
    bool lines;
  };
  // The second line alone decides for the double strip: the third case has no line1 and is still
  // kKindDouble. The mode runs opposite to playerSide, 0 for side 1 and 1 for side 0. The last
  // case shows that the name strip does not depend on the caption lines.
  const Case cases[] = {
      {u"One", nullptr, u"Name", 1, SeamlessMessageBody::kKindSingle, 0, true},
      {u"One", u"Two", u"Name", 0, SeamlessMessageBody::kKindDouble, 1, true},
      {nullptr, u"Two", nullptr, 1, SeamlessMessageBody::kKindDouble, 0, true},
      {nullptr, nullptr, u"Name", 0, -1, -1, false},
  };
  for (const Case& c : cases) {
    SeamlessMessageInfo info;
    if (c.line1) info.line1 = ovn::SimpleStringWide(c.line1);
    if (c.line2) info.line2 = ovn::SimpleStringWide(c.line2);
    if (c.name) info.name = ovn::SimpleStringWide(c.name);
    info.playerSide = c.playerSide;
    info.closeAfter = 1;
    ASSERT_TRUE(request("SM_SEVEN", info));
    // One frame is enough to fill the strips, and they are checked while the line is still
    // running.
    step();
    const SeamlessMessageBody& body = window_->body();
    if (c.kind >= 0) {
      EXPECT_EQ(body.kind(), c.kind);
      EXPECT_EQ(body.mode(), c.mode);
    }
    // The case without lines has kind -1 and so takes the single strip, which must then be hidden.
    // The casts give both branches one common type, which the conditional needs as the two strips
    // are different classes.
    const SeamlessStripBase& strip = c.kind == SeamlessMessageBody::kKindDouble
                                         ? static_cast<const SeamlessStripBase&>(body.doubleLine())
                                         : static_cast<const SeamlessStripBase&>(body.single());
    EXPECT_EQ(strip.isVisible(), c.lines);
    EXPECT_EQ(body.name().isVisible(), c.name != nullptr);
    EXPECT_EQ(mixState(Event2DMessage::kCaptionMixState), c.lines);
    untilFinished();
    // These 20 frames let the window finish closing, so the next case starts from rest.
    for (int i = 0; i < 20; ++i) step();
  }
}

TEST_F(Event2DMessageTest, TheSameSpeakerKeepsTheWindowOpenAndAnotherReopensIt) {
  ASSERT_TRUE(request("SM_SEVEN", seamlessCaption(u"First")));
  untilFinished();
  ASSERT_EQ(event_->showState(), Event2DMessage::kShowLeftOpen);
  // The next line is asked for before the event's next frame.
  ASSERT_TRUE(request("SM_SEVEN_AGAIN", seamlessCaption(u"Second")));
  bool closed = false;
  // The loop is written out instead of calling untilFinished() because the phase has to be watched
  // in every frame. A window that closed and opened again between the lines would look right at
  // the end.
  for (int i = 0; i < 200 && status() == Event2DMessageBase::kInProgress; ++i) {
    step();
    closed = closed || window_->phase() == D2aMessageBase::kPhaseOut;
  }
  EXPECT_FALSE(closed);
  EXPECT_EQ(name(), u"Seven");

  // The window still stands open from speaker 7. For speaker 4 it must first play out, and the
  // caption mix state goes off meanwhile; only then does it open with the new name.
  ASSERT_TRUE(request("SM_FOUR", seamlessCaption(u"Third")));
  step();
  EXPECT_EQ(event_->showState(), Event2DMessage::kShowReopening);
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseOut);
  EXPECT_FALSE(mixState(Event2DMessage::kCaptionMixState));
  for (int i = 0; i < 100 && event_->showState() != Event2DMessage::kShowOpening; ++i) step();
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseIn);
  EXPECT_EQ(name(), u"Four");
  untilFinished();
  // No new line: the open window closes on the next frames.
  for (int i = 0; i < 20; ++i) step();
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseOut);
  EXPECT_TRUE(window_->isIdle());
  EXPECT_FALSE(window_->shown_);
  EXPECT_EQ(event_->showState(), Event2DMessage::kShowToOpen);
}

TEST_F(Event2DMessageTest, WindowModeOneAndCloseAfterCloseTheWindowAfterTheLine) {
  // The two keys reach the same end by different ways: SM_CLOSING by its displayMode 1 with
  // closeAfter 0, SM_SEVEN by closeAfter 1.
  for (const char* key : {"SM_CLOSING", "SM_SEVEN"}) {
    SeamlessMessageInfo info = seamlessCaption(u"Bye");
    // The key is made a string because comparing two const char pointers would compare addresses,
    // not text.
    info.closeAfter = std::string(key) == "SM_SEVEN" ? 1 : 0;
    ASSERT_TRUE(request(key, info));
    untilFinished();
    // No frame is run between the end of the line and these checks, so the line counts as finished
    // only once its window has closed and is idle.
    EXPECT_EQ(event_->showState(), Event2DMessage::kShowToOpen) << key;
    EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseOut) << key;
    EXPECT_TRUE(window_->isIdle()) << key;
    EXPECT_FALSE(window_->shown_) << key;
    EXPECT_FALSE(mixState(Event2DMessage::kCaptionMixState)) << key;
    EXPECT_FALSE(mixState(Event2DMessage::kTextMixState)) << key;
  }
}

TEST_F(Event2DMessageTest, ACancelledLineClosesTheWindowAndTheNextOneOpensIt) {
  ASSERT_TRUE(request("SM_SEVEN", seamlessCaption(u"Cut short")));
  // Eight frames are 2 s: long enough to have the line showing, too short for its 5 s to run out.
  for (int i = 0; i < 8; ++i) step();
  ASSERT_EQ(event_->lineState(), Event2DMessageBase::kShowing);
  event_->cancelRequest(&requester_);
  // Cancelling takes effect at once. The status, the window's phase and the mix state are all
  // checked without another frame.
  EXPECT_EQ(status(), Event2DMessageBase::kCancelled);
  EXPECT_EQ(event_->showState(), Event2DMessage::kShowToOpen);
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseOut);
  EXPECT_FALSE(mixState(Event2DMessage::kTextMixState));
  for (int i = 0; i < 10; ++i) step();
  ASSERT_TRUE(request("SM_SEVEN_AGAIN", seamlessCaption(u"Again")));
  step();
  EXPECT_EQ(window_->phase(), D2aMessageBase::kPhaseIn);
  // The new line gets its full 5 s; the time the cancelled one had already been shown does not
  // carry over.
  EXPECT_EQ(untilFinished(), 20);
}

TEST_F(Event2DMessageTest, ASpeakerThatIsNoEventCharacterShowsTheDefaultFace) {
  ASSERT_TRUE(request("SM_STRANGER", seamlessCaption(u"Hm")));
  step();
  // speaker() keeps the number from the record. Only the name and the face fall back to -1.
  EXPECT_EQ(event_->speaker(), 200);
  // Taken as -1: its name is that of character -1, which the database
  // lacks.
  EXPECT_EQ(name(), u"DUMMY TEXT");
  EXPECT_EQ(event_->speakerFace()[0], -1);
  untilFinished();
}

TEST_F(Event2DMessageTest, WithoutATextDatabaseTheSpeakerIsNotFound) {
  ovn::TextDatabaseSystem::destroyInstance();
  // Clearing the pointer makes request() skip the lookup, which would otherwise go through a
  // destroyed database.
  texts_ = nullptr;
  SeamlessMessageInfo info = seamlessCaption(u"Who");
  // With no record to name a speaker, the number comes from the info. It appears in the fallback
  // name with two digits, so 7 becomes CH07.
  info.speaker = 7;
  ASSERT_TRUE(request("SM_SEVEN", info));
  step();
  EXPECT_EQ(name(), u"not Found(CH07)");
}

TEST_F(Event2DMessageTest, LanguageOneLiftsALineOfThreeLinesByEightUnits) {
  ovn::setLanguageIndex(1);
  // The position is copied before any line runs, as the reference for both the lifted and the
  // unlifted anchor.
  const float stored[2] = {window_->getMessagePos()[0], window_->getMessagePos()[1]};
  ovn::D2aTask* layout = window_->window();
  ASSERT_TRUE(request("SM_THREE_LINES", seamlessCaption(u"Tall")));
  step();
  EXPECT_EQ(test::objectPos(layout, "n_message_01", 0), stored[0]);
  // Smaller y is higher up. "a\nb\nc" has three lines, so the anchor stands 8 units above its
  // stored height.
  EXPECT_EQ(test::objectPos(layout, "n_message_01", 1), stored[1] - 8.0f);
  untilFinished();
  ASSERT_TRUE(request("SM_SEVEN_AGAIN", seamlessCaption(u"Short")));
  step();
  // A short line puts the anchor back at the stored height. The lift is taken from the stored
  // position each time and does not add up from line to line.
  EXPECT_EQ(test::objectPos(layout, "n_message_01", 1), stored[1]);
  untilFinished();
  // Language 0 leaves the anchor where it is.
  ovn::setLanguageIndex(0);
  // A new position tells "left alone" from "not updated": with the lift, y would come out as 2 - 8
  // = -6.
  const float moved[2] = {1.0f, 2.0f};
  window_->setMessagePos(moved);
  ASSERT_TRUE(request("SM_THREE_LINES", seamlessCaption(u"Tall")));
  step();
  EXPECT_EQ(test::objectPos(layout, "n_message_01", 1), 2.0f);
}

// ---- Voiced lines over the audio kit's stand-in.

class SeamlessMessageVoiceTest : public ovn::sound::test::SoundFixture {
protected:
  void SetUp() override {
    SoundFixture::SetUp();
    messages_ = message::MessageSystem::create(nullptr);
    ovn::RenderManager::create();
    ovn::test::addSeamlessMessageMemoryFiles();
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(seamlessLines());
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    sound_ = SoundManager::createInstance(&root_);
    stream_ = SoundStream::createInstance();
    // The cue has the name that SM_VOICED gives as its voice, so the request for that line finds
    // something to play.
    writeSheet("ch001.acb", {{0, "CH_001_AV_X", 1000, 0, 0, {}}}, true);
    window_ = D2aSeamlessMessage::create(&root_);
    event_ = Event2DMessage::setTask(window_);
    for (int i = 0; i < 100 && event_->state() != EventSubTask::kStateStarted; ++i) step();
    ASSERT_EQ(event_->state(), EventSubTask::kStateStarted);
  }
  void TearDown() override {
    Event2DMessage::destroyInstance();
    SoundStream::destroyInstance();
    // root_ is a member and would outlive this function. Its children, the window and the sound
    // manager, are therefore destroyed here, before the render manager and the message system go.
    root_.destroyChildren();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::RenderManager::destroy();
    messages_->destroyNow();
    SoundFixture::TearDown();
  }
  void step() {
    frame(kSeamlessStep);
    messages_->dispatchMain(kSeamlessStep);
    ovn::test::runExecuteFrame(&root_, kSeamlessStep);
    event_->update(kSeamlessStep);
  }
  // Seconds from the first frame showing the line until it has ended; the
  // voice ends after voiceSeconds of it.
  float showVoicedLine(SeamlessMessageInfo info, float voiceSeconds) {
    MessageRequest line;
    line.requester = &requester_;
    ovn::TextDatabaseSystem::instance()->getTextRecord(line.text, ovn::crc32String("SM_VOICED"));
    // An ASSERT cannot be used here, since it returns without a value and this function returns a
    // float.
    EXPECT_TRUE(event_->requestMessage(line));
    event_->setInfo(info);
    // Opening frames are passed over first, so the time measured is only that of the line being
    // shown.
    for (int i = 0; i < 100 && event_->lineState() != Event2DMessageBase::kShowing; ++i) step();
    float shown = 0.0f;
    bool voiced = false;
    // The frame that ends the line is counted too, unlike in untilFinished(), which is why a line
    // held for 5 s measures more than 5.0 here.
    for (int i = 0; i < 200 && event_->lineState() == Event2DMessageBase::kShowing; ++i) {
      step();
      shown += kSeamlessStep;
      voiced = voiced || event_->isVoicePlaying();
      // The test ends the voice by hand. With voiceSeconds 1.0 the stop comes after the fourth
      // frame of 0.25 s, and it is repeated in each later frame while the line still shows.
      if (shown >= voiceSeconds) manager_->streams().stopGroup(2, 0.0f, true);
    }
    EXPECT_TRUE(voiced);
    EXPECT_EQ(event_->waitMode(), Event2DMessage::kWaitVoice);
    for (int i = 0; i < 10 && event_->getRequestStatus(&requester_) == 0; ++i) step();
    EXPECT_EQ(event_->getRequestStatus(&requester_), Event2DMessageBase::kFinished);
    return shown;
  }

  message::MessageSystem* messages_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  SoundManager* sound_ = nullptr;
  SoundStream* stream_ = nullptr;
  D2aSeamlessMessage* window_ = nullptr;
  Event2DMessage* event_ = nullptr;
  MessageRequester requester_;
};

// The upper bounds allow two frames of 0.25 s: 5.5 s for the short voice, 7.5 s for the long one
// and 1.5 s without a caption. The last bound shows that the 5 s minimum hangs on the caption
// lines.
TEST_F(SeamlessMessageVoiceTest, AVoicedCaptionLineEndsWithItsVoiceButNotBeforeFiveSeconds) {
  // A short voice: the line still shows 5 s (the first frame after them).
  EXPECT_GT(showVoicedLine(seamlessCaption(u"Short voice"), 1.0f), 5.0f);
  EXPECT_LE(event_->elapsed(), 5.0f + 2 * kSeamlessStep);
  // A long voice: the line ends with it.
  const float shown = showVoicedLine(seamlessCaption(u"Long voice"), 7.0f);
  EXPECT_GE(shown, 7.0f);
  EXPECT_LE(shown, 7.0f + 2 * kSeamlessStep);
  // Without caption lines the voice alone counts.
  EXPECT_LE(showVoicedLine(SeamlessMessageInfo{}, 1.0f), 1.0f + 2 * kSeamlessStep);
}

}  // namespace
}  // namespace vask
