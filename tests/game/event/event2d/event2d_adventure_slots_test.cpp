// The theater scene's speaker slots over the event resource store: lines
// that place characters with their animations, the commands that bring
// them in and out, face changes and overrides, the extra master, and the
// store's portraits and textures given back exactly once on every path;
// then the slots' looks: group speakers, black-outs, eyes and mouths, and
// whether the voice is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/database/event_texture_database.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/event2d/event2d_togaki.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/service/event_resource_store.h"
#include "game/event/view/d2a_theater_message.h"
#include "game/sound/sound_analyzer.h"
#include "game/sound/sound_manager.h"
#include "platform/audio/audio.h"
#include "platform/file/file.h"
#include "tests/game/event/event_files_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/event_texture_script_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/theater_event_data_writer.h"
#include "tests/support/theater_layout_writer.h"

namespace vask::test {
namespace {

// Animation ids of the sample tables.
constexpr std::int16_t kIn = 1, kLoop = 2, kOut = 3, kCombo = 4;

// A line's text entry: speaker, the three positions' characters and
// animations, face, window mode and speaker position.
struct Line {
  std::int16_t speaker = -1;
  std::array<std::int16_t, 3> charas{-1, -1, -1};
  std::array<std::int16_t, 3> anims{-1, -1, -1};
  std::int16_t face = 0;
  std::int16_t windowMode = 0;
  std::int16_t speakerPos = 1;
};

class Event2DAdventureSlotsTest : public EventFilesTest {
protected:
  static constexpr std::int32_t kCharas[] = {1, 2, 3};

  void SetUp() override {
    EventFilesTest::SetUp();
    messages_ = message::MessageSystem::create(nullptr);
    ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::theaterLayoutFiles()) addFile(file.name, file.bytes);
    addFile(TheaterEventData::kPath, ovn::test::writeTheaterEventFile(ovn::test::sampleTheaterEventTables()));
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {1, 2, 3, 301};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) addFile(file.name, file.bytes);
    // Faces 0 and 1 of each character, with their eyes and mouths; the
    // bodies' model 1 names the portraits.
    std::vector<EventPictureCharacter> characters;
    for (const std::int32_t chara : {1, 2, 3, 301}) {
      const std::string body = chara == 301 ? "ch301_m01_cos" : "0";
      EventPictureCharacter c{chara, {eventPicture(body, 1, "b" + std::to_string(chara))}, {}};
      for (const std::int32_t face : {0, 1}) {
        const std::string file = "f" + std::to_string(chara) + "_" + std::to_string(face);
        c.faces.push_back(eventPicture(body, face, file));
        for (const char* part : {"", "_eye_open", "_eye_half", "_eye_close", "_lip_open", "_lip_half", "_lip_close"}) {
          addFile(file + part + ".dds", ovn::test::makeDds2D(8, 8, 1, 28).bytes());
        }
      }
      characters.push_back(c);
    }
    const std::string script = eventTextureScript(characters);
    platform::file::addMemoryFile(EventTextureDatabase::kPath, script.data(), script.size());
    EventTextureDatabase* database = EventTextureDatabase::createInstance();
    ASSERT_NE(database, nullptr);
    for (int frame = 0; frame < 1000 && !database->updateLoading(); ++frame) loaderPasses();
    ASSERT_EQ(database->state(), EventTextureDatabase::kStateReady);
    store_ = EventResourceStore::createInstance();
    // What the commands' preparation adds before a scene shows them.
    for (const std::int32_t chara : {1, 2, 3}) {
      store_->addCharaPortrait(chara, 0, 0);
      store_->addCharaKindTextures(chara, 1);
    }
    store_->addCharaPortrait(301, masterCostume(), 0);
    store_->addCharaBodyTextures(301, masterCostume(), 1);
    for (int frame = 0; frame < 100 && store_->isAnyLoading(); ++frame) {
      loaderPasses();
      store_->update();
    }
    window_ = D2aTheaterMessage::createInstance(&root_);
    scene_ = Event2DAdventure::setTask(window_);
    for (int i = 0; i < 60 && scene_->state() != EventSubTask::kStateStarted; ++i) step();
    ASSERT_EQ(scene_->state(), EventSubTask::kStateStarted);
  }
  void TearDown() override {
    eventFastForwardFlag = 0;
    Event2DAdventure::destroyInstance();
    root_.destroyChildren();
    EventResourceStore::destroyInstance();
    EventTextureDatabase::destroyInstance();
    ovn::ScriptSystem::destroy();
    messages_->destroyNow();
    EventFilesTest::TearDown();
  }
  static std::uint32_t masterCostume() { return ovn::crc32String("ch301_m01_cos"); }
  void step() {
    ovn::Loader::getInstance()->update();
    messages_->dispatchImmediate(1.0f / 30.0f);
    messages_->dispatchMain(1.0f / 30.0f);
    ovn::test::runExecuteFrame(&root_);
    scene_->update(1.0f / 30.0f);
    store_->update();
  }
  // Requests the line and runs it to its end (fast forward ends it once
  // typed); its status.
  std::int32_t play(const Line& line) {
    eventFastForwardFlag = 1;
    MessageRequest request;
    request.priority = 0;
    request.requester = &requester_;
    request.text.setEntry(entryOf(line), nullptr);
    if (!scene_->requestMessage(request)) return -1;
    for (int i = 0; i < 200 && scene_->getRequestStatus(&requester_) == Event2DMessageBase::kInProgress; ++i) step();
    return scene_->getRequestStatus(&requester_);
  }
  // Requests the line and runs it until it shows.
  void show(const Line& line) {
    eventFastForwardFlag = 0;
    MessageRequest request;
    request.priority = 0;
    request.requester = &requester_;
    request.text.setEntry(entryOf(line), nullptr);
    ASSERT_TRUE(scene_->requestMessage(request));
    for (int i = 0; i < 100 && scene_->lineStep() != 3; ++i) step();
    ASSERT_EQ(scene_->lineStep(), 3);
  }
  const std::uint8_t* entryOf(const Line& line) {
    std::array<std::uint8_t, ovn::TextRecord::kEntrySize>& entry = entries_.emplace_back();
    entry.fill(0);
    auto put = [&entry](std::size_t at, std::int16_t v) { std::memcpy(entry.data() + at, &v, sizeof v); };
    put(40, line.speaker);
    for (std::size_t i = 0; i < 3; ++i) {
      put(42 + 2 * i, line.charas[i]);
      put(48 + 2 * i, line.anims[i]);
    }
    put(54, line.face);
    put(56, line.windowMode);
    put(58, line.speakerPos);
    return entry.data();
  }
  // The uses the store counts, over all its entries.
  std::int32_t usesHeld() const {
    std::int32_t uses = 0;
    for (std::uint32_t i = 0; i < store_->count(); ++i) uses += store_->entry(i).useCount;
    return uses;
  }
  static bool hasNotice(const char* prefix) {
    const ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
    for (std::uint64_t i = 0; i < errors->count(); ++i) {
      if (std::strncmp(errors->entry(i)->text, prefix, std::strlen(prefix)) == 0) return true;
    }
    return false;
  }
  // Red of the portrait's body, 0 to 255.
  static float redOf(ovn::D2aTask* portrait) {
    const ovn::D2aCommon* body = portrait->data().findObject("n_body");
    return body ? body->varColor.channels[1].evaluate(0.0f) : -1.0f;
  }
  static float depthOf(ovn::D2aTask* portrait) {
    const ovn::D2aCommon* body = portrait->data().findObject("n_body");
    return body ? body->varPos.channels[4].evaluate(0.0f) : -1.0f;
  }

  message::MessageSystem* messages_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  EventResourceStore* store_ = nullptr;
  D2aTheaterMessage* window_ = nullptr;
  Event2DAdventure* scene_ = nullptr;
  MessageRequester requester_;
  std::deque<std::array<std::uint8_t, ovn::TextRecord::kEntrySize>> entries_;
};

TEST_F(Event2DAdventureSlotsTest, ALinePlacesItsCharactersLightsTheSpeakerAndAnOutReleasesTheSlot) {
  // Character 1 comes in on the left and speaks with face 1; 2 comes in on
  // the right through a combo of IN and LOOP, which plays the IN.
  Line first{.speaker = 1, .charas = {1, -1, 2}, .anims = {kIn, -1, kCombo}, .face = 1, .speakerPos = 0};
  ASSERT_EQ(play(first), Event2DMessageBase::kFinished);
  const SpeakerSlot& left = scene_->slot(0);
  const SpeakerSlot& right = scene_->slot(2);
  EXPECT_EQ(left.charaId, 1);
  EXPECT_TRUE(left.visible);
  ASSERT_NE(left.portrait, nullptr);
  EXPECT_EQ(left.face, 1);
  EXPECT_EQ(right.charaId, 2);
  EXPECT_EQ(right.face, 0);  // a listener comes in with face 0
  EXPECT_TRUE(right.requestFlags[kTheaterAnimIn] && right.requestFlags[kTheaterAnimLoop]);
  EXPECT_EQ(right.requestAnimIds[kTheaterAnimLoop], kLoop);
  EXPECT_EQ(window_->slot(2).actKind, kTheaterAnimIn);
  EXPECT_EQ(window_->slot(2).actSection.c_str(), std::string("theater_p_act_in_00"));
  EXPECT_NE(window_->findPortrait(1, 0), nullptr);
  // The speaker lit in front, the listener dimmed with its tint and pushed back.
  EXPECT_EQ(left.depth, 8900.0f);
  EXPECT_EQ(right.depth, 9330.0f);
  EXPECT_EQ(redOf(left.portrait), 255.0f);
  EXPECT_EQ(redOf(right.portrait), 128.0f);
  EXPECT_EQ(depthOf(right.portrait), 9330.0f);
  float at[2] = {0.0f, 0.0f};
  scene_->getSlotScreenPos(0, at);
  EXPECT_NE(at[0], 0.0f);

  // The next line speaks from the right and sends the left out: the left
  // leaves (its position reads (0, 0)), and the line after releases it.
  Line second{.speaker = 2, .charas = {1, -1, -1}, .anims = {kOut, -1, -1}, .speakerPos = 2};
  ASSERT_EQ(play(second), Event2DMessageBase::kFinished);
  EXPECT_TRUE(left.leaving);
  EXPECT_FALSE(left.visible);
  scene_->getSlotScreenPos(0, at);
  EXPECT_EQ(at[0], 0.0f);
  EXPECT_EQ(at[1], 0.0f);
  ASSERT_EQ(play(Line{.speaker = 2, .speakerPos = 2}), Event2DMessageBase::kFinished);
  EXPECT_EQ(left.charaId, -1);
  EXPECT_EQ(left.depth, 9300.0f);
  EXPECT_EQ(window_->findPortrait(1, 0), nullptr);
  EXPECT_EQ(right.depth, 8900.0f);

  // The scene's end gives back everything, once.
  scene_->abort();
  EXPECT_EQ(usesHeld(), 0);
  EXPECT_FALSE(hasNotice("[EventResourceStore]"));
}

TEST_F(Event2DAdventureSlotsTest, DepthsPushBackEveryLineUpTo10000AndAllSpeakerModeLightsEveryone) {
  // A silent character in the centre, the window kept open (mode 0).
  ASSERT_EQ(play(Line{.speaker = 1, .charas = {1, 2, -1}, .anims = {kIn, kIn, -1}, .speakerPos = 0}),
            Event2DMessageBase::kFinished);
  EXPECT_EQ(scene_->slotDepth(1), 9310.0f);
  for (int line = 1; line < 70; ++line) ASSERT_EQ(play(Line{.speaker = 1, .speakerPos = 0}), Event2DMessageBase::kFinished);
  EXPECT_EQ(scene_->slotDepth(1), 10000.0f);
  ASSERT_EQ(play(Line{.speaker = 1, .speakerPos = 0}), Event2DMessageBase::kFinished);
  EXPECT_EQ(scene_->slotDepth(1), 10000.0f);
  EXPECT_EQ(depthOf(scene_->slot(1).portrait), 10000.0f);

  scene_->appearSpeaker(3, 2, kIn, 0, 0, true);
  scene_->allHighlight_ = true;
  scene_->allHighlightOn_ = true;
  ASSERT_EQ(play(Line{.speaker = 1, .speakerPos = 0}), Event2DMessageBase::kFinished);
  EXPECT_EQ(scene_->slotDepth(0), 8910.0f);
  EXPECT_EQ(scene_->slotDepth(1), 8900.0f);
  EXPECT_EQ(scene_->slotDepth(2), 8920.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(redOf(scene_->slot(i).portrait), 255.0f) << i;
  scene_->allHighlightOn_ = false;
  ASSERT_EQ(play(Line{.speaker = 1, .speakerPos = 0}), Event2DMessageBase::kFinished);
  EXPECT_EQ(scene_->slotDepth(0), 8920.0f);
  EXPECT_EQ(redOf(scene_->slot(0).portrait), 128.0f);
  EXPECT_EQ(redOf(scene_->slot(2).portrait), 96.0f);  // its own tint
  // A line of window mode 1 closes the window: the next line starts the
  // depths again.
  scene_->allHighlight_ = false;
  ASSERT_EQ(play(Line{.speaker = 1, .windowMode = 1, .speakerPos = 0}), Event2DMessageBase::kFinished);
  ASSERT_EQ(play(Line{.speaker = 2, .speakerPos = 1}), Event2DMessageBase::kFinished);
  EXPECT_EQ(scene_->slotDepth(0), 9320.0f);
  EXPECT_EQ(scene_->slotDepth(1), 8900.0f);
  EXPECT_EQ(scene_->slotDepth(2), 9330.0f);
}

TEST_F(Event2DAdventureSlotsTest, AMoveCarriesThePortraitFromItsSourceSlotWhichKeepsItsOwnRequest) {
  ASSERT_EQ(play(Line{.speaker = 1, .charas = {1, -1, 2}, .anims = {kIn, -1, kIn}, .speakerPos = 0}),
            Event2DMessageBase::kFinished);
  const std::int32_t held = usesHeld();
  // Requested with the window open, a line is set up in its first frame.
  auto setUp = [this](const Line& line) {
    eventFastForwardFlag = 1;
    MessageRequest request;
    request.priority = 0;
    request.requester = &requester_;
    request.text.setEntry(entryOf(line), nullptr);
    ASSERT_TRUE(scene_->requestMessage(request));
    step();
    ASSERT_EQ(scene_->lineStep(), 1);
  };
  // 60: from the left to the centre; the left has no request of its own
  // and is released.
  setUp(Line{.speaker = 1, .charas = {-1, 1, -1}, .anims = {-1, 60, -1}, .speakerPos = 1});
  EXPECT_EQ(scene_->slot(0).charaId, -1);
  EXPECT_EQ(scene_->slot(1).charaId, 1);
  EXPECT_NE(scene_->slot(1).portrait, nullptr);
  EXPECT_TRUE(window_->slot(1).moving);
  EXPECT_EQ(window_->slot(1).moveFrom[0], 240.0f);  // the character's left x
  EXPECT_EQ(window_->slot(1).moveTo[0], 640.0f);
  EXPECT_EQ(usesHeld(), held);
  for (int i = 0; i < 100 && scene_->getRequestStatus(&requester_) == Event2DMessageBase::kInProgress; ++i) step();
  ASSERT_EQ(scene_->getRequestStatus(&requester_), Event2DMessageBase::kFinished);
  // 61: from the right to the centre; the right keeps its own request of
  // the line, which brings 3 in there.
  setUp(Line{.speaker = 2, .charas = {-1, 2, 3}, .anims = {-1, 61, kIn}, .speakerPos = 1});
  EXPECT_EQ(scene_->slot(1).charaId, 2);
  EXPECT_EQ(window_->slot(1).moveFrom[0], 1030.0f);
  EXPECT_EQ(scene_->slot(2).charaId, 3);
  EXPECT_NE(scene_->slot(2).portrait, nullptr);
  scene_->abort();
  EXPECT_EQ(usesHeld(), 0);
  EXPECT_FALSE(hasNotice("[EventResourceStore]"));
}

TEST_F(Event2DAdventureSlotsTest, CommandsBringCharactersInAndOutAndChangeTheirFaces) {
  scene_->appearSpeaker(1, 1, kIn, 1, 0, false);
  const SpeakerSlot& centre = scene_->slot(1);
  EXPECT_TRUE(scene_->isCharaShown(1));
  EXPECT_TRUE(scene_->isAnySlotAnimating());
  EXPECT_EQ(centre.face, 1);
  EXPECT_TRUE(window_->shown_);
  for (int i = 0; i < 20 && scene_->isAnySlotAnimating(); ++i) step();
  EXPECT_FALSE(scene_->isAnySlotAnimating());
  // A face of no textures falls back to face 0; unarmed, no change at all.
  scene_->changeFaceNow(1, 0);
  EXPECT_EQ(centre.face, 1);
  scene_->faceChangeArmed_ = true;
  scene_->changeFaceNow(1, 7);
  EXPECT_EQ(centre.face, 0);
  EXPECT_EQ(centre.prevFace, 1);
  EXPECT_NE(centre.baseEyeTexture, nullptr);
  scene_->changeFaceNow(1, 1);
  EXPECT_EQ(centre.face, 1);
  // Unarmed, the lip flag stays.
  scene_->setLipEnabled(1, false);
  EXPECT_TRUE(centre.lipEnabled);
  scene_->lipChangeArmed_ = true;
  scene_->setLipEnabled(1, false);
  EXPECT_FALSE(centre.lipEnabled);

  // Of two overrides the first wins at the next IN placement, and the
  // overrides go with the line.
  scene_->pushFaceOverride(2, 1);
  scene_->pushFaceOverride(2, 0);
  ASSERT_EQ(play(Line{.speaker = 1, .charas = {2, -1, -1}, .anims = {kIn, -1, -1}, .speakerPos = 1}),
            Event2DMessageBase::kFinished);
  EXPECT_EQ(scene_->slot(0).face, 1);
  EXPECT_EQ(scene_->faceOverrideCount(), 0u);
  EXPECT_FALSE(scene_->faceChangeArmed_);
  EXPECT_TRUE(centre.lipEnabled);

  scene_->leaveSpeaker(1, kOut, 0, true);
  EXPECT_FALSE(scene_->isCharaShown(1));
  scene_->removeSpeaker(1, 1, 0);
  EXPECT_EQ(centre.charaId, -1);
  EXPECT_EQ(window_->slot(1).charaId, -1);
  scene_->clearSpeakers();
  EXPECT_EQ(usesHeld(), 0);
  EXPECT_FALSE(hasNotice("[EventResourceStore]"));
}

TEST_F(Event2DAdventureSlotsTest, TheExtraMasterStandsAtX300ShiftsTheSlotsAndIsGivenBackOnTheScenesEnd) {
  scene_->appearExtraMaster(true, 301);
  const SpeakerSlot& master = scene_->extraSlot();
  ASSERT_NE(master.portrait, nullptr);
  EXPECT_TRUE(master.visible);
  EXPECT_EQ(master.costume, masterCostume());
  const ovn::D2aVarPos* root = master.portrait->findObjectVarPos(ovn::crc32String("_root_"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->channels[0].evaluate(0.0f), 300.0f);
  EXPECT_EQ(window_->slot(0).targetOffset[0], -120.0f);
  EXPECT_EQ(window_->slot(1).targetOffset[0], -60.0f);
  EXPECT_TRUE(scene_->isExtraMasterFading());
  EXPECT_FALSE(scene_->isExtraMasterHidden());
  scene_->changeExtraMasterFace(1);
  EXPECT_EQ(master.face, 1);
  EXPECT_EQ(master.prevFace, 0);
  // The face command for the master changes the extra master's face.
  scene_->faceChangeArmed_ = true;
  scene_->changeFaceNow(301, 0);
  EXPECT_EQ(master.face, 0);
  scene_->appearExtraMaster(false, 301);
  EXPECT_FALSE(master.visible);
  EXPECT_GT(usesHeld(), 0);
  // The scene's end (100005) hides it and gives everything back.
  message::sendMessageData({Event2DAdventure::kMessageCategory, Event2DAdventure::kCodeEventModeLeft, -1},
                           message::ROUTE_LOCAL, false);
  step();
  EXPECT_EQ(master.charaId, -1);
  EXPECT_TRUE(scene_->isExtraMasterHidden());
  EXPECT_EQ(window_->slot(0).targetOffset[0], 0.0f);
  EXPECT_EQ(usesHeld(), 0);
  EXPECT_FALSE(hasNotice("[EventResourceStore]"));
}

TEST_F(Event2DAdventureSlotsTest, ACancelledLineAndAMissingPortraitGiveBackWhatWasTaken) {
  // A line cancelled while it shows its characters.
  show(Line{.speaker = 1, .charas = {1, 2, 3}, .anims = {kIn, kIn, kIn}, .face = 1, .speakerPos = 0});
  EXPECT_GT(usesHeld(), 0);
  scene_->cancelRequest(&requester_);
  EXPECT_EQ(scene_->getRequestStatus(&requester_), Event2DMessageBase::kCancelled);
  EXPECT_EQ(usesHeld(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scene_->slot(i).charaId, -1);
  // A second release of everything (the sub-task's finish) changes nothing.
  scene_->clearSpeakers();
  EXPECT_FALSE(hasNotice("[EventResourceStore]"));

  // Character 4 has neither portrait nor faces in the store: the slot is
  // filled and shown, without a picture, and reported.
  scene_->releaseRequester(&requester_);
  ASSERT_EQ(play(Line{.speaker = 4, .charas = {-1, 4, -1}, .anims = {-1, kIn, -1}}), Event2DMessageBase::kFinished);
  EXPECT_EQ(scene_->slot(1).charaId, 4);
  EXPECT_TRUE(scene_->slot(1).visible);
  EXPECT_EQ(scene_->slot(1).portrait, nullptr);
  EXPECT_TRUE(hasNotice("not Found D2a (CHID:04)"));
  float at[2] = {1.0f, 1.0f};
  scene_->getSlotScreenPos(1, at);
  EXPECT_EQ(at[0], 0.0f);
  // Destroyed without its finish, the scene still gives back what it holds.
  scene_->appearSpeaker(2, 0, kIn, 1, 0, true);
  EXPECT_GT(usesHeld(), 0);
  Event2DAdventure::destroyInstance();
  scene_ = nullptr;
  EXPECT_EQ(usesHeld(), 0);
}

TEST_F(Event2DAdventureSlotsTest, AGroupSpeakerLightsItsShownMembersAndDimsTheOthersWithTheirTints) {
  // 900 is the group of 1 and 2.
  ASSERT_EQ(play(Line{.speaker = 900, .charas = {1, 3, 2}, .anims = {kIn, kIn, kIn}, .speakerPos = 1}),
            Event2DMessageBase::kFinished);
  EXPECT_EQ(scene_->slotDepth(0), 8900.0f);
  EXPECT_EQ(scene_->slotDepth(1), 9310.0f);
  EXPECT_EQ(scene_->slotDepth(2), 8900.0f);
  EXPECT_EQ(redOf(scene_->slot(0).portrait), 255.0f);
  EXPECT_EQ(redOf(scene_->slot(1).portrait), 96.0f);
  EXPECT_EQ(redOf(scene_->slot(2).portrait), 255.0f);
}

TEST_F(Event2DAdventureSlotsTest, AStageDirectionTextOnScreenGreysEveryShownPortrait) {
  ASSERT_EQ(play(Line{.speaker = 1, .charas = {1, -1, 3}, .anims = {kIn, -1, kIn}, .speakerPos = 0}),
            Event2DMessageBase::kFinished);
  ovn::D2aTask* speaker = scene_->slot(0).portrait;
  ASSERT_NE(speaker, nullptr);
  EXPECT_EQ(redOf(speaker), 255.0f);
  EXPECT_EQ(redOf(scene_->slot(2).portrait), 96.0f);
  // The narration of slot 0 takes a line: while it opens, shows and closes
  // the speaker is greyed too, frame after frame.
  Event2DTogaki* narration = Event2DTogaki::createInstance(nullptr, 0);
  ASSERT_NE(narration, nullptr);
  MessageRequester narrator;
  MessageRequest request;
  request.priority = 0;
  request.requester = &narrator;
  ASSERT_TRUE(narration->requestMessage(request));
  step();
  EXPECT_EQ(redOf(speaker), 128.0f);
  EXPECT_EQ(redOf(scene_->slot(2).portrait), 128.0f);  // the default grey, not its tint
  Event2DTogaki::destroyInstance(0);
}

TEST_F(Event2DAdventureSlotsTest, ABlackOutStartsWhenItsCharacterIsPlacedStaysBlackAndAFadeBackEndsItself) {
  scene_->setBlackout(2, true, 2.0f);
  ASSERT_EQ(play(Line{.speaker = 1, .charas = {1, -1, -1}, .anims = {kIn, -1, -1}, .speakerPos = 0}),
            Event2DMessageBase::kFinished);
  for (int i = 0; i < 30; ++i) step();
  EXPECT_EQ(scene_->blackoutCount(), 1u);  // 2 is not placed: nothing runs
  ASSERT_EQ(play(Line{.speaker = 1, .charas = {-1, -1, 2}, .anims = {-1, -1, kIn}, .speakerPos = 0}),
            Event2DMessageBase::kFinished);
  ovn::D2aTask* portrait = scene_->slot(2).portrait;
  ASSERT_NE(portrait, nullptr);
  step();
  const float early = redOf(portrait);
  EXPECT_LT(early, 128.0f);  // from the default grey towards black
  EXPECT_GT(early, 0.0f);
  for (int i = 0; i < 60; ++i) step();
  EXPECT_EQ(redOf(portrait), 0.0f);
  EXPECT_EQ(scene_->blackoutCount(), 1u);  // black stays
  // A second command replaces the first and waits for the next placement.
  scene_->setBlackout(2, false, 0.5f);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(redOf(portrait), 0.0f);
  ASSERT_EQ(play(Line{.speaker = 2, .charas = {-1, -1, 2}, .speakerPos = 2}), Event2DMessageBase::kFinished);
  for (int i = 0; i < 30; ++i) step();
  EXPECT_EQ(redOf(portrait), 255.0f);  // back to the speaker's colour
  EXPECT_EQ(scene_->blackoutCount(), 0u);
  scene_->setBlackout(1, true, 1.0f);
  scene_->removeBlackout(1);
  EXPECT_EQ(scene_->blackoutCount(), 0u);
}

TEST_F(Event2DAdventureSlotsTest, SpeakersBlinkListenersOnlyFinishABlinkAndAFaceOf1000RestsWithItsMouthOpen) {
  // The timings of the absent database are all 0: a due eye steps every
  // frame.
  show(Line{.speaker = 1, .charas = {1, -1, 2}, .anims = {kIn, -1, kIn}, .speakerPos = 0});
  const SpeakerSlot& speaker = scene_->slot(0);
  const SpeakerSlot& listener = scene_->slot(2);
  std::vector<std::int32_t> phases;
  for (int i = 0; i < 4; ++i) {
    step();
    phases.push_back(speaker.faceTimer.eyePhase());
  }
  EXPECT_NE(std::count(phases.begin(), phases.end(), 0), 4);
  EXPECT_EQ(listener.faceTimer.eyePhase(), 0);
  EXPECT_EQ(listener.faceTimer.lipPhase(), 0);  // no voice: the mouth rests
  EXPECT_EQ(speaker.faceTimer.lipPhase(), 0);
  // The speaker changes mid-blink: the old one closes its blink and keeps
  // its eyes open.
  while (speaker.faceTimer.eyePhase() == 0) step();
  eventFastForwardFlag = 1;
  for (int i = 0; i < 100 && scene_->getRequestStatus(&requester_) == Event2DMessageBase::kInProgress; ++i) step();
  show(Line{.speaker = 2, .charas = {-1, -1, -1}, .speakerPos = 2});
  for (int i = 0; i < 4; ++i) step();
  for (int i = 0; i < 6; ++i) {
    step();
    EXPECT_EQ(speaker.faceTimer.eyePhase(), 0);
  }
  // A face of 1000 or more rests with the mouth at frame 2: a listener's
  // mouth goes there and stays.
  scene_->faceChangeArmed_ = true;
  scene_->changeFaceNow(1, 1000);
  EXPECT_EQ(speaker.face, 1000);
  for (int i = 0; i < 8; ++i) step();
  EXPECT_EQ(speaker.faceTimer.lipPhase(), 2);
  EXPECT_EQ(speaker.faceTimer.lipFrame(), 2);
}

TEST_F(Event2DAdventureSlotsTest, TheVoiceIsHeardAboveMinus50DbOrAlwaysWithAVoiceVolumeAtItsLowest) {
  platform::audio::reset();
  SoundManager* sound = SoundManager::createInstance(&root_);
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(SoundAnalyzer::getInstance(), nullptr);
  EXPECT_FALSE(scene_->computeLipAudible());  // no line's voice asked for yet
  show(Line{.speaker = 1, .charas = {1, -1, -1}, .anims = {kIn, -1, -1}, .speakerPos = 0});
  EXPECT_TRUE(SoundAnalyzer::getInstance()->enabled_.load());  // the line's metering
  step();  // the voice is asked for
  auto mix = [](float amplitude) {
    static float samples[8][64];
    float* buffers[8];
    for (std::int32_t c = 0; c < 8; ++c) {
      for (float& s : samples[c]) s = amplitude;
      buffers[c] = samples[c];
    }
    return platform::audio::mixBus(0, 7, 8, 64, buffers);
  };
  // Full volumes take 2 x 4 x 2.5 dB off the level.
  EXPECT_FALSE(scene_->computeLipAudible());
  ASSERT_TRUE(mix(0.1f));  // -20 dB, heard as -40 dB
  EXPECT_TRUE(scene_->computeLipAudible());
  ASSERT_TRUE(mix(0.01f));  // -40 dB, heard as -60 dB
  EXPECT_FALSE(scene_->computeLipAudible());
  sound->setCategoryVolume(2, 0.01f);  // the voice volume at its lowest
  EXPECT_TRUE(scene_->computeLipAudible());
  sound->setCategoryVolume(2, 0.3f);  // quieter: the level counts 8 dB more
  ASSERT_TRUE(mix(0.025f));          // -32 dB: -32 - 10 + 8
  EXPECT_TRUE(scene_->computeLipAudible());
  scene_->abort();
  root_.destroyChildren();
  platform::audio::reset();
}

}  // namespace
}  // namespace vask::test
