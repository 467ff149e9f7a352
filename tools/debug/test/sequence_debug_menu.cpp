/*
 * Shows a scrolling list of flow modules and hands the chosen one's code to the flow. The
 * constructor fills the groups and takes the cursor, top row and group from file-level variables,
 * which the destructor writes back. start has to run before the list is used, since it picks the
 * group and checks the restored cursor against it; until then updates and drawing do nothing.
 * Decide only asks for the sequence's end: the code is read from the cursor when selectNext is
 * called.
 */
#include "tools/debug/test/sequence_debug_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "game/flow/sequence_param.h"
#include "game/resource/cache/cache_manager.h"
#include "game/save/save_load_process.h"
#include "game/save/unlock_manager.h"
#include "game/save/user_slot_data.h"
#include "tools/debug/test/debug_list_sequence.h"
#include "tools/debug/test/debug_text.h"

namespace ovn {
namespace {

// What outlives the scene: where the next one starts.
std::int32_t savedCursor = 0;
std::int32_t savedTop = 0;
std::int32_t savedGroup = 0;

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kGrey = 0xFFC0C0C0u;
constexpr std::uint32_t kSequenceMenuCursorColor = 0xFFA0FFA0u;
constexpr float kGlyph = 32.0f;
constexpr float kRowHeight = 34.0f;
constexpr std::int32_t kFirstRow = 8;
constexpr const char* kDashes = "- - - - - - - - - - - - - - -";

// snprintf cuts a longer name to 31 characters and ends it with a zero, so it fits the 32-byte
// name fields.
void copyName(char (&out)[32], const char* name) { std::snprintf(out, sizeof out, "%s", name); }

}  // namespace

SequenceDebugMenu* SequenceDebugMenu::create(TaskBase* parent, std::int32_t groupIndex) {
  if (!parent) return nullptr;
  return new (kName) SequenceDebugMenu(parent, groupIndex);
}

SequenceTask* SequenceDebugMenu::createUnit(SequenceController* controller) { return create(controller, -1); }

void SequenceDebugMenu::resetSaved() {
  savedCursor = 0;
  savedTop = 0;
  savedGroup = 0;
}

SequenceDebugMenu::SequenceDebugMenu(TaskBase* parent, std::int32_t groupIndex)
    : GameSequenceBase(parent, kName), cursor_(savedCursor), top_(savedTop) {
  copyName(groups_[0].name, "Main");
  // The second group has no name and no modules; readGroup uses it for every index but 0.
  groups_[1].name[0] = '\0';
  const Module modules[] = {{"Title", vask::kSequenceTitle},
                            {"Main Menu", vask::kSequenceMainMenu},
                            {"Stage Select", vask::kSequenceStageSelect},
                            {"Multiplay", vask::kSequenceMultiPlay}};
  groups_[0].modules.assign(std::begin(modules), std::end(modules));
  groupIndex_ = groupIndex == -1 ? savedGroup : groupIndex;
}

SequenceDebugMenu::~SequenceDebugMenu() {
  // Saved here rather than at decide, so the place is kept however the scene came to be destroyed.
  savedCursor = cursor_;
  savedTop = top_;
  savedGroup = groupIndex_;
}

void SequenceDebugMenu::readGroup() {
  // A saved or given group outside the two reads as the empty one.
  current_ = &groups_[groupIndex_ == 0 ? 0 : 1];
  count_ = static_cast<std::int32_t>(current_->modules.size());
  visible_ = std::min(count_, kMaxRows);
}

void SequenceDebugMenu::start() {
  readGroup();
  // The restored place may not fit this group: cursor 3 with an empty group goes back to 0, with
  // top_ 0.
  if (cursor_ >= count_ || cursor_ < 0 || top_ < 0 || top_ > cursor_) {
    cursor_ = 0;
    top_ = 0;
  }
  cursorRow_ = cursor_ - top_;
  static constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (RenderManager* render = RenderManager::getInstance()) {
    if (LayerManager* layers = render->getLayerManager()) layers->setClearColor(kBlack);
  }
  fadeIn(1.0f);
  if (vask::CacheManager* caches = vask::CacheManager::getInstance()) caches->notifyAll(0);
}

std::int32_t SequenceDebugMenu::cursorUp() {
  --cursor_;
  if (cursor_ < 0) {
    // Up from row 0 goes to the last row with the end of the list in view: with 20 rows the cursor
    // becomes 19, top_ 3 and the screen row 16. An empty list stays at 0.
    cursor_ = count_ > 0 ? count_ - 1 : 0;
    if (count_ > kMaxRows) top_ = count_ - kMaxRows;
  }
  if (cursor_ < top_) top_ = cursor_;
  cursorRow_ = cursor_ - top_;
  return cursorRow_;
}

std::int32_t SequenceDebugMenu::cursorDown() {
  ++cursor_;
  if (cursor_ >= count_) {
    cursor_ = 0;
    top_ = 0;
  }
  // Scrolls just enough to keep the cursor on the last visible row: cursor 17 with top_ 0 gives
  // top_ 1 and screen row 16.
  if (cursor_ - top_ >= kMaxRows) top_ = cursor_ - (kMaxRows - 1);
  cursorRow_ = cursor_ - top_;
  return cursorRow_;
}

void SequenceDebugMenu::resetList() {
  readGroup();
  cursor_ = 0;
  top_ = 0;
  cursorRow_ = 0;
}

void SequenceDebugMenu::updateScene(float) {
  if (!current_ || ending_) return;
  // One key acts per update, up before down before decide.
  if (debugKeyUp()) {
    cursorUp();
  } else if (debugKeyDown()) {
    cursorDown();
  } else if (debugKeyDecide()) {
    // Freezes the cursor through the guard above, so selectNext still finds the row that was
    // decided on.
    ending_ = true;
    vask::requestSequenceEnd();
  }
}

void SequenceDebugMenu::draw(float) {
  if (!current_ || !hasDebugTextOutput()) return;
  char text[96];
  std::snprintf(text, sizeof text, "--- SELECT SEQUENCE MODULE <%s> ---", current_->name);
  drawDebugText(450.0f, 170.0f, 0.0f, kGlyph, kGlyph, text, kWhite, 1);
  std::int32_t r = kFirstRow;
  // i counts modules and r screen lines, so a scrolled list still starts at the same height.
  for (std::int32_t i = top_; i < top_ + kMaxRows && i < count_; ++i, ++r) {
    std::snprintf(text, sizeof text, "%02d : %s\n", i, current_->modules[static_cast<std::size_t>(i)].name);
    drawDebugText(510.0f, static_cast<float>(r) * kRowHeight, 0.0f, kGlyph, kGlyph, text,
                  i == cursor_ ? kSequenceMenuCursorColor : kGrey, 1);
  }
  if (top_ == 0) drawDebugText(450.0f, 204.0f, 0.0f, kGlyph, kGlyph, kDashes, kGrey, 1);
  // The lower dashes mean the last row is in view: top_ 3 with 20 rows, for example. With fewer
  // than 17 rows count_ - kMaxRows is negative and top_ cannot equal it, hence the second test.
  if (top_ == count_ - kMaxRows || count_ < kMaxRows) drawDebugText(450.0f, 884.0f, 0.0f, kGlyph, kGlyph, kDashes, kGrey, 1);
  if (count_ != 0) {
    drawDebugText(450.0f, static_cast<float>(cursorRow_ + kFirstRow) * kRowHeight, 0.0f, kGlyph, kGlyph, "->", kGrey,
                  1);
  }
}

std::int32_t SequenceDebugMenu::chosenCode() const {
  // Covers a call before start and an empty group, where cursor 0 is already past the end.
  if (!current_ || cursor_ < 0 || cursor_ >= count_) return 0;
  return current_->modules[static_cast<std::size_t>(cursor_)].code;
}

void SequenceDebugMenu::selectNext(NextSequenceInfo& info) {
  const std::int32_t code = chosenCode();
  // A scene started from here past the title meets the record a player's
  // game has: a current record that no game has made yet (the first boot
  // found no save) becomes a new game's, as the title's New Game makes it,
  // so that its names, presets and heroes are there.
  if (code != vask::kSequenceTitle) {
    if (vask::SaveLoadProcess* saves = vask::SaveLoadProcess::getInstance();
        saves && !saves->currentSlot().isInitialised()) {
      saves->resetCurrentSlot();
      // Has to come after the reset, as it works on the record that the reset has just renewed.
      saves->withCurrentSlot([](vask::UserSlotData& record) { vask::checkUnlocks(record); });
    }
  }
  info.setNextCode(code);
}

}  // namespace ovn
