#pragma once
// The gallery's hero pages, which the home base's menus reuse as its pages
// 15 to 18: the hero status (15), detail (16), voice (17) and action (18).
// A page takes the hero records before it opens (loadFromHeroList) and
// gives them back when the menu leaves it (saveToHeroList).
//
// The pages hold no screens yet: they open, and the cancel key leaves to
// the page they return to (the status page's, -1 for the others).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/menu_task_base.h"

namespace vask {

class MenuUserData;

class MenuGalleryHeroPage : public MenuPageBase {
public:
  MenuGalleryHeroPage(ovn::TaskBase* parent, const char* name, std::int32_t pageId);

  // Keeps the records for the page's screens (not owned).
  virtual void loadFromHeroList(MenuUserData& heroes) { heroList_ = &heroes; }
  virtual void saveToHeroList(MenuUserData&) {}
  MenuUserData* heroList() const { return heroList_; }

private:
  MenuUserData* heroList_ = nullptr;
};

class MenuGalleryHeroStatus final : public MenuGalleryHeroPage {
public:
  static constexpr std::int32_t kPageId = 15;
  // returnPage: where the page leaves to; hero: the character it shows.
  MenuGalleryHeroStatus(ovn::TaskBase* parent, std::int32_t returnPage, std::int32_t hero);
  std::int32_t getNextPage() override { return returnPage_; }
  std::int32_t getReturnPage() const { return returnPage_; }
  // The page that opened it names itself as the one to return to.
  void setReturnPage(std::int32_t page) { returnPage_ = page; }
  std::int32_t getHero() const { return hero_; }

private:
  std::int32_t returnPage_;
  std::int32_t hero_;
};

class MenuGalleryHeroDetail final : public MenuGalleryHeroPage {
public:
  static constexpr std::int32_t kPageId = 16;
  explicit MenuGalleryHeroDetail(ovn::TaskBase* parent);
};

class MenuGalleryHeroVoice final : public MenuGalleryHeroPage {
public:
  static constexpr std::int32_t kPageId = 17;
  explicit MenuGalleryHeroVoice(ovn::TaskBase* parent);
};

class MenuGalleryHeroAction final : public MenuGalleryHeroPage {
public:
  static constexpr std::int32_t kPageId = 18;
  // openedFrom: the page current when the action page was made.
  MenuGalleryHeroAction(ovn::TaskBase* parent, std::int32_t openedFrom);
  std::int32_t getOpenedFrom() const { return openedFrom_; }

private:
  std::int32_t openedFrom_;
};

}  // namespace vask
