// The viewer's tool window without a game: the settings file (one table of
// files, written and read back, the damaged ones), the file list's search,
// the open limit and refusals, the opened files' buttons, the character
// entries and the file menu. The bridge makes no widget; its trace shows
// what a window would hold. Views are stand-ins for the "chr" kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/diag/imgui_manager.h"
#include "engine/input/controller.h"
#include "engine/input/keyboard.h"
#include "engine/input/pad_buttons.h"
#include "tests/support/error_notice.h"
#include "tests/support/task_frames.h"
#include "tests/support/temp_directory.h"
#include "tools/debug/viewer/view_common.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn {
namespace {

// File-level rather than a fixture member because setWidgetTrace takes a plain function pointer,
// which can carry no object. It outlives each test, so ViewUIWindowTest::SetUp empties it, and
// tests empty it again before the step whose labels they check.
std::vector<std::string> traced;
// A null label is kept as an empty entry, since a std::string cannot be built from a null pointer.
void trace(const char* label) { traced.emplace_back(label ? label : ""); }
bool wasTraced(const std::string& label) { return std::find(traced.begin(), traced.end(), label) != traced.end(); }

// Parses over a fresh ViewSettings, so a key the text leaves out shows its default. The length is
// passed along, so texts with zero bytes inside arrive whole.
ViewSettings read(const std::string& text) {
  ViewSettings settings;
  ViewUI::readSettings(text.data(), text.size(), settings);
  return settings;
}

// Splits at CR LF only. A tail without one is marked, so "a\r\nb" gives "a" and "b<no CR LF>" and
// a comparison of rows fails visibly. Text that ends in CR LF gives no extra empty row.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      out.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// The search text holds quotes and a tab, the characters the table itself is built from. The
// fractions (2.5, 0.25, 0.125, 3.75) are exact in binary and short enough for the six decimals
// written, so the settings read back can be compared for equality.
ViewSettings changedSettings() {
  ViewSettings s;
  s.viewerMode = 1;
  std::snprintf(s.inputText, sizeof s.inputText, "%s", "ch0 \"a\"\tb");
  s.drawDebugGround = 0;
  s.drawDebugSky = 0;
  s.debugGroundCollision = 0;
  s.drawGrid = 1;
  s.gridWidth = 2.5f;
  s.gridBoxNumber = 40;
  s.drawAxis = 1;
  s.fitToTarget = 1;
  s.resourceCameraMode = -7;
  s.cameraSpeed = 0.25f;
  s.charaCameraMode = 2;
  s.displayD2aInActualSize = 0;
  s.fitEfpToParent = 1;
  s.dstCameraPosition[0] = -12.5f;
  s.dstCameraPosition[1] = 999.0f;
  s.dstCameraPosition[2] = 0.125f;
  s.dstTargetPosition[0] = 1.0f;
  s.dstTargetPosition[1] = -1000.0f;
  s.dstTargetPosition[2] = 3.75f;
  return s;
}

TEST(ViewUISettings, AllKeysWrittenOneALineAndReadBackEqual) {
  const ViewSettings written = changedSettings();
  const std::string text = ViewUI::formatSettings(written);
  const std::vector<std::string> rows = lines(text);
  // Must stop the test on failure: the loop below indexes rows 0 to 20.
  ASSERT_EQ(rows.size(), 21u);
  const char* keys[21] = {"ViewerMode",         "InputText",          "DrawDebugGround",    "DrawDebugSky",
                          "DebugGroundCollision", "DrawGrid",         "GridWidth",          "GridBoxNumber",
                          "DrawAxis",           "FitToTarget",        "ResourceCameraMode", "CameraSpeed",
                          "CharaCameraMode",    "DisplayD2aInActualSize", "fitEfpToParent", "dstCameraPositionX",
                          "dstCameraPositionY", "dstCameraPositionZ", "dstTargetPositionX", "dstTargetPositionY",
                          "dstTargetPositionZ"};
  // rfind with position 0 tests only the start of the row. The tab belongs to the prefix, so a key
  // that merely begins with the expected name does not pass, and the index fixes the order of the
  // keys.
  for (int i = 0; i < 21; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].rfind(std::string(keys[i]) + "\t", 0), 0u) << i;
  EXPECT_EQ(rows[0], "ViewerMode\t1");
  EXPECT_EQ(rows[2], "DrawDebugGround\tfalse");
  EXPECT_EQ(rows[6], "GridWidth\t2.500000");
  EXPECT_EQ(rows[5], "DrawGrid\ttrue");

  const ViewSettings back = read(text);
  EXPECT_TRUE(back == written);
  EXPECT_STREQ(back.inputText, "ch0 \"a\"\tb");
  // Writing what was read gives the same bytes, so repeated load and save does not let the file
  // drift.
  EXPECT_EQ(ViewUI::formatSettings(back), text);
  // The defaults come back as themselves too.
  EXPECT_TRUE(read(ViewUI::formatSettings(ViewSettings{})) == ViewSettings{});
}

TEST(ViewUISettings, TableOfFiles) {
  struct Case {
    const char* name;
    std::string text;
    // A plain function pointer is enough because the lambdas capture nothing. Each row states only
    // what differs from the defaults, so a row with an empty body demands that nothing changed.
    void (*expect)(ViewSettings& s);  // turns the defaults into the expected settings
  };
  const std::string longText(100, 'x');
  const Case cases[] = {
      {"empty", "", [](ViewSettings&) {}},
      {"other order, unknown keys, a missing key",
       "GridBoxNumber\t40\r\nUnknown\t5\r\nViewerMode\t1\r\n\r\nDrawAxis\ttrue\r\nCameraSpeed\t2.0\r\n",
       [](ViewSettings& s) {
         // Keys are found by name, whatever their order. The unknown key and the blank row between
         // them are passed over without ending the read.
         s.gridBoxNumber = 40;
         s.viewerMode = 1;
         s.drawAxis = 1;
         s.cameraSpeed = 2.0f;
       }},
      {"DrawGrid True", "DrawGrid\tTrue\r\n", [](ViewSettings&) {}},
      {"DrawGrid 1", "DrawGrid\t1\r\n", [](ViewSettings&) {}},
      {"DrawGrid true", "DrawGrid\ttrue\r\n", [](ViewSettings& s) { s.drawGrid = 1; }},
      // Booleans other than "true" are false, also for a key that defaults to true.
      {"DrawDebugSky TRUE", "DrawDebugSky\tTRUE\r\n", [](ViewSettings& s) { s.drawDebugSky = 0; }},
      {"InputText too long", "InputText\t" + std::string(100, 'x') + "\r\n",
       [](ViewSettings& s) { std::memset(s.inputText, 'x', 63); }},
      {"a key twice takes the last", "GridBoxNumber\t4\r\nGridBoxNumber\t6\r\n",
       [](ViewSettings& s) { s.gridBoxNumber = 6; }},
      {"numbers out of range or not numbers",
       "ViewerMode\t7\r\nGridBoxNumber\t5000\r\nGridWidth\tnan\r\nCameraSpeed\tabc\r\nCharaCameraMode\t-1\r\n"
       "dstCameraPositionY\t1e9\r\nResourceCameraMode\t99999999999\r\nDrawAxis\ttrue\r\n",
       [](ViewSettings& s) { s.drawAxis = 1; }},
      {"a bad value after a good one takes the default", "GridWidth\t3\r\nGridWidth\t12\r\n", [](ViewSettings&) {}},
      {"no CR LF at the end", "CharaCameraMode\t2", [](ViewSettings& s) { s.charaCameraMode = 2; }},
      {"binary", std::string("\x00\xff\t\x80\"\r\x01GridBoxNumber\t8\r\n", 20), [](ViewSettings&) {}},
  };
  // Each case starts from defaults of its own, so no row depends on an earlier one. A failure
  // prints the parsed settings as a table, which shows the key that differs.
  for (const Case& c : cases) {
    ViewSettings expected;
    c.expect(expected);
    const ViewSettings got = read(c.text);
    EXPECT_TRUE(got == expected) << c.name << "\n" << ViewUI::formatSettings(got);
  }
}

TEST(ViewUISettings, SearchTextKeepsTwoByteCharactersWhole) {
  // The table reader takes a byte 0x80 to 0x9F with the byte after it: the
  // text is never cut between them nor left ending in a lead byte, and a
  // quote that is such a second byte is not doubled.
  ViewSettings s;
  // 62 single bytes and one pair make 64, one more than the 63 the text holds. Byte 63 would be
  // the lead byte alone, so the pair is dropped as a whole and the 62 remain.
  const std::string xs(62, 'x');
  s.setInputText((xs + "\x81\x40").c_str());
  EXPECT_EQ(std::string(s.inputText), xs);
  // A lead byte with nothing after it would swallow the closing byte that follows it in the file,
  // so it is dropped even though there is room for it.
  s.setInputText("ab\x81");
  EXPECT_STREQ(s.inputText, "ab");
  // The second bytes here are a quote, a carriage return and a tab. Taken for themselves they
  // would end the field or the row. The middle text also has a real tab and a real quote, so both
  // meanings must be told apart in one field.
  for (const char* text : {"\x81\"a", "\x81\"\ta\"", "\x9F\r\x80\t"}) {
    s.setInputText(text);
    const ViewSettings back = read(ViewUI::formatSettings(s));
    EXPECT_STREQ(back.inputText, text);
    EXPECT_TRUE(back == s);
  }
}

// The settings file under a scratch working directory.
class ViewUIFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ErrorMessage::create();
    Loader::create();
    // Points the loader at the scratch directory, so the settings file is read and written there
    // and not in the directory the tests run from.
    ASSERT_TRUE(Loader::getInstance()->setRoot((dir_.path() + "/").c_str()));
  }
  void TearDown() override {
    // The tool goes first: destroying one that was set up writes its settings and may report an
    // error, which needs the loader and the error list still there.
    root_.destroyChildren();
    Loader::getInstance()->collect(true);
    Loader::destroy();
    ErrorMessage::destroy();
  }
  std::string file() {
    std::string text;
    return dir_.readFile(ViewUI::kSettingsFile, text) ? text : std::string("<none>");
  }

  test::TempDirectory dir_;
  TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(ViewUIFileTest, SetupReadsTheFileAndTheToolWritesItBackWhole) {
  const ViewSettings changed = changedSettings();
  ASSERT_TRUE(dir_.writeFile(ViewUI::kSettingsFile, ViewUI::formatSettings(changed)));
  ViewUI* ui = ViewUI::create(&root_);
  ui->setup();
  EXPECT_TRUE(ui->settings() == changed);
  // Changed through the reference only, with no call to save. The write comes from destroying the
  // tool on the next line.
  ui->settings().gridBoxNumber = 64;
  root_.destroyChildren();
  ViewSettings expected = changed;
  expected.gridBoxNumber = 64;
  EXPECT_EQ(file(), ViewUI::formatSettings(expected));
  // The settings are first written under the name with ".tmp" added; a finished save leaves no
  // such file behind.
  std::string temporary;
  EXPECT_FALSE(dir_.readFile(std::string(ViewUI::kSettingsFile) + ".tmp", temporary));
}

TEST_F(ViewUIFileTest, MissingOrDamagedFileKeepsDefaults) {
  // The missing file has to come first: each pass ends by writing a file, so from the second pass
  // on there is one in the directory. The other two passes replace it with an empty and a damaged
  // one.
  for (const std::string& content : {std::string("<none>"), std::string(), std::string("\xff\xfe\t\"\r", 5)}) {
    if (content != "<none>") {
      ASSERT_TRUE(dir_.writeFile(ViewUI::kSettingsFile, content));
    }
    ViewUI* ui = ViewUI::create(&root_);
    ui->setup();
    EXPECT_TRUE(ui->settings() == ViewSettings{});
    root_.destroyChildren();
    // A missing or unreadable file is replaced by a complete one with the defaults when the tool
    // is destroyed.
    EXPECT_EQ(file(), ViewUI::formatSettings(ViewSettings{}));
  }
}

TEST_F(ViewUIFileTest, ToolNeverSetUpLeavesTheFile) {
  ASSERT_TRUE(dir_.writeFile(ViewUI::kSettingsFile, "ViewerMode\t1\r\n"));
  // Without setup() the settings held are mere defaults that were not read from the file. Writing
  // them on destruction would wipe what the user had saved, here ViewerMode 1.
  ViewUI::create(&root_);
  root_.destroyChildren();
  EXPECT_EQ(file(), "ViewerMode\t1\r\n");
}

TEST_F(ViewUIFileTest, FailedWriteKeepsTheOldFileAndIsReported) {
  ASSERT_TRUE(dir_.writeFile(ViewUI::kSettingsFile, "ViewerMode\t1\r\n"));
  // The temporary file's name is taken by a directory: nothing can be written.
  ASSERT_TRUE(dir_.makeDirectory(std::string(ViewUI::kSettingsFile) + ".tmp"));
  ViewUI* ui = ViewUI::create(&root_);
  ui->setup();
  // The first of two failing writes; the second comes from destroying the tool. Each gives its own
  // notice, hence the count of 2 below, and the old file keeps its text because only the temporary
  // one was to be opened.
  EXPECT_FALSE(ui->writeSettings());
  root_.destroyChildren();
  EXPECT_EQ(file(), "ViewerMode\t1\r\n");
  EXPECT_EQ(test::countErrorNotices("error viewer settings not saved: imgui_config.ini"), 2);
}

// ---- The tool window over a viewer with stand-in views ----

class StandInView final : public ViewCommon {
public:
  // The kind is set here, in the constructor, so that it is in place before the viewer gets the
  // view back from makeView.
  StandInView(TaskBase* parent, const char* path) : ViewCommon(parent, path) { kind_ = Viewer::kKindChara; }
  math::Vector4 getPosition() const override { return position; }
  void setPosition(const math::Vector4& v) override { position = v; }
  math::Vector4 getRotation() const override { return rotation; }
  void setRotation(const math::Vector4& v) override { rotation = v; }
  // Only counts, so a test can tell how many times the window rebuilt the view's panel.
  void showPanel() override { ++panels; }
  math::Vector4 position{1.0f, 2.0f, 3.0f, 0.0f};
  // Half a turn in radians, the unit a view keeps; the panel works in degrees.
  math::Vector4 rotation{3.14159265f, 0.0f, 0.0f, 0.0f};
  std::int32_t panels = 0;
};

// Passed to the viewer as a creator. The view hangs in the task tree below the viewer, so nothing
// here deletes it.
ViewCommon* makeView(Viewer* viewer, const char* path) { return new ("StandInView") StandInView(viewer, path); }

class ViewUIWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Must come before setup(), whose labels SetupBuildsTheWindowsInOrder checks; labels of the
    // test before would otherwise be found.
    traced.clear();
    ErrorMessage::create();
    Loader::create();
    Controller::create();
    ImguiManager::createInstance();
    ImguiManager::setWidgetTrace(&trace);
    ASSERT_TRUE(Loader::getInstance()->setRoot((dir_.path() + "/").c_str()));
    // Three characters directly in the folder with mixed case, one file of another kind and one
    // character in a subfolder: a list of the "Chara" mode may show only the first three.
    for (const char* name : {"resource/ch002_c00.chr", "resource/CH001_c01.chr", "resource/en100_c00.chr",
                             "resource/layout.d2b", "resource/sub/ch003.chr"}) {
      ASSERT_TRUE(dir_.writeFile(name, "x"));
    }
    // The creator table is static and outlives the test, so the old entry is kept for TearDown to
    // put back.
    previous_ = Viewer::setViewCreator(Viewer::kKindChara, &makeView);
    viewer_ = Viewer::create(&root_);
    ui_ = ViewUI::create(&root_);
    // A null path leaves the settings at their defaults and writes no file at the end.
    ui_->setSettingsPath(nullptr);
    ui_->setup();
    // The viewer does not become active at once; the check below needs both frames.
    frame();
    frame();
    ASSERT_TRUE(viewer_->isActive());
  }
  void TearDown() override {
    root_.destroyChildren();
    Viewer::setViewCreator(Viewer::kKindChara, previous_);
    // The trace is taken off before the manager goes, so nothing is recorded while it shuts down.
    ImguiManager::setWidgetTrace(nullptr);
    ImguiManager::destroyInstance();
    Keyboard::destroy();
    Controller::destroy();
    Loader::getInstance()->collect(true);
    Loader::destroy();
    ErrorMessage::destroy();
  }
  // Both phases are needed: the execute phase runs the tasks' logic, and the views' panels are
  // rebuilt in the draw phase.
  void frame() {
    test::runExecuteFrame(&root_);
    TaskBase::runPhase(&root_, TaskBase::kPhaseDraw, 1.0f / 30.0f);
  }
  // Looks a mode up by its name so the tests do not depend on row numbers. An unknown name gives
  // -1.
  static std::int32_t modeRow(const char* name) {
    for (std::int32_t i = 0; i < ViewUI::kModeCount; ++i) {
      if (std::strcmp(ViewUI::modeTable()[i].name, name) == 0) return i;
    }
    return -1;
  }
  std::vector<std::string> drawn() const {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < ui_->drawCount(); ++i) out.emplace_back(ui_->drawName(i));
    return out;
  }

  test::TempDirectory dir_;
  // Declared after dir_ on purpose: it is built from the directory's path, and being destroyed
  // first it leaves the directory before that is removed.
  test::CurrentDirectoryScope cwd_{dir_.path()};
  TaskBase root_{nullptr, "root", 0, 0};
  Viewer* viewer_ = nullptr;
  ViewUI* ui_ = nullptr;
  Viewer::ViewCreator previous_ = nullptr;
};

TEST_F(ViewUIWindowTest, SetupBuildsTheWindowsInOrder) {
  const std::vector<std::string> windows = {"viewer select", "resource", "config", "chara"};
  // The search goes on from the last match, so each window must be traced after the one before it.
  // Finding all four from the start each time would not prove the order.
  auto at = traced.begin();
  for (const std::string& window : windows) {
    at = std::find(at, traced.end(), window);
    EXPECT_NE(at, traced.end()) << window;
  }
  for (const char* label : {"Resource Viewer", "Chara Viewer", "空##draw sky", "移動スピード", "Model", "CameraAnimation"}) {
    EXPECT_TRUE(wasTraced(label)) << label;
  }
  EXPECT_TRUE(ui_->windowsVisible());
}

TEST_F(ViewUIWindowTest, ModeListsItsFilesAndTheSearchIgnoresCase) {
  ui_->selectMode(modeRow("Chara"));
  // Directly in the root, sorted without case.
  EXPECT_EQ(drawn(), (std::vector<std::string>{"CH001_c01.chr", "ch002_c00.chr", "en100_c00.chr"}));
  // Matches "CH001" and "ch002" alike. The later "_C00" shows that the text may lie anywhere in
  // the name: it finds "ch002_c00" and "en100_c00" but not "CH001_c01".
  ui_->setSearchText("CH00");
  ui_->searchFiles();
  EXPECT_EQ(drawn(), (std::vector<std::string>{"CH001_c01.chr", "ch002_c00.chr"}));
  ui_->setSearchText("_C00");
  ui_->searchFiles();
  EXPECT_EQ(drawn(), (std::vector<std::string>{"ch002_c00.chr", "en100_c00.chr"}));
  ui_->setSearchText("zz");
  ui_->searchFiles();
  EXPECT_EQ(ui_->drawCount(), 0);
  // An index past the list gives an empty string, not a null pointer, so a caller may print it
  // directly.
  EXPECT_STREQ(ui_->drawName(0), "");

  // A kind without files: only the heading.
  traced.clear();
  ui_->selectMode(modeRow("Motion"));
  EXPECT_EQ(ui_->fileList().count(), 0);
  EXPECT_EQ(traced, std::vector<std::string>{"file list"});
}

TEST_F(ViewUIWindowTest, OpenLimitAlreadyOpenedAndDeletion) {
  ui_->selectMode(modeRow("Chara"));
  // The index counts in the sorted list shown, so 1 is "ch002_c00.chr".
  ui_->openResource(1);
  ASSERT_EQ(viewer_->views().size(), 1u);
  EXPECT_EQ(viewer_->views()[0]->pathStd(), "resource/ch002_c00.chr");
  EXPECT_EQ(ui_->openedName(0), "ch002_c00.chr");
  EXPECT_EQ(ui_->detailName(), "ch002_c00.chr");

  // Open again while its button lives: refused with the error line.
  ui_->openResource(1);
  EXPECT_EQ(viewer_->views().size(), 1u);
  EXPECT_EQ(ui_->errorLines(), std::vector<std::string>{"ch002_c00.chr はすでにロードされています。"});

  // Delete and open again, until 1,001 opens in the run: then nothing opens.
  for (std::size_t opened = 1; opened < ViewUI::kMaxOpenedNames + 1; ++opened) {
    // Each pass deletes the newest entry and opens the file again. Deleting frees the view and the
    // buttons but not the entry, so the count rises by one a pass: 1 before the loop, 2 after the
    // first pass, 1,001 after the last.
    ui_->pressDeleteButton(static_cast<std::int32_t>(opened - 1));
    ASSERT_FALSE(ui_->hasOpenedButtons(opened - 1));
    ASSERT_TRUE(viewer_->views().empty());
    ui_->openResource(1);
    ASSERT_EQ(ui_->openedCount(), opened + 1);
    if (opened % 100 == 0) frame();
  }
  EXPECT_EQ(ui_->openedCount(), 1001u);
  EXPECT_FALSE(ui_->isRefusalShown());
  // The 1,002nd open is refused even though a single view is open, because the limit counts opens
  // and not live views.
  ui_->openResource(0);
  EXPECT_TRUE(ui_->isRefusalShown());
  EXPECT_EQ(ui_->openedCount(), 1001u);
  EXPECT_EQ(viewer_->views().size(), 1u);
  EXPECT_TRUE(wasTraced("これ以上開けません\nSTART+SELECTでデバッグメニューに戻って\nやり直してください"));
}

TEST_F(ViewUIWindowTest, DeletingAFileThatOpenedNoViewKeepsTheCurrentOne) {
  ui_->selectMode(modeRow("Chara"));
  ui_->openResource(0);
  ASSERT_EQ(viewer_->views().size(), 1u);
  // A name whose file opened nothing (the viewer made no view of it).
  ui_->addOpenedResource("missing.chr");
  ui_->pressDeleteButton(1);
  // The view to remove is looked up by the button's file name. Falling back to the current view
  // would close "CH001_c01.chr" here.
  EXPECT_EQ(viewer_->views().size(), 1u);
  EXPECT_FALSE(ui_->hasOpenedButtons(1));
  EXPECT_TRUE(ui_->hasOpenedButtons(0));
  EXPECT_EQ(ui_->errorLines().back(), "missing.chr は存在しないので削除できません。");
}

TEST_F(ViewUIWindowTest, AClearedErrorLogStartsAgainFromItsFirstLine) {
  ui_->showError("a.mdl", 0);
  ui_->showError("b.mdl", 1);
  ASSERT_EQ(ui_->errorLines().size(), 2u);
  ui_->clearErrorLog();
  EXPECT_TRUE(ui_->errorLines().empty());
  // The second argument goes on to 2, yet the line becomes the first of the emptied log.
  ui_->showError("c.mdl", 2);
  EXPECT_EQ(ui_->errorLines(), std::vector<std::string>{"c.mdl は存在しないので削除できません。"});
}

TEST_F(ViewUIWindowTest, CharacterEntries) {
  // Entries get their index in the order added: hero_a 0, enemy_x 1, hero_b 2, grunt 3. The
  // repeated enemy_x is dropped and takes no index, so grunt's labels end in 3.
  ui_->addCharaEntry("hero_a", ViewUI::kCharaPlayer, 0);
  ui_->addCharaEntry("enemy_x", ViewUI::kCharaNamedEnemy, 3);
  ui_->addCharaEntry("hero_b", ViewUI::kCharaPlayer, 1);
  ui_->addCharaEntry("enemy_x", ViewUI::kCharaNamedEnemy, 3);
  ui_->addCharaEntry("grunt", ViewUI::kCharaMob, 0);
  ASSERT_EQ(ui_->charaEntryCount(), 4u);
  // A second player takes the first one's buttons; one named enemy of a name.
  EXPECT_FALSE(ui_->hasCharaButtons(0));
  EXPECT_TRUE(ui_->hasCharaButtons(1));
  EXPECT_TRUE(ui_->hasCharaButtons(2));
  EXPECT_EQ(ui_->charaEntryName(2), "hero_b");
  EXPECT_TRUE(wasTraced("hero_b(player)"));
  EXPECT_TRUE(wasTraced("grunt##mob3"));
  EXPECT_TRUE(wasTraced("×##chara3"));

  // Once its buttons are gone the name may be added again.
  ui_->removeNamedEnemyButtons();
  EXPECT_FALSE(ui_->hasCharaButtons(1));
  ui_->addCharaEntry("enemy_x", ViewUI::kCharaNamedEnemy, 3);
  // The old enemy_x keeps its place without buttons and the new one is appended as index 4, so the
  // indices of the others do not shift.
  EXPECT_EQ(ui_->charaEntryCount(), 5u);
  EXPECT_TRUE(ui_->hasCharaButtons(3));
}

TEST_F(ViewUIWindowTest, DetailPanelReadsAndWritesTheCurrentView) {
  ui_->selectMode(modeRow("Chara"));
  traced.clear();
  ui_->openResource(0);
  // The cast holds because SetUp installed makeView for this kind, the only kind the test opens.
  auto* view = static_cast<StandInView*>(viewer_->currentView());
  ASSERT_NE(view, nullptr);
  // Its own panel waits for the view to be active; then every drawn frame
  // rebuilds it.
  EXPECT_EQ(view->panels, 0);
  frame();
  EXPECT_EQ(view->panels, 1);
  EXPECT_FLOAT_EQ(ui_->objectPosition().y, 2.0f);
  for (const char* label : {"CH001_c01.chr", "オブジェクトの位置", "x##x position", "位置リセット", "x##x rotation",
                            "回転リセット", "リロード"}) {
    EXPECT_TRUE(wasTraced(label)) << label;
  }
  EXPECT_FALSE(wasTraced("リロード(常駐エフェクトはこちら)"));
  // Degrees in the panel, radians in the view.
  ui_->setObjectRotationDegrees(90.0f, -180.0f, 0.0f);
  // 90 degrees are π/2, about 1.5708, and -180 degrees are -π.
  EXPECT_NEAR(view->rotation.x, 1.5707963f, 1e-5f);
  EXPECT_NEAR(view->rotation.y, -3.1415927f, 1e-5f);
  ui_->resetObjectPosition();
  EXPECT_EQ(view->position.x, 0.0f);
  EXPECT_EQ(view->position.z, 0.0f);
  frame();
  // Setting the rotation and resetting the position did not rebuild the panel: the count goes from
  // 1 to 2 by this one drawn frame.
  EXPECT_EQ(view->panels, 2);
}

TEST_F(ViewUIWindowTest, StartTogglesTheWindowsAndKeysStepTheCharacterCamera) {
  Controller* input = Controller::getInstance();
  Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  // Stays set over the next frames, as nothing in frame() clears it. So the second frame sees
  // START together with L held and toggles nothing, and the third, with L released, shows the
  // windows again.
  pad.pressed = PAD_START;
  frame();
  EXPECT_FALSE(ui_->windowsVisible());
  pad.held = PAD_L;
  frame();
  EXPECT_FALSE(ui_->windowsVisible());
  pad.held = 0;
  frame();
  EXPECT_TRUE(ui_->windowsVisible());
  pad.pressed = 0;

  Keyboard::create();
  Keyboard* keys = Keyboard::getInstance();
  // Puts one key down for a single frame. All keys are cleared before and after, so two calls in a
  // row count as two presses.
  const auto press = [&](std::uint16_t key) {
    std::fill(std::begin(keys->pressed_), std::end(keys->pressed_), 0);
    keys->pressed_[Keyboard::scanCodeOf(key)] = 0x80;
    frame();
    std::fill(std::begin(keys->pressed_), std::end(keys->pressed_), 0);
  };
  press(0xF34);
  EXPECT_EQ(ui_->charaCameraMode(), 0);  // only in the character viewer's mode
  ui_->setViewerMode(ViewUI::kModeChara);
  press(0xF34);
  EXPECT_EQ(ui_->charaCameraMode(), 1);
  // The modes run from 0 to 2 and wrap both ways: two steps down lead from 1 over 0 to 2, and the
  // step up after them leads from 2 to 0.
  press(0xF33);
  press(0xF33);
  EXPECT_EQ(ui_->charaCameraMode(), 2);
  press(0xF34);
  EXPECT_EQ(ui_->charaCameraMode(), 0);
  ui_->setViewerMode(ViewUI::kModeResource);
}

TEST(ViewMenuKinds, KindOfFile) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"a.mdl", 1}, {"a.mtb", 2},  {"a.dds", 5}, {"a.gnf", 5},  {"a.d2b", 7},     {"a.eff", 8},  {"a.efp", 9},
      {"a.chr", 10}, {"a.map", 12}, {"a.xsca", 16}, {"a.CHR", 0}, {"a.viewer", 0}, {"noext", 0}, {"a.b.mdl", 1}};
  // Only the text after the last dot counts, in exact case: "a.b.mdl" is kind 1, while "a.CHR" and
  // a name without a dot are 0. The menu gives 0 for "viewer" too.
  for (const auto& c : cases) EXPECT_EQ(ViewMenu::kindOfFile(c.first), c.second) << c.first;
  EXPECT_EQ(ViewMenu::kindOfFile(nullptr), 0);
}

}  // namespace
}  // namespace ovn
