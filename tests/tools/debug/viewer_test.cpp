// The resource viewer without a game: its kind table, the view list (open,
// claim, remove, reload), dropped files, configuration files, the draw
// order, the light switcher's pad steps, and the view base's selectors and
// element helpers. Views here are small stand-ins installed for the "chr"
// and "d2b" kinds; they record what the viewer asks of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/animation/animation_skeleton.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/xml_document.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "platform/file/file.h"
#include "tests/support/skeleton_file_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/temp_directory.h"
#include "tools/debug/viewer/view_common.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn {
namespace {

// Shared by every TestView, so one switch holds all of them back from becoming active or lets them
// go. It keeps its value between tests, hence the reset in SetUp.
bool viewsReady = true;

class TestView final : public ViewCommon {
public:
  TestView(TaskBase* parent, const char* path, std::int32_t kind) : ViewCommon(parent, path) { kind_ = kind; }
  bool query() override { return viewsReady; }
  // Only a character view takes motions. The size check comes first so that the subtraction below
  // it cannot wrap for a short path; it also rejects a bare ".mtb".
  bool canOpen(const std::string& path, bool, std::int32_t) override {
    return kind_ == Viewer::kKindChara && path.size() > 4 && path.compare(path.size() - 4, 4, ".mtb") == 0;
  }
  // Returning true tells the viewer the file is taken, so it makes no view for it. The recorded
  // path shows which view got it.
  bool openInView(const std::string& path) override {
    claimed.push_back(path);
    return true;
  }
  void restart() override { ++restarts; }
  math::Vector4 getPosition() const override { return position; }
  // Counts the calls as well as keeping the value, so a test can tell "not placed" from "placed at
  // the origin".
  void setPosition(const math::Vector4& v) override {
    position = v;
    ++placements;
  }
  math::Vector4 getRotation() const override { return rotation; }
  void setRotation(const math::Vector4& v) override { rotation = v; }
  // Records the state at the moment of the call: whether each view in the list is active, and how
  // many restarts this view has had. Checking these afterwards would not show the order.
  void loadSettings(XmlElement* element) override {
    settingsName = element ? std::string(element->name()) : "";
    allActiveAtSettings = true;
    // One inactive view clears the flag for good, whatever the later ones say.
    for (const ViewCommon* view : Viewer::getInstance()->views()) allActiveAtSettings &= view->isActive();
    // An entry without a sectionIndex child leaves the value as it was.
    readXmlInt(sectionIndex, element ? element->childElementByName("sectionIndex") : nullptr);
    restartsAtSettings = restarts;
  }

  std::vector<std::string> claimed;
  std::int32_t restarts = 0;
  // Stays -1 until settings arrive; 0 afterwards means they came before the first restart.
  std::int32_t restartsAtSettings = -1;
  std::int32_t placements = 0;
  math::Vector4 position{};
  math::Vector4 rotation{};
  std::string settingsName;
  bool allActiveAtSettings = false;
  std::int32_t sectionIndex = 0;
};

// Signature of Viewer::ViewCreator. The viewer becomes the parent, so the view is destroyed with
// the task tree.
ViewCommon* makeChara(Viewer* viewer, const char* path) {
  return new ("TestView") TestView(viewer, path, Viewer::kKindChara);
}
ViewCommon* makeLayout(Viewer* viewer, const char* path) {
  return new ("TestView") TestView(viewer, path, Viewer::kKindD2a);
}

// Holds for the views these tests open, since both installed creators make a TestView.
TestView* asTest(ViewCommon* view) { return static_cast<TestView*>(view); }

class ViewerTest : public ::testing::Test {
protected:
  void SetUp() override {
    viewsReady = true;
    ErrorMessage::create();
    Loader::create();
    Controller::create();
    // The creators go in before any file is opened. What they replace is kept, because the table
    // is static and later tests use it too.
    previousChara_ = Viewer::setViewCreator(Viewer::kKindChara, &makeChara);
    previousLayout_ = Viewer::setViewCreator(Viewer::kKindD2a, &makeLayout);
    viewer_ = Viewer::create(&root_);
    ASSERT_NE(viewer_, nullptr);
    ui_ = ViewUI::create(&root_);
    // No settings file: the tests start from the defaults and leave none.
    ui_->setSettingsPath(nullptr);
    ui_->setup();
    // The viewer waits for the actor manager it made (active one frame
    // later).
    frame();
    frame();
    ASSERT_TRUE(viewer_->isActive());
  }
  void TearDown() override {
    // Tasks go before the services they use: the views and the viewer first, then the controller,
    // the loader with its resources collected, and the error list last.
    root_.destroyChildren();
    Viewer::setViewCreator(Viewer::kKindChara, previousChara_);
    Viewer::setViewCreator(Viewer::kKindD2a, previousLayout_);
    Controller::destroy();
    Loader::getInstance()->collect(true);
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void frame() {
    test::runExecuteFrame(&root_);
    TaskBase::runPhase(&root_, TaskBase::kPhaseDraw, 1.0f / 30.0f);
  }
  // The slot of the pad in use at present, looked up on each call, so the tests need not fix a pad
  // number.
  Controller::PadSlot& pad() {
    Controller* input = Controller::getInstance();
    return input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  }
  // One frame with the buttons held and pressed.
  void padFrame(std::uint64_t held, std::uint64_t pressed) {
    // A press lasts one frame: both masks are cleared after it, or the next plain frame() would
    // act on the same button again.
    pad().held = held;
    pad().pressed = pressed;
    frame();
    pad().held = 0;
    pad().pressed = 0;
  }
  static void addFile(const char* path, const std::string& text) {
    platform::file::addMemoryFile(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }

  TaskBase root_{nullptr, "root", 0, 0};
  Viewer* viewer_ = nullptr;
  ViewUI* ui_ = nullptr;
  Viewer::ViewCreator previousChara_ = nullptr;
  Viewer::ViewCreator previousLayout_ = nullptr;
};

TEST(ViewerKindTest, TableLookupsAreExactAndUnknownKindsGiveRowZero) {
  EXPECT_STREQ(Viewer::getViewKindName(10), "Chara");
  EXPECT_STREQ(Viewer::getViewKindExtension(19), "viewer");
  // Kind 3 has an empty row of its own and 99 lies outside the table. Both give empty strings, so
  // a caller need not check the number first.
  EXPECT_STREQ(Viewer::getViewKindName(3), "");
  EXPECT_STREQ(Viewer::getViewKindExtension(99), "");
  EXPECT_EQ(Viewer::findViewKindByExtension("d2b"), 7);
  // Extensions and names are compared in exact case, and 0 is the answer for "no such kind", also
  // for a null name.
  EXPECT_EQ(Viewer::findViewKindByExtension("MDL"), 0);
  EXPECT_EQ(Viewer::findViewKindByName("CameraAnimation"), 16);
  EXPECT_EQ(Viewer::findViewKindByName("chara"), 0);
  EXPECT_EQ(Viewer::findViewKindByName(nullptr), 0);
}

TEST_F(ViewerTest, StartsWithTheViewerCameraRecord) {
  const vask::CameraParams& camera = viewer_->camera();
  EXPECT_EQ(camera.eye.x, 0.0f);
  EXPECT_EQ(camera.eye.y, 5.0f);
  EXPECT_EQ(camera.eye.z, -3.0f);
  EXPECT_EQ(camera.target.y, 0.0f);
  EXPECT_EQ(camera.up.y, 1.0f);
  EXPECT_EQ(camera.fov, 45.0f);
  EXPECT_EQ(camera.fov2, 45.0f);
  // 0.2 has no exact binary form, so it is compared with a tolerance; the other values of the
  // record are exact.
  EXPECT_FLOAT_EQ(camera.near, 0.2f);
  EXPECT_EQ(camera.far, 1500.0f);
  EXPECT_EQ(viewer_->cameraSpeed(), 1.0f);
  EXPECT_NE(viewer_->menu(), nullptr);
  EXPECT_NE(viewer_->charaLight(), nullptr);
}

TEST_F(ViewerTest, DroppedFilesAreQueuedAndOpenedInTheNextExecute) {
  // A drop only joins the queue. Opening a file changes the view list, which is left to the
  // viewer's own execute.
  Viewer::onFileDropped("a.chr");
  EXPECT_TRUE(viewer_->views().empty());  // not from the window's thread
  EXPECT_EQ(viewer_->queuedDropCount(), 1u);
  frame();
  ASSERT_EQ(viewer_->views().size(), 1u);
  ViewCommon* chara = viewer_->views()[0];
  // A newly opened view becomes the current one.
  EXPECT_EQ(viewer_->currentView(), chara);
  EXPECT_EQ(chara->kind(), Viewer::kKindChara);

  // The character view claims the motion; an upper-case extension is no
  // kind; an empty path is not queued.
  Viewer::onFileDropped("b.mtb");
  Viewer::onFileDropped("C.MDL");
  Viewer::onFileDropped("");
  frame();
  EXPECT_EQ(viewer_->views().size(), 1u);
  EXPECT_EQ(asTest(chara)->claimed, std::vector<std::string>{"b.mtb"});
  // The result of a direct open shows what the drop could not report: an extension that names no
  // kind, or none at all, opens nothing and gives false.
  EXPECT_FALSE(viewer_->openFile("C.MDL", false, 0));
  EXPECT_FALSE(viewer_->openFile("noextension", false, 0));

  // A full queue refuses further drops rather than growing.
  for (std::size_t i = 0; i < Viewer::kMaxQueuedDrops + 4; ++i) Viewer::onFileDropped("x.d2b");
  EXPECT_EQ(viewer_->queuedDropCount(), Viewer::kMaxQueuedDrops);
  // Not in the resource-viewer mode the viewer does nothing.
  ui_->setViewerMode(ViewUI::kModeChara);
  frame();
  EXPECT_EQ(viewer_->views().size(), 1u);
  ui_->setViewerMode(ViewUI::kModeResource);
  frame();
  // The queue was kept while the mode was wrong and is worked off whole in one frame. The same
  // path opens a view each time, so a repeated name is not merged.
  EXPECT_EQ(viewer_->views().size(), 1u + Viewer::kMaxQueuedDrops);
}

TEST_F(ViewerTest, RemovingSteppingAndSelectingKeepACurrentViewInTheList) {
  ASSERT_TRUE(viewer_->openFile("dir/one.chr", false, 0));
  ASSERT_TRUE(viewer_->openFile("dir/two.d2b", false, 0));
  ASSERT_TRUE(viewer_->openFile("dir/three.chr", false, 0));
  // A copy, not a reference: the pointers are compared after the viewer's own list has shrunk. No
  // frame runs in this test, so the views removed are still there to be asked isDead().
  const std::vector<ViewCommon*> views = viewer_->views();
  EXPECT_EQ(viewer_->currentView(), views[2]);
  EXPECT_EQ(viewer_->currentViewIndex(), 2);
  // From index 2 of three views two steps forward give 4, which wraps to 1. Five steps back from
  // there give -4, which wraps to 2.
  viewer_->stepCurrentView(2);
  EXPECT_EQ(viewer_->currentView(), views[1]);
  viewer_->stepCurrentView(-5);
  EXPECT_EQ(viewer_->currentView(), views[2]);
  viewer_->selectViewByFileName("one.chr");
  EXPECT_EQ(viewer_->currentView(), views[0]);
  // An unknown name leaves the current view alone rather than clearing it.
  viewer_->selectViewByFileName("missing.chr");
  EXPECT_EQ(viewer_->currentView(), views[0]);

  viewer_->setCurrentView(views[2]);
  viewer_->removeCurrentView(false);  // the last of three: the first
  EXPECT_TRUE(views[2]->isDead());
  ASSERT_EQ(viewer_->views().size(), 2u);
  EXPECT_EQ(viewer_->currentView(), views[0]);
  EXPECT_TRUE(viewer_->removeViewByPath("dir/one.chr"));  // current: the next
  EXPECT_EQ(viewer_->currentView(), views[1]);
  EXPECT_FALSE(viewer_->removeViewByPath("dir/one.chr"));
  viewer_->removeCurrentView(false);  // the only one: none
  EXPECT_TRUE(viewer_->views().empty());
  EXPECT_EQ(viewer_->currentView(), nullptr);
  // With no view left, removing and placing do nothing, and the index is given as 0, the same as
  // for a first view.
  viewer_->removeCurrentView(false);
  viewer_->setCurrentViewPosition(math::Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  EXPECT_EQ(viewer_->currentViewIndex(), 0);
}

TEST_F(ViewerTest, InsertedViewsGoAtTheirIndexClampedToTheList) {
  // The list grows as a; b a; b a c; d b a c. Without the insert flag a file goes to the end.
  // Index 99 is cut down to the end and -3 is raised to the front.
  viewer_->openFile("a.chr", false, 0);
  viewer_->openFile("b.chr", true, 0);
  viewer_->openFile("c.chr", true, 99);
  viewer_->openFile("d.chr", true, -3);
  std::vector<std::string> order;
  for (const ViewCommon* view : viewer_->views()) order.push_back(view->fileName());
  EXPECT_EQ(order, (std::vector<std::string>{"d.chr", "b.chr", "a.chr", "c.chr"}));
}

TEST_F(ViewerTest, AReloadReopensAtTheListPositionAndRestoresThePlacementAfterFifteenFrames) {
  viewer_->openFile("a.chr", false, 0);
  viewer_->openFile("b.chr", false, 0);
  viewer_->openFile("c.d2b", false, 0);
  ViewCommon* old = viewer_->views()[1];
  viewer_->setCurrentView(old);
  // The placement has to be set before the reload, which removes the old view at once and keeps
  // only its path, list position and placement.
  old->setPosition(math::Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  old->setRotation(math::Vector4{0.5f, 0.0f, 0.25f, 0.0f});
  viewer_->reloadCurrentView(true);
  EXPECT_EQ(viewer_->views().size(), 2u);
  EXPECT_EQ(viewer_->currentView(), nullptr);
  EXPECT_EQ(viewer_->reloadPath(), "b.chr");
  int frames = 0;
  // The limit of 100 keeps a reload that does not finish from hanging the test.
  while (viewer_->isReloadPending() && frames < 100) {
    frame();
    ++frames;
  }
  EXPECT_GE(frames, Viewer::kReloadDelay);
  ASSERT_EQ(viewer_->views().size(), 3u);
  // Index 1 again, between "a.chr" and "c.d2b", and not at the end where a plain open would put
  // it.
  TestView* reopened = asTest(viewer_->views()[1]);
  EXPECT_EQ(viewer_->currentView(), reopened);
  EXPECT_EQ(reopened->fileName(), "b.chr");
  EXPECT_EQ(reopened->position.y, 2.0f);
  EXPECT_EQ(reopened->rotation.z, 0.25f);
  EXPECT_EQ(ui_->detailName(), "b.chr");
}

TEST_F(ViewerTest, AReloadThatOpensNothingGivesThePlacementToNoOtherView) {
  viewer_->openFile("a.d2b", false, 0);
  viewer_->openFile("b.chr", false, 0);
  TestView* layout = asTest(viewer_->views()[0]);
  viewer_->currentView()->setPosition(math::Vector4{7.0f, 7.0f, 7.0f, 0.0f});
  viewer_->reloadCurrentView(false);
  // With no creator for the kind, the reload can make no view when its delay runs out.
  Viewer::setViewCreator(Viewer::kKindChara, nullptr);  // the file no longer opens
  // Made current so that a reload which handed the kept placement to the current view would be
  // caught here.
  viewer_->setCurrentView(layout);
  for (int i = 0; i < 40 && viewer_->isReloadPending(); ++i) frame();
  EXPECT_FALSE(viewer_->isReloadPending());
  EXPECT_EQ(viewer_->views().size(), 1u);
  // No call at all, which is stricter than the position check below it.
  EXPECT_EQ(layout->placements, 0);
  EXPECT_EQ(layout->position.x, 0.0f);
}

TEST_F(ViewerTest, DrawOrdersCountDownTheListAndTheCurrentViewDrawsAtZero) {
  viewer_->openFile("a.chr", false, 0);
  viewer_->openFile("b.chr", false, 0);
  viewer_->openFile("c.chr", false, 0);
  viewer_->setCurrentView(viewer_->views()[1]);
  frame();
  // Each view gets 1000 minus its index: 1000 for the first and 998 for the third. The second
  // would have 999 but is current, so it gets 0.
  EXPECT_EQ(viewer_->views()[0]->drawOrder(), 1000.0f);
  EXPECT_EQ(viewer_->views()[1]->drawOrder(), 0.0f);
  EXPECT_EQ(viewer_->views()[2]->drawOrder(), 998.0f);
}

TEST_F(ViewerTest, TrianglePressedRestartsEveryViewOnlyWhileTheInputIsTheViewers) {
  viewer_->openFile("a.chr", false, 0);
  viewer_->openFile("b.d2b", false, 0);
  padFrame(PAD_TRIANGLE, PAD_TRIANGLE);
  EXPECT_EQ(asTest(viewer_->views()[0])->restarts, 1);
  EXPECT_EQ(asTest(viewer_->views()[1])->restarts, 1);
  // The viewer reacts to the pad only while it has the focus. The same press now leaves the count
  // at 1, and the focus goes back to 0 afterwards.
  Controller::getInstance()->setFocusOwner(2);  // another reader holds the input
  padFrame(PAD_TRIANGLE, PAD_TRIANGLE);
  Controller::getInstance()->setFocusOwner(0);
  EXPECT_EQ(asTest(viewer_->views()[0])->restarts, 1);
}

// Entries of several kinds in one list: a camera between two characters, a layout with a setting
// of its own, and an End entry with one more character behind it. The camera names no near clip,
// so that value has to survive.
const char* kConfig =
    "<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\n"
    "<Viewer>\n"
    "\t<Chara value=\"resource/common/character/one.chr\"><position x=\"1\" y=\"0\" z=\"0\"/></Chara>\n"
    "\t<ViewCamera value=\"\">\n"
    "\t\t<position x=\"2\" y=\"3\" z=\"4\"/><target x=\"0\" y=\"1\" z=\"0\"/>\n"
    "\t\t<angleOfView value=\"30\"/><farClip value=\"900.5\"/>\n"
    "\t</ViewCamera>\n"
    "\t<Chara value=\"resource/common/character/two.chr\"/>\n"
    "\t<D2A value=\"resource/common/d2anime/layout.d2b\"><sectionIndex value=\"2\"/></D2A>\n"
    "\t<End/>\n"
    "\t<Chara value=\"resource/common/character/late.chr\"/>\n"
    "</Viewer>\n";

TEST_F(ViewerTest, AConfigurationOpensItsViewsInOrderMovesTheCameraAndAppliesSettingsOnceAllAreActive) {
  viewer_->openFile("old.chr", false, 0);
  addFile("work/sample.viewer", kConfig);
  // Keeps the new views from becoming active, so the time between opening them and applying their
  // settings can be looked at.
  viewsReady = false;
  ASSERT_TRUE(viewer_->openFile("work/sample.viewer", false, 0));
  ASSERT_EQ(viewer_->views().size(), 3u);  // the old view is gone, "late" is after the end
  std::vector<std::string> names;
  for (const ViewCommon* view : viewer_->views()) names.push_back(view->fileName());
  EXPECT_EQ(names, (std::vector<std::string>{"one.chr", "two.chr", "layout.d2b"}));
  // Each open makes its view current, so the last one of the file stays selected.
  EXPECT_EQ(viewer_->currentView(), viewer_->views()[2]);
  EXPECT_EQ(viewer_->camera().eye.z, 4.0f);
  EXPECT_EQ(viewer_->camera().target.y, 1.0f);
  EXPECT_EQ(viewer_->camera().fov, 30.0f);
  EXPECT_EQ(viewer_->camera().far, 900.5f);
  EXPECT_FLOAT_EQ(viewer_->camera().near, 0.2f);  // absent: kept

  // Three frames pass without settings being applied, since the views do not report ready.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_TRUE(viewer_->isConfigPending());
  EXPECT_EQ(asTest(viewer_->views()[2])->settingsName, "");
  viewsReady = true;
  // One frame is enough: the views become active, get their settings and are restarted.
  frame();
  EXPECT_FALSE(viewer_->isConfigPending());
  const TestView* layout = asTest(viewer_->views()[2]);
  EXPECT_EQ(layout->settingsName, "D2A");
  EXPECT_TRUE(layout->allActiveAtSettings);
  EXPECT_EQ(layout->sectionIndex, 2);
  // Each view gets the element it was opened from, so the second view's name is "Chara" and the
  // third's "D2A".
  EXPECT_EQ(asTest(viewer_->views()[1])->settingsName, "Chara");
  for (const ViewCommon* view : viewer_->views()) {
    // Restarted exactly once, after the settings, so all the views begin together in their
    // configured state.
    EXPECT_EQ(static_cast<const TestView*>(view)->restarts, 1);
    EXPECT_EQ(static_cast<const TestView*>(view)->restartsAtSettings, 0);
  }
}

TEST_F(ViewerTest, BrokenConfigurationsFailTheirEntryOrOpenNothing) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t views;
    // The camera is not reset between the cases, so this column depends on their order: "good
    // camera" moves the eye to 9 and the case after it still expects 9.
    float eyeX;
  };
  std::string deep = "<Viewer><Chara value=\"a.chr\">";
  // Nested too deep for the parser. The character comes before the nesting and still opens
  // nothing, so the document is parsed whole before any entry is acted on.
  for (int i = 0; i < 600; ++i) deep += "<n>";
  const std::vector<Case> cases = {
      {"not xml", "just text", 0, 0.0f},
      {"empty", "", 0, 0.0f},
      {"deep", deep, 0, 0.0f},
      // A camera child without its lane or with a bad number fails that
      // entry only; an entry whose kind has no view opens nothing.
      {"bad camera", "<V><ViewCamera value=\"\"><position x=\"9\" y=\"1e\" z=\"1\"/></ViewCamera>"
                     "<Event value=\"e.csv\"/><Chara value=\"b.chr\"/></V>",
       1, 0.0f},
      {"missing lane", "<V><ViewCamera value=\"\"><position x=\"9\" z=\"1\"/></ViewCamera></V>", 0, 0.0f},
      {"good camera", "<V><ViewCamera value=\"\"><position x=\"9\" y=\"-1.5\" z=\"1\"/></ViewCamera></V>", 0, 9.0f},
      {"unclosed", "<V><Chara value=\"b.chr\">", 0, 9.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("cfg/") + c.name + ".viewer";
    addFile(path.c_str(), c.text);
    // True for broken texts as well: the extension is a known kind and the viewer has dealt with
    // the file. What went wrong shows only in the views and the camera.
    EXPECT_TRUE(viewer_->openFile(path, false, 0));
    // Each configuration clears the list first. The character of "bad camera" is gone in the next
    // case, which expects none.
    EXPECT_EQ(viewer_->views().size(), c.views);
    EXPECT_EQ(viewer_->camera().eye.x, c.eyeX);
    for (int i = 0; i < 2; ++i) frame();
    // Broken files must not leave the viewer waiting for settings. With the views ready, two
    // frames finish the good entries too.
    EXPECT_FALSE(viewer_->isConfigPending());
  }
  EXPECT_TRUE(viewer_->openFile("cfg/absent.viewer", false, 0));
  // A configuration that cannot be read opens nothing either, and the view of an earlier one does
  // not stay.
  EXPECT_TRUE(viewer_->views().empty());
}

// ---- The light switcher ----------------------------------------------------------------------

class ViewCharaLightTest : public ::testing::Test {
protected:
  // No Viewer is made: the switcher needs only the pad, the loader and the error list, and the
  // tests call its execute directly.
  void SetUp() override {
    ErrorMessage::create();
    Loader::create();
    Controller::create();
  }
  void TearDown() override {
    root_.destroyChildren();
    Controller::destroy();
    Loader::getInstance()->collect(true);
    Loader::destroy();
    ErrorMessage::destroy();
  }
  void padFrame(ViewCharaLight& light, std::uint64_t held, std::uint64_t pressed) {
    Controller* input = Controller::getInstance();
    Controller::PadSlot& slot = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    slot.held = held;
    slot.pressed = pressed;
    // The time step is 0, so a countdown that still runs out counts calls and not seconds.
    light.execute(0.0f);
    slot.held = 0;
    slot.pressed = 0;
  }
  // Frames without buttons until the switcher has set its light up; the
  // count.
  int settle(ViewCharaLight& light) {
    // Gives up after 50 frames, so a light that does not settle fails the comparison of the count
    // instead of hanging the test.
    int frames = 0;
    while (!light.settled() && frames < 50) {
      padFrame(light, 0, 0);
      ++frames;
    }
    return frames;
  }
  TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(ViewCharaLightTest, TriangleWithLeftCyclesTheFilesAndCrossRemovesTheLight) {
  test::TempDirectory dir;
  ASSERT_TRUE(dir.writeFile("resource/common/shdata/a.shlt", std::string("x")));
  ASSERT_TRUE(dir.writeFile("resource/common/shdata/b.shlt", std::string("x")));
  ASSERT_TRUE(dir.writeFile("resource/common/shdata/sub/c.shlt", std::string("x")));
  ASSERT_TRUE(dir.writeFile("resource/common/shdata/notes.txt", std::string("x")));
  // The folder is searched relative to the working directory, so this has to stand before the
  // switcher, which lists the files when it is built.
  test::CurrentDirectoryScope scope(dir.path());
  ViewCharaLight light(&root_);
  ASSERT_EQ(light.files().count(), 3);  // files only, every "shlt" below the folder
  // Cut in the same way as the name shown by the switcher, so the two can be compared without
  // relying on a fixed order of the files.
  const std::string second = light.files().entry(1).path.substr(ViewCharaLight::kDirectoryPrefix);

  padFrame(light, 0, PAD_KEY_LEFT);  // without triangle: nothing
  EXPECT_EQ(light.selected(), 0);
  std::vector<std::int32_t> seen;
  for (int i = 0; i < 4; ++i) {
    // Triangle is held and left newly pressed: the first arms the switcher, the second makes one
    // step.
    padFrame(light, PAD_TRIANGLE, PAD_KEY_LEFT);
    seen.push_back(light.selected());
    if (light.selected() == 1) {
      EXPECT_EQ(light.fileName(), second);
      // The countdown runs out (5 .. 0, then below 0 the light is made),
      // and the next frame gives it its defaults.
      EXPECT_EQ(settle(light), ViewCharaLight::kCreateDelay + 3);
      EXPECT_NE(light.light(), nullptr);
    }
    // Lets a light being made finish before the next step. It returns at once with 0 when there is
    // nothing to wait for.
    settle(light);
  }
  // Three files, so the step after 2 wraps to 0 and the fourth press reaches 1 again.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 0, 1}));
  padFrame(light, PAD_TRIANGLE, PAD_CROSS);
  // Removing the light clears the shown name with it, so the display does not name a light that is
  // gone.
  EXPECT_EQ(light.light(), nullptr);
  EXPECT_TRUE(light.fileName().empty());
}

TEST_F(ViewCharaLightTest, StepsWrapBothWaysAndNoFilesGiveNothingToCycle) {
  test::TempDirectory dir;
  test::CurrentDirectoryScope scope(dir.path());
  {
    // A block of its own, so this switcher is gone before the files are written and the second one
    // is built.
    ViewCharaLight empty(&root_);
    EXPECT_EQ(empty.files().count(), 0);
    padFrame(empty, PAD_TRIANGLE, PAD_KEY_LEFT);
    padFrame(empty, PAD_TRIANGLE, PAD_KEY_RIGHT);
    // Without files there is no count to wrap by; the choice stays at 0 and nothing is scheduled.
    EXPECT_EQ(empty.selected(), 0);
    EXPECT_TRUE(empty.settled());
  }
  ASSERT_TRUE(dir.writeFile("resource/common/shdata/a.shlt", std::string("x")));
  ASSERT_TRUE(dir.writeFile("resource/common/shdata/b.shlt", std::string("x")));
  ASSERT_TRUE(dir.writeFile("resource/common/shdata/c.shlt", std::string("x")));
  ViewCharaLight light(&root_);
  padFrame(light, PAD_TRIANGLE, PAD_KEY_RIGHT);  // from 0 back to the last
  EXPECT_EQ(light.selected(), 2);
  EXPECT_EQ(light.fileName(), "c.shlt");
  settle(light);
  padFrame(light, PAD_TRIANGLE, PAD_KEY_RIGHT);
  EXPECT_EQ(light.selected(), 1);
  settle(light);
  // Choices outside the list name no light and step back into it.
  light.setSelected(40);
  light.selectFile();
  EXPECT_TRUE(light.fileName().empty());
  EXPECT_EQ(light.light(), nullptr);
  EXPECT_TRUE(light.settled());
  padFrame(light, PAD_TRIANGLE, PAD_KEY_RIGHT);
  // One step back from 40 is 39, still outside, so it lands on the last entry, 2. In the same way
  // a step forward from -7 lands on 0 below.
  EXPECT_EQ(light.selected(), 2);
  settle(light);
  light.setSelected(-7);
  padFrame(light, PAD_TRIANGLE, PAD_KEY_LEFT);
  EXPECT_EQ(light.selected(), 0);
  EXPECT_TRUE(light.settled());  // entry 0: no light to create
  EXPECT_EQ(light.light(), nullptr);
}

// ---- The view base ---------------------------------------------------------------------------

TEST_F(ViewerTest, TheParentSelectorOffersNoneAndTheViewsByFileNameAndKeepsAChoiceByName) {
  viewer_->openFile("dir/one.chr", false, 0);
  ViewCommon* one = viewer_->views()[0];
  one->showParentSelector();
  // Two entries with a single view open: "(None)" and the view itself, which its own list does not
  // leave out.
  ASSERT_EQ(one->parentItemCount(), 2);
  EXPECT_STREQ(one->parentItems()[0], "(None)");
  EXPECT_STREQ(one->parentItems()[1], "one.chr");
  // The array ends with a null pointer after the last name.
  EXPECT_EQ(one->parentItems()[2], nullptr);

  viewer_->openFile("two.chr", false, 0);
  viewer_->openFile("three.d2b", false, 0);
  ViewCommon* three = viewer_->views()[2];
  three->showParentSelector();
  three->setParentView(2);  // "two.chr"
  // Setting the number alone does not link the parent; this call turns the chosen entry into the
  // view it names.
  three->onParentChanged();
  EXPECT_EQ(three->parentViewTask(), viewer_->views()[1]);
  // "two.chr" moves to the front: the choice follows its name.
  viewer_->openFile("zero.chr", true, 0);
  // After the insertion the order is zero, one, two, three. Taking away the first view twice
  // leaves "two.chr" in front, so its entry number drops from 2 to 1.
  viewer_->setCurrentView(viewer_->views()[0]);
  viewer_->removeCurrentView(false);
  viewer_->setCurrentView(viewer_->views()[0]);
  viewer_->removeCurrentView(false);
  ASSERT_EQ(viewer_->views()[0]->fileName(), "two.chr");
  three->showParentSelector();
  // The list is rebuilt by showParentSelector, and the choice is found again by name. Keeping the
  // number 2 would now mean "three.d2b", the view itself.
  EXPECT_EQ(three->parentView(), 1);
  // A removed parent resets the choice to "(None)".
  viewer_->setCurrentView(viewer_->views()[0]);
  viewer_->removeCurrentView(false);
  three->showParentSelector();
  // The name is no longer in the list, so the choice falls back to entry 0 and the link to the
  // removed view is dropped with it.
  EXPECT_EQ(three->parentView(), 0);
  EXPECT_EQ(three->parentViewTask(), nullptr);

  // Back to no parent, the view places itself by its own position again.
  TestView* view = asTest(three);
  // Taken just before the change, since earlier steps may have placed the view already.
  const std::int32_t placements = view->placements;
  three->setParentView(0);
  three->onParentChanged();
  EXPECT_EQ(view->placements, placements + 1);
}

TEST(ViewCommonTest, TheBoneSelectorListsNoneAndEveryJointAndNoneFollowsNothing) {
  // Long enough that a list with a small fixed size would lose joints at the end.
  const int joints = 40;
  std::vector<std::string> names;
  for (int i = 0; i < joints; ++i) names.push_back("joint" + std::to_string(i));
  const std::vector<std::uint8_t> animBytes = test::chainAnimationSkeleton(names, 0.1f);
  ASSERT_TRUE(jux::animation::AnimationSkeleton::isValid(animBytes.data(), animBytes.size()));
  const jux::animation::AnimationSkeleton* anim = jux::animation::AnimationSkeleton::fromData(animBytes.data());
  const std::vector<std::uint8_t> skeleton = test::writeSkeletonFile(test::skeletonChain(joints));
  jux::animation::AnimationController controller(joints);
  ASSERT_TRUE(controller.setupSkeleton(anim, nullptr));
  ASSERT_TRUE(controller.bindSkeleton(skeleton.data(), skeleton.size()));
  ASSERT_EQ(controller.getJointCount(), joints);

  ViewCommon view(nullptr, "a.chr");
  // Gives the joint count; the list has one entry more because of "(None)" in front. Entry n
  // therefore means joint n - 1.
  EXPECT_EQ(view.buildBoneItems(&controller), joints);
  ASSERT_EQ(view.boneItemCount(), joints + 1);
  EXPECT_STREQ(view.boneItems()[0], "(None)");
  EXPECT_STREQ(view.boneItems()[joints], controller.getJointInfo(joints - 1)->name);
  view.setBoneEntry(0);
  view.onParentBoneChanged();
  // Entry 0 becomes -1, which means no bone is followed.
  EXPECT_EQ(view.parentBone(), -1);
  view.setBoneEntry(joints);
  view.onParentBoneChanged();
  // The last entry, 40, is joint 39.
  EXPECT_EQ(view.parentBone(), joints - 1);
  // Without a controller the result is -1 and the old list is emptied, so no names of an earlier
  // model are left to choose.
  EXPECT_EQ(view.buildBoneItems(nullptr), -1);
  EXPECT_EQ(view.boneItemCount(), 0);
  // No viewer: no parent.
  EXPECT_EQ(view.parentJointMatrix(), nullptr);
}

TEST(ViewCommonTest, ElementHelpersWriteWhatTheyReadAndKeepValuesForBadOrMissingText) {
  XmlElement* entry = XmlElement::create("Chara");
  ASSERT_NE(entry, nullptr);
  // The element takes over its children: they are not deleted one by one, and the single delete at
  // the end of the test frees the tree.
  entry->appendChild(makeXmlVectorElement("position", math::Vector4{1.5f, -2.0f, 0.1f, 0.0f}));
  entry->appendChild(makeXmlIntElement("motionId", -12));
  entry->appendChild(makeXmlBoolElement("pause", true));
  entry->appendChild(makeXmlStringElement("speed", "2.25"));
  // x has an exponent, y is absent and z is good, so one element shows all three outcomes.
  XmlElement* bad = XmlElement::create("rotation");
  bad->appendAttribute(XmlAttribute::create("x", "1e3"));
  bad->appendAttribute(XmlAttribute::create("z", "4"));
  entry->appendChild(bad);

  std::string text;
  entry->write(text, 0);
  // Numbers are written in their shortest form, "-2" and "0.1", without trailing zeros.
  EXPECT_NE(text.find("<position x=\"1.5\" y=\"-2\" z=\"0.1\""), std::string::npos) << text;
  EXPECT_NE(text.find("<pause value=\"true\""), std::string::npos) << text;

  math::Vector4 position{};
  readXmlVectorChild(position, math::Vector4{9.0f, 9.0f, 9.0f, 7.0f}, entry, "position");
  EXPECT_EQ(position.x, 1.5f);
  EXPECT_EQ(position.y, -2.0f);
  // The fourth component is not taken from the file but from the default handed in.
  EXPECT_EQ(position.w, 7.0f);
  math::Vector4 rotation{5.0f, 5.0f, 5.0f, 0.0f};
  // Works component by component: the bad x and the missing y keep 5 while z takes 4. This differs
  // from the camera entry of a configuration, where one bad number drops the whole entry.
  readXmlVector(rotation, entry->childElementByName("rotation"));
  EXPECT_EQ(rotation.x, 5.0f);  // "1e3" is no number of the file's
  EXPECT_EQ(rotation.y, 5.0f);  // missing
  EXPECT_EQ(rotation.z, 4.0f);
  EXPECT_EQ(readXmlFloatChild(1.0f, entry, "speed"), 2.25f);
  EXPECT_EQ(readXmlFloatChild(1.0f, entry, "absent"), 1.0f);
  // A missing parent element is treated like a missing child and gives the default.
  EXPECT_EQ(readXmlFloatChild(1.0f, nullptr, "speed"), 1.0f);
  std::int32_t motion = 3;
  readXmlInt(motion, entry->childElementByName("motionId"));
  EXPECT_EQ(motion, -12);
  // "2.25" is a number but not a whole one. The variable keeps -12 and is not cut to 2.
  readXmlInt(motion, entry->childElementByName("speed"));  // not an int
  EXPECT_EQ(motion, -12);

  struct Number {
    const char* text;
    bool isFloat, isInt;
  };
  // A leading space is accepted, a leading plus is not. Text after the number or a second dot
  // spoils it entirely. 99999999999 is a float but exceeds 32 bits, so it is refused as an int
  // instead of wrapping.
  for (const Number& n : {Number{"12", true, true}, Number{" -3.5", true, false}, Number{"", false, false},
                          Number{"-", false, false}, Number{"1.2.3", false, false}, Number{"4x", false, false},
                          Number{"99999999999", true, false}, Number{"+1", false, false}}) {
    float f = 0.0f;
    std::int32_t i = 0;
    EXPECT_EQ(parseXmlFloat(n.text, f), n.isFloat) << n.text;
    EXPECT_EQ(parseXmlInt(n.text, i), n.isInt) << n.text;
  }
  delete entry;
}

TEST_F(ViewerTest, AViewWritesItsElementByKindNameWithItsPath) {
  viewer_->openFile("res/layout.d2b", false, 0);
  XmlElement* root = XmlElement::create("Viewer");
  viewer_->views()[0]->writeViewElement(root);
  // A null parent is accepted and adds nothing.
  viewer_->views()[0]->writeViewElement(nullptr);
  XmlElement* entry = root->childElement(0);
  ASSERT_NE(entry, nullptr);
  // The element is named after the kind and not the extension, so findViewKindByName can find the
  // kind again when the file is read.
  EXPECT_EQ(entry->name(), "D2A");
  // The path is written whole, with its folder; the file name alone could not be opened again.
  EXPECT_EQ(entry->attribute("value")->value(), "res/layout.d2b");
  delete root;
}

}  // namespace
}  // namespace ovn
