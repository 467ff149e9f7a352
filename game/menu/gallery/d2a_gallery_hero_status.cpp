/*
 * Runs a three-entry menu as a phase machine. loadStep binds the layout and fills the entries,
 * open starts the in animation, and updateView then moves phase_ through input, decided and
 * closing to closed. input moves the cursor, marks an entry as decided or closes the view; the
 * page to go to is chosen in updateView, once the decided item has finished. nextPage_ carries
 * that choice, and active_ stays set until the out animation has ended.
 */
#include "game/menu/gallery/d2a_gallery_hero_status.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/d2a_list_items.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// Set by createInstance and cleared by the destructor, so another view can be created once this
// one is gone.
D2aGalleryHeroStatus* instance = nullptr;

constexpr std::int32_t kSoundCursor = 3;
constexpr std::int32_t kSoundSelect = 6;
constexpr std::int32_t kSoundWarn = 8;
// Indexed by the menu cursor: entry 1 leads to page 17.
constexpr std::int32_t kPages[D2aGalleryHeroStatus::kEntries] = {16, 17, 18};
// Differs from the vertical factor, since doubling 544 would give 1088 instead of 1080.
constexpr float kRootScaleX = 2.0f;
// 1080 / 544: the layout is authored at half the screen's size.
constexpr float kRootScaleY = 1.9852941f;

// Formats the key, hashes it with CRC32 and looks the text up by that id: entry 2 with
// "SYS_menu_gallery_01_sub_%05d" asks for "SYS_menu_gallery_01_sub_00002". Without a text
// database, or when it lacks the id, the string comes back as constructed. A key longer than 63
// characters would be cut.
ovn::SimpleStringWide entryText(const char* format, std::int32_t entry) {
  char key[64];
  std::snprintf(key, sizeof key, format, entry);
  ovn::SimpleStringWide out;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const std::uint32_t id = ovn::crc32String(key);
  if (texts && texts->hasText(id)) texts->getString(id, out, false);
  return out;
}

}  // namespace

// While a view exists it is returned as it is and both arguments are ignored. Without one, a null
// parent gives null.
D2aGalleryHeroStatus* D2aGalleryHeroStatus::createInstance(ovn::TaskBase* parent, std::int32_t ownerPage) {
  if (!instance && parent) instance = new ("D2aGallayHeroStatus::instance_") D2aGalleryHeroStatus(parent, ownerPage);
  return instance;
}

D2aGalleryHeroStatus* D2aGalleryHeroStatus::getInstance() { return instance; }

D2aGalleryHeroStatus::D2aGalleryHeroStatus(ovn::TaskBase* parent, std::int32_t ownerPage)
    : D2aGalleryBase(parent, "D2aGallayHeroStatus"),
      ownerPage_(ownerPage),
      layout_(createGalleryLayout("D2aGalleryHeroStatus::d2anime_", kFile)) {
  if (layout_) layout_->flags_ &= ~ovn::D2aTask::kFlagLoop;
}

D2aGalleryHeroStatus::~D2aGalleryHeroStatus() {
  if (instance == this) instance = nullptr;
  // anim_ and the menu's widgets were built on layout_ and its children, so both are dropped
  // before the layout is destroyed.
  anim_ = D2aObjPlainInLoopOut();
  menu_.clear();
  destroyGalleryLayout(layout_);
}

// True means that loading must go on, false that the view is ready. A null layout_ doesn't hold it
// up: the entries are still filled.
bool D2aGalleryHeroStatus::loadStep() {
  if (layout_ && !isD2aTreeLoaded(layout_)) return true;
  if (layout_) layout_->applyCurrentFrame();
  anim_ = D2aObjPlainInLoopOut(layout_);
  // A repeated call rebuilds the three entries instead of adding three more.
  menu_.clear();
  for (std::int32_t i = 0; i < kEntries; ++i) {
    D2aSelectListItem record;
    record.id = i;
    record.selectable = true;
    record.enabled = true;
    record.title = entryText("SYS_menu_gallery_01_main_%05d", i);
    record.subText = entryText("SYS_menu_gallery_01_sub_%05d", i);
    record.helpText = entryText("SYS_menu_gallery_01_help_%05d", i);
    // The list deletes its widgets with delete.
    auto* widget = new D2aHudSelectD(findD2aChild(layout_, "hud_selectD_1", i));
    menu_.addItem(widget, record);
  }
  menu_.showItemTexts();
  return false;
}

// Kind 13 gives (20, -100) and kind 9 gives (-30, 30); a kind not listed, such as -1, gives (0,
// 0).
void D2aGalleryHeroStatus::picturePlace(std::int32_t heroKind, float& x, float& y) {
  switch (heroKind) {
    case 4:
    case 13:
      x = 20.0f;
      y = -100.0f;
      return;
    case 6:
    case 8:
    case 9:
    case 10:
    case 14:
      x = -30.0f;
      y = 30.0f;
      return;
    default:
      x = 0.0f;
      y = 0.0f;
      return;
  }
}

void D2aGalleryHeroStatus::showHelp() {
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->setMessageText(menu_.getHelpText(menu_.getCursor()));
}

void D2aGalleryHeroStatus::open() {
  active_ = 1;
  // Stays -1 unless an entry is decided, which is how a cancelled view ends without a next page.
  nextPage_ = -1;
  phase_ = kPhaseOpening;
  if (layout_) {
    float x = 0.0f;
    float y = 0.0f;
    picturePlace(GalleryCurrentHero::currentHeroKind(), x, y);
    // Only the place changes; the depth stays as authored.
    layout_->setObjectPos("t_chara", x, 0, 0);
    layout_->setObjectPos("t_chara", y, 1, 0);
  }
  anim_.playState(D2aObjPlainInLoopOut::kIn);
  const GalleryCurrentHero* current = GalleryCurrentHero::instance();
  // Has to come before showHelp, which reads the help text of the entry under the cursor.
  menu_.setCursor(current ? current->menuCursor : 0);
  menu_.refreshItems();
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) {
    bar->open(true);
    showHelp();
    bar->restartScroll();
    bar->setKeyHelpPath(8, 2, 1, -1);
    bar->setCaptionPath(8, 2, 1, -1);
  }
}

// Reached from cancel and from a decided entry. It only starts the way out: updateView ends the
// closing phase when anim_ has stopped.
void D2aGalleryHeroStatus::close() {
  anim_.playState(D2aObjPlainInLoopOut::kOut);
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->close();
  phase_ = kPhaseClosing;
}

void D2aGalleryHeroStatus::updateView(float dt) {
  if (layout_) {
    // Components 2 and 3 take the scale, where 0 and 1 take the position in open.
    layout_->setObjectPos("_root_", kRootScaleX, 2, 0);
    layout_->setObjectPos("_root_", kRootScaleY, 3, 0);
    layout_->update(dt);
    anim_.update(dt);
    menu_.updateItems(dt);
  }
  switch (phase_) {
    case kPhaseOpening:
      // Either sign ends the opening: the animation has moved on from kIn, or it has stopped.
      if (anim_.state() != D2aObjPlainInLoopOut::kIn || !anim_.isPlaying()) phase_ = kPhaseInput;
      break;
    case kPhaseInput:
      input();
      break;
    case kPhaseDecided:
      if (menu_.isItemFinished(menu_.getCursor())) {
        const std::int32_t entry = menu_.getCursor();
        if (GalleryCurrentHero* current = GalleryCurrentHero::instance()) current->menuCursor = entry;
        // The range check guards the table: a cursor of -1 or 3 gives no page instead of a read
        // outside kPages.
        nextPage_ = entry >= 0 && entry < kEntries ? kPages[entry] : -1;
        close();
      }
      break;
    case kPhaseClosing:
      if (!anim_.isPlaying()) {
        if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->clearMessage();
        active_ = 0;
        phase_ = kPhaseClosed;
      }
      break;
    default:
      break;
  }
}

void D2aGalleryHeroStatus::input() {
  bool moved = false;
  if (isMenuUp(kMenuRepeat)) {
    moved = menu_.cursorUp();
  } else if (isMenuDown(kMenuRepeat)) {
    moved = menu_.cursorDown();
  }
  // A cursor move uses up this update, so a decide or cancel pressed along with it is not looked
  // at. When the cursor could not move, those keys are still checked.
  if (moved) {
    playUiSound(kSoundCursor);
    showHelp();
    return;
  }
  if (isMenuKeyTriggered(kMenuKeyDialogDecide)) {
    // A refused decide plays the warning sound and leaves the phase at input, so the player can
    // choose again.
    if (menu_.decide()) {
      playUiSound(kSoundSelect);
      phase_ = kPhaseDecided;
    } else {
      playUiSound(kSoundWarn);
    }
  } else if (isMenuKeyTriggered(kMenuKeyCancel)) {
    close();
  }
}

void D2aGalleryHeroStatus::drawView() {
  if (layout_) layout_->draw();
}

}  // namespace vask
