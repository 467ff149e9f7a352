/*
 * Builds a circular list of heroes and their costumes once in the constructor, then lets the pad
 * choose one pair. state_ carries the flow: start sets 1, in which updateScene reads the keys;
 * decide sets 2; the next updateScene asks for the sequence's end and falls to 0. The row index
 * ties ids_ and choices_ together, and cursor_ indexes both. draw does more than show the list: it
 * also grows the cursor text and scrolls the window after a move. onWriteUserData later reads
 * cursor_ and choices_ again, so both must keep their values after the decision.
 */
#include "tools/debug/test/chara_select_task.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/error_message.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/device/graphics_context.h"
#include "game/chara/kind/costume_manager.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/hero_db.h"
#include "game/save/user_slot_data.h"
#include "game/stage/step_echo.h"
#include "tools/debug/test/debug_list_sequence.h"
#include "tools/debug/test/debug_text.h"

namespace ovn {
namespace {

constexpr std::uint32_t kCursorColor = 0xFFFF00FFu;
constexpr std::uint32_t kRowColor = 0xFFC0C0C0u;
constexpr std::uint32_t kNoCostumeColor = 0xFF808080u;

// Returns 0 for a character without a default costume and also while there is no costume manager.
// In the latter case the rows are all drawn grey and decide(true) refuses them, which leaves
// START.
std::uint32_t defaultCostume(std::int32_t id) {
  const vask::CostumeManager* costumes = vask::CostumeManager::getInstance();
  return costumes ? costumes->getDefaultCostume(id) : 0;
}

bool padRepeated(std::uint64_t bits) {
  const Controller* pad = Controller::getInstance();
  return pad && pad->isRepeated(bits);
}
bool padPressed(std::uint64_t bits) {
  const Controller* pad = Controller::getInstance();
  return pad && pad->isPressed(bits);
}

}  // namespace

CharaSelectTask* CharaSelectTask::create(TaskBase* parent) {
  if (!parent) return nullptr;
  return new (kName) CharaSelectTask(parent);
}

SequenceTask* CharaSelectTask::createUnit(SequenceController* controller) { return create(controller); }

// Without a hero database rowCount_ is 0, so the loop that dereferences heroes is not entered.
// ids_ and choices_ get one entry per pass and must stay the same length, since a row number
// indexes both.
CharaSelectTask::CharaSelectTask(TaskBase* parent) : GameSequenceBase(parent, kName) {
  const vask::HeroDB* heroes = vask::HeroDB::getInstance();
  const vask::CostumeManager* costumes = vask::CostumeManager::getInstance();
  rowCount_ = heroes ? std::max(0, heroes->getHeroCount()) : 0;
  for (std::int32_t i = 0; i < rowCount_; ++i) {
    const std::int32_t id = heroes->heroIdAt(i);
    ids_.push_back(id);
    CostumeChoice choice;
    choice.count = costumes ? costumes->countCostumes(id) : 0;
    if (choice.count != 0 && costumes) {
      ovn::SimpleVector<vask::CostumeManager::CostumeItem> list;
      costumes->listCostumes(id, list, true);
      for (std::uint32_t k = 0; k < list.count(); ++k) {
        // Packs the id hash into the low half and the flags into the high half: id 0x12 with flags
        // 1 is stored as 0x0000000100000012. The readers get the id back by casting to 32 bits.
        choice.costumes.push_back(std::uint64_t{list[k].id} | (std::uint64_t{list[k].flags} << 32));
      }
    }
    choices_.push_back(std::move(choice));
  }
}

std::int32_t CharaSelectTask::idAt(std::int32_t row) const {
  return row >= 0 && row < rowCount_ ? ids_[static_cast<std::size_t>(row)] : -1;
}

void CharaSelectTask::start() {
  cursor_ = 0;
  lastMove_ = 0;
  state_ = 1;
  // The cursor starts on the fourth visible row.
  firstVisibleRow_ = rowCount_ > 0 ? ((rowCount_ - 3) % rowCount_ + rowCount_) % rowCount_ : 0;
}

// Adding rowCount_ before the remainder keeps the dividend from going negative: with 20 rows, a
// step of -1 from row 0 gives (0 - 1 + 20) % 20 = 19. That holds for steps down to -rowCount_.
// moved_ stays set until scroll, called from draw, takes it.
void CharaSelectTask::moveCursor(std::int32_t step) {
  if (rowCount_ <= 0) return;
  cursor_ = (cursor_ + step + rowCount_) % rowCount_;
  lastMove_ = step;
  moved_ = true;
  cursorTextSize_ = 30.0f;
}

void CharaSelectTask::stepCostume() {
  if (cursor_ < 0 || cursor_ >= rowCount_) return;
  CostumeChoice& choice = choices_[static_cast<std::size_t>(cursor_)];
  const std::int32_t listed = static_cast<std::int32_t>(choice.costumes.size());
  if (choice.count == 0 || listed == 0) {
    choice.selected = 0;
    // Wrapping at the smaller number keeps selected inside the list: a count of 5 with 3 listed
    // costumes runs 0, 1, 2, 0.
    return;
  }
  // The list holds what the manager lists; the count may say more.
  choice.selected = (choice.selected + 1) % std::min(choice.count, listed);
}

void CharaSelectTask::decide(bool checkCostume) {
  const std::int32_t id = idAt(cursor_);
  if (checkCostume && defaultCostume(id) == 0) {
    if (ErrorMessage* list = ErrorMessage::instance_) list->addFormat("NO CHARACTER ... id:%d", id);
    return;
  }
  vask::echoStep("chara select: hero %d (%s), costume %s", id, vask::charaIdName(id), costumeText(cursor_).c_str());
  state_ = 2;
}

void CharaSelectTask::updateScene(float dt) {
  slideInTime_ += dt;
  // decide runs at the end of an update, so this branch is reached one update later. Dropping to 0
  // makes the request go out once per decision.
  if (state_ == 2) {
    vask::requestSequenceEnd();
    state_ = 0;
    return;
  }
  if (state_ != 1) return;
  lastMove_ = 0;
  if (debugKeyUp()) {
    moveCursor(-1);
  } else if (debugKeyDown()) {
    moveCursor(1);
  }
  // A row with no costumes takes this branch whether or not SELECT is down, so stepCostume is not
  // called for it.
  if (cursor_ >= 0 && cursor_ < rowCount_ && choices_[static_cast<std::size_t>(cursor_)].count == 0) {
    choices_[static_cast<std::size_t>(cursor_)].selected = 0;
  } else if (padRepeated(PAD_SELECT)) {
    stepCostume();
  }
  // Read after the cursor keys, so a move and a decision in the same update decide on the row just
  // reached.
  if (debugKeyDecide()) {
    decide(true);
  } else if (padPressed(PAD_START)) {
    decide(false);
  }
}

std::string CharaSelectTask::costumeText(std::int32_t row) const {
  if (row < 0 || row >= rowCount_) return "--NONE--";
  const CostumeChoice& choice = choices_[static_cast<std::size_t>(row)];
  if (choice.count == 0 || choice.costumes.empty()) return "--NONE--";
  // The remainder is taken over the listed costumes, because their number may differ from
  // choice.count. The text shows selected from 0 and count - 1 as the last index, so the first of
  // four costumes reads "0/3".
  const std::size_t index = static_cast<std::size_t>(std::max(0, choice.selected)) % choice.costumes.size();
  const vask::CostumeManager* costumes = vask::CostumeManager::getInstance();
  const char* name = costumes ? costumes->getCostumeName(static_cast<std::uint32_t>(choice.costumes[index])) : nullptr;
  // 31 characters and the terminator: a longer line is cut.
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d %s", choice.selected, choice.count - 1, name ? name : "");
  return text;
}

// Moves the window by one row per recorded move, once the cursor is near an edge. The position is
// the cursor's distance from the first visible row around the ring: with 20 rows, first row 17 and
// cursor 0, it is (-17 % 20 + 20) % 20 = 3. Moving up from there gives position 2, so the first
// row becomes 16 and the cursor is back at 3. Moving down leaves the window still until position
// 11.
void CharaSelectTask::scroll() {
  if (!moved_ || rowCount_ <= 0) return;
  moved_ = false;
  const std::int32_t position = ((cursor_ - firstVisibleRow_) % rowCount_ + rowCount_) % rowCount_;
  if (lastMove_ < 0 && position <= kUpperMargin) {
    firstVisibleRow_ = (firstVisibleRow_ - 1 + rowCount_) % rowCount_;
  } else if (lastMove_ > 0 && position >= kLowerMargin) {
    firstVisibleRow_ = (firstVisibleRow_ + 1) % rowCount_;
  }
}

std::vector<std::int32_t> CharaSelectTask::visibleRows() const {
  std::vector<std::int32_t> rows;
  // The second bound stops a list shorter than the window from showing a row twice. With 20 rows
  // and first row 17 the result is 17, 18, 19, 0 and so on up to 11.
  for (std::int32_t i = 0; i < kVisibleRows && i < rowCount_; ++i) rows.push_back((firstVisibleRow_ + i) % rowCount_);
  return rows;
}

void CharaSelectTask::draw(float dt) {
  if (!hasDebugTextOutput()) return;
  drawDebugTextW(10.0f, 1020.0f, -1000000.0f, 32.0f, 40.0f, u"○ : DECIDE / START : CANCEL", 0xFF0080FFu, 1);
  if (state_ == 1) {
    // a runs from 0 to 1 in 0.1 s. Both columns start at x 400 and part: the names slide left to
    // 100, the costumes right to 700.
    const float a = std::min(1.0f, slideInTime_ / 0.1f);
    const float nameX = (1.0f - a) * 300.0f + 100.0f;
    const float costumeX = a * 300.0f + 400.0f;
    cursorTextSize_ = std::min(40.0f, cursorTextSize_ + dt * 100.0f);
    // Must come before visibleRows, which reads the first row that scroll may have changed.
    scroll();
    float y = 170.0f;
    for (std::int32_t row : visibleRows()) {
      const std::int32_t id = idAt(row);
      std::uint32_t color = defaultCostume(id) == 0 ? kNoCostumeColor : kRowColor;
      const char* name = vask::charaDisplayName(id);
      // y is advanced before the costume is drawn, so the row's own height is kept here to put
      // name and costume on one line.
      const float lineY = y;
      if (row == cursor_) {
        color = kCursorColor;
        drawDebugText(nameX - 80.0f, y, 0.0f, 30.0f, 30.0f, "->", color, 1);
        drawDebugText(nameX, y, 0.0f, cursorTextSize_, cursorTextSize_, name, color, 1);
        y += cursorTextSize_;
      } else {
        drawDebugText(nameX, y, 0.0f, 30.0f, 30.0f, name, color, 1);
        y += 30.0f;
      }
      drawDebugText(costumeX, lineY, 0.0f, 21.0f, 21.0f, costumeText(row).c_str(), color, 1);
    }
  }
  const std::int32_t id = idAt(cursor_);
  // With no rows idAt gives -1, which the empty ids_ cannot contain, so the label is left out.
  if (std::find(ids_.begin(), ids_.end(), id) != ids_.end()) {
    drawDebugText(1040.0f, 60.0f, 0.0f, 32.0f, 32.0f, "SELECTED:", kRowColor, 1);
    drawDebugText(1260.0f, 60.0f, 0.0f, 32.0f, 32.0f, vask::charaDisplayName(id), 0xFF80C0C0u, 1);
  }
}

void CharaSelectTask::onWriteUserData(vask::UserSlotData& record) {
  const std::int32_t id = idAt(cursor_);
  // This test stands before the indexing below, because cursor_ is still 0 when there are no rows.
  // A hero with no listed costumes is written with costume 0.
  if (!vask::isHeroCharaId(id)) return;
  record.selectHero(id);
  const CostumeChoice& choice = choices_[static_cast<std::size_t>(cursor_)];
  std::uint32_t costume = 0;
  if (!choice.costumes.empty()) {
    costume = static_cast<std::uint32_t>(
        choice.costumes[static_cast<std::size_t>(std::max(0, choice.selected)) % choice.costumes.size()]);
  }
  record.setHeroCostume(id, static_cast<std::int32_t>(costume));
}

void CharaSelectTask::drawNowLoading() {
  static std::int32_t calls = 0;
  static std::int32_t upper = 0;
  constexpr char kUpper[] = "NOW LOADING";
  char text[] = "now loading";
  static_assert(sizeof text == sizeof kUpper);
  // text is a fresh lower-case copy on each call, so no earlier capital remains. Index 3 is the
  // space, the same in both strings, so for three calls in a row no letter stands out.
  text[upper] = kUpper[upper];
  calls = (calls + 1) % 3;
  if (calls == 0) upper = (upper + 1) % static_cast<std::int32_t>(sizeof text - 1);
  const GraphicsContext* context = GraphicsContext::getInstance();
  const float width = context ? static_cast<float>(context->width2D_) : 0.0f;
  const float height = context ? static_cast<float>(context->height2D_) : 0.0f;
  drawDebugText(width - 140.0f, height - 20.0f, -1000.0f, 20.0f, 20.0f, text, 0xFFFFFFFFu, 1);
}

}  // namespace ovn
