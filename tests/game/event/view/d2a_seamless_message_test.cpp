// The battle message window over its layouts and pictures: the single
// instance, readiness with and without the caption's sub-window, the run-
// time label names of its state objects and their finish rules, the sides
// and verdicts open and close play, the draw rule under the pause menu's
// bit, the anchor, the name, the faces and the sub-window's parts.
#include "game/event/view/d2a_seamless_message.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/root_task.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "game/stage/pause_task.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/seamless_message_layout_writer.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

using test::objectPos;
using test::objectVisible;

// The fixture gives each test the singletons the window loads and draws through, plus a private
// task root to hang it on. Tests either drive frames with step(), which runs the loader and the
// tree, or call execute() on the window directly when they need exact times.
class D2aSeamlessMessageTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
  }
  void TearDown() override {
    // The window goes first, while the render manager and loader it was built on still exist.
    // root_ itself is a fixture member and outlives this function, so only its children are
    // destroyed here. The memory files go last, after the loader that reads them.
    root_.destroyChildren();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void step() {
    // The loader runs before the tasks, so a load that completes in this step can already be
    // noticed by the window in the same step.
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(&root_);
  }
  // The window made and run until the task tree made it active.
  D2aSeamlessMessage* ready(bool withSubWindow = true) {
    // The files are registered before the window exists, so they can be found whenever it asks for
    // them.
    ovn::test::addSeamlessMessageMemoryFiles(withSubWindow);
    D2aSeamlessMessage* window = D2aSeamlessMessage::create(&root_);
    // The cap of 100 steps turns a window that never becomes active into a null result, which the
    // caller's ASSERT_NE reports, instead of an endless loop.
    for (int i = 0; i < 100 && window && !window->hasFlags(ovn::TaskBase::kFlagActive); ++i) step();
    return window && window->hasFlags(ovn::TaskBase::kFlagActive) ? window : nullptr;
  }
  // Label start of the label a state object plays now; -1 when its frame
  // stands elsewhere.
  static float labelStart(const D2aObjBase& state) {
    // Builds the label from the object's present state number and its side or verdict, then
    // demands that the frame stands exactly on that label's start. It is therefore only useful
    // right after open() or close(), before a frame advances. A missing label also gives -1, which
    // stays distinct from a label starting at 0. The state must have a task bound, as it is
    // dereferenced unchecked.
    char label[D2aObjBase::kFormattedLabelSize] = {};
    state.formatLabelName(state.state(), label, sizeof label);
    return state.task()->hasLabel(label) && state.task()->frame() == state.task()->getLabelStart(label)
               ? state.task()->getLabelStart(label)
               : -1.0f;
  }
  // Takes the state number as an argument and needs no layout, so it also works on objects built
  // with a null task. The buffer starts zeroed, so a number for which nothing is written reads as
  // an empty string.
  static std::string labelOf(const D2aObjBase& state, std::int32_t n) {
    char label[D2aObjBase::kFormattedLabelSize] = {};
    state.formatLabelName(n, label, sizeof label);
    return label;
  }
  // A root of the fixture's own, apart from the RootTask singleton, which only the pause test
  // creates. Destroying that singleton leaves the window under this root alive.
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(D2aSeamlessMessageTest, CreateMakesOneWindowAndOnlyUnderAParent) {
  EXPECT_EQ(D2aSeamlessMessage::create(nullptr), nullptr);
  ovn::TaskBase other{nullptr, "other", 0, 0};
  D2aSeamlessMessage* window = D2aSeamlessMessage::create(&root_);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parent(), &root_);
  // Once an instance exists the parent argument no longer matters: null and a different parent
  // both return the same window, which stays under root_.
  EXPECT_EQ(D2aSeamlessMessage::create(nullptr), window);
  EXPECT_EQ(D2aSeamlessMessage::create(&other), window);
  EXPECT_EQ(window->getViewKind(), D2aMessageBase::kViewSeamless);
  EXPECT_EQ(window->getTextObjectId(), ovn::crc32String("m_message_base_01"));
  // Destroying the tree must also clear the instance pointer. Otherwise the create(nullptr) below
  // would hand back a dead window instead of null.
  root_.destroyChildren();
  EXPECT_EQ(D2aSeamlessMessage::getInstance(), nullptr);
  EXPECT_EQ(D2aSeamlessMessage::create(nullptr), nullptr);
}

TEST_F(D2aSeamlessMessageTest, NotReadyUntilEveryLayoutAndPictureHasLoaded) {
  // Everything but the arrow picture.
  for (const ovn::test::SeamlessMessageFile& f : ovn::test::seamlessMessageFiles()) {
    // Exactly one picture is left out, so that single missing file must be enough to hold the
    // window back.
    if (f.name != "hud_arrowicon_2.dds") platform::file::addMemoryFile(f.name.c_str(), f.bytes.data(), f.bytes.size());
  }
  D2aSeamlessMessage* window = D2aSeamlessMessage::create(&root_);
  ASSERT_NE(window, nullptr);
  for (int i = 0; i < 30; ++i) step();
  EXPECT_FALSE(window->hasFlags(ovn::TaskBase::kFlagActive));
  // The state objects exist from the start, but their tasks stay null until everything has loaded.
  // Code that reaches through task() has to wait for the active flag.
  EXPECT_EQ(window->nameState().task(), nullptr);
}

TEST_F(D2aSeamlessMessageTest, OnceReadyThePartsAreBoundPinnedAndTheAnchorKept) {
  D2aSeamlessMessage* window = ready();
  ASSERT_NE(window, nullptr);
  ovn::D2aTask* layout = window->window();
  ASSERT_NE(window->nameState().task(), nullptr);
  EXPECT_EQ(window->nameState().task(), layout->findChild("hud_message_name", 0));
  EXPECT_EQ(window->windowState().task(), layout);
  // The name area is found in the window's own layout, while the sub-window hangs in the separate
  // caption layout. The icon is then a child of the sub-window and the face a child of the icon,
  // so losing the sub-window loses all three.
  ovn::D2aTask* sub = window->caption()->findChild("hud_btl_msg_chara_sub", 0);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(window->subWindowState().task(), sub);
  ovn::D2aTask* icon = sub->findChild("hud_msg_chara_sub_ico", 0);
  EXPECT_EQ(window->subIconState().task(), icon);
  EXPECT_EQ(window->subFaceState().task(), icon->findChild("hud_message_chara", 0));
  // Faces at depth 0 on their frame-0 place, the icon's lines at -2.
  for (const D2aObjSideLoop* face : {&window->nameFaceState(), &window->subFaceState()}) {
    ASSERT_NE(face->task(), nullptr);
    for (const char* name : {"t_chara_base_02", "t_chara_waku", "t_chara_bg", "t_chara"}) {
      // The last argument of objectPos picks a channel: 0 and 1 are the place, 2 and 3 the scales,
      // 4 the depth. Depth is forced to 0, whereas channel 2 must still hold the value the layout
      // has on frame 0.
      EXPECT_EQ(objectPos(face->task(), name, 4), 0.0f) << name;
      EXPECT_EQ(objectPos(face->task(), name, 2), ovn::test::kSeamlessFacePlace[2]) << name;
    }
  }
  for (const char* line : {"t_line_01", "t_line_02", "t_line_03", "t_line_04"}) {
    EXPECT_EQ(objectPos(icon, line, 4), D2aSeamlessMessage::kLineDepth) << line;
  }
  EXPECT_EQ(window->getMessagePos()[0], ovn::test::kSeamlessAnchor[0]);
  EXPECT_EQ(window->getMessagePos()[1], ovn::test::kSeamlessAnchor[1]);
  // Being ready does not start playback: the layout waits on the first frame of "in" until open().
  EXPECT_EQ(layout->frame(), layout->getLabelStart("in"));
}

TEST_F(D2aSeamlessMessageTest, ACaptionWithoutItsSubWindowStillBecomesReady) {
  D2aSeamlessMessage* window = ready(false);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->subWindowState().task(), nullptr);
  EXPECT_EQ(window->subIconState().task(), nullptr);
  EXPECT_EQ(window->subFaceState().task(), nullptr);
  // From here on, the setters and the open, execute and close cycle run with the three sub-window
  // states unbound. Getting through without touching a null task is the point; the check at the
  // end only confirms that the name area is still bound.
  window->setSubText(1, ovn::SimpleStringWide(u"Lost"));
  window->setSubTextVisible(false);
  window->setSubIconVisible(false);
  window->setSubFace(window->defaultFace());
  window->open();
  window->execute(0.1f);
  window->close();
  EXPECT_NE(window->nameState().task(), nullptr);
}

TEST_F(D2aSeamlessMessageTest, LabelsAreFormedFromTheSideAndTheVerdict) {
  // Null tasks are enough because a label depends only on the side or verdict and the number
  // passed in. Side 1 gives the "player" prefix and 0 "enemy"; numbers 0, 1 and 2 give in, loop
  // and out.
  D2aObjSideInLoopOut area(nullptr, 1);
  D2aObjSideLoop face(nullptr, 0, 1);
  D2aObjGoodBadInLoopOut verdict(nullptr);
  EXPECT_EQ(labelOf(area, 0), "player_in");
  EXPECT_EQ(labelOf(area, 2), "player_out");
  area.side_ = 0;
  EXPECT_EQ(labelOf(area, 1), "enemy_loop");
  // A number past the last state gives an empty name, not a bare prefix. The side loop has only
  // two states, so its limit is already reached at 2.
  EXPECT_EQ(labelOf(area, 3), "");
  EXPECT_EQ(labelOf(face, 0), "enemy_loop");
  EXPECT_EQ(labelOf(face, 1), "enemy_lose_loop");
  EXPECT_EQ(labelOf(face, 2), "");
  EXPECT_EQ(labelOf(verdict, 0), "good_s_in");
  verdict.verdict_ = 1;
  EXPECT_EQ(labelOf(verdict, 2), "bad_s_out");
  // Verdict 2 has no word of its own, but the rest of the label remains: the result is "_s_loop",
  // a real label name, not an empty one.
  verdict.verdict_ = 2;
  EXPECT_EQ(labelOf(verdict, 1), "_s_loop");
}

TEST_F(D2aSeamlessMessageTest, OpenAndClosePlayTheSidesAndVerdictTheEventSet) {
  D2aSeamlessMessage* window = ready();
  ASSERT_NE(window, nullptr);
  window->open();
  // Nothing has been set yet, so this shows the defaults: player side, good verdict and the plain
  // loop for both faces.
  EXPECT_EQ(window->nameState().state(), D2aObjSideInLoopOut::kIn);
  EXPECT_EQ(labelStart(window->nameState()), 0.0f);        // "player_in"
  EXPECT_EQ(labelStart(window->subWindowState()), 0.0f);   // "good_s_in"
  EXPECT_EQ(labelStart(window->subIconState()), 0.0f);     // "player_in"
  EXPECT_EQ(labelStart(window->nameFaceState()), 0.0f);    // "player_loop"
  EXPECT_EQ(labelStart(window->subFaceState()), 0.0f);

  window->setNameSide(true);
  // The first flag selects the enemy side; a false second flag selects the lose loop. So (true,
  // false) gives "enemy_lose_loop" and (true, true) on the next line gives "enemy_loop".
  window->setNameFaceState(true, false);
  window->setSubFaceState(true, true);
  window->setSubText(2, ovn::SimpleStringWide(u"x"));
  // Opening again without a close in between must restart each part on the label of its new side
  // or verdict. The sub icon has no side call of its own in this test, yet has to come out on the
  // enemy side too.
  window->open();
  EXPECT_EQ(labelStart(window->nameState()), 30.0f);       // "enemy_in"
  EXPECT_EQ(window->nameFaceState().state(), D2aObjSideLoop::kLoseLoop);
  EXPECT_EQ(labelStart(window->nameFaceState()), 30.0f);   // "enemy_lose_loop"
  EXPECT_EQ(window->subFaceState().state(), D2aObjSideLoop::kLoop);
  EXPECT_EQ(labelStart(window->subFaceState()), 20.0f);    // "enemy_loop"
  EXPECT_EQ(labelStart(window->subIconState()), 30.0f);    // "enemy_in"
  EXPECT_EQ(labelStart(window->subWindowState()), 60.0f);  // "_s_in"

  window->close();
  EXPECT_EQ(window->nameState().state(), D2aObjSideInLoopOut::kOut);
  EXPECT_EQ(labelStart(window->nameState()), 50.0f);       // "enemy_out"
  EXPECT_EQ(window->subWindowState().state(), D2aObjGoodBadInLoopOut::kOut);
  EXPECT_EQ(window->subIconState().state(), D2aObjSideInLoopOut::kOut);
  // The faces have no out label, so close() leaves them in the loop they were playing while the
  // other parts move to their out state.
  EXPECT_EQ(window->nameFaceState().state(), D2aObjSideLoop::kLoseLoop);
  EXPECT_EQ(window->phase(), D2aMessageBase::kPhaseOut);
}

// The finish rules on layouts of their own (no parent moves their frames).
TEST_F(D2aSeamlessMessageTest, InGoesOnToLoopLoopsReplayAndOutRestsOnItsEnd) {
  ovn::test::addSeamlessMessageMemoryFiles();
  ovn::D2aTask area("hud_message_name.d2b", 1);
  ovn::D2aTask face("hud_message_chara.d2b", 1);
  ovn::D2aTask sub("hud_msg_chara_sub_ico.d2b", 1);
  ovn::D2aTask verdictLayout("hud_btl_msg_chara_sub.d2b", 1);
  // These layouts have no window to wait for them, so the test pumps the loader itself, giving up
  // after 100 rounds.
  for (int i = 0; i < 100; ++i) {
    ovn::Loader::getInstance()->update();
    if (area.checkLoaded() && face.checkLoaded() && sub.checkLoaded() && verdictLayout.checkLoaded()) break;
  }
  D2aObjSideInLoopOut side(&area, 0);
  // Side 1 is the player, and the 0 in last place makes playLoop() choose the lose loop, hence
  // "player_lose_loop" below.
  D2aObjSideLoop loop(&face, 1, 0);
  D2aObjGoodBadInLoopOut verdict(&verdictLayout);
  // The verdict is part of the label name, so it has to be set before setStateFormatted() looks
  // the label up.
  verdict.verdict_ = 1;
  const auto run = [&](float seconds) {
    // Each pass is 0.1 s, or 3 frames, so run(0.5f) makes five passes. The layouts advance first,
    // so each state object then judges the frame just reached when it decides whether to go on,
    // replay or rest.
    for (float t = 0.0f; t < seconds; t += 0.1f) {
      for (ovn::D2aTask* task : {&area, &face, &verdictLayout}) task->update(0.1f);
      side.updateFormatted(0.1f);
      loop.updateFormatted(0.1f);
      verdict.updateFormatted(0.1f);
    }
  };
  side.setStateFormatted(D2aObjSideInLoopOut::kIn, false);
  loop.playLoop();
  verdict.setStateFormatted(D2aObjGoodBadInLoopOut::kIn, false);
  run(0.5f);  // 15 frames: past the ends of the "in" labels
  EXPECT_EQ(side.state(), D2aObjSideInLoopOut::kLoop);
  EXPECT_EQ(verdict.state(), D2aObjGoodBadInLoopOut::kLoop);
  EXPECT_EQ(loop.state(), D2aObjSideLoop::kLoseLoop);
  // Without a replay, 15 frames from the start at 10 would have ended on 25. The 30 further frames
  // of the next run must stay inside the same range.
  EXPECT_GE(face.frame(), 10.0f);  // "player_lose_loop" 10-20, replayed
  EXPECT_LE(face.frame(), 20.0f);
  run(1.0f);
  EXPECT_GE(face.frame(), 10.0f);
  EXPECT_LE(face.frame(), 20.0f);
  // The out state has no successor. "enemy_out" starts at 50, so 15 frames would lead to 65, but
  // the frame has to be held at the label's end, 60.
  side.setStateFormatted(D2aObjSideInLoopOut::kOut, false);
  verdict.setStateFormatted(D2aObjGoodBadInLoopOut::kOut, false);
  run(0.5f);
  EXPECT_EQ(area.frame(), 60.0f);  // "enemy_out" ends at 60
  EXPECT_EQ(verdictLayout.frame(), 60.0f);  // "bad_s_out" ends at 60, stopped
  EXPECT_FALSE(verdict.isPlaying());
  // Running on after the end shows that the stopped layout stays put and does not wrap round or
  // slip into the next label.
  run(0.5f);
  EXPECT_EQ(verdictLayout.frame(), 60.0f);
}

TEST_F(D2aSeamlessMessageTest, ItDrawsOnlyWhileShownAndNotUnderThePauseMenu) {
  D2aSeamlessMessage* window = ready();
  ASSERT_NE(window, nullptr);
  // The pause task lives under the real root task, so that singleton and the controller are made
  // just for this test and destroyed at its end.
  ovn::RootTask::create();
  ovn::Controller::create();
  ovn::TaskBase* owner = new ("Owner") ovn::TaskBase(ovn::RootTask::getInstance(), "Owner", 0, 0);
  ovn::RootTask::getInstance()->queryChildren();
  PauseTask* pause = PauseTask::createInstance(owner);
  ASSERT_NE(pause, nullptr);
  ovn::RootTask::getInstance()->queryChildren();
  // The caption's root takes its stretch only when the window draws.
  const ovn::D2aVarPos& root = window->caption()->data().root.varPos;
  struct Case {
    bool shown;
    std::uint32_t bits;
    bool draws;
  };
  // Bit 32 blocks the draw, alone or together with 64, while 64 alone does not. A window that is
  // not shown stays undrawn whatever the bits are. Zero bits means no pause is requested at all.
  for (const Case c : {Case{false, 0, false}, Case{true, 32, false}, Case{true, 64 | 32, false}, Case{false, 64, false},
                       Case{true, 64, true}, Case{true, 0, true}}) {
    // Resetting the scale each round keeps a 2 left by an earlier drawing case from passing as
    // this round's draw.
    window->caption()->setObjectPosByHash(ovn::crc32String("_root_"), 1.0f, 2, 0);
    if (c.bits) {
      pause->requestPause(c.bits);
      pause->swapStep();
      // The exact match also proves that the previous round's resume cleared its bits; a leftover
      // 32 would falsify the cases after it.
      ASSERT_TRUE(pause->isPausedExactly(c.bits));
    }
    window->shown_ = c.shown;
    EXPECT_EQ(window->canDraw(), c.draws) << c.shown << " " << c.bits;
    window->draw(0.0f);
    EXPECT_EQ(root.channels[2].keyAt(0)->value == 2.0f, c.draws) << c.shown << " " << c.bits;
    if (c.bits) {
      pause->requestResume(c.bits);
      pause->swapStep();
    }
  }
  // The pause task goes down with this tree, but the window hangs under root_ and survives, so
  // canDraw() can be asked once more with no pause task present.
  ovn::RootTask::getInstance()->destroyNow();
  ovn::Controller::destroy();
  // Without a pause task only shown_ counts.
  window->shown_ = true;
  EXPECT_TRUE(window->canDraw());
}

TEST_F(D2aSeamlessMessageTest, TheAnchorMovesKeepingItsScalesAndDepth) {
  D2aSeamlessMessage* window = ready();
  ASSERT_NE(window, nullptr);
  const float moved[2] = {300.0f, 50.0f};
  window->setMessagePos(moved);
  ovn::D2aTask* layout = window->window();
  EXPECT_EQ(objectPos(layout, "n_message_01", 0), 300.0f);
  EXPECT_EQ(objectPos(layout, "n_message_01", 1), 50.0f);
  for (int c = 2; c < 5; ++c) EXPECT_EQ(objectPos(layout, "n_message_01", c), ovn::test::kSeamlessAnchor[c]) << c;
  // The kept place is the one read when the window became ready.
  EXPECT_EQ(window->getMessagePos()[0], ovn::test::kSeamlessAnchor[0]);
  // Because the getter keeps the original place and does not follow setMessagePos(), its result
  // can be passed straight back to undo a move.
  window->setMessagePos(window->getMessagePos());
  EXPECT_EQ(objectPos(layout, "n_message_01", 0), ovn::test::kSeamlessAnchor[0]);
}

TEST_F(D2aSeamlessMessageTest, NameFacesSubTextAndMarkersReachTheirParts) {
  D2aSeamlessMessage* window = ready();
  ASSERT_NE(window, nullptr);
  ovn::D2aTask* area = window->nameState().task();
  EXPECT_FALSE(window->setName(ovn::SimpleStringWide()));
  EXPECT_EQ(test::messageText(area, "m_message_name"), u"");
  EXPECT_TRUE(window->setName(ovn::SimpleStringWide(u"Ardent")));
  EXPECT_EQ(test::messageText(area, "m_message_name"), u"Ardent");
  // An empty name is refused with false and the old text stays. setSubText() below differs: an
  // empty string there clears the text.
  EXPECT_FALSE(window->setName(ovn::SimpleStringWide()));
  EXPECT_EQ(test::messageText(area, "m_message_name"), u"Ardent");

  ovn::D2aTask* sub = window->subWindowState().task();
  window->setSubText(1, ovn::SimpleStringWide(u"Retreat"));
  // setSubText() stores the verdict along with the text, and the next open() forms the
  // sub-window's label from it.
  EXPECT_EQ(window->subWindowState().verdict_, 1);
  EXPECT_EQ(test::messageText(sub, "m_text"), u"Retreat");
  window->setSubText(0, ovn::SimpleStringWide());
  EXPECT_EQ(test::messageText(sub, "m_text"), u"");

  // Hiding comes first and showing second, so both directions are checked and the parts end
  // visible. The first marker is in the window's layout, the other two in the caption's
  // sub-window.
  for (bool visible : {false, true}) {
    window->setAnimMsgVisible(visible);
    window->setSubIconVisible(visible);
    window->setSubTextVisible(visible);
    EXPECT_EQ(objectVisible(window->window(), "n_anim_msg"), visible);
    EXPECT_EQ(objectVisible(sub, "hud_msg_chara_sub_ico"), visible);
    EXPECT_EQ(objectVisible(sub, "n_01"), visible);
  }
  EXPECT_TRUE(window->setFace(window->defaultFace()));
  window->setDefaultFace();
  window->setSubFace(window->defaultFace());
}

TEST_F(D2aSeamlessMessageTest, ResetReturnsWindowAndCaptionToTheirFirstFrames) {
  D2aSeamlessMessage* window = ready();
  ASSERT_NE(window, nullptr);
  window->open();
  for (int i = 0; i < 5; ++i) window->execute(0.1f);
  // The caption is moved off its start and marked as playing by hand, so that reset() has both a
  // frame and a flag to undo.
  window->caption()->setFrame(7.0f);
  window->caption()->flags_ |= ovn::D2aTask::kFlagPlaying;
  window->reset();
  EXPECT_EQ(window->phase(), D2aMessageBase::kPhaseNone);
  EXPECT_EQ(window->window()->frame(), window->window()->getLabelStart("in"));
  // The window returns to the start of its "in" label, but the caption to the start of its range.
  EXPECT_EQ(window->caption()->frame(), window->caption()->rangeStart());
  EXPECT_EQ(window->caption()->flags_ & ovn::D2aTask::kFlagPlaying, 0);
}

TEST_F(D2aSeamlessMessageTest, TheStripsTakeTheWindowsBuffersTexturesAndAngle) {
  D2aSeamlessMessage* window = ready();
  ASSERT_NE(window, nullptr);
  const std::uint32_t counts[] = {102, 114, 114, 60};
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(window->boxDrawParam(i).count(), counts[i]) << i;
  const SeamlessMessageBody& body = window->body();
  // The strips hold their angle in radians: -12 degrees is about -0.2094.
  const float angle = 2.0f * 3.14159265358979f / 360.0f * -12.0f;
  for (const SeamlessStripBase* strip : {static_cast<const SeamlessStripBase*>(&body.single()),
                                         static_cast<const SeamlessStripBase*>(&body.doubleLine()),
                                         static_cast<const SeamlessStripBase*>(&body.name())}) {
    EXPECT_FLOAT_EQ(strip->angle(), angle);
    EXPECT_NE(strip->cubeTexture(), nullptr);
    EXPECT_NE(strip->frameTexture(), nullptr);
    EXPECT_NE(strip->frameTexture(), strip->cubeTexture());
    // One cube texture is shared by the three strips, while the frame and arrow pictures must be
    // different objects from it. That catches a picture bound to the wrong slot.
    EXPECT_EQ(strip->cubeTexture(), body.single().cubeTexture());
  }
  EXPECT_NE(body.name().arrowTexture(), nullptr);
  EXPECT_NE(body.name().arrowTexture(), body.name().cubeTexture());
  EXPECT_NE(body.name().arrowTexture(), &window->defaultFace());
}

TEST_F(D2aSeamlessMessageTest, OpenRunsTheLineStripAtOnceAndTheNamePlateAfterIt) {
  D2aSeamlessMessage* window = ready();
  ASSERT_NE(window, nullptr);
  window->setDoubleLineMessage(1, ovn::SimpleStringWide(u"AB"), ovn::SimpleStringWide(u"CD"),
                               ovn::SimpleStringWide(u"Name"));
  const SeamlessMessageBody& body = window->body();
  EXPECT_EQ(body.kind(), SeamlessMessageBody::kKindDouble);
  EXPECT_EQ(body.mode(), 1);
  // Setting the message already makes the strips visible; their elements start moving only after
  // open().
  EXPECT_TRUE(body.doubleLine().isVisible());
  EXPECT_TRUE(body.name().isVisible());
  window->open();
  const float frame = 1.0f / 30.0f;
  window->execute(frame);
  EXPECT_TRUE(body.doubleLine().isAnyActive());
  window->execute(frame);
  EXPECT_FALSE(body.name().isAnyActive());  // 1/15 s have not passed yet
  // Counting starts at 2 for the two execute() calls above, so the final check of more than 3
  // means the name plate needed at least four frames. The limit of 120 frames is 4 s.
  int frames = 2;
  for (; frames < 120 && !body.name().isAnyActive(); ++frames) window->execute(frame);
  EXPECT_TRUE(body.name().isAnyActive());
  // The line strip must be completely finished by the time the name plate starts, so the two run
  // one after the other.
  EXPECT_TRUE(body.doubleLine().isAllFinished());
  EXPECT_GT(frames, 3);
  // Closing: the strips hide themselves once their elements have left.
  window->close();
  for (int i = 0; i < 120 && (body.doubleLine().isVisible() || body.name().isVisible()); ++i) window->execute(frame);
  EXPECT_FALSE(body.doubleLine().isVisible());
  EXPECT_FALSE(body.name().isVisible());
  EXPECT_EQ(body.direction(), SeamlessMessageBody::kDirectionClose);
}

TEST_F(D2aSeamlessMessageTest, VisibleFlagsReachTheStripsAndTheMarkers) {
  D2aSeamlessMessage* window = ready();
  ASSERT_NE(window, nullptr);
  window->setSingleLineMessage(0, ovn::SimpleStringWide(u"Line"), ovn::SimpleStringWide(u"Name"));
  const SeamlessMessageBody& body = window->body();
  EXPECT_EQ(body.kind(), SeamlessMessageBody::kKindSingle);
  EXPECT_EQ(body.mode(), 0);
  EXPECT_TRUE(body.single().text().equals(u"Line"));
  EXPECT_TRUE(body.name().text().equals(u"Name"));
  ovn::D2aTask* sub = window->subWindowState().task();
  for (bool visible : {false, true}) {
    // This reaches both line strips whatever the message kind: the double-line strip becomes
    // visible here although a single line was set.
    window->setAllVisible(visible);
    EXPECT_EQ(body.single().isVisible(), visible);
    EXPECT_EQ(body.doubleLine().isVisible(), visible);
    EXPECT_EQ(body.name().isVisible(), visible);
    EXPECT_EQ(objectVisible(window->window(), "n_anim_msg"), visible);
    EXPECT_EQ(objectVisible(sub, "hud_msg_chara_sub_ico"), visible);
    EXPECT_EQ(objectVisible(sub, "n_01"), visible);
  }
  // The lines and the name plate have separate switches, so hiding the lines must leave the name
  // plate visible.
  window->setLinesVisible(false);
  EXPECT_FALSE(body.single().isVisible());
  EXPECT_TRUE(body.name().isVisible());
  window->setNameStripVisible(false);
  EXPECT_FALSE(body.name().isVisible());
}

// Over the renderer: the strips' triangles reach render layer 30.
class D2aSeamlessMessageDrawTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the renderer is there for as long as
    // the window and its loader.
    DrawTest::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::test::addSeamlessMessageMemoryFiles();
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    DrawTest::TearDown();
  }
  std::size_t triangleBatches(std::int32_t layer) {
    // Flushing first makes sure that batches still held by the helper are among the commands
    // counted. The cast then picks out triangle commands and ignores other kinds on the layer.
    helper_->flush(-1);
    std::size_t n = 0;
    for (const auto* command : commands<ovn::DrawHelper::DrawCommand>(layer)) {
      if (dynamic_cast<const ovn::DrawHelper::ComDrawTriangles*>(command)) ++n;
    }
    return n;
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(D2aSeamlessMessageDrawTest, TheStripsDrawOnLayerThirtyAndTheLayerIsGivenBack) {
  D2aSeamlessMessage* window = D2aSeamlessMessage::create(&root_);
  for (int i = 0; i < 100 && !window->hasFlags(ovn::TaskBase::kFlagActive); ++i) {
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(&root_);
  }
  ASSERT_TRUE(window->hasFlags(ovn::TaskBase::kFlagActive));
  window->setSingleLineMessage(0, ovn::SimpleStringWide(u"Line"), ovn::SimpleStringWide(u"Name"));
  window->open();
  for (int i = 0; i < 3; ++i) window->execute(1.0f / 30.0f);
  // Two layers are remembered: saved is the one before the test, put back at the end, and current
  // is the one the window must restore after switching to its own layer in draw().
  ovn::LayerListElement* saved = helper_->setLayerIndex(ovn::LayerManager::k2DObject);
  ovn::LayerListElement* current = helper_->getLayer();
  window->draw(0.0f);  // not shown: nothing
  EXPECT_EQ(triangleBatches(D2aMessageBase::kLayer), 0u);
  window->shown_ = true;
  window->draw(0.0f);
  EXPECT_EQ(helper_->getLayer(), current);
  // The two layers of the two visible strips, the single line and the
  // name plate; none of the hidden double-line strip.
  EXPECT_EQ(triangleBatches(D2aMessageBase::kLayer), 4u);
  helper_->setLayer(saved);
}

}  // namespace
}  // namespace vask
