#pragma once
// MenuGalleryTop: the gallery's entry page (page 5 of the main menu, menu
// number 8-1): six buttons, one per gallery kind (heroes 8, events 9,
// sounds 10, encyclopedia 11, charm skills 13, install skills 14), each with
// the badge of its kind's new entries, over the top view with the overall
// completion. The numbers are read from the main menu's copy of the save
// data each time the page opens, so what a gallery page marked seen shows
// the next time. A button whose page the menu cannot make is disabled.
//
// The page shows the gallery's 3D background (background 1) under its own
// camera settings: from the main menu's scene at once, over the menus'
// common scene look (SceneEffectArea::loadCommonLook), from any other
// behind the capture fade.
//
// Opening plays "BGM_MENU" (the gallery's pages keep it; the sound page
// stops it and the top starts it again). Once the buttons' opening has
// finished the page asks the 2D tutorial for tutorial 72, once per opening
// (the tutorial itself knows whether it was shown). Cancel always leads to
// the main menu's top page (1), behind the black fade.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/menu_gallery_page_base.h"
#include "game/menu/gallery/d2a_gallery_top.h"

namespace vask {

class MenuGalleryTop final : public MenuGalleryPageBase {
public:
  static constexpr std::int32_t kPageId = 5;
  static constexpr std::int32_t kButtonCount = 6;
  static constexpr std::int32_t kParentPage = 1;
  static constexpr std::int32_t kTutorial = 72;
  static constexpr std::int32_t kTutorialRequest = 100013;
  static constexpr std::int32_t kTutorialCategory = 32;

  // Allocated under the tag "MenuGalleryTop".
  static MenuGalleryTop* create(ovn::TaskBase* parent);
  // The page button i opens; -1 outside 0-5.
  static std::int32_t buttonTarget(std::int32_t index);

  std::int32_t galleryButtonCount() const override { return kButtonCount; }
  std::int32_t galleryButtonPage(std::int32_t index) const override { return buttonTarget(index); }
  std::int32_t getParentPage() const override { return kParentPage; }

  bool isLoaded() override;
  void open() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void onInput() override;
  void startClose() override;
  void stepWaitClose(float dt) override;

  D2aGalleryTop& view() { return view_; }
  bool isTutorialRequested() const { return tutorialRequested_ != 0; }
  bool isDecideLatched() const { return decided_ != 0; }

private:
  explicit MenuGalleryTop(ovn::TaskBase* parent);
  void fillButtons();

  D2aGalleryTop view_{1};
  std::int32_t loadStep_ = 0;
  std::uint8_t tutorialRequested_ = 1;
  std::uint8_t decided_ = 0;
};

}  // namespace vask
