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
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/menu_task_base.h"

namespace vask {

struct MenuUserDataCache;

std::int32_t toCompletionPercent(std::int32_t obtained, std::int32_t total);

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

  std::int32_t returnPageId() const { return returnPageId_; }

protected:
  std::int32_t returnPageId_ = -1;
};

}  // namespace vask
