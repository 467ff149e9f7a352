// The theater talk window over the theater layouts and a stand picture: its
// set-up once loaded, the window and the name plate, the speaker slots'
// acts, moves and slides, the portraits with their faces and placement, and
// the master's fades.
#include "game/event/view/d2a_theater_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "engine/render/resource/texture.h"
#include "game/ui/d2a_tree.h"
#include "platform/file/file.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/theater_layout_writer.h"

namespace vask {
namespace {

using Window = D2aTheaterMessage;
// The same number is part of the stand file's name ("ch005") and of the error text expected below
// ("charaId = 5"), so these change together.
constexpr std::int32_t kChara = 5;
constexpr const char* kStandFile = "charapic_g_stand_ch005_m01_00.d2b";

// Reads a channel of the layout's root at frame 0. As the tests use them, channels 0 and 1 are x
// and y, 2 and 3 the scales, and 4 the depth.
float rootChannel(ovn::D2aTask* task, std::int32_t channel) {
  return task->findObjectVarPos(ovn::crc32String("_root_"))->channels[channel].evaluate(0.0f);
}

// Shared set-up for the talk window tests. The window lives under root_ and is driven by step(),
// while the stand pictures belong to the test and are only lent to the window. Most tests call
// ready() first and then set shown_ directly, which lets the slots run without the opening
// animations.
class D2aTheaterMessageTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::theaterLayoutFiles()) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    ovn::test::MenuLayoutOptions options;
    // Pictures are written for the ordinary character and for the master, 301; stand() can only
    // load kinds listed here.
    options.standKinds = {kChara, 301};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    window_ = Window::createInstance(&root_);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    root_.destroyChildren();
    EXPECT_EQ(Window::getInstance(), nullptr);
    // The window holds pointers to these pictures, so they are deleted only after the window has
    // been destroyed with the root's children.
    for (ovn::D2aTask*& stand : stands_) delete stand;
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void step() {
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(&root_);
  }
  void ready() {
    // Waits at most 60 frames for the layouts. The assertion below leaves only this helper when it
    // fails, not the calling test.
    for (int i = 0; i < 60 && !window_->hasFlags(ovn::TaskBase::kFlagActive); ++i) step();
    ASSERT_TRUE(window_->hasFlags(ovn::TaskBase::kFlagActive));
  }
  // A loaded stand picture (owned by the test, as the store owns them).
  ovn::D2aTask* stand(const char* file = kStandFile) {
    auto* task = new ovn::D2aTask(file, 1);
    stands_.push_back(task);
    // The picture has no parent task, so updating the loader is enough to finish it and root_ need
    // not run.
    for (int i = 0; i < 60 && !isD2aTreeLoaded(task); ++i) ovn::Loader::getInstance()->update();
    EXPECT_TRUE(isD2aTreeLoaded(task));
    return task;
  }
  bool hasError(const char* text) const {
    const ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
    for (std::uint64_t i = 0; i < errors->count(); ++i) {
      // The whole text must match, so the expected strings include the number formatting of the
      // id.
      if (std::strcmp(errors->entry(i)->text, text) == 0) return true;
    }
    return false;
  }
  ovn::LayerListElement* layer(std::int32_t index) const {
    return ovn::RenderManager::getInstance()->getLayerManager()->getLayer(index);
  }
  // A character standing in a slot with its portrait.
  ovn::D2aTask* standIn(std::int32_t slot, std::int32_t chara = kChara) {
    // The portrait is registered before the character takes the slot, so the slot has a picture to
    // act on from its first frame.
    ovn::D2aTask* task = stand();
    window_->addPortrait(chara, task, 0, 0);
    window_->setSlotChara(chara, slot, 0);
    return task;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  Window* window_ = nullptr;
  std::vector<ovn::D2aTask*> stands_;
};

TEST_F(D2aTheaterMessageTest, OnceLoadedTheLayoutsSitOnLayer30AtTheirDepthsAndTheWindowIsHidden) {
  EXPECT_EQ(Window::createInstance(&root_), window_);
  // With a window in place the parent is not used, so even null returns the same one.
  EXPECT_EQ(Window::createInstance(nullptr), window_);
  ready();
  ovn::D2aTask* windowLayout = window_->window();
  EXPECT_EQ(windowLayout->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  EXPECT_EQ(rootChannel(window_->backgroundLayout(), 4), 10000.0f);
  EXPECT_EQ(rootChannel(window_->nameLayout(), 4), 10.0f);
  EXPECT_EQ(rootChannel(windowLayout, 4), 5.0f);
  for (ovn::D2aTask* task : {window_->backgroundLayout(), window_->nameLayout(), windowLayout}) {
    EXPECT_EQ(task->layer_, layer(30));
  }
  const ovn::D2aCommon* cursor = window_->cursorTask()->data().findObject("t_cursor_00");
  EXPECT_EQ(cursor->varPos.channels[4].evaluate(0.0f), 1.0f);
  // The text object lives in a child of the window layout, and the window hands out that child and
  // not the layout itself.
  EXPECT_EQ(window_->getTextTask(), windowLayout->findChild("event_p_msg_words_00", 0));
  EXPECT_EQ(window_->getTextObjectId(), ovn::crc32String("m_text_00_mtag"));
  EXPECT_EQ(window_->getViewKind(), D2aMessageBase::kViewTheater);
  EXPECT_NE(window_->getTextObject(), nullptr);
  EXPECT_TRUE(window_->isIdle());
  // The base answers for the name and face: the plate has its own setter.
  EXPECT_FALSE(window_->setName(ovn::SimpleStringWide()));
}

TEST_F(D2aTheaterMessageTest, OpenPlaysInOnWindowWordsAndPlateAndANameOutIsNotRestartedOnceOver) {
  ready();
  window_->open();
  EXPECT_NE(window_->window()->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  EXPECT_TRUE(window_->nameAnime().isState(D2aObjTheaterName::kIn));
  EXPECT_TRUE(window_->wordsAnime().isState(D2aObjSimpleInLoopOut2::kIn));
  EXPECT_FALSE(window_->cursorAnime().isPlaying());
  EXPECT_FALSE(window_->isIdle());
  // Twelve frames are enough for "in" to run out; the plate then goes on to "loop" and the window
  // counts as idle.
  for (int i = 0; i < 12; ++i) step();
  EXPECT_TRUE(window_->nameAnime().isState(D2aObjTheaterName::kLoop));
  EXPECT_TRUE(window_->isIdle());

  // A null name is refused, while a real one plays "change" on the plate and makes the window busy
  // until that has ended.
  EXPECT_FALSE(window_->setSpeakerName(nullptr, true, false));
  EXPECT_TRUE(window_->setSpeakerName(u"Ada", true, false));
  EXPECT_TRUE(window_->nameAnime().isState(D2aObjTheaterName::kChange));
  EXPECT_FALSE(window_->isIdle());
  for (int i = 0; i < 12; ++i) step();
  EXPECT_TRUE(window_->nameAnime().isState(D2aObjTheaterName::kLoop));

  EXPECT_TRUE(window_->setSpeakerName(u"Ada", false, true));
  for (int i = 0; i < 12; ++i) step();
  EXPECT_TRUE(window_->nameAnime().ended_);
  // The plate now rests on the last frame of its "out". A further out call is still accepted, but
  // had it restarted the animation, ended_ would be cleared and the frame would have fallen back.
  const float endFrame = window_->nameAnime().getFrame();
  EXPECT_TRUE(window_->setSpeakerName(u"Bo", false, true));
  EXPECT_TRUE(window_->nameAnime().ended_);
  EXPECT_EQ(window_->nameAnime().getFrame(), endFrame);

  window_->close();
  EXPECT_TRUE(window_->nameAnime().isState(D2aObjTheaterName::kOut));
  EXPECT_TRUE(window_->backgroundAnime().isState(D2aObjSimpleInLoopOut2::kOut));
}

TEST_F(D2aTheaterMessageTest, SlotActsNeedACharacterAndALoopingActIsNeverActing) {
  ready();
  // Slots run only while the window is shown, and setting the flag directly avoids open() with its
  // own animations.
  window_->shown_ = true;
  // Nobody stands in slot 0 yet, so the call leaves the section empty and the kind at -1.
  window_->playSlotAct(0, "theater_p_act_in_00", "in", 0, false, false);
  EXPECT_TRUE(window_->slot(0).actSection.empty());
  EXPECT_EQ(window_->slot(0).actKind, -1);

  window_->setSlotChara(kChara, 0, 0);
  // The loop flag is set here. Such an act has no end to wait for, so it is stored in the slot but
  // does not count as acting.
  window_->playSlotAct(0, "theater_p_act_in_00", "loop", 1, true, false);
  EXPECT_STREQ(window_->slot(0).actSection.c_str(), "theater_p_act_in_00");
  step();
  EXPECT_FALSE(window_->isSlotActing(0));
  // The same layout played once does count as acting, from the call itself until its section has
  // run out, here within twelve frames.
  window_->playSlotAct(0, "theater_p_act_in_00", "in", 0, false, false);
  EXPECT_TRUE(window_->isSlotActing(0));
  for (int i = 0; i < 12; ++i) step();
  EXPECT_FALSE(window_->isSlotActing(0));
  // With the last argument true the act goes straight to its end, so it is not acting even before
  // the next frame.
  window_->playSlotAct(0, "theater_p_act_in_00", "in", 0, false, true);
  EXPECT_FALSE(window_->isSlotActing(0));
  EXPECT_FALSE(window_->isSlotActing(3));
}

TEST_F(D2aTheaterMessageTest, AMoveEmptiesTheCharactersOtherSlotAndOfDuration0EndsInItsFirstFrame) {
  ready();
  window_->shown_ = true;
  ovn::D2aTask* picture = standIn(1);
  // The character now stands in slots 0 and 1 at once. Starting the move of slot 1 has to settle
  // that by setting slot 0 back to -1.
  window_->setSlotChara(kChara, 0, 0);
  const float from[2] = {100.0f, 50.0f};
  const float to[2] = {400.0f, 50.0f};
  window_->startSlotMove(1, from, to);
  EXPECT_EQ(window_->slot(0).charaId, -1);
  EXPECT_TRUE(window_->slot(1).moving);
  // The target is stored with the attach offset of the layout already added to y.
  EXPECT_EQ(window_->slot(1).moveTo[1], 50.0f + ovn::test::kTheaterAttachY);
  // Three frames (0.1 s) into the default 1/6 s the picture has gone 60%.
  step();
  step();
  step();
  EXPECT_TRUE(window_->slot(1).moving);
  // 3/30 s of 1/6 s is 0.6, so x is 100 + 0.6 * (400 - 100) = 280.
  EXPECT_NEAR(rootChannel(picture, 0), 280.0f, 0.01f);
  // The move is complete after five frames (5/30 s = 1/6 s); the sixth leaves room for rounding in
  // the summed time.
  step();
  step();
  step();
  EXPECT_FALSE(window_->slot(1).moving);

  window_->setMoveDuration(0.0f);
  window_->startSlotMove(1, to, from);
  // With duration 0 a single frame must put the picture exactly on the target and end the move.
  step();
  EXPECT_FALSE(window_->slot(1).moving);
  EXPECT_EQ(rootChannel(picture, 0), 100.0f);
  // The move's own position is back at 0 afterwards, so it adds nothing to later placements.
  EXPECT_EQ(window_->slot(1).movePos[0], 0.0f);
}

TEST_F(D2aTheaterMessageTest, SlidesStepByTheSlotsStepPerFrameAndStopOnTheTarget) {
  ready();
  window_->shown_ = true;
  // One x, y pair for each of three slots, added to the slots' targets; the current offsets follow
  // frame by frame.
  const float right[3][2] = {{100.0f, 0.0f}, {-45.0f, 7.0f}, {0.0f, 0.0f}};
  window_->addSlotOffsets(right);
  // Slot 0 moves 40 a frame and slot 1 moves 30. The last step is cut short at the target: 80 + 40
  // would be 120 but gives 100, and -30 - 30 would be -60 but gives -45.
  const float slot0[] = {40.0f, 80.0f, 100.0f, 100.0f};
  const float slot1[] = {-30.0f, -45.0f, -45.0f, -45.0f};
  for (int i = 0; i < 4; ++i) {
    step();
    EXPECT_EQ(window_->slot(0).currentOffset[0], slot0[i]) << i;
    EXPECT_EQ(window_->slot(1).currentOffset[0], slot1[i]) << i;
  }
  EXPECT_EQ(window_->slot(1).currentOffset[1], 7.0f);
  // Subtracting the same offsets brings the target of slot 0 from 100 back to 0, so the next frame
  // slides from 100 to 60.
  window_->subSlotOffsets(right);
  step();
  EXPECT_EQ(window_->slot(0).currentOffset[0], 60.0f);
  window_->clearSlotOffsets();
  EXPECT_EQ(window_->slot(0).targetOffset[0], 0.0f);

  // Hidden, nothing of the slots runs.
  window_->shown_ = false;
  const float before = window_->slot(0).currentOffset[0];
  step();
  EXPECT_EQ(window_->slot(0).currentOffset[0], before);
}

TEST_F(D2aTheaterMessageTest, APortraitFollowsItsSlotsActWithTheSlideAndTakesItsAlpha) {
  ready();
  window_->shown_ = true;
  ovn::D2aTask* picture = standIn(0);
  const float at[2] = {200.0f, 40.0f};
  // The position is the given point plus the layout's attach offset, which shows in y, and the
  // scales come from the layout as well. The depth of 300 goes to "n_body" and not to the root.
  window_->placeSlotPortrait(picture, 0, at, 300.0f);
  EXPECT_EQ(rootChannel(picture, 0), 200.0f);
  EXPECT_EQ(rootChannel(picture, 1), 40.0f + ovn::test::kTheaterAttachY);
  EXPECT_EQ(rootChannel(picture, 2), ovn::test::kTheaterAttachScaleX);
  EXPECT_EQ(rootChannel(picture, 3), ovn::test::kTheaterAttachScaleY);
  EXPECT_EQ(picture->layer_, layer(30));
  const ovn::D2aCommon* body = picture->data().findObject("n_body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->varPos.channels[4].evaluate(0.0f), 300.0f);

  // Starting the act at its end makes one frame enough to see its final offset, which is added to
  // the placement, and its full alpha of 255.
  window_->playSlotAct(0, "theater_p_act_in_00", "in", 0, false, true);
  step();
  EXPECT_NEAR(rootChannel(picture, 0), 200.0f + ovn::test::kTheaterActX, 0.01f);
  EXPECT_NEAR(rootChannel(picture, 1), 40.0f + ovn::test::kTheaterAttachY + ovn::test::kTheaterActY, 0.01f);
  EXPECT_EQ(body->varColor.channels[0].evaluate(0.0f), 255.0f);
  // The end of "out" brings the body's alpha to 0 through the same path.
  window_->playSlotAct(0, "theater_p_act_out_00", "out", 2, false, true);
  step();
  EXPECT_EQ(body->varColor.channels[0].evaluate(0.0f), 0.0f);

  // Starting from 1 shows that an empty slot really writes 0 and does not leave the array
  // untouched.
  float pos[2] = {1.0f, 1.0f};
  window_->getPortraitRootPos(pos, 2);
  EXPECT_EQ(pos[0], 0.0f);
  window_->getPortraitRootPos(pos, 0);
  EXPECT_EQ(pos[0], rootChannel(picture, 0));
}

TEST_F(D2aTheaterMessageTest, PortraitsAreOneAPairReplacedAtTheEndAndMissingOnesAreReported) {
  ready();
  // A missing picture for a pair not yet in the list is reported and adds no entry.
  window_->addPortrait(kChara, nullptr, 0, 0);
  EXPECT_TRUE(hasError("[Error] Not Found D2a Resource : charaId = 5"));
  EXPECT_EQ(window_->portraits().count(), 0u);
  ovn::D2aTask* first = stand();
  ovn::D2aTask* second = stand();
  window_->addPortrait(kChara, first, 0, 0);
  // A pair is the character with the last argument, the portrait key, so the same picture may be
  // entered under keys 0 and 1.
  window_->addPortrait(kChara, first, 0, 1);
  // For a pair that already exists a null picture changes nothing: the lookup below still finds
  // the first one.
  window_->addPortrait(kChara, nullptr, 0, 0);
  EXPECT_EQ(window_->findPortrait(kChara, 0)->task(), first);
  // The old entry is taken out and the new one appended. The list goes from keys 0, 1 to keys 1,
  // 0, with the second picture last.
  window_->addPortrait(kChara, second, 0, 0);
  ASSERT_EQ(window_->portraits().count(), 2u);
  EXPECT_EQ(window_->portraits()[0].portraitKey(), 1);
  EXPECT_EQ(window_->portraits()[1].task(), second);
  // The body id the database lacks picks variant 1.
  EXPECT_NE(window_->findPortrait(kChara, 0)->faceLayout(), nullptr);
  window_->removePortrait(kChara, 1);
  // Key 7 is not in the list, so this call removes nothing and one portrait is left.
  window_->removePortrait(kChara, 7);
  EXPECT_EQ(window_->portraits().count(), 1u);

  ovn::Texture eye;
  ovn::Texture mouth;
  window_->changeFace(12, &eye, &mouth, false);
  EXPECT_TRUE(hasError("[ERROR] Not Found Chara (CHID = 12)"));
  // The id is padded to two digits in the report, so 3 appears as "03", while 301 keeps its three.
  window_->setEyeTexture(3, &eye);
  EXPECT_TRUE(hasError("[ERROR] Not Found Chara (CHID = 03)"));

  // With the last argument false the face cross-fades, and the new textures are held as the next
  // ones until the fade is over.
  window_->changeFace(kChara, &eye, &mouth, false);
  const D2aTheaterPortrait& portrait = *window_->findPortrait(kChara, 0);
  EXPECT_TRUE(portrait.face().isState(D2aObjLoopAToB::kAToB));
  EXPECT_EQ(portrait.face().nextEye(), &eye);
  // A full set during the cross-fade is what it ends on.
  ovn::Texture eye2;
  ovn::Texture mouth2;
  window_->setFaceTextures(kChara, &eye2, &mouth2);
  EXPECT_EQ(portrait.face().nextMouth(), &mouth2);
  // The later of two changes in a row wins, so the next eye is the second texture.
  window_->changeFace(kChara, &eye, &mouth, true);
  window_->changeFace(kChara, &eye2, &mouth2, true);
  EXPECT_EQ(portrait.face().nextEye(), &eye2);

  // Clearing the slots also empties the portrait list. The portraits point at the local textures
  // above, so they are dropped while those still exist.
  window_->clearSlots();
  EXPECT_EQ(window_->portraits().count(), 0u);
}

TEST_F(D2aTheaterMessageTest, TheMasterFadesInAndOutAndTakesFaceChangesOnlyWhileShown) {
  ready();
  window_->shown_ = true;
  ovn::D2aTask* master = stand("charapic_g_stand_ch301_m01_00.d2b");
  const float at[2] = {300.0f, 0.0f};
  // The master is placed at once but starts hidden, with its own slot and portrait apart from the
  // list.
  window_->setMasterPortrait(master, 301, at, 50.0f);
  EXPECT_TRUE(window_->isMasterPortraitHidden());
  EXPECT_EQ(window_->masterSlot().charaId, 301);
  EXPECT_EQ(rootChannel(master, 0), 300.0f);

  // Hidden, a master face change goes to the list and finds no portrait.
  ovn::Texture eye;
  window_->changeFace(301, &eye, &eye, true);
  EXPECT_TRUE(hasError("[ERROR] Not Found Chara (CHID = 301)"));

  window_->masterFadeIn();
  // The fade-in lifts the hidden state at its start, and the act then raises the alpha, so after
  // one frame it lies between 0 and 255.
  EXPECT_FALSE(window_->isMasterPortraitHidden());
  EXPECT_TRUE(window_->isMasterActPlaying());
  step();
  const float rising = master->data().findObject("n_body")->varColor.channels[0].evaluate(0.0f);
  EXPECT_GT(rising, 0.0f);
  EXPECT_LT(rising, 255.0f);
  for (int i = 0; i < 12; ++i) step();
  EXPECT_FALSE(window_->isMasterActPlaying());
  EXPECT_FALSE(window_->isMasterPortraitHidden());
  // Now that the master is shown, the same call reaches its own portrait and not the list.
  window_->changeFace(301, &eye, &eye, false);
  EXPECT_TRUE(window_->masterPortrait().face().isState(D2aObjLoopAToB::kAToB));

  window_->masterFadeOut();
  // The master becomes hidden when the fade-out ends, so the act must be run through before the
  // check.
  for (int i = 0; i < 12; ++i) step();
  EXPECT_TRUE(window_->isMasterPortraitHidden());
  window_->resetMaster();
  EXPECT_EQ(window_->masterSlot().charaId, -1);
  EXPECT_FALSE(window_->isMasterActPlaying());
}

}  // namespace
}  // namespace vask
