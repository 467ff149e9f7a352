// The D2a layout view over the real loader and renderer: the ".d2b" path,
// the section list, the root's screen scale and the 81.5 % size, the
// settings read from and written to a configuration entry, the triangle
// restart and the panel.
#include "tools/debug/viewer/view_d2anime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/xml_document.h"
#include "engine/diag/imgui_manager.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/text/d2a_task.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/d2b_writer.h"
#include "tools/debug/viewer/view_ui.h"

namespace ovn::test::view_d2anime_test {
namespace {

// The labels live in a function-local static, so they outlast a single test. SetUp clears them,
// and a test that compares the whole list sees only what it recorded itself.
std::vector<std::string>& traced() {
  static std::vector<std::string> labels;
  return labels;
}
// A plain function, since the trace is installed as a function pointer with no context argument;
// that is why the labels sit in a static rather than in the fixture. A null label is stored as an
// empty string, because a std::string must not be built from null.
void trace(const char* label) { traced().emplace_back(label ? label : ""); }

class D2aView : public DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ErrorMessage::create();
    Loader::create();
    Controller::create();
    ImguiManager::createInstance();
    // Views are created under this root and the tests never free them; they go when TearDown
    // destroys it.
    root_ = new ("Root") TaskBase(nullptr, "Root", 0, 0);
    // A 960 x 544 layout: its root object, sections "in" 0-10 and "loop"
    // 10-30 on a 40-frame timeline.
    D2bLayout layout;
    layout.sections = {{"in", 0, 10}, {"loop", 10, 30}};
    // The object must carry the view's own root name: rootTransform() finds it by the hash of that
    // name.
    layout.objects.push_back(d2bKeyed(2, 1, ViewD2anime::kRootObject, 0.0f, 0.0f, 960.0f, 544.0f, 40.0f));
    addFile("resource/common/d2anime/viewed.d2b", writeD2b(layout));
    traced().clear();
  }
  // The trace is removed first, so nothing is recorded during teardown. The task tree goes next,
  // while the managers its views may use still exist, and the loader collects before it is
  // destroyed itself.
  void TearDown() override {
    ImguiManager::setWidgetTrace(nullptr);
    root_->destroyNow();
    ImguiManager::destroyInstance();
    Controller::destroy();
    Loader::getInstance()->collect(true);
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    DrawTest::TearDown();
  }
  static void addFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
  }
  // A view whose ready query has answered true.
  ViewD2anime* open(const char* path) {
    auto* view = new (ViewD2anime::kTag) ViewD2anime(root_, path);
    bool ready = false;
    // The answer is stored inside the condition, so the loop stops at the first true one, and a
    // view that is ready at once costs no loader update. The bound of 200 turns a view that never
    // gets ready into a failed expectation instead of a hang.
    for (int pass = 0; pass < 200 && !(ready = view->query()); ++pass) Loader::getInstance()->update();
    EXPECT_TRUE(ready);
    return view;
  }
  // Fills out with x and y at 0 and 1 and the scale at 2 and 3.
  void rootTransform(const ViewD2anime& view, float out[5]) {
    view.layout()->getObjectTransform(crc32String(ViewD2anime::kRootObject), out);
  }
  // Returns a reference into the controller, so a test presses a button by writing to the current
  // pad's slot directly.
  Controller::PadSlot& pad() {
    Controller* input = Controller::getInstance();
    return input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  }

  TaskBase* root_ = nullptr;
};

TEST_F(D2aView, APathOfAnotherExtensionLoadsItsD2bAndListsTheSections) {
  // Only "viewed.d2b" exists among the memory files, so a ready layout shows that the extension
  // was exchanged. The view still reports the path it was given.
  ViewD2anime* view = open("resource/common/d2anime/viewed.xml");
  EXPECT_EQ(view->kind(), ViewD2anime::kKind);
  EXPECT_EQ(view->layout()->state(), D2aTask::kStateReady);
  EXPECT_EQ(view->sections(), (std::vector<std::string>{"(None)", "in", "loop"}));
  EXPECT_EQ(view->pathStd(), "resource/common/d2anime/viewed.xml");
  // A layout that cannot be read still makes the view ready, with "(None)".
  ViewD2anime* missing = open("resource/common/d2anime/absent.d2b");
  EXPECT_EQ(missing->sections(), (std::vector<std::string>{"(None)"}));
  missing->execute(1.0f / 30.0f);
  missing->draw(1.0f / 30.0f);
}

TEST_F(D2aView, TheRootFillsTheScreenAndTheEventBoxShowsItAt815) {
  // Without "DisplayD2aInActualSize" (no tool window): 960 x 544 to 1920 x 1080.
  ViewD2anime* view = open("resource/common/d2anime/viewed.d2b");
  // The z of 56 is there to be dropped: it reads back as 0 below.
  view->setPosition({12.0f, 34.0f, 56.0f, 78.0f});
  view->execute(1.0f / 30.0f);
  view->draw(0.0f);
  float transform[5] = {};
  rootTransform(*view, transform);
  EXPECT_EQ(transform[0], 12.0f);
  EXPECT_EQ(transform[1], 34.0f);
  EXPECT_EQ(transform[2], 2.0f);
  // 1080 / 544 = 1.9852941, while 1920 / 960 = 2, so the two axes are scaled separately and the
  // proportions change slightly.
  EXPECT_EQ(transform[3], 1.9852941f);
  EXPECT_NEAR(960.0f * transform[2], 1920.0f, 1e-3f);
  EXPECT_NEAR(544.0f * transform[3], 1080.0f, 1e-3f);
  EXPECT_EQ(view->getPosition().z, 0.0f);

  // The 81.5 % box wins over the configured scale while it is on.
  view->setEventSize(true);
  // A draw alone is enough for the box to take effect; no execute comes between.
  view->draw(0.0f);
  rootTransform(*view, transform);
  EXPECT_EQ(transform[2], 0.815f);
  EXPECT_EQ(transform[3], 0.815f);
  view->setEventSize(false);
  view->execute(1.0f / 30.0f);
  view->draw(0.0f);
  rootTransform(*view, transform);
  EXPECT_EQ(transform[2], 2.0f);

  // With the actual size on, the view starts at 1 x 1.
  ViewUI* ui = ViewUI::create(root_);
  ASSERT_NE(ui, nullptr);
  // Has to be set before the view is opened, since the starting scale is checked without any
  // execute or draw.
  ui->setDisplayD2aInActualSize(true);
  ViewD2anime* actual = open("resource/common/d2anime/viewed.d2b");
  EXPECT_EQ(actual->rootTransform()[2], 1.0f);
  EXPECT_EQ(actual->rootTransform()[3], 1.0f);
}

TEST_F(D2aView, SettingsPlayTheSectionPlaceTheRootAndResetTheScale) {
  // The view therefore starts at 1 x 1, and the scale of 2 x 1.9852941 expected further down can
  // only come from loading the settings.
  ViewUI::create(root_)->setDisplayD2aInActualSize(true);
  ViewD2anime* view = open("resource/common/d2anime/viewed.d2b");
  XmlElement* entry = makeXmlStringElement("D2A", "resource/common/d2anime/viewed.d2b");
  // Index 2 is "loop", because "(None)" takes index 0 and "in" takes 1. Its range starts at frame
  // 10.
  entry->appendChild(makeXmlIntElement("sectionIndex", 2));
  entry->appendChild(makeXmlVectorElement("position", {100.0f, -50.0f, 7.0f, 0.0f}));
  view->loadSettings(entry);
  EXPECT_EQ(view->sectionIndex(), 2);
  EXPECT_TRUE(view->layout()->isPlayingLabel("loop"));
  EXPECT_EQ(view->layout()->rangeStart(), 10.0f);
  EXPECT_EQ(view->rootTransform()[0], 100.0f);
  EXPECT_EQ(view->rootTransform()[1], -50.0f);
  EXPECT_EQ(view->rootTransform()[2], 2.0f);
  EXPECT_EQ(view->rootTransform()[3], 1.9852941f);

  // An index outside the list (or not a number) keeps the choice.
  struct Case {
    const char* value;
  };
  // The list has three entries, so 3 is the first index past it. 99999999999 does not fit in 32
  // bits, and "x" is no number at all. The choice stays at 2, left by the load above.
  for (const Case& c : {Case{"3"}, Case{"-1"}, Case{"99999999999"}, Case{"x"}}) {
    XmlElement* bad = makeXmlStringElement("D2A", "viewed.d2b");
    bad->appendChild(makeXmlStringElement("sectionIndex", c.value));
    view->loadSettings(bad);
    EXPECT_EQ(view->sectionIndex(), 2) << c.value;
    XmlNode::destroy(bad);
  }

  // Written back: "sectionIndex" then "position" (x, y, 0).
  XmlElement* saved = XmlElement::create("D2A");
  view->saveSettings(saved);
  std::string text;
  saved->write(text, 0);
  EXPECT_NE(text.find("sectionIndex"), std::string::npos);
  EXPECT_LT(text.find("sectionIndex"), text.find("position"));
  // The x of 100 loaded earlier; the refused entries have not disturbed it.
  EXPECT_NE(text.find("\"100\""), std::string::npos);
  XmlNode::destroy(saved);
  XmlNode::destroy(entry);
}

TEST_F(D2aView, TrianglePressedRestartsTheSectionFromItsStartOrItsEnd) {
  ViewD2anime* view = open("resource/common/d2anime/viewed.d2b");
  ASSERT_TRUE(view->selectSection(2));
  view->playSection();
  // Frame 20 lies inside "loop" and away from both of its ends, so a jump in either direction
  // shows.
  view->layout()->setFrame(20.0f);
  view->restart();  // no triangle: nothing
  EXPECT_EQ(view->layout()->frame(), 20.0f);
  pad().pressed = PAD_TRIANGLE;
  view->restart();
  EXPECT_EQ(view->layout()->frame(), 10.0f);
  // With a negative speed the section runs backwards, so its restart point is the end of the
  // range. The button is still pressed from before, as nothing updates the controller in between.
  view->layout()->speed_ = -1.0f;
  view->restart();
  EXPECT_EQ(view->layout()->frame(), view->layout()->rangeEnd());
  // Another reader owns the input: triangle is not read.
  view->layout()->setFrame(20.0f);
  // Triangle is still down here, so only the focus owner can keep the frame at 20.
  Controller::getInstance()->setFocusOwner(2);
  view->restart();
  EXPECT_EQ(view->layout()->frame(), 20.0f);
  Controller::getInstance()->setFocusOwner(0);
  pad().pressed = 0;
}

TEST_F(D2aView, ThePanelOffersTheSectionsSpeedAndPause) {
  ViewD2anime* view = open("resource/common/d2anime/viewed.d2b");
  // Installed after the view is ready, so that the list holds the panel's labels alone.
  ImguiManager::setWidgetTrace(&trace);
  view->showPanel();
  // The comparison is exact in content and order: a widget added, renamed or moved in the panel
  // must be changed here too. The 40.00 is the length of the layout's timeline.
  EXPECT_EQ(traced(), (std::vector<std::string>{"frame    0.00/40.00", "section", "##d2a section", "speed", "##d2a speed",
                                                 "スピードリセット##d2a speed reset", "pause##d2a pause",
                                                 "[イベント用]81.5%サイズで表示"}));
  // The speed and pause reach the whole layout tree.
  view->setSpeed(2.5f);
  view->applySpeed();
  EXPECT_EQ(view->layout()->speed_, 2.5f);
  // Unlike setSpeed(), which is followed by applySpeed() above, the reset reaches the layout with
  // no further call.
  view->resetSpeed();
  EXPECT_EQ(view->speed(), 1.0f);
  EXPECT_EQ(view->layout()->speed_, 1.0f);
  view->setPaused(true);
  view->applyPause();
  EXPECT_FALSE(view->layout()->flags_ & D2aTask::kFlagPlaying);
  view->setPaused(false);
  view->applyPause();
  EXPECT_TRUE(view->layout()->flags_ & D2aTask::kFlagPlaying);
}

}  // namespace
}  // namespace ovn::test::view_d2anime_test
