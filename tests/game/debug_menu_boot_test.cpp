// The debug menu in the booted game, brought up as the program's debug
// option does (DebugMenuHost) before the game starts over the sample tree:
// the systems the application makes register their folders, the keyboard
// chord of the virtual board (V pressed while Left Control is held: SELECT
// and R of the keyboard pad) opens the menu over the main menu, the arrow
// keys and Return turn the profiler's "onDisplay" and the Config switch
// "DrawSystemInfo" on, and the overlay then prints the frame rate. Without
// the option no menu ever exists.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/app/config.h"
#include "engine/app/debug_draw.h"
#include "engine/diag/debug_print.h"
#include "engine/diag/mindows.h"
#include "engine/diag/profiler.h"
#include "engine/input/controller.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/title_task.h"
#include "game/resource/animated_model.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"
#include "tests/support/mindows_reads.h"
#include "tools/debug/debug_font.h"
#include "tools/debug/menu/debug_menu_host.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;

constexpr std::uint8_t kLeftControl = 0x1D, kV = 0x2F, kReturn = 0x1C, kDown = 0xD0, kRight = 0xCD;

std::vector<std::int32_t> layers;
std::int32_t rectangles = 0;
std::vector<std::string> printed;

void recordLayer(std::int32_t layer) {
  layers.push_back(layer);
  ovn::debugSetLayer(layer);
}
void recordRect(const float* x, const float* y, const float* depth, const float* width, const float* height,
                const std::uint32_t* colour) {
  ++rectangles;
  ovn::debugDrawRect(x, y, depth, width, height, colour);
}
void recordPrint(float, float, float, float, float, const char* text, std::uint32_t) { printed.emplace_back(text); }

class DebugMenuBoot : public SampleTreeTest {
protected:
  // The recorders are the program's: each test starts them empty, also
  // when the program runs its tests again.
  void SetUp() override {
    SampleTreeTest::SetUp();
    layers.clear();
    rectangles = 0;
    printed.clear();
  }
  void TearDown() override {
    board::releaseAllKeys();
    ovn::BootTask::setDebugFontCreator(nullptr);
    ovn::profilerSwitches.onDisplay = false;
    ovn::setDebugPrintSink(nullptr);
    if (ovn::DebugMenuHost::isInstalled()) ovn::DebugMenuHost::remove();
    TitleTask::resetFirstTitle();
    SampleTreeTest::TearDown();
  }
  static void frames(SampleBoot& boot, std::int32_t count) {
    boot.runUntil([] { return false; }, count);
  }
  static void tap(SampleBoot& boot, std::uint8_t scan) {
    board::setKey(scan, true);
    frames(boot, 1);
    board::setKey(scan, false);
    frames(boot, 1);
  }
  static void chord(SampleBoot& boot) {
    board::setKey(kLeftControl, true);
    frames(boot, 1);
    tap(boot, kV);
    board::setKey(kLeftControl, false);
    frames(boot, 1);
  }
  // Down until the cursor is on item; whether it got there.
  static bool moveTo(SampleBoot& boot, ovn::MindowsCommon* item) {
    ovn::Mindows* menu = ovn::Mindows::getInstance();
    for (int i = 0; i < 400 && menu->itemAtCursor() != item; ++i) tap(boot, kDown);
    return menu->itemAtCursor() == item;
  }
  // The folder's switch named name, turned on through the menu.
  static void turnOn(SampleBoot& boot, ovn::MindowsFolder* folder, const char* name) {
    ASSERT_NE(folder, nullptr);
    ovn::MindowsCommon* item = ovn::test::childNamed(folder, name);
    ASSERT_NE(item, nullptr) << name;
    ASSERT_TRUE(moveTo(boot, folder)) << folder->name();
    if (!folder->isOpen()) tap(boot, kRight);
    ASSERT_TRUE(folder->isOpen());
    ASSERT_TRUE(moveTo(boot, item)) << name;
    tap(boot, kReturn);
  }
};

TEST_F(DebugMenuBoot, TheChordOpensTheMenuOverTheMainMenuAndItsSwitchesTurnTheOverlaysOn) {
  ovn::DebugMenuHost::install();
  ovn::BootTask::setDebugFontCreator(&ovn::DebugFont::createInstance);
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames));
  // The boot made the debug font task; its notices live their time.
  ovn::DebugFont* font = ovn::DebugFont::getInstance();
  ASSERT_NE(font, nullptr);
  font->addNotice(1.0f, "notice", 0xFF00FFFFu);
  frames(boot, 60);
  EXPECT_EQ(font->notices().count(), 0u);
  ovn::Mindows* menu = ovn::Mindows::getInstance();
  ASSERT_NE(menu, nullptr);
  ovn::MindowsFolder* root = menu->getRootFolder();
  // The application's systems registered through the menu and its hooks.
  ovn::MindowsFolder* config = ovn::test::folderNamed(root, "Config");
  ovn::MindowsFolder* profile = ovn::test::folderNamed(root, "Profile");
  ASSERT_NE(config, nullptr);
  ASSERT_NE(profile, nullptr);
  ASSERT_NE(ovn::test::folderNamed(root, "Render"), nullptr);
  EXPECT_NE(ovn::test::folderNamed(profile, "displaySetting"), nullptr);

  ovn::Mindows_Helper* helper = ovn::Mindows::getHelper();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->drawText, &ovn::debugDrawText);
  helper->setLayer = &recordLayer;
  helper->drawRect = &recordRect;
  frames(boot, 5);
  EXPECT_TRUE(layers.empty());  // closed: nothing drawn

  chord(boot);
  ASSERT_TRUE(menu->isOpen());
  EXPECT_EQ(ovn::Controller::getInstance()->focusOwner_, 2);
  ASSERT_GE(layers.size(), 2u);
  EXPECT_EQ(layers[0], 32);
  EXPECT_EQ(layers[1], 27);
  EXPECT_GE(rectangles, 3);

  turnOn(boot, profile, "onDisplay");
  EXPECT_TRUE(ovn::profilerSwitches.onDisplay);
  ovn::setDebugPrintSink(&recordPrint);
  EXPECT_FALSE(ovn::Config::isSwitchOn(ovn::Config::kDrawSystemInfo));
  frames(boot, 3);
  EXPECT_TRUE(printed.empty());  // the switch is still off
  turnOn(boot, config, "DrawSystemInfo");
  EXPECT_TRUE(ovn::Config::isSwitchOn(ovn::Config::kDrawSystemInfo));
  printed.clear();
  frames(boot, 3);
  ASSERT_FALSE(printed.empty());
  // Frames of 1/30 s on the manual clock.
  EXPECT_EQ(printed[0], "30.00FPS");
  EXPECT_EQ(printed[1], "free/total(peak)");
  EXPECT_EQ(printed[7].rfind("VRAM:", 0), 0u) << printed[7];

  chord(boot);
  EXPECT_FALSE(menu->isOpen());
  EXPECT_EQ(ovn::Controller::getInstance()->focusOwner_, 0);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// A model loaded in the booted game (the menu backdrop's file, with its
// debug items allowed) adds its page under "ModelList" once built, beside
// the pages of the models the boot loaded (the shot table's pooled ones),
// and takes it away when it goes.
TEST_F(DebugMenuBoot, WithTheSmallMenuOffALoadedModelAddsItsPageUnderModelList) {
  ovn::DebugMenuHost::install();
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ovn::Config::getInstance()->setSwitch(ovn::Config::kIsSmallMindows, false);
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames));
  ovn::MindowsFolder* root = ovn::Mindows::getInstance()->getRootFolder();
  const ovn::MindowsFolder* booted = ovn::test::folderNamed(root, "ModelList");
  const auto pages = booted ? ovn::test::childCount(booted) : 0u;
  auto* model = new AnimatedModel(0);
  model->loadModel(Menu3dBackGroundManager::modelFileOf(0), 0);
  ASSERT_TRUE(boot.runUntil([model] { return !model->update(); }, 300));
  ASSERT_TRUE(model->isReady());
  ovn::MindowsFolder* list = ovn::test::folderNamed(root, "ModelList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(ovn::test::childCount(list), pages + 1);
  auto* page = static_cast<ovn::MindowsFolder*>(ovn::test::childAt(list, pages));
  ASSERT_TRUE(page->isFolder());
  EXPECT_NE(page->name()[0], '\0');  // named by the model file
  ovn::MindowsFolder* cull = ovn::test::folderNamed(page, "CullRate");
  ASSERT_NE(cull, nullptr);
  EXPECT_NE(ovn::test::childNamed(cull, "CullingRate"), nullptr);
  EXPECT_NE(ovn::test::childNamed(cull, "DrawBoundingSphere"), nullptr);
  ovn::MindowsFolder* material = ovn::test::folderNamed(page, "MaterialInfo");
  ASSERT_NE(material, nullptr);
  EXPECT_NE(ovn::test::childNamed(material, "CHARA LIGHT POW"), nullptr);
  EXPECT_NE(dynamic_cast<ovn::MindowsUInt*>(ovn::test::childNamed(material, "MATERIAL NUM")), nullptr);
  EXPECT_NE(dynamic_cast<ovn::MindowsUInt*>(ovn::test::childNamed(material, "MATERIAL MEM")), nullptr);
  EXPECT_EQ(model->materialBytes_, model->model().textureBytes_);
  // A second build of the same model registers nothing more.
  model->loadModel(Menu3dBackGroundManager::modelFileOf(0), 0);
  ASSERT_TRUE(boot.runUntil([model] { return !model->update(); }, 300));
  EXPECT_EQ(ovn::test::childCount(list), pages + 1);
  delete model;
  EXPECT_EQ(ovn::test::childCount(list), pages);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

// The title's opening movie: while the menu is open the title's idle timer
// holds and its skip key does nothing; once closed both work again.
TEST_F(DebugMenuBoot, TheTitleHoldsWhileTheMenuIsOpen) {
  ovn::DebugMenuHost::install();
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.runUntil(
      [] {
        const TitleTask* title = TitleTask::getInstance();
        return title && title->movieState() == 3;
      },
      SampleBoot::kLoadFrames));
  TitleTask* title = TitleTask::getInstance();
  ASSERT_TRUE(boot.runUntil([title] { return title->idleTimer() > 0.0f; }, SampleBoot::kLoadFrames));
  chord(boot);
  ASSERT_TRUE(boot.runUntil(
      [] {
        const ovn::Mindows* open = ovn::Mindows::getInstance();
        return open && open->isOpen();
      },
      SampleBoot::kLoadFrames));
  ovn::Mindows* menu = ovn::Mindows::getInstance();
  const float held = title->idleTimer();
  frames(boot, 30);
  tap(boot, kReturn);
  frames(boot, 30);
  EXPECT_EQ(title->idleTimer(), held);
  EXPECT_EQ(title->titleState(), TitleTask::kTitleMovie);
  EXPECT_EQ(title->movieState(), 3);

  chord(boot);
  ASSERT_FALSE(menu->isOpen());
  EXPECT_GT(title->idleTimer(), held);
  tap(boot, kReturn);
  EXPECT_TRUE(
      boot.runUntil([title] { return title->titleState() != TitleTask::kTitleMovie; }, SampleBoot::kLoadFrames))
      << title->titleState();
}

TEST_F(DebugMenuBoot, WithoutTheOptionTheChordFindsNoMenu) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames));
  chord(boot);
  EXPECT_EQ(ovn::Mindows::getInstance(), nullptr);
  EXPECT_EQ(ovn::Controller::getInstance()->focusOwner_, 0);
}

}  // namespace
}  // namespace vask::test
