#pragma once
// GalleryHeroSelect: the gallery's hero select (page 8 of the main menu,
// menu number 8-2): the row of playable heroes the command list holds, from
// which the player picks the hero whose status, profile, voices and actions
// the hero pages show, with the hero completion badge over it. The chosen
// hero becomes the main menu's gallery hero (kept while the menu lives, so
// the cursor comes back on it); the page then leaves for the hero status
// page (15). Cancel leads to the gallery top (5).
//
// The cards are drawn by the hero select screen the flow services make
// (the home base's); without it the row shows nothing and takes no move.
// A hero the record has not unlocked shows locked and cannot be chosen
// (the warning cue plays). A hero that was new and was chosen or left
// under the cursor is seen once the page is left.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/menu_gallery_page_base.h"
#include "game/menu/gallery/d2a_gallery_top.h"
#include "game/menu/gallery/hero_carousel_controller.h"

namespace vask {

class GalleryHeroSelect final : public MenuGalleryPageBase {
public:
  static constexpr std::int32_t kPageId = 8;
  static constexpr std::int32_t kParentPage = 5;
  static constexpr std::int32_t kStatusPage = 15;

  // Allocated under the tag "GalleryHeroSelect".
  static GalleryHeroSelect* create(ovn::TaskBase* parent);
  ~GalleryHeroSelect() override;

  std::int32_t getParentPage() const override { return kParentPage; }
  bool isLoaded() override;
  void open() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void handleInput() override;
  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  void loadUserSnapshot(const MenuUserDataCache& snapshot) override;
  void storeUserSnapshot(MenuUserDataCache& snapshot) override;

  HeroCarouselController& controller() { return controller_; }
  D2aGalleryUnlockPercent* percent() const { return percent_; }
  std::int32_t heroPercent() const { return heroPercent_; }
  std::int32_t selectedHero() const { return selectedHero_; }
  bool isDecided() const override { return decided_ != 0; }

private:
  explicit GalleryHeroSelect(ovn::TaskBase* parent);
  static bool viewBusy();

  HeroCarouselController controller_{HeroCarouselController::kModeGallery};
  D2aGalleryUnlockPercent* percent_ = nullptr;
  std::int32_t selectedHero_ = -1;
  std::int32_t heroPercent_ = 0;
  std::uint8_t decided_ = 0;
};

}  // namespace vask
