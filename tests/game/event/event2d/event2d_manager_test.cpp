// The talk sequencer over the event manager's theater scene and
// stage-direction slots: the tags of a line's text, a talk's lines
// in order and to the right event, the female lines, the face tag's delay,
// queued talks, a skip, the scene effect, what it takes from the event
// resource store and gives back, and character 17's name plate.
#include "game/event/event2d/event2d_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "game/database/event_texture_database.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/event2d/event2d_togaki.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/service/event_resource_store.h"
#include "game/event/view/d2a_theater_message.h"
#include "game/stage/game_task.h"
#include "game/stage/scene_effect_area.h"
#include "platform/file/file.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/event_texture_script_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"
#include "tests/support/theater_layout_writer.h"

namespace vask {
namespace {

ovn::SimpleStringWide wide(const char16_t* text) { return ovn::SimpleStringWide(text); }

struct Accepted {
  std::int32_t kind;
  std::string key;
  bool operator==(const Accepted&) const = default;
};

// The talk's lines: 5 and 7 are heroes, 501 is not; TALK_B has a female
// form.
std::vector<ovn::test::TextDbEntry> talkTexts() {
  std::vector<ovn::test::TextDbEntry> texts;
  ovn::test::TextDbEntry first{"TALK_A", u"{face=5,3,0}Hello", 5};
  first.slotCharas[0] = 5;
  first.slotCharas[1] = 7;
  first.face = 1;
  texts.push_back(first);
  texts.push_back({"TALK_B", u"The shop opens.", 501});
  texts.push_back({"TALK_B_f", u"The shop opens, miss.", 501});
  texts.push_back({"TALK_C", u"Bye", 7});
  texts.push_back({"TALK_HOLD", u"{face=5,2,1.5}{face=5,4,0}{face=5,6,-1}Wait", 501});
  return texts;
}

// Over the event manager with the theater scene and the stage-direction
// slots (their windows on their layouts); message speed 3 shows each text
// at once, and the decide key pressed in every other frame ends it (`hold`
// keeps it open instead).
class Event2DManagerTest : public test::EventRuntimeTest {
protected:
  void SetUp() override {
    eventFastForwardFlag = 0;
    eventAutoAdvanceFlag = 0;
    EventRuntimeTest::SetUp();
    ovn::RenderManager::create();
    ovn::Font::create();
    ovn::TextTagHelper::createInstance()->registerSystemSupportTag();
    texts_ = ovn::TextDatabaseSystem::createInstance();
    ovn::TextDatabaseSystem::registerGameTags();
    textFile_ = ovn::test::writeTextDatabase(talkTexts());
    ASSERT_TRUE(texts_->addLoadedFile(textFile_.data(), textFile_.size()));
    for (const auto& files : {ovn::test::theaterLayoutFiles(), ovn::test::togakiLayoutFiles()}) {
      for (const ovn::test::TheaterLayoutFile& f : files) {
        platform::file::addMemoryFile(f.name.c_str(), f.bytes.data(), f.bytes.size());
      }
    }
    // Character 5's faces 0 to 3 in the event texture database.
    std::vector<test::EventPicture> faces;
    for (int face = 0; face < 4; ++face) faces.push_back(test::eventPicture("0", face, "f05_" + std::to_string(face)));
    const std::string script = test::eventTextureScript({{5, {test::eventPicture("0", 1, "b05")}, faces}});
    platform::file::addMemoryFile(EventTextureDatabase::kPath, script.data(), script.size());
    EventTextureDatabase* database = EventTextureDatabase::createInstance();
    for (int frame = 0; frame < 1000 && database && !database->updateLoading(); ++frame) ovn::Loader::getInstance()->update();
    ASSERT_EQ(database->state(), EventTextureDatabase::kStateReady);
    game_ = GameTask::createInstance(&root_);
    ASSERT_NE(game_, nullptr);
    game_->setMessageSpeed(3);
    ovn::Controller::create();
    manager_->setTask(0x1 | 0x4);
    scene_ = Event2DAdventure::getInstance();
    togaki_ = Event2DTogaki::getInstance(0);
    window_ = D2aTheaterMessage::getInstance();
    store_ = EventResourceStore::getInstance();
    ASSERT_TRUE(scene_ && togaki_ && window_ && store_);
    talks_ = Event2DManager::createInstance(&root_);
    ASSERT_EQ(Event2DManager::createInstance(nullptr), talks_);
    for (int i = 0; i < 60 && (scene_->state() != EventSubTask::kStateStarted ||
                                togaki_->state() != EventSubTask::kStateStarted);
         ++i) {
      step();
    }
    ASSERT_EQ(scene_->state(), EventSubTask::kStateStarted);
    ASSERT_EQ(togaki_->state(), EventSubTask::kStateStarted);
    seen_.clear();
  }
  void TearDown() override {
    eventFastForwardFlag = 0;
    eventAutoAdvanceFlag = 0;
    manager_->clearTasks();
    ovn::Controller::destroy();
    EventRuntimeTest::TearDown();
    EventTextureDatabase::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::TextTagHelper::destroyInstance();
    ovn::Font::destroy();
    ovn::RenderManager::destroy();
  }

  void step() {
    // The decide key, pressed in every other frame that does not hold the
    // line (never held: holding it would start fast forward).
    ovn::Controller* controller = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = controller->slot(static_cast<std::int32_t>(controller->getCurrentPad()));
    pressNext_ = !pressNext_;
    const bool press = !hold && pressNext_;
    pad.released = pad.pressed;
    pad.pressed = press ? ovn::PAD_MENU_CIRCLE : 0;
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
    messages_->dispatchImmediate(1.0f / 30.0f);
    messages_->dispatchMain(1.0f / 30.0f);
    const bool wasAccepted = talks_ && talks_->lineAccepted();
    ovn::test::runExecuteFrame(&root_);
    if (talks_ && !wasAccepted && talks_->lineAccepted()) {
      for (const Event2DMessageBase* event : {static_cast<const Event2DMessageBase*>(scene_),
                                              static_cast<const Event2DMessageBase*>(togaki_)}) {
        if (event->currentRequest().requester == &talks_->requester()) {
          accepted_.push_back({event->kind(), event->currentRequest().key.c_str()});
        }
      }
    }
  }
  // Frames until the current line has been accepted.
  void runUntilAccepted() {
    for (int frame = 0; frame < 100 && !(talks_->phase() == Event2DManager::kShowing && talks_->lineAccepted());
         ++frame) {
      step();
    }
    ASSERT_TRUE(talks_->lineAccepted());
  }
  // Frames until the sequencer is idle with an empty queue; the count.
  int runTalks(int limit = 600) {
    int frames = 0;
    while (frames < limit && Event2DManager::isTalking()) {
      step();
      ++frames;
    }
    return frames;
  }
  void postTalk(std::vector<const char*> keys, bool sceneEffect = false, std::int32_t lead = 0) {
    message::appendData data;
    for (const char* key : keys) data.pushId(ovn::crc32String(key));
    data.intsB.push(lead);
    data.pushBool(sceneEffect);
    for (float value : {1.0f, 0.8f, 3.0f, 0.5f, 0.3f}) data.pushFloat(value);
    message::sendMessageCopy({Event2DManager::kMessageCategory, Event2DManager::kCodeTalk, -1}, data);
  }
  void postSkip() {
    message::sendMessageData({Event2DManager::kMessageCategory, Event2DManager::kCodeSkip, -1}, message::ROUTE_LOCAL,
                             false);
  }
  int finishedCount() const { return static_cast<int>(seen(Event2DManager::kCodeTalkFinished).size()); }
  // The store's references, summed.
  std::int32_t storeReferences() const {
    std::int32_t sum = 0;
    for (std::uint32_t i = 0; i < store_->count(); ++i) sum += store_->entry(i).refCount;
    return sum;
  }

  bool hold = false;
  bool pressNext_ = false;
  ovn::TextDatabaseSystem* texts_ = nullptr;
  std::vector<std::uint8_t> textFile_;
  GameTask* game_ = nullptr;
  EventResourceStore* store_ = nullptr;
  D2aTheaterMessage* window_ = nullptr;
  Event2DAdventure* scene_ = nullptr;
  Event2DTogaki* togaki_ = nullptr;
  Event2DManager* talks_ = nullptr;
  std::vector<Accepted> accepted_;
};

TEST(Event2DManagerTags, TagsAreReadFromTheStartOfTheLine) {
  struct Case {
    const char16_t* text;
    std::vector<std::vector<std::int32_t>> params;  // per action
    std::vector<float> delays;
  };
  const Case cases[] = {
      {u"{face=5,2,1.5}Hello", {{5, 2}}, {1.5f}},
      {u"{face=5,2,0}{face=6,3,2}Hi", {{5, 2}, {6, 3}}, {0.0f, 2.0f}},
      {u"{face=1,2,3,4,5,6}", {{1, 2, 3, 4}}, {6.0f}},
      {u"{face=5,2,-1}", {{5, 2}}, {-1.0f}},
      // The scan ends at a tag without an action, before the tags after it.
      {u"{fadein}{face=5,2,0}", {}, {}},
      {u"{fadeout=1}{face=5,2,0}", {}, {}},
      // A tag without "=" or without its "}" ends it too.
      {u"{face}", {}, {}},
      {u"{face=1", {}, {}},
      {u"{face=5,2,0}{face=1", {{5, 2}}, {0.0f}},
      {u"no tags", {}, {}},
      {u"", {}, {}},
  };
  for (const Case& c : cases) {
    ovn::SimpleVector<EventTagAction*> actions;
    Event2DManager::parseTextTags(wide(c.text), actions);
    ASSERT_EQ(actions.count(), c.params.size()) << std::u16string(c.text).size();
    for (std::uint32_t i = 0; i < actions.count(); ++i) {
      const EventTagAction& action = *actions[i];
      EXPECT_EQ(action.kind, EventTagActionChangeFace::kKind);
      ASSERT_EQ(action.paramCount, c.params[i].size());
      for (std::uint32_t p = 0; p < action.paramCount; ++p) EXPECT_EQ(action.params[p], c.params[i][p]);
      EXPECT_FLOAT_EQ(action.delay, c.delays[i]);
      EXPECT_FLOAT_EQ(action.timer.duration, c.delays[i]);
      delete actions[i];
    }
  }
  EXPECT_EQ(Event2DManager::createTagAction(1), nullptr);
  EXPECT_EQ(Event2DManager::createTagAction(3), nullptr);
}

TEST_F(Event2DManagerTest, ATalksLinesPlayInOrderHeroesInTheTheaterOthersAsStageDirection) {
  postTalk({"TALK_A", "TALK_B", "TALK_C"});
  std::vector<std::int32_t> phases;
  for (int frame = 0; frame < 600 && (Event2DManager::isTalking() || phases.empty()); ++frame) {
    step();
    if (phases.empty() || phases.back() != talks_->phase()) phases.push_back(talks_->phase());
    // A line is offered only after the one before it has ended.
    if (talks_->isBusy() && talks_->phase() == Event2DManager::kShowing && talks_->lineAccepted()) {
      EXPECT_FALSE(scene_->lineState() != Event2DMessageBase::kIdle &&
                   togaki_->lineState() != Event2DMessageBase::kIdle);
    }
  }
  EXPECT_FALSE(Event2DManager::isTalking());
  EXPECT_EQ(accepted_, (std::vector<Accepted>{{1, "TALK_A"}, {4, "TALK_B"}, {1, "TALK_C"}}));
  EXPECT_EQ(phases, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 2, 3, 4, 2, 3, 4, 6, 7, 0}));
  EXPECT_EQ(finishedCount(), 1);
  EXPECT_EQ(talks_->requestCount(), 0u);
  EXPECT_EQ(talks_->tagActions().count(), 0u);
}

TEST_F(Event2DManagerTest, AFemalePlayerGetsTheFemaleLinesWhereTheyExist) {
  game_->setGender(1);
  postTalk({"TALK_A", "TALK_B"});
  step();
  ASSERT_EQ(talks_->requestCount(), 1u);
  const Event2DTalkRequest& talk = talks_->request(0);
  ASSERT_EQ(talk.lines.count(), 2u);
  EXPECT_STREQ(talk.lines[0].getKeyName(), "TALK_A");
  EXPECT_STREQ(talk.lines[1].getKeyName(), "TALK_B_f");
  // The master's ids in a face tag stand for the player's master.
  ovn::SimpleVector<EventTagAction*> actions;
  Event2DManager::parseTextTags(wide(u"{face=301,2,0}"), actions);
  ASSERT_EQ(actions.count(), 1u);
  EXPECT_EQ(static_cast<EventTagActionChangeFace*>(actions[0])->charaId(), 302);
  delete actions[0];
}

TEST_F(Event2DManagerTest, AFaceTagFiresItsDelayAfterTheLineWasAcceptedAndANegativeOneNever) {
  hold = true;
  postTalk({"TALK_HOLD"});
  runUntilAccepted();
  const ovn::SimpleVector<EventTagAction*>& actions = talks_->tagActions();
  ASSERT_EQ(actions.count(), 3u);
  for (const EventTagAction* action : actions) EXPECT_FALSE(action->done);
  // Every face's textures are referenced while the line shows.
  for (const EventTagAction* action : actions) {
    EXPECT_TRUE(static_cast<const EventTagActionChangeFace*>(action)->holdsTextures());
  }
  step();
  EXPECT_FALSE(actions[0]->done);
  EXPECT_TRUE(actions[1]->done);  // delay 0: the first frame after acceptance
  EXPECT_TRUE(scene_->faceChangeArmed_);
  int frames = 1;
  while (frames < 100 && !actions[0]->done) {
    step();
    ++frames;
  }
  EXPECT_NEAR(frames, 45, 1);  // 1.5 s of 1/30 s frames
  for (int i = 0; i < 60; ++i) step();
  EXPECT_FALSE(actions[2]->done);
  hold = false;
  runTalks();
  EXPECT_EQ(storeReferences(), 0);
}

TEST_F(Event2DManagerTest, TwoTalksPostedTogetherPlayInTurnTheSecondAfterTheFifthEndFrame) {
  postTalk({"TALK_B"});
  postTalk({"TALK_C"});
  std::vector<std::int32_t> phases;
  std::vector<std::uint32_t> queued;
  for (int frame = 0; frame < 600 && (Event2DManager::isTalking() || phases.empty()); ++frame) {
    step();
    phases.push_back(talks_->isBusy() ? talks_->phase() : -1);
    queued.push_back(talks_->requestCount());
  }
  EXPECT_EQ(accepted_, (std::vector<Accepted>{{4, "TALK_B"}, {1, "TALK_C"}}));
  // The first talk's phase 7 counts five frames after the frame that
  // entered it; the sequencer is idle one frame, busy the next, and begins
  // the second talk in the frame after.
  std::size_t end = 0;
  while (end < phases.size() && phases[end] != Event2DManager::kEnd) ++end;
  ASSERT_LT(end + 8, phases.size());
  EXPECT_EQ(std::vector<std::int32_t>(phases.begin() + end, phases.begin() + end + 8),
            (std::vector<std::int32_t>{7, 7, 7, 7, 7, -1, 0, 1}));
  EXPECT_EQ(queued[end + 4], 2u);
  EXPECT_EQ(queued[end + 5], 1u);
  EXPECT_EQ(finishedCount(), 2);
}

TEST_F(Event2DManagerTest, ATalkWithALeadValueLeavesTheQueueUnplayedAndTheNextPlays) {
  postTalk({"TALK_C"}, false, 0x3F800000);  // 1.0f
  postTalk({"TALK_B"});
  step();
  EXPECT_EQ(talks_->requestCount(), 2u);
  runTalks();
  step();
  EXPECT_EQ(accepted_, (std::vector<Accepted>{{4, "TALK_B"}}));
  EXPECT_EQ(finishedCount(), 1);
}

TEST_F(Event2DManagerTest, ASkipWhileShowingClosesTheLineWaitsForTheFadeAndStillCloses) {
  hold = true;
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::create(&root_);
  ASSERT_NE(fades, nullptr);
  postTalk({"TALK_B", "TALK_C"});
  runUntilAccepted();
  for (int i = 0; i < 60 && togaki_->lineState() != Event2DMessageBase::kShowing; ++i) step();
  ASSERT_EQ(togaki_->lineState(), Event2DMessageBase::kShowing);
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  fades->startFade(Event2DManager::kSkipFadeChannel, false, black, 0.5f, false);
  postSkip();
  step();
  EXPECT_EQ(togaki_->lineState(), Event2DMessageBase::kIdle);
  EXPECT_EQ(togaki_->getRequestStatus(&talks_->requester()), Event2DMessageBase::kCancelled);
  // The fade task's own frames end the fade.
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(talks_->phase(), Event2DManager::kAfterSkip);
  for (int i = 0; i < 30 && fades->isFading(Event2DManager::kSkipFadeChannel); ++i) fades->postExecute(1.0f / 30.0f);
  ASSERT_FALSE(fades->isFading(Event2DManager::kSkipFadeChannel));
  runTalks();
  EXPECT_EQ(finishedCount(), 1);
  // The second line was never offered.
  EXPECT_EQ(accepted_, (std::vector<Accepted>{{4, "TALK_B"}}));
}

TEST_F(Event2DManagerTest, WithoutAFadeTaskASkippedQueuedTalkEndsAndReleasesNothingItDidNotTake) {
  // Another holder's reference to character 5's portrait.
  store_->addCharaPortrait(5, 0, 0);
  const std::int32_t before = storeReferences();
  postTalk({"TALK_A"});
  step();  // queued, not yet begun
  postSkip();
  EXPECT_LT(runTalks(), 30);
  EXPECT_FALSE(Event2DManager::isTalking());
  EXPECT_TRUE(accepted_.empty());
  EXPECT_EQ(storeReferences(), before);
  EXPECT_EQ(finishedCount(), 1);
  store_->releaseCharaPortrait(5, 0, 0);
}

TEST_F(Event2DManagerTest, ATalkReferencesItsCharactersPicturesAndGivesEveryReferenceBack) {
  postTalk({"TALK_A", "TALK_C"});
  for (int frame = 0; frame < 100 && talks_->phase() != Event2DManager::kLoading; ++frame) step();
  // Line A: 5 speaks with face 1 (faces 0 and 1), 7 stands beside (face 0;
  // the database lists no textures of 7, only its portrait is referenced).
  EXPECT_EQ(talks_->resourceKeyCount(), 3u);
  EXPECT_GT(storeReferences(), 0);
  runTalks();
  EXPECT_EQ(storeReferences(), 0);
  EXPECT_EQ(talks_->resourceKeyCount(), 0u);
  // Nothing is left once the store's grace has passed.
  for (int i = 0; i < 10; ++i) store_->update();
  EXPECT_EQ(store_->count(), 0u);
}

TEST_F(Event2DManagerTest, ASequencerDestroyedDuringATalkRunsItsClosingSteps) {
  hold = true;
  postTalk({"TALK_HOLD"});
  runUntilAccepted();
  ASSERT_TRUE(window_->shown_);
  ASSERT_GT(storeReferences(), 0);
  delete talks_;
  talks_ = nullptr;
  EXPECT_EQ(Event2DManager::getInstance(), nullptr);
  EXPECT_EQ(storeReferences(), 0);
  EXPECT_FALSE(window_->shown_);
  step();
  EXPECT_EQ(finishedCount(), 1);
}

TEST_F(Event2DManagerTest, ASequencerDestroyedBeforeItsTalkBeganLeavesTheScenesAlone) {
  // An event script's line shows in the theater.
  MessageRequester script;
  MessageRequest line;
  line.requester = &script;
  texts_->getTextRecord(line.text, ovn::crc32String("TALK_C"));
  hold = true;
  ASSERT_TRUE(scene_->requestMessage(line));
  postTalk({"TALK_B"});
  step();
  ASSERT_EQ(talks_->requestCount(), 1u);
  ASSERT_EQ(talks_->phase(), Event2DManager::kBegin);
  const std::int32_t state = scene_->lineState();
  delete talks_;
  talks_ = nullptr;
  EXPECT_EQ(scene_->lineState(), state);
  EXPECT_EQ(scene_->getRequestStatus(&script), Event2DMessageBase::kInProgress);
  step();
  EXPECT_EQ(finishedCount(), 1);
}

TEST_F(Event2DManagerTest, ASkipWhileTheTalkClosesChangesNothing) {
  postTalk({"TALK_B"});
  for (int frame = 0; frame < 200 && talks_->phase() != Event2DManager::kEnd; ++frame) step();
  ASSERT_EQ(talks_->phase(), Event2DManager::kEnd);
  postSkip();
  EXPECT_LE(runTalks(), Event2DManager::kEndFrames);
  step();
  EXPECT_EQ(finishedCount(), 1);
}

TEST_F(Event2DManagerTest, TheSceneEffectCapturesAndDimsOnlyWhenAskedTheWindowShowsEitherWay) {
  hold = true;
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::create(&root_);
  SceneEffectArea* area = SceneEffectArea::createInstance(&root_);
  ASSERT_TRUE(fades && area);
  togaki_->captureRequested_ = true;
  postTalk({"TALK_B"}, false);
  runUntilAccepted();
  EXPECT_TRUE(window_->shown_);
  EXPECT_TRUE(fades->isChannelIdle(Event2DManager::kCaptureChannel));
  EXPECT_FALSE(area->blurOn_);
  EXPECT_TRUE(togaki_->sceneOverride_);
  hold = false;
  runTalks();
  EXPECT_FALSE(window_->shown_);

  hold = true;
  togaki_->captureRequested_ = false;
  postTalk({"TALK_B"}, true);
  runUntilAccepted();
  EXPECT_TRUE(window_->shown_);
  EXPECT_EQ(fades->channel(Event2DManager::kCaptureChannel).mode, ovn::ColorFadeTask::kCaptureHeld);
  // The event override with strengths A and B, the stage direction's own
  // look off meanwhile.
  EXPECT_TRUE(area->blurOn_);
  EXPECT_FLOAT_EQ(area->blurBlendAlpha_, 1.0f);
  EXPECT_FLOAT_EQ(area->blurPower_, 0.8f);
  EXPECT_FALSE(togaki_->sceneOverride_);
  hold = false;
  runTalks();
  EXPECT_TRUE(fades->isCaptureFading(Event2DManager::kCaptureChannel));
  EXPECT_FALSE(area->blurOn_);
  // Both flags as they were before the talk.
  EXPECT_TRUE(togaki_->sceneOverride_);
  EXPECT_FALSE(togaki_->captureRequested_);
}

TEST_F(Event2DManagerTest, CharacterSeventeenSpeaksAsThreeInATalkOnlyInThreesLines) {
  EXPECT_EQ(Event2DAdventure::nameCharaOf(17, "ANY"), 3);
  hold = true;
  postTalk({"TALK_B"});
  step();
  ASSERT_TRUE(Event2DManager::isTalking());
  EXPECT_EQ(Event2DAdventure::nameCharaOf(17, "BC_ch003_talk_01"), 3);
  EXPECT_EQ(Event2DAdventure::nameCharaOf(17, "BC_ch017_talk_01"), 17);
  EXPECT_EQ(Event2DAdventure::nameCharaOf(5, "BC_ch003_talk_01"), 5);
}

}  // namespace
}  // namespace vask
