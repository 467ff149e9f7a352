#pragma once
// The fixture of the boots that walk the main menu's pages from the
// keyboard: keys tapped on the virtual board, frames run until a page or a
// cursor is where the test wants it. TearDown lets every key go and lets
// the next boot show the title's first run again.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "game/flow/menu_task.h"
#include "game/flow/title_task.h"
#include "platform/input/virtual_board.h"
#include "tests/game/sample_boot.h"

namespace vask::test {

class MenuBootTest : public SampleTreeTest {
protected:
  // Scan codes of the keys the menus read as decide and down.
  static constexpr std::uint8_t kDecideKey = 0x1C;
  static constexpr std::uint8_t kDownKey = 0xD0;

  void TearDown() override {
    platform::input::board::releaseAllKeys();
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
  }
  // Frames of 1/30 s on the manual clock.
  static void timedFrames(SampleBoot& boot, std::int32_t count) { boot.runUntil([] { return false; }, count); }
  // The key held three frames and let go (and releaseFrames more frames,
  // for a page that must read the release before the next press), then
  // frames until done (which may wait for loads), at most
  // SampleBoot::kLoadFrames; whether it answered true.
  static bool tap(SampleBoot& boot, std::uint8_t key, const std::function<bool()>& done, std::int32_t releaseFrames = 0) {
    platform::input::board::setKey(key, true);
    timedFrames(boot, 3);
    platform::input::board::setKey(key, false);
    if (releaseFrames > 0) timedFrames(boot, releaseFrames);
    return boot.runUntil(done, SampleBoot::kLoadFrames);
  }
  // The menu's current page is pageId and takes input.
  static bool activeOn(std::int32_t pageId) {
    const MenuTask* menu = MenuTask::getInstance();
    return menu && menu->currentPageId() == pageId && menu->currentPageState() == MenuPageBase::kStateActive;
  }
  static bool cursorAt(std::int32_t index) {
    const MenuTask* menu = MenuTask::getInstance();
    return menu && menu->currentCursor() == index;
  }
};

}  // namespace vask::test
