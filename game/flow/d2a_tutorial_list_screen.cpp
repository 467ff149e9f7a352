/*
 * Runs a list screen whose rows are one command list entry followed by the seen tutorials, and
 * shows the chosen row either as the command list or as pages with a picture. The owner calls
 * updateLoading until it returns false, then opens and closes with setState and calls update and
 * draw each frame. In update, a row change found by updateCursor sets pagePending_, the next
 * update turns that into showPage(0), and applyPage fills the page view once the picture has
 * finished loading. cursor_ indexes entries_ throughout, and page_ counts within the selected
 * tutorial. The layout, the list, the command list and the pictures are freed here, while the page
 * view belongs to the owner's task tree.
 */
#include "game/flow/d2a_tutorial_list_screen.h"

#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/database/tutorial.h"
#include "game/event/view/d2a_tutorial_message.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/stage/game_task.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

const TutorialListServices* installed = nullptr;

// applyPage picks one of these by page: a tutorial with 3 pages gets the middle help on pages 0
// and 1 and the last help on page 2. The single help also serves the command list row.
constexpr const char* kKeyHelpSingle = "SYS_MENU_3-6_KEYHELP_6";
constexpr const char* kKeyHelpLast = "SYS_MENU_3-6_KEYHELP_4";
constexpr const char* kKeyHelpMiddle = "SYS_MENU_3-6_KEYHELP_5";
constexpr const char* kListTitle = "SYS_MENU_3-6_list_title";
constexpr std::int32_t kSoundCursor = 3;
constexpr std::int32_t kMenuKeyNextPage = 2;

// Starts loading a picture under its name with the extension replaced by ".gxt", and returns a
// texture the caller must release with freePicture. A null or empty name gives null, which update
// treats as finished, so a page without a picture still shows.
ovn::Texture* requestPicture(const char* name) {
  if (!name || !*name) return nullptr;
  auto* texture = ovn::memory::createTagged<ovn::Texture>("Event2DTutorial::addLoadRequest", ovn::memory::getHeap(0));
  if (!texture) return nullptr;
  ovn::SimpleString path;
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strrchr(name, '/');
  // A dot counts as an extension only after the last slash: "tips/a.dds" becomes "tips/a.gxt",
  // while "v1.2/a" keeps its folder name and becomes "v1.2/a.gxt".
  if (dot && (!slash || dot > slash)) {
    path.assign(name, static_cast<std::uint64_t>(dot - name));
  } else {
    path.assignCStr(name);
  }
  path.appendCStr(".gxt");
  texture->load(path.c_str());
  return texture;
}

// Takes the pointer by reference and nulls it, so freeing the same member twice does nothing the
// second time.
void freePicture(ovn::Texture*& texture) {
  if (texture) ovn::memory::destroyTagged(texture);
  texture = nullptr;
}

}  // namespace

// Only the pointer is kept, so the services must stay alive while a screen uses them. The
// constructor reads it for the command list and setUpCommandList reads it again for the hero, so
// install it before creating a screen.
void setTutorialListServices(const TutorialListServices* services) { installed = services; }
const TutorialListServices* tutorialListServices() { return installed; }

void buildTutorialListEntries(const Tutorial& db, const std::function<bool(std::int32_t)>& seen, bool onlineOrder,
                              ovn::SimpleVector<TutorialListEntry>& out) {
  out.clear();
  // The command list row is always first and carries orderIndex 0, the same as the first tutorial;
  // only its commandList value tells the two apart, which is why selectedTutorial tests
  // isCommandEntry first.
  out.push({0, ovn::crc32String(kTutorialCommandListTitle), 1});
  const std::int32_t count = static_cast<std::int32_t>(db.orderCount());
  // Pass 0: every seen tutorial, or with the online order the "isMulti"
  // ones; pass 1 (online order only): the others.
  for (std::int32_t pass = 0; pass < (onlineOrder ? 2 : 1); ++pass) {
    for (std::int32_t i = 0; i < count; ++i) {
      const TutorialEntry* entry = db.findByOrder(i);
      if (!entry) continue;
      // An entry without pages ends the pass, not just its own turn, so tutorials ordered after it
      // are not listed. It also guards the pages[0] read below.
      if (entry->pages.count() == 0) break;
      // Without a seen function no tutorial is listed and the command row stands alone.
      if (!seen || !seen(entry->id)) continue;
      if (onlineOrder && db.isMulti(entry->id) != (pass == 0)) continue;
      out.push({i, ovn::crc32String(entry->pages[0].title.c_str()), 0});
    }
  }
}

D2aTutorialListScreen::D2aTutorialListScreen(ovn::TaskBase* owner, std::int32_t renderLayer)
    : owner_(owner), renderLayer_(renderLayer) {
  layout_ = ovn::memory::createTagged<ovn::D2aTask>("d2anime_", ovn::memory::getHeap(0), kLayoutFile, 1);
  message_ = D2aTutorialMessage::create(owner);
  if (installed && installed->createCommandList) commandList_ = installed->createCommandList();
  list_ = ovn::memory::createTagged<D2aFlexibleListScrollMenu>("D2aTutorialListScreen::list_", ovn::memory::getHeap(0));
}

D2aTutorialListScreen::~D2aTutorialListScreen() {
  // Lets go of the layout before it is destroyed at the end of this destructor.
  layoutState_ = D2aObjSimpleInLoopOut2();
  // The view is a child task of the owner, and a task's children are
  // destroyed before the task itself: when the owner goes (the usual end)
  // the view is gone already. Only a view still among the owner's children
  // is told to drop the picture freed below.
  if (message_ && owner_) {
    for (ovn::TaskBase* child = owner_->firstChild(); child; child = child->nextSibling()) {
      if (child == message_) {
        message_->setImage(nullptr);
        break;
      }
    }
  }
  freePicture(picture_);
  freePicture(previousPicture_);
  ovn::memory::destroyTagged(list_);
  delete commandList_;
  ovn::memory::destroyTagged(layout_);
}

// Returns true while loading goes on. It takes at least three calls: the first two only advance
// the step and set the list's parameters, and the third can finish if every part is ready. Later
// calls return false at once.
bool D2aTutorialListScreen::updateLoading() {
  switch (loadStep_) {
    case 0:
      loadStep_ = 1;
      return true;
    case 1:
      if (list_) {
        FlexibleListMenuParams params;
        params.rows = kListRows;
        params.columns = 1;
        params.scale[0] = kWidthFactor;
        params.scale[1] = 1.0f;
        params.widthFactor = 1.0f;
        list_->setParams(params);
      }
      loadStep_ = 2;
      return true;
    case 2: {
      bool loading = !isD2aTreeLoaded(layout_);
      // Each part's check stands to the left of "|| loading", so it is called on every pass even
      // when an earlier part is still loading; swapping the operands would make the parts load one
      // after another.
      loading = (message_ && !message_->hasFlags(ovn::TaskBase::kFlagActive) && !message_->query()) || loading;
      loading = (list_ && list_->updateLoading()) || loading;
      loading = (commandList_ && !commandList_->isReady()) || loading;
      if (loading) return true;
      setUp();
      loadStep_ = 3;
      return false;
    }
    default:
      return false;
  }
}

void D2aTutorialListScreen::setUp() {
  if (layout_ && layout_->state() != ovn::D2aTask::kStateReady) ovn::memory::destroyTagged(layout_);
  if (layout_) {
    stopD2aTree(layout_);
    layoutState_ = D2aObjSimpleInLoopOut2(layout_);
    layout_->setObjectVisible("pause_g_top_00", false);
    setD2aTreeLayer(layout_, renderLayer_);
  }
  if (message_) {
    message_->setDepth(kMessageDepth);
    message_->setLayer(renderLayer_);
  }
  if (list_) {
    list_->setLayer(renderLayer_);
    list_->setCaptionTextId(kListTitle);
  }
  setUpCommandList();
  if (layout_) layout_->setObjectVisible("tutorial_g_main", false);
}

// The hero whose command list shows: the home base's, else the player's
// (1 without one).
void D2aTutorialListScreen::setUpCommandList() {
  if (!commandList_) return;
  // A negative hero means there is none from the home base. setState calls this again at each
  // opening, so a change of hero since loading is picked up.
  std::int32_t hero = installed && installed->basecampHero ? installed->basecampHero() : -1;
  if (hero < 0) {
    const GameTask* game = GameTask::getInstance();
    hero = game && game->getPlayerCharaKind() >= 0 ? game->getPlayerCharaKind() : 1;
  }
  commandList_->setHero(hero);
  commandList_->setLayer(renderLayer_);
}

bool D2aTutorialListScreen::isCommandEntry(std::int32_t row) const {
  return row >= 0 && static_cast<std::uint32_t>(row) < entries_.count() &&
         entries_[static_cast<std::uint32_t>(row)].commandList != 0;
}

// Null for the command row, for a cursor outside the entries and without a database, so callers
// can use it as their test for a tutorial row.
const TutorialEntry* D2aTutorialListScreen::selectedTutorial() const {
  if (cursor_ < 0 || static_cast<std::uint32_t>(cursor_) >= entries_.count() || isCommandEntry(cursor_)) return nullptr;
  const Tutorial* db = Tutorial::getInstance();
  return db ? db->findByOrder(entries_[static_cast<std::uint32_t>(cursor_)].orderIndex) : nullptr;
}

void D2aTutorialListScreen::openRows() {
  if (!list_) return;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  FlexibleListRecords rows;
  // Adds a row for every entry, even one whose text is not found, so that the list's row numbers
  // match the indexes of entries_ that updateCursor relies on.
  for (const TutorialListEntry& entry : entries_) {
    FlexibleListItemData row;
    if (texts) texts->getString(entry.titleTextId, row.text, false);
    rows.push(row);
  }
  list_->setItems(rows, cursor_, true);
  list_->open();
}

void D2aTutorialListScreen::setState(std::int32_t state) {
  if (state == kStateOpen) {
    state_ = kStateOpen;
    setUpCommandList();
    if (layoutState_.task()) layoutState_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    if (cursor_ < 0 || static_cast<std::uint32_t>(cursor_) >= entries_.count()) cursor_ = 0;
    openRows();
    if (message_) message_->setDrawEnabled(true);
    // No row matches -1, so the next updateCursor sees a change even if the cursor has not moved,
    // and sets the key help or asks for page 0.
    previousRow_ = -1;
    closed_ = false;
    if (isCommandEntry(cursor_)) {
      if (commandList_) commandList_->open();
    } else if (message_) {
      message_->open();
    }
    closeDone_ = false;
  } else if (state == kStateClosing) {
    state_ = kStateClosing;
    if (layoutState_.task()) layoutState_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
    // Which view to close depends on cursor_, so this must come before the cursor is reset to 0
    // below.
    if (isCommandEntry(cursor_)) {
      if (commandList_) commandList_->close();
    } else if (message_) {
      message_->close();
    }
    if (list_) list_->close();
    closed_ = true;
    cursor_ = 0;
  }
}

void D2aTutorialListScreen::setKeyHelp(const char* key) {
  keyHelp_ = key;
  if (message_) message_->setKeyHelp(key);
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->setKeyHelpByName(key);
}

void D2aTutorialListScreen::update(float dt, bool input) {
  if (layout_) layout_->update(dt);
  layoutState_.update(dt);
  if (commandList_) commandList_->update(dt);
  if (list_) list_->update(dt);
  // The page's picture, once loaded (or failed), shows with its page.
  if (loadingPage_ >= 0 && !(picture_ && picture_->updateWhenLoaded())) {
    freePicture(previousPicture_);
    applyPage();
    loadingPage_ = -1;
  }
  if (pagePending_) {
    pagePending_ = false;
    showPage(0);
  }
  if (state_ == kStateOpen && entries_.count() > 0) {
    // Input waits until the layout's "in" has played and no dialog is open. updateCursor below
    // runs regardless, so the first row's content is prepared even while input is blocked.
    if (input && !isAnyDialogOpen() && !layoutState_.isState(D2aObjSimpleInLoopOut2::kIn)) {
      if (list_) list_->updateInput();
      readPageKeys();
    }
    updateCursor();
  } else if (entries_.count() == 0 && message_) {
    message_->setDrawEnabled(false);
  }
  if (state_ == kStateClosing) {
    // closeDone_ turns true once "out" has stopped playing, or at once when no layout is bound.
    const bool outDone = !layoutState_.task() || !layoutState_.isPlaying();
    if (outDone) {
      if (!isCommandEntry(cursor_) && message_) message_->close();
      if (message_) message_->setDrawEnabled(false);
      closeDone_ = true;
    } else {
      closeDone_ = false;
    }
  }
}

void D2aTutorialListScreen::updateCursor() {
  if (list_ && list_->layout()) {
    const std::int32_t id = list_->getCurrentId();
    if (id >= 0 && static_cast<std::uint32_t>(id) < entries_.count()) cursor_ = id;
  }
  if (cursor_ == previousRow_) return;
  if (isCommandEntry(cursor_)) {
    if (commandList_) commandList_->open();
    setKeyHelp(kKeyHelpSingle);
    if (previousRow_ >= 0 && !isCommandEntry(previousRow_) && message_) message_->close();
  } else {
    if (message_) message_->open();
    // The page is not requested here but in the next update, before the page keys are read, so
    // page_ is back at 0 by the time left or right acts on the new row.
    pagePending_ = true;
    if (isCommandEntry(previousRow_) && commandList_) commandList_->close();
  }
  previousRow_ = cursor_;
}

void D2aTutorialListScreen::readPageKeys() {
  const TutorialEntry* tutorial = selectedTutorial();
  if (!tutorial) return;
  std::int32_t next = page_;
  if (isMenuLeft(kMenuRepeat)) {
    next = page_ - 1;
  } else if (isMenuRight(kMenuRepeat) || isMenuKeyTriggered(kMenuKeyNextPage)) {
    next = page_ + 1;
  }
  // Paging stops at both ends without wrapping. page_ already holds the requested page while its
  // picture loads, so quick presses keep stepping on from it.
  if (next == page_ || next < 0 || next >= static_cast<std::int32_t>(tutorial->pages.count())) return;
  playUiSound(kSoundCursor);
  showPage(next);
}

void D2aTutorialListScreen::showPage(std::int32_t n) {
  const TutorialEntry* tutorial = selectedTutorial();
  if (!tutorial || n < 0 || n >= static_cast<std::int32_t>(tutorial->pages.count())) return;
  // The picture shown stays until the new one has loaded; one asked for
  // and not yet shown is dropped.
  if (loadingPage_ >= 0) {
    freePicture(picture_);
  } else {
    freePicture(previousPicture_);
    previousPicture_ = picture_;
    picture_ = nullptr;
  }
  page_ = n;
  picture_ = requestPicture(tutorial->pages[static_cast<std::uint32_t>(n)].picture.c_str());
  loadingPage_ = n;
}

void D2aTutorialListScreen::applyPage() {
  const TutorialEntry* tutorial = selectedTutorial();
  if (!tutorial || page_ < 0 || page_ >= static_cast<std::int32_t>(tutorial->pages.count())) return;
  const std::int32_t count = static_cast<std::int32_t>(tutorial->pages.count());
  const TutorialPage& page = tutorial->pages[static_cast<std::uint32_t>(page_)];
  // The single page case is tested first because page 0 of 1 is also the last page.
  setKeyHelp(count == 1 ? kKeyHelpSingle : page_ == count - 1 ? kKeyHelpLast : kKeyHelpMiddle);
  if (!message_) return;
  message_->setImage(picture_ && picture_->isReady() ? picture_ : nullptr);
  message_->setTitle(page.title.c_str());
  message_->setBodyTextId(page.body.c_str());
  message_->setPage(page_, count, false);
  for (std::int32_t i = 0; i < 3; ++i) {
    const TutorialPage::Position& at = page.boxPositions[i];
    // A box position of exactly (0, 0) marks a text box the page does not use, so it is hidden; a
    // box with only one coordinate at 0 still shows.
    message_->setImageTextVisible(i, at.x != 0.0f || at.y != 0.0f);
    message_->setImageText(i, page.boxTexts[i].c_str());
    message_->setImageTextPosition(i, at.x, at.y);
  }
  message_->refresh();
}

// The page view is missing here because it is a child task of the owner; this class only switches
// its drawing through setDrawEnabled.
void D2aTutorialListScreen::draw() {
  if (layout_) layout_->draw();
  if (list_) list_->draw();
  if (commandList_) commandList_->draw();
}

}  // namespace vask
