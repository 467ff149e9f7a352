// The message event base: admission of line requests against the other
// message events, the choices and the tutorial; the statuses requesters
// poll, kept by requester id and dropped with the requester; the voice of
// a line on the sound stream's voice group (recorded by the audio kit
// stand-in) and the talk of its character while it plays; auto-advance, the
// fade tag's speed and text, the key help and the character name.
#include "game/event/event2d/event2d_message_base.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/root_task.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"
#include "game/event/event2d/event2d_selection.h"
#include "game/database/tutorial.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"
#include "tests/engine/sound/sound_fixture.h"
#include "tests/game/event/event_fixture.h"
#include "engine/text/d2a_message.h"
#include "game/event/view/d2a_message_base.h"
#include "game/event/view/d2a_theater_frame_manager.h"
#include "tests/support/task_frames.h"
#include "platform/file/file.h"
#include "tests/support/event_view_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

// A message event of a kind whose showing state lasts while `holding`.
class LineEvent : public Event2DMessageBase {
public:
  // With no window given, a test drives the line states alone; the fade tag test is the one that
  // passes a window. startNow runs here so a test can request and update straight after
  // construction.
  explicit LineEvent(std::int32_t kind, D2aMessageBase* window = nullptr) : Event2DMessageBase(window), kind_(kind) {
    startNow();
  }
  std::int32_t kind() const override { return kind_; }
  // The return value says whether showing is over: while holding is true the line stays in
  // kShowing however often it is updated, and the first update after it is cleared moves on to
  // kClosing.
  bool updateShowing(float) override { return !holding; }
  // The overrides count calls instead of touching a view, so a test can tell a line that was cut
  // off from one that ran out.
  void abort() override { ++aborts; }
  void clearText() override { ++clears; }

  bool holding = false;
  int aborts = 0;
  int clears = 0;

private:
  std::int32_t kind_;
};

// The request keeps the address of the requester, not a copy, so pass an object that outlives its
// use. Priority 0 tells a real request from the emptied one, which reads -1, and the value 7 is
// read back through currentRequest.
MessageRequest requestOf(const MessageRequester& requester) {
  MessageRequest request;
  request.priority = 0;
  request.key.assignCStr("LINE_KEY");
  request.value = 7;
  request.requester = &requester;
  return request;
}

// Runs the line of event to its end (status 2).
void runLine(LineEvent& event) {
  // Without holding, five updates are enough for opening, showing and closing. The bound keeps a
  // line that never ends from hanging the test; the caller's checks on status or state then fail
  // instead. An idle event is not updated at all.
  for (int i = 0; i < 5 && event.lineState() != Event2DMessageBase::kIdle; ++i) event.update(0.1f);
}

class Event2DMessageBaseTest : public test::EventRuntimeTest {};

// Follows one line through each of its states and tries a second event's request along the way.
// The two events share no pointer, so the refusal has to come from what the base class knows of
// the other message events.
TEST_F(Event2DMessageBaseTest, ATheaterLineWaitsUntilTheSeamlessLineIsIdle) {
  LineEvent seamless(2);
  LineEvent theater(1);
  MessageRequester a, b;
  seamless.holding = true;
  ASSERT_TRUE(seamless.requestMessage(requestOf(a)));
  EXPECT_EQ(seamless.lineState(), Event2DMessageBase::kOpening);
  EXPECT_EQ(seamless.clears, 1);
  EXPECT_EQ(seamless.currentRequest().value, 7);
  // The loop starts in kOpening and has reached kShowing by its third update, so the refusal is
  // checked across that change and not just in one state.
  for (int i = 0; i < 3; ++i) {
    seamless.update(0.1f);
    EXPECT_FALSE(theater.requestMessage(requestOf(b))) << i;
  }
  EXPECT_EQ(seamless.lineState(), Event2DMessageBase::kShowing);
  // Its own second line waits as well.
  EXPECT_FALSE(seamless.requestMessage(requestOf(b)));
  seamless.holding = false;
  seamless.update(0.1f);
  EXPECT_EQ(seamless.lineState(), Event2DMessageBase::kClosing);
  // Closing still counts as busy: a line taken now would overlap the end of the other one. One
  // more update brings kIdle, and the same request is then accepted.
  EXPECT_FALSE(theater.requestMessage(requestOf(b)));
  seamless.update(0.1f);
  EXPECT_EQ(seamless.lineState(), Event2DMessageBase::kIdle);
  // The status outlives the line. The event is idle again, yet its requester can still learn how
  // the line ended.
  EXPECT_EQ(seamless.getRequestStatus(&a), Event2DMessageBase::kFinished);
  EXPECT_TRUE(theater.requestMessage(requestOf(b)));
  EXPECT_EQ(theater.getRequestStatus(&b), Event2DMessageBase::kInProgress);
}

TEST_F(Event2DMessageBaseTest, ALineIsRefusedWhileAChoiceIsOpenOrATutorialIsBusy) {
  LineEvent theater(1);
  MessageRequester a;
  D2AMessageSelection* choices = D2AMessageSelection::getInstance();
  ASSERT_NE(choices, nullptr);
  ASSERT_TRUE(choices->addChoice(0, 1, "CHOICE_A", u"A", "NONE"));
  ASSERT_TRUE(choices->open(0));
  EXPECT_FALSE(theater.requestMessage(requestOf(a)));
  EXPECT_EQ(theater.lineState(), Event2DMessageBase::kIdle);
  // A refused request must leave no entry behind, or its requester would later poll the status of
  // a line that never ran.
  EXPECT_EQ(theater.statusCount(), 0u);
  // The choices are cleared first so that the next refusal can come from the tutorial alone.
  choices->reset();
  Event2DTutorial* tutorial = Event2DTutorial::getInstance();
  ASSERT_NE(tutorial, nullptr);
  TutorialEntry entry;
  // The entry is a local handed over by address, so it has to stay alive until the tutorial has
  // closed, which the test waits for below. It gets one page so that there is something to show.
  entry.id = 5;
  entry.pages.push(TutorialPage{});
  tutorial->show(&entry, false, 0);
  // The tree runs the manager and the tutorial's page view.
  auto tick = [this] {
    frame(0.0f);
    ovn::test::runExecuteFrame(&root_, 0.1f);
  };
  // show and forceClose are each followed by a bounded wait, since the busy state may change some
  // frames after the call. The asserts after the loops tell a real change from a loop that ran out
  // of its 20 ticks.
  for (int i = 0; i < 20 && !tutorial->isBusy(); ++i) tick();
  ASSERT_TRUE(tutorial->isBusy());
  EXPECT_FALSE(theater.requestMessage(requestOf(a)));
  tutorial->forceClose();
  for (int i = 0; i < 20 && tutorial->isBusy(); ++i) tick();
  ASSERT_FALSE(tutorial->isBusy());
  EXPECT_TRUE(theater.requestMessage(requestOf(a)));
  // A request names its requester.
  LineEvent other(4);
  EXPECT_FALSE(other.requestMessage(MessageRequest{}));
}

TEST_F(Event2DMessageBaseTest, StatusesAreKeptByRequesterAndLeaveWithIt) {
  LineEvent theater(1);
  // An optional lets the test destroy a requester and build a new one in the same storage, which
  // is the case where keying statuses by address would confuse the two.
  std::optional<MessageRequester> first;
  first.emplace();
  const MessageRequester* place = &*first;
  ASSERT_TRUE(theater.requestMessage(requestOf(*first)));
  runLine(theater);
  EXPECT_EQ(theater.getRequestStatus(&*first), Event2DMessageBase::kFinished);
  // Read twice on purpose: polling does not use the status up. It stays until the requester is
  // released, destroyed or makes a new request.
  EXPECT_EQ(theater.getRequestStatus(&*first), Event2DMessageBase::kFinished);
  theater.releaseRequester(&*first);
  // kInProgress is also the answer for a requester without an entry, so the status alone cannot
  // show that the entry is gone. The count of 0 does.
  EXPECT_EQ(theater.getRequestStatus(&*first), Event2DMessageBase::kInProgress);
  EXPECT_EQ(theater.statusCount(), 0u);

  // A finished requester that goes away takes its entry with it; a new one
  // made in its place reads nothing of it and plays its own line.
  ASSERT_TRUE(theater.requestMessage(requestOf(*first)));
  runLine(theater);
  // No releaseRequester here: destroying the requester has to be enough to drop its entry.
  first.reset();
  EXPECT_EQ(theater.statusCount(), 0u);
  first.emplace();
  // If the new object lay elsewhere, the checks below would pass without testing the reuse of an
  // address, so the test stops here in that case.
  ASSERT_EQ(&*first, place);
  EXPECT_EQ(theater.getRequestStatus(&*first), Event2DMessageBase::kInProgress);
  ASSERT_TRUE(theater.requestMessage(requestOf(*first)));
  EXPECT_EQ(theater.lineState(), Event2DMessageBase::kOpening);

  // A requester's new line answers for itself, not its older status.
  runLine(theater);
  // The finished entry from the run before is still there when the requester asks again. The new
  // request takes its place, which is why the count stays 1 instead of growing to 2.
  ASSERT_TRUE(theater.requestMessage(requestOf(*first)));
  EXPECT_EQ(theater.getRequestStatus(&*first), Event2DMessageBase::kInProgress);
  EXPECT_EQ(theater.statusCount(), 1u);
  // A requester that leaves mid-line: the line goes on and ends without a
  // status for anyone.
  first.reset();
  // The event's current line still belongs to a requester that no longer exists. Ending it must
  // neither touch that object nor store a status that nobody could release.
  runLine(theater);
  EXPECT_EQ(theater.statusCount(), 0u);
}

TEST_F(Event2DMessageBaseTest, OnlyTheLinesOwnRequesterCancelsIt) {
  LineEvent theater(1);
  MessageRequester a, b;
  theater.holding = true;
  ASSERT_TRUE(theater.requestMessage(requestOf(a)));
  // A cancel from a requester that does not own the line changes nothing: same state, same status,
  // no abort.
  theater.cancelRequest(&b);
  EXPECT_EQ(theater.lineState(), Event2DMessageBase::kOpening);
  EXPECT_EQ(theater.getRequestStatus(&a), Event2DMessageBase::kInProgress);
  EXPECT_EQ(theater.aborts, 0);
  theater.cancelRequest(&a);
  // Cancelling goes from kOpening to kIdle within the call, with no closing state and no update in
  // between, and calls abort once.
  EXPECT_EQ(theater.lineState(), Event2DMessageBase::kIdle);
  EXPECT_EQ(theater.getRequestStatus(&a), Event2DMessageBase::kCancelled);
  EXPECT_EQ(theater.aborts, 1);
  // The current request is emptied as well: a null requester and priority -1 mean that no line is
  // held.
  EXPECT_EQ(theater.currentRequest().requester, nullptr);
  EXPECT_EQ(theater.currentRequest().priority, -1);
  theater.releaseRequester(&a);
  EXPECT_EQ(theater.getRequestStatus(&a), Event2DMessageBase::kInProgress);
}

TEST_F(Event2DMessageBaseTest, AdvanceStateSkipsWithoutAStatus) {
  LineEvent togaki(4);
  MessageRequester a;
  // holding would keep update in kShowing, but advanceState does not ask updateShowing and moves
  // on regardless.
  togaki.holding = true;
  ASSERT_TRUE(togaki.requestMessage(requestOf(a)));
  // The states after each of four calls, beginning from kOpening. The last entry repeats kIdle
  // because advancing an idle event leaves it idle.
  const std::int32_t expected[] = {Event2DMessageBase::kShowing, Event2DMessageBase::kClosing,
                                   Event2DMessageBase::kIdle, Event2DMessageBase::kIdle};
  for (std::int32_t state : expected) {
    togaki.advanceState();
    EXPECT_EQ(togaki.lineState(), state);
  }
  // A skipped line stores neither kFinished nor kCancelled, so a requester that waits for one of
  // these would go on waiting.
  EXPECT_EQ(togaki.getRequestStatus(&a), Event2DMessageBase::kInProgress);
}

TEST_F(Event2DMessageBaseTest, AutoAdvanceWaitsByKindOnlyWhileOn) {
  LineEvent theater(1);
  struct Case {
    std::int32_t kind;
    float duration;
  };
  // Kind 1 waits half a second; kinds 0 and 2 both wait three seconds.
  for (const Case c : {Case{1, 0.5f}, Case{0, 3.0f}, Case{2, 3.0f}}) {
    theater.setAutoWaitKind(c.kind);
    EXPECT_EQ(theater.autoWaitDuration(), c.duration) << c.kind;
  }
  theater.setAutoWaitKind(1);
  eventAutoAdvanceFlag = 0;
  // Ten updates add up to 1.0 s, twice the wait of kind 1, yet none reports an end. Time spent
  // with the flag off is not saved up either, or the first update with it on would end the wait at
  // once.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(theater.updateAutoWait(0.1f));
  eventAutoAdvanceFlag = 1;
  // With a wait of 0.5 s, four steps of 0.1 s reach 0.4 s and the fifth completes it.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(theater.updateAutoWait(0.1f)) << i;
  EXPECT_TRUE(theater.updateAutoWait(0.1f));
  EXPECT_FALSE(theater.updateAutoWait(0.1f));  // the wait starts again
  // The flag is global, so it is put back for the tests that follow.
  eventAutoAdvanceFlag = 0;
}

// The help bar as the event services answer for it.
struct HelpBar {
  bool exists = true;
  bool shown = false;
  int opens = 0;
  int closes = 0;
  std::uint32_t keyHelp = 0;
};
// Kept at namespace scope because the service lambdas capture nothing and need a place to record
// calls. It outlives each test, so a test using it has to reset it first.
HelpBar helpBar;
const EventServices kHelpBarServices = [] {
  EventServices services;
  services.helpBarExists = [] { return helpBar.exists; };
  services.isHelpBarShown = [] { return helpBar.shown; };
  // Opening also sets shown, so isHelpBarShown answers as a real bar would and the second request
  // finds the bar already open.
  services.openHelpBar = [] {
    ++helpBar.opens;
    helpBar.shown = true;
  };
  services.closeHelpBar = [] {
    ++helpBar.closes;
    helpBar.shown = false;
  };
  services.setHelpBarKeyHelp = [](std::uint32_t id) { helpBar.keyHelp = id; };
  return services;
}();

TEST_F(Event2DMessageBaseTest, TheKeyHelpOpensWithALineAndFollowsTheAutoMode) {
  helpBar = HelpBar{};
  setEventServices(&kHelpBarServices);
  LineEvent theater(1);
  MessageRequester a, b;
  // The flag is set before the request because the help text is chosen as the line opens: the auto
  // text here, the plain one after updateKeyHelp(false).
  eventAutoAdvanceFlag = 1;
  ASSERT_TRUE(theater.requestMessage(requestOf(a)));
  EXPECT_EQ(helpBar.opens, 1);
  EXPECT_EQ(helpBar.keyHelp, ovn::crc32String("SYS_MENU_event_KEYHELP_AUTO"));
  eventAutoAdvanceFlag = 0;
  runLine(theater);
  // Already showing: the next line leaves it as it is.
  ASSERT_TRUE(theater.requestMessage(requestOf(b)));
  EXPECT_EQ(helpBar.opens, 1);
  theater.updateKeyHelp(false);
  EXPECT_EQ(helpBar.keyHelp, ovn::crc32String("SYS_MENU_event_KEYHELP"));
  // Hidden with the window: no refresh.
  theater.windowShown_ = 0;
  theater.updateKeyHelp(true);
  EXPECT_EQ(helpBar.keyHelp, ovn::crc32String("SYS_MENU_event_KEYHELP"));
  theater.windowShown_ = 1;
  theater.finish();
  EXPECT_EQ(helpBar.closes, 1);
  EXPECT_EQ(theater.aborts, 1);
  // The service table is global too; it is taken out again so that later tests do not reach this
  // help bar.
  setEventServices(nullptr);
}

TEST_F(Event2DMessageBaseTest, TheFadeSpeedFollowsTheMessageSpeed) {
  ovn::TextTagHelper::createInstance();
  ovn::TextTagHelper::instance()->registerSystemSupportTag();
  auto* fade = dynamic_cast<ovn::TextTagFadeAnimation*>(ovn::TextTagHelper::instance()->findTag(u"fade"));
  ASSERT_NE(fade, nullptr);
  LineEvent theater(1);
  // The speed is set on each update, even with no line open and no time passed, so a changed
  // option takes effect without a new request.
  theater.update(0.0f);
  EXPECT_EQ(fade->speed(), 120.0f);  // no game task: index 1
  GameTask* game = GameTask::createInstance(&root_);
  ASSERT_NE(game, nullptr);
  struct Case {
    std::int32_t speed;
    std::uint8_t fastForward;
    float expected;
  };
  // Speeds 0, 1 and 2 select 50, 120 and 250. Speed 3 gives -1, but 250 while fast-forward is on.
  // The out-of-range 9 gives -1 as well, so a bad index does not read past the known speeds.
  for (const Case c : {Case{0, 0, 50.0f}, Case{1, 0, 120.0f}, Case{2, 0, 250.0f}, Case{3, 0, -1.0f},
                       Case{3, 1, 250.0f}, Case{9, 0, -1.0f}}) {
    game->setMessageSpeed(c.speed);
    eventFastForwardFlag = c.fastForward;
    theater.update(0.0f);
    EXPECT_EQ(fade->speed(), c.expected) << c.speed << " " << int(c.fastForward);
  }
  eventFastForwardFlag = 0;
  ovn::TextTagHelper::destroyInstance();
}

TEST_F(Event2DMessageBaseTest, AnOpeningLinePlaysTheFrameInAndTheEventsEndStopsIt) {
  const std::vector<std::uint8_t> frameLayout = ovn::test::writeTheaterFrameLayout();
  const std::vector<std::uint8_t> partLayout = ovn::test::writeTheaterFramePartLayout();
  // Both layouts are registered before setTask creates the theater frame manager, so they can be
  // found when it loads.
  platform::file::addMemoryFile("event_g_frame_00.d2b", frameLayout.data(), frameLayout.size());
  platform::file::addMemoryFile("event_p_frame_00.d2b", partLayout.data(), partLayout.size());
  manager_->setTask(0x1);
  D2aTheaterFrameManager* theaterFrame = D2aTheaterFrameManager::getInstance();
  ASSERT_NE(theaterFrame, nullptr);
  EXPECT_EQ(theaterFrame->parent(), manager_);
  // The frame manager becomes active some frames after its creation. Time steps of 0 let loading
  // proceed without advancing any animation.
  for (int i = 0; i < 20 && !theaterFrame->hasFlags(ovn::TaskBase::kFlagActive); ++i) {
    frame(0.0f);
    ovn::test::runExecuteFrame(&root_, 0.0f);
  }
  ASSERT_TRUE(theaterFrame->hasFlags(ovn::TaskBase::kFlagActive));

  LineEvent theater(1);
  MessageRequester a;
  theater.holding = true;
  ASSERT_TRUE(theater.requestMessage(requestOf(a)));
  // Accepting the request does not show the frame yet; the first update of the opening line does.
  EXPECT_FALSE(theaterFrame->isShown());
  theater.update(0.1f);
  EXPECT_TRUE(theaterFrame->isShown());
  EXPECT_TRUE(theaterFrame->isActive());
  // Disabled by a command: the event's end enables it again as it stops it.
  theaterFrame->setEnabled(false);
  // finish must leave the frame manager hidden, inactive and enabled. If it stayed disabled, the
  // next event would inherit that setting.
  theater.finish();
  EXPECT_FALSE(theaterFrame->isShown());
  EXPECT_FALSE(theaterFrame->isActive());
  EXPECT_TRUE(theaterFrame->isEnabled());
}

// The smallest window that can hold a text. Its text object id has to match the "m_text" name
// given to the layout writer, or getTextObject would find nothing.
class TextWindow : public D2aMessageBase {
public:
  explicit TextWindow(ovn::TaskBase* parent) : D2aMessageBase(parent, "TextWindow", "text_window.d2b") {}
  std::int32_t getViewKind() const override { return kViewSeamless; }
  std::uint32_t getTextObjectId() const override { return ovn::crc32String("m_text"); }
};

TEST_F(Event2DMessageBaseTest, TheSameLineSetTwiceIsWrappedInTheFadeTagOnce) {
  const std::vector<std::uint8_t> layout = ovn::test::writeMessageWindowLayout("m_text");
  platform::file::addMemoryFile("text_window.d2b", layout.data(), layout.size());
  auto* window = new ("TextWindow") TextWindow(&root_);
  // The layout loads over several frames, and the text object can be looked up once query reports
  // that the window is ready.
  for (int i = 0; i < 20 && !window->query(); ++i) frame(0.0f);
  ASSERT_NE(window->getTextObject(), nullptr);
  LineEvent seamless(2, window);
  ovn::SimpleStringWide text(u"Hi");
  seamless.applyFadeTag(text);
  EXPECT_TRUE(text.equals(u"Hi"));  // no tag registry: as it is
  ovn::TextTagHelper::createInstance();
  ovn::TextTagHelper::instance()->registerSystemSupportTag();
  seamless.applyFadeTag(text);
  EXPECT_TRUE(text.equals(u"<fade>Hi</fade>"));
  // The window now holds the tagged text. Setting the same plain line again must give the same
  // tagged result: neither a second pair of tags nor the bare text because the window already
  // shows it.
  window->setText(text);
  ovn::SimpleStringWide again(u"Hi");
  seamless.applyFadeTag(again);
  EXPECT_TRUE(again.equals(u"<fade>Hi</fade>"));
  ovn::SimpleStringWide next(u"Ho");
  seamless.applyFadeTag(next);
  EXPECT_TRUE(next.equals(u"<fade>Ho</fade>"));
  ovn::SimpleStringWide empty;
  // An empty text stays empty; a pair of tags around nothing would make it look like a line to
  // show.
  seamless.applyFadeTag(empty);
  EXPECT_TRUE(empty.empty());
  ovn::TextTagHelper::destroyInstance();
}

TEST_F(Event2DMessageBaseTest, TheCharacterNameIsTheShortNameText) {
  ovn::SimpleStringWide name(u"untouched");
  Event2DMessageBase::getCharaName(7, name);
  EXPECT_TRUE(name.equals(u"untouched"));  // no text database
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  ASSERT_NE(texts, nullptr);
  const std::vector<std::uint8_t> file =
      ovn::test::writeTextDatabase({{"SYS_PN_char_name_short_0007", u"Seven"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  Event2DMessageBase::getCharaName(7, name);
  EXPECT_TRUE(name.equals(u"Seven"));
  // Three outcomes to keep apart: without a database the name is left as it was, a known key gives
  // its text, and a missing key such as that of character 8 gives the placeholder.
  Event2DMessageBase::getCharaName(8, name);
  EXPECT_TRUE(name.equals(u"DUMMY TEXT"));
  ovn::TextDatabaseSystem::destroyInstance();
}

// ---- Voices over the engine's sound manager and the audio kit stand-in.

bool masterVoiceCue(const char* name) { return std::strncmp(name, "CH_000_", 7) == 0; }
// The cue check compares the first seven characters, so CH_000_AV_M is a master cue, while
// CH_001_AV_X differs at the sixth and is not.
const SoundManager::Services kSoundServices = [] {
  SoundManager::Services services;
  services.isMasterCue = masterVoiceCue;
  return services;
}();

// Two managers meet here: manager_ from the base fixture is the engine's and owns the streams,
// while sound_ is the game's, built on top of it. The event speaks to the game side and the tests
// check the engine side.
class Event2DMessageVoiceTest : public ovn::sound::test::SoundFixture {
protected:
  void SetUp() override {
    SoundFixture::SetUp();
    // The services go in before the manager is created and are removed after it is destroyed, so
    // it never runs without them.
    SoundManager::setServices(&kSoundServices);
    sound_ = SoundManager::createInstance(&root_);
    ASSERT_NE(sound_, nullptr);
    stream_ = SoundStream::createInstance();
    ASSERT_NE(stream_, nullptr);
    writeSheet("ch001.acb", {{0, "CH_001_AV_X", 1000, 0, 0, {}}}, true);
    writeSheet("ch000.acb", {{0, "CH_000_AV_M", 1000, 0, 0, {}}}, true);
  }
  void TearDown() override {
    SoundStream::destroyInstance();
    // The game sound manager is a child of root_ and goes with its children; sound_ itself is just
    // a pointer and must not be deleted.
    root_.destroyChildren();
    SoundManager::setServices(nullptr);
    SoundFixture::TearDown();
  }
  ovn::sound::StreamController* voice() const { return manager_->streams().primary(2); }
  // One frame: the loader and the sound manager, then the event.
  void step(LineEvent& event, float dt = 0.1f) {
    // The order matters: the sound side moves first, so the event's update sees this frame's
    // stream state and not the last one's.
    frame(dt);
    event.update(dt);
  }
  void untilPlaying(LineEvent& event) {
    for (int i = 0; i < 20 && !event.isVoicePlaying(); ++i) step(event);
    // A failed ASSERT leaves this helper but not the test that called it, so the caller's next
    // checks still run.
    ASSERT_TRUE(event.isVoicePlaying());
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  SoundManager* sound_ = nullptr;
  SoundStream* stream_ = nullptr;
};

TEST_F(Event2DMessageVoiceTest, ALineVoiceIsPreparedThenStartedAndEnds) {
  LineEvent theater(1);
  EXPECT_FALSE(theater.playVoice("NO_DATA"));
  EXPECT_FALSE(theater.playVoice(""));
  EXPECT_FALSE(theater.playVoice(nullptr));
  EXPECT_TRUE(theater.isVoiceIdle());
  EXPECT_STREQ(voice()->cueName, "");

  ASSERT_TRUE(theater.playVoice("CH_001_AV_X"));
  // playVoice returns true once the voice is being prepared, not when it is heard. autoStart is
  // off, so the stream waits until the event's own updates start it.
  EXPECT_EQ(theater.voiceState(), Event2DMessageBase::kVoiceStarting);
  EXPECT_STREQ(voice()->cueName, "CH_001_AV_X");
  EXPECT_FALSE(voice()->autoStart);
  EXPECT_EQ(voice()->volume, 1.0f);
  untilPlaying(theater);
  step(theater);
  EXPECT_TRUE(theater.isVoicePlaying());
  // The stream ends: the next update finds the group silent.
  manager_->streams().stopGroup(2, 0.0f, true);
  step(theater);
  EXPECT_TRUE(theater.isVoiceIdle());
}

TEST_F(Event2DMessageVoiceTest, ItsCharacterTalksWhileTheLinesVoicePlays) {
  message::MessageSystem* messages = message::MessageSystem::create(nullptr);
  ASSERT_NE(messages, nullptr);
  std::vector<message::messageData> talks;
  message::MessageSubscription listener(Event2DMessageBase::kTalkCategory, [&talks](const message::messageData& m) {
    if (m.code == Event2DMessageBase::kCodeTalkStart || m.code == Event2DMessageBase::kCodeTalkEnd) talks.push_back(m);
  });
  // Talk messages are queued and reach the listener on dispatch. Both queues are emptied, so the
  // test does not depend on which of them carries the messages.
  const auto deliver = [messages] {
    messages->dispatchImmediate(0.0f);
    messages->dispatchMain(0.0f);
  };
  // A line whose text names character 5 as its speaker.
  struct SpeakerEvent final : LineEvent {
    SpeakerEvent() : LineEvent(1) {}
    std::int32_t talkingChara() const override { return 5; }
  } theater;
  ASSERT_TRUE(theater.playVoice("CH_001_AV_X"));
  step(theater);
  deliver();
  EXPECT_TRUE(talks.empty());  // prepared, not yet playing
  untilPlaying(theater);
  deliver();
  ASSERT_EQ(talks.size(), 1u);
  EXPECT_EQ(talks[0].code, Event2DMessageBase::kCodeTalkStart);
  // The message carries the speaker's number first, taken from talkingChara, then kTalkValue and a
  // zero.
  EXPECT_EQ(talks[0].data.intsB.at(0), 5);
  EXPECT_EQ(talks[0].data.intsB.at(1), Event2DMessageBase::kTalkValue);
  EXPECT_EQ(talks[0].data.intsB.at(2), 0);
  manager_->streams().stopGroup(2, 0.0f, true);
  step(theater);
  step(theater);
  deliver();
  ASSERT_EQ(talks.size(), 2u);
  EXPECT_EQ(talks[1].code, Event2DMessageBase::kCodeTalkEnd);
  // A voice cut short ends the talk too, once; a voice that never started
  // starts none.
  ASSERT_TRUE(theater.playVoice("CH_001_AV_X"));
  untilPlaying(theater);
  theater.stopVoice();
  // The second stop finds no voice and must not send another end.
  theater.stopVoice();
  // A cue without a stream is accepted too, since its absence shows later, when it fails to start.
  // Stopping it sends no end because no start was sent.
  ASSERT_TRUE(theater.playVoice("CH_009_AV_NONE"));
  theater.stopVoice();
  deliver();
  // Two messages from the first voice, then one start and one end from the cut one. A doubled end
  // or a message for the missing cue would raise the count above 4.
  ASSERT_EQ(talks.size(), 4u);
  EXPECT_EQ(talks[3].code, Event2DMessageBase::kCodeTalkEnd);
  messages->destroyNow();
}

TEST_F(Event2DMessageVoiceTest, AMasterCueIsSilentWhileTheVoiceSwitchIsOff) {
  LineEvent theater(1);
  struct Case {
    const char* cue;
    bool switchOn;
    float volume;
  };
  // The switch changes the volume, not the request: a master cue is still accepted and prepared,
  // at volume 0. Other cues ignore the switch.
  for (const Case c : {Case{"CH_000_AV_M", false, 0.0f}, Case{"CH_000_AV_M", true, 1.0f},
                       Case{"CH_001_AV_X", false, 1.0f}}) {
    sound_->setMasterVoice(c.switchOn);
    ASSERT_TRUE(theater.playVoice(c.cue));
    EXPECT_EQ(voice()->volume, c.volume) << c.cue << " " << c.switchOn;
    theater.stopVoice();
  }
}

TEST_F(Event2DMessageVoiceTest, AVoiceNotStartedWithinFiveSecondsIsGivenUp) {
  LineEvent theater(1);
  ASSERT_TRUE(theater.playVoice("CH_009_AV_NONE"));  // no such stream
  // 49 steps of 0.1 s reach about 4.9 s, just under the limit. The next step of 0.2 s goes to
  // about 5.1 s, clear of the limit whatever the rounding of the float sum.
  for (int i = 0; i < 49; ++i) step(theater);
  EXPECT_EQ(theater.voiceState(), Event2DMessageBase::kVoiceStarting);
  step(theater, 0.2f);
  EXPECT_TRUE(theater.isVoiceIdle());
  // Without the game sound manager nothing plays.
  root_.destroyChildren();
  EXPECT_FALSE(theater.playVoice("CH_001_AV_X"));
}

TEST_F(Event2DMessageVoiceTest, CancellingAnOpeningLineStopsItsStartingVoice) {
  LineEvent theater(1);
  MessageRequester a;
  ASSERT_TRUE(theater.requestMessage(requestOf(a)));
  ASSERT_TRUE(theater.playVoice("CH_001_AV_X"));
  // Cancelled before any frame has run, so the voice is still starting. The event drops it at
  // once; the stream is checked after a frame and has no fade time left.
  theater.cancelRequest(&a);
  EXPECT_EQ(theater.getRequestStatus(&a), Event2DMessageBase::kCancelled);
  EXPECT_TRUE(theater.isVoiceIdle());
  frame();
  EXPECT_STREQ(voice()->streamName, "");
  EXPECT_EQ(voice()->fadeTime, 0.0f);
}

TEST_F(Event2DMessageVoiceTest, PausedTheLineStandsButAnEndedVoiceIsNoticed) {
  ovn::RootTask::create();
  ovn::Controller::create();
  ovn::TaskBase* owner = new ("Owner") ovn::TaskBase(ovn::RootTask::getInstance(), "Owner", 0, 0);
  ovn::RootTask::getInstance()->queryChildren();
  PauseTask* pause = PauseTask::createInstance(owner);
  ASSERT_NE(pause, nullptr);
  ovn::RootTask::getInstance()->queryChildren();

  LineEvent theater(1);
  MessageRequester a;
  ASSERT_TRUE(theater.requestMessage(requestOf(a)));
  ASSERT_TRUE(theater.playVoice("CH_001_AV_X"));
  pause->requestPause(32);
  // A pause request takes effect at swapStep, so each request is followed by one before its state
  // is checked.
  pause->swapStep();
  ASSERT_TRUE(pause->isPausedExactly(32));
  EXPECT_TRUE(Event2DMessageBase::isBlockedByPause());
  // The voice starts even though the event is blocked: voice updates run under the pause while the
  // line's state stays at kOpening.
  untilPlaying(theater);
  manager_->streams().stopGroup(2, 0.0f, true);
  step(theater);
  EXPECT_TRUE(theater.isVoiceIdle());
  EXPECT_EQ(theater.lineState(), Event2DMessageBase::kOpening);
  // Under bit 64 alone the line goes on.
  pause->requestResume(32);
  pause->swapStep();
  pause->requestPause(64);
  pause->swapStep();
  ASSERT_TRUE(pause->isPausedExactly(64));
  EXPECT_FALSE(Event2DMessageBase::isBlockedByPause());
  runLine(theater);
  EXPECT_EQ(theater.getRequestStatus(&a), Event2DMessageBase::kFinished);
  ovn::RootTask::getInstance()->destroyNow();
  ovn::Controller::destroy();
}

}  // namespace
}  // namespace vask
