/*
 * Loads one layout in steps, then builds a setting menu and a hero grid on two of its child tasks
 * and forwards the page's calls to them. isLoaded has to be polled, since it is what advances
 * loadState_, and update, draw and the grid's input do nothing before state 4. Rows feed the grid
 * through setRows, while the texts beside it come separately through showDetail, so the owner has
 * to call that when the hero under the cursor changes.
 */
#include "game/ui/d2a_select_player_view.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_hero_select.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_obj_multi_setting.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr std::int32_t kLayoutLayer = 8;
constexpr std::uint32_t kSelectPlayerViewListAnchor = ovn::crc32Constant("n_select_chara_00_anim");

ovn::memory::MemoryAllocator* selectPlayerViewHeap() { return ovn::memory::getHeap(0); }

// Passes a null task through as null, so build can look up children and test just the result.
D2aTask* selectPlayerViewChild(D2aTask* task, const char* file) { return task ? task->findChild(file, 0) : nullptr; }

std::u16string hiddenText() {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return {};
  ovn::SimpleStringWide text;
  texts->getString(ovn::crc32String("SYS_COMMON_index_hidden"), text, false);
  // The null test is needed because a std::u16string must not be built from a null pointer.
  return text.c_str() ? std::u16string(text.c_str()) : std::u16string();
}

}  // namespace

D2aSelectPlayerView::D2aSelectPlayerView() {
  layout_ = ovn::memory::createTagged<D2aTask>("multi_g_select_player_00", selectPlayerViewHeap(), kLayoutFile, 1);
}

// The grid and the setting menu were built on child tasks of layout_, so they go before it. loop_
// is a member that would outlive this body, so it is emptied while layout_ still exists.
D2aSelectPlayerView::~D2aSelectPlayerView() {
  ovn::memory::destroyTagged(heroList_);
  ovn::memory::destroyTagged(setting_);
  loop_ = D2aObjPlainLoop();
  ovn::memory::destroyTagged(layout_);
}

// Takes at most one step per call. Without waiting, the calls go 0 to 1, build and 2, then 3, then
// 4, each returning false, and the fifth returns true.
bool D2aSelectPlayerView::isLoaded() {
  switch (loadState_) {
    case 0:
      loadState_ = 1;
      return false;
    case 1:
      // build searches the layout for its children, so it has to wait until the tree is loaded.
      if (!isD2aTreeLoaded(layout_)) return false;
      build();
      loadState_ = 2;
      return false;
    case 2:
      // updateLoading returns true while the grid is still loading. Without a grid this step
      // passes, so loading still completes and the other methods test heroList_ themselves.
      if (heroList_ && heroList_->updateLoading()) return false;
      loadState_ = 3;
      return false;
    case 3:
      loadState_ = 4;
      return false;
    default:
      return true;
  }
}

void D2aSelectPlayerView::build() {
  setD2aTreeDepth(layout_, getUiDepth(kLayoutLayer));
  loop_.playState(0);
  if (D2aTask* setting = selectPlayerViewChild(layout_, "multi_g_setting_00")) {
    setting->setObjectVisible("multi_p_detail_account_00", false);
    setting->setObjectVisible("multi_p_setting_rule_00", false);
    setting_ =
        ovn::memory::createTagged<D2aObjMultiSetting>("D2aSelectPlayerView::setting_", selectPlayerViewHeap(), setting);
  }
  if (D2aTask* list = selectPlayerViewChild(layout_, "multi_g_select_player_00")) {
    heroList_ =
        ovn::memory::createTagged<D2aHeroSelectMenu>("D2aSelectPlayerView::heroList_", selectPlayerViewHeap(), list);
    if (heroList_) {
      heroList_->loadWindow(d2aPosKey(layout_, kSelectPlayerViewListAnchor, 0),
                            d2aPosKey(layout_, kSelectPlayerViewListAnchor, 1));
    }
  }
}

void D2aSelectPlayerView::update(float dt) {
  if (loadState_ < 4) return;
  if (layout_) layout_->update(dt);
  loop_.update(dt);
  if (setting_) setting_->update(dt);
  if (heroList_) heroList_->update(dt);
}

void D2aSelectPlayerView::draw() {
  if (loadState_ < 4) return;
  // The setting menu gets no draw call of its own here; its task is a child of layout_.
  if (layout_) layout_->draw();
  if (heroList_) heroList_->draw();
}

void D2aSelectPlayerView::showDetail(const SelectPlayerRow& row, const std::u16string& dressName) {
  if (row.selectable) {
    shownHero_ = row.charaId;
    shownTexts_[0] = row.activePresetName;
    shownTexts_[1] = row.installPresetName;
    shownTexts_[2] = dressName;
    shownTexts_[3] = row.costumeName;
  } else {
    shownHero_ = -1;
    const std::u16string hidden = hiddenText();
    for (std::u16string& text : shownTexts_) text = hidden;
  }
  // The shown hero and texts are stored before this test, so shownHero and shownText answer even
  // without a setting menu.
  if (!setting_) return;
  setting_->setPlayerHero(shownHero_);
  // These pointers lead into shownTexts_, which outlives the call; the next showDetail overwrites
  // the strings.
  setting_->setActiveSkillSet(shownTexts_[0].c_str());
  setting_->setInstallSkillSet(shownTexts_[1].c_str());
  setting_->setTalisman(shownTexts_[2].c_str());
  setting_->setCostume(shownTexts_[3].c_str());
}

void D2aSelectPlayerView::setRows(const ovn::SimpleVector<SelectPlayerRow>& rows, std::int32_t selectedId) {
  // The grid exists only after build, so rows handed over earlier are dropped and not kept for
  // later.
  if (!heroList_) return;
  D2aHeroSelectRecords records;
  for (const SelectPlayerRow& row : rows) {
    D2aHeroSelectRecord record;
    record.heroKindId = row.charaId;
    record.level = row.level;
    record.bondLevel = row.bondLevel;
    // Selectable becomes the grid's owned flag, 1 or 0. Preset and costume names are left out, as
    // the grid's records here take just id, level, bond level and this flag.
    record.owned = row.selectable ? 1 : 0;
    records.push(record);
  }
  heroList_->setRecords(records, selectedId, false);
}

void D2aSelectPlayerView::open() {
  opened_ = true;
  if (setting_) {
    setting_->setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    setting_->select(kHeroRow);
  }
  if (heroList_) heroList_->open();
}

void D2aSelectPlayerView::close() {
  // Clearing the flag first makes isReady false at once, while the closing animations have still
  // to play.
  opened_ = false;
  if (setting_) setting_->setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  if (heroList_) heroList_->close();
}

std::int32_t D2aSelectPlayerView::currentId() const {
  return heroList_ && loadState_ >= 4 ? heroList_->getCursorHero() : -1;
}

bool D2aSelectPlayerView::isMoving() const { return heroList_ && heroList_->list().isMoving(); }

bool D2aSelectPlayerView::isReady() const {
  // Being opened is not enough: while the grid's menu part is in its "in" state the answer stays
  // false, so a page that waits for this does not act during the opening animation.
  return opened_ && heroList_ && loadState_ >= 4 && !heroList_->menuPart().isState(D2aObjSimpleInLoopOut2::kIn);
}

void D2aSelectPlayerView::handleInput() {
  if (heroList_ && loadState_ >= 4) heroList_->handleInput();
}

// Not a plain query: each call that reaches the grid runs its decide, so call it once per key
// press and not to poll.
bool D2aSelectPlayerView::canDecide() { return heroList_ && loadState_ >= 4 && heroList_->decide(); }

// Starts the grid's reaction to a decision; call it after canDecide returned true, then poll
// isConfirmFinished. Without a grid that poll stays false.
void D2aSelectPlayerView::confirm() {
  if (heroList_) heroList_->onDecided();
}

bool D2aSelectPlayerView::isConfirmFinished() const { return heroList_ && heroList_->isDecideFinished(); }

}  // namespace vask
