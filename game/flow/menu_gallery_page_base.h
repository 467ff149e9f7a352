#pragma once
// MenuGalleryPageBase: the base of the gallery's menu pages (the top page,
// hero select and every list page) between MenuPageBase and the pages.
//
// It adds the page the cancel key returns to: the page that first opened
// this one (the owner's page before it, when start first runs), kept for the
// page's life, so a page first opened from the gallery top returns there
// even when later reopened from elsewhere. Pages with a fixed way back
// override getParentPage.
//
// The menu task hands a gallery page the player's progress after it has
// loaded and become current (loadUserSnapshot) and takes back what was
// seen before it switches away (storeUserSnapshot); both are empty here.
//
// toCompletionPercent is the rounding every gallery percentage uses: 0 for
// an empty total or nothing obtained, 100 once all is obtained, otherwise
// obtained * 100 / total rounded down but never below 1, so a started
// gallery never shows 0 and an unfinished one never shows 100.
//
// The gallery kinds are the pages' ids: 5 all, 8 heroes, 9 events, 10
// sounds, 11 encyclopedia, 13 dresses, 14 install skills. A kind's count
// reads the gallery part of a working copy (MenuUserData) and the
// databases the lists come from (gallery, bond talks, item database); a
// missing database counts as an empty table. The additional character
// (17) counts nothing toward completion.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/menu_task_base.h"

namespace vask {

class MenuUserData;
struct MenuUserDataCache;

std::int32_t toCompletionPercent(std::int32_t obtained, std::int32_t total);

struct GalleryCompletion {
  std::int32_t obtained = 0;
  std::int32_t total = 0;
};

// Obtained and total of one kind (5: the sum of the others; any other id
// nothing).
GalleryCompletion galleryCompletion(const MenuUserData& data, std::int32_t kind);
// toCompletionPercent of the kind on that copy; the second form on the
// main menu's copy, 0 while no main menu runs (the home base).
std::int32_t galleryCompletionPercent(const MenuUserData& data, std::int32_t kind);
std::int32_t galleryCompletionPercent(std::int32_t kind);
// The entries of the kind still new, which its button shows (0 for any
// other id).
std::int32_t galleryNewCount(const MenuUserData& data, std::int32_t kind);

class MenuGalleryPageBase : public MenuPageBase {
public:
  MenuGalleryPageBase(ovn::TaskBase* parent, const char* name, std::int32_t layoutKind);

  // The base close, then the page stops running.
  void close() override;
  // The base start; the first start remembers the owner's current page.
  void start() override;
  // Where cancel leads: the remembered page.
  virtual std::int32_t getParentPage() const { return returnPageId_; }
  // Cancel leaves to getParentPage.
  std::int32_t getNextPage() override { return getParentPage(); }
  // The standard cancel handling, then the page's own input.
  void handleInput() override;
  virtual void onInput() {}
  virtual void loadUserSnapshot(const MenuUserDataCache&) {}
  virtual void storeUserSnapshot(MenuUserDataCache&) {}

  // The page's buttons and the kind (page id) each leads to; -1 outside.
  virtual std::int32_t galleryButtonCount() const { return 0; }
  virtual std::int32_t galleryButtonPage(std::int32_t) const { return -1; }
  // Each button's badge := the new count of its kind on the main menu's
  // copy (0 without it); the button keeps it to 0-99.
  void updateNewCounts();

  std::int32_t returnPageId() const { return returnPageId_; }

protected:
  std::int32_t returnPageId_ = -1;
};

}  // namespace vask
