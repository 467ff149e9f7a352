#pragma once
// MenuGallerySound: the gallery's sound page (page 10 of the main menu,
// menu number 8-4, task "MenuGallaySound"): the tracks of the gallery's
// sound table in a list window ("SYS_MENU_8-4_list_title"), an unlocked
// track under its title, a locked one as "SYS_COMMON_unknown_3", beside the
// gallery top view without its decorations for the completion of the
// sounds. The tracks and the one playing are the page's
// MenuGallerySoundManager; their marks come from the main menu's copy of
// the save data (loadUserSnapshot) and go back to it (storeUserSnapshot).
//
// Opening silences the menu music. Deciding an unlocked track plays it as
// the BGM; deciding the playing track again stops it; deciding a locked
// track (or with nothing listed) warns ("SYS_WARN") and stops any track. A
// track whose row has no cue is taken but plays nothing. Leaving the page
// keeps the track playing (the gallery top plays the menu music again).
// Moving the cursor off a track clears its new mark; the mark of the track
// under the cursor is cleared as the page is left.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/menu_gallery_page_base.h"
#include "game/menu/gallery/d2a_gallery_top.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {

class MenuGallerySoundManager;

class MenuGallerySound final : public MenuGalleryPageBase {
public:
  static constexpr std::int32_t kPageId = 10;
  static constexpr const char* kUnknownText = "SYS_COMMON_unknown_3";
  static constexpr const char* kListTitle = "SYS_MENU_8-4_list_title";
  static constexpr std::int32_t kItemKind = 6;

  explicit MenuGallerySound(ovn::TaskBase* parent);
  ~MenuGallerySound() override;
  MenuGallerySound(const MenuGallerySound&) = delete;
  MenuGallerySound& operator=(const MenuGallerySound&) = delete;

  bool isLoaded() override;
  void loadUserSnapshot(const MenuUserDataCache& snapshot) override;
  void storeUserSnapshot(MenuUserDataCache& snapshot) override;
  void open() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void onInput() override;
  void startClose() override;
  void stepWaitClose(float dt) override;

  MenuGallerySoundManager* manager() const { return manager_; }
  bool isPlaying() const { return playing_ != 0; }
  std::int32_t playingIndex() const { return playingIndex_; }
  bool isShown() const { return active_ != 0; }
  const FlexibleListRecords& items() const { return items_; }
  D2aFlexibleListMenuImpl& list() { return list_; }
  D2aGalleryTop& header() { return header_; }

private:
  void buildItems();
  bool isUnlocked(std::int32_t index) const;
  void stopTrack();

  D2aFlexibleListMenuImpl list_;
  MenuGallerySoundManager* manager_ = nullptr;
  FlexibleListRecords items_;
  D2aGalleryTop header_{0};
  std::int32_t playingIndex_ = -1;
  std::int32_t cursor_ = 0;
  std::uint8_t playing_ = 0;
  std::uint8_t active_ = 0;
  std::uint8_t loaded_ = 0;
  std::uint8_t built_ = 0;
};

}  // namespace vask
