#pragma once
// MenuGalleryEncycropedia: the gallery's encyclopedia (page 11 of the main
// menu, menu number 8-5, task "MenuGalleryEncycropedia::instance_"): the
// glossary terms in a list window ("SYS_MENU_8-5_list_title") beside the
// encyclopedia view, whose panel shows the name and explanation of the
// term under the cursor and the completion of the encyclopedia.
//
// The terms are the page's MenuGalleryEncycropediaManager's. A term of a
// hero the command list does not hold is left out of the list (later terms
// move up); the list positions map to the terms in that order. An unlocked
// term shows its text; a locked one reads "SYS_COMMON_unknown_3" in the
// list and in the panel and cannot be chosen. Opening clears the new mark
// of the first listed term, moving the cursor onto a term clears its mark,
// and the marks cleared go back to the main menu's copy of the save data
// as the page is left.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/flow/menu_gallery_page_base.h"
#include "game/menu/gallery/d2a_gallery_lists.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {

class MenuGalleryEncycropediaManager;

class MenuGalleryEncycropedia final : public MenuGalleryPageBase {
public:
  static constexpr std::int32_t kPageId = 11;
  static constexpr const char* kUnknownText = "SYS_COMMON_unknown_3";
  static constexpr const char* kListTitle = "SYS_MENU_8-5_list_title";
  static constexpr std::int32_t kItemKind = 5;

  struct DetailPair {
    ovn::SimpleStringWide name;
    ovn::SimpleStringWide explanation;
  };

  explicit MenuGalleryEncycropedia(ovn::TaskBase* parent);
  ~MenuGalleryEncycropedia() override;
  MenuGalleryEncycropedia(const MenuGalleryEncycropedia&) = delete;
  MenuGalleryEncycropedia& operator=(const MenuGalleryEncycropedia&) = delete;

  bool isLoaded() override;
  void loadUserSnapshot(const MenuUserDataCache& snapshot) override;
  void storeUserSnapshot(MenuUserDataCache& snapshot) override;
  void open() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void onInput() override;
  void startClose() override;
  void stepWaitClose(float dt) override;

  MenuGalleryEncycropediaManager* manager() const { return manager_; }
  // The term at a list position; -1 outside the list.
  std::int32_t termAt(std::int32_t position) const;
  const FlexibleListRecords& items() const { return items_; }
  const ovn::SimpleVector<DetailPair>& pairs() const { return pairs_; }
  // The pair the panel shows (-1 before the page opened).
  std::int32_t shownPair() const { return shownPair_; }
  bool isShown() const { return active_ != 0; }
  D2aFlexibleListMenuImpl& list() { return list_; }
  D2aGalleryEncyclopedia& view() { return view_; }

private:
  void buildList();
  void showPair(std::int32_t position);

  MenuGalleryEncycropediaManager* manager_ = nullptr;
  D2aFlexibleListMenuImpl list_;
  D2aGalleryEncyclopedia view_;
  FlexibleListRecords items_;
  ovn::SimpleVector<DetailPair> pairs_;
  ovn::SimpleVector<std::int32_t> listed_;
  std::int32_t shownPair_ = -1;
  std::uint8_t active_ = 0;
  std::uint8_t loaded_ = 0;
};

}  // namespace vask
