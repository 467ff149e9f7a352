#pragma once
// The two simplest gallery views, plain members of their pages.
//
// D2aGalleryUnlockPercent: "gallery_g_percent_00.d2b", the completion badge
// the hero select page shows over its carousel (layer 30); the page sets
// the badge's number every frame.
//
// D2aGalleryTop: "gallery_l_top_00.d2b", the gallery top page's view; the
// sound page shows it with its decorations ("n_bg_anim", "n_cube",
// "n_fade_anim") hidden as a plain background. The page sets the badge's
// number on open.
//
// Both start loading at construction; isLoaded answers false until the
// layout has loaded (a layout that failed counts as loaded and shows
// nothing), then binds the parts and clears the display flag so nothing
// shows before open; the page stops calling once it got true. open plays
// "in" and shows the layout; close plays "out". A missing child leaves its
// part unbound.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/menu/gallery/d2a_gallery_base.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aGalleryUnlockPercent {
public:
  static constexpr const char* kFile = "gallery_g_percent_00.d2b";
  static constexpr std::int32_t kLayer = 30;

  D2aGalleryUnlockPercent();
  ~D2aGalleryUnlockPercent();
  D2aGalleryUnlockPercent(const D2aGalleryUnlockPercent&) = delete;
  D2aGalleryUnlockPercent& operator=(const D2aGalleryUnlockPercent&) = delete;

  bool isLoaded();
  void update(float dt);
  void draw();
  void open();
  void close();

  D2aGalleryPercentBadge& badge() { return badge_; }
  ovn::D2aTask* layout() const { return layout_; }

private:
  ovn::D2aTask* layout_ = nullptr;
  D2aGalleryPercentBadge badge_;
};

class D2aGalleryTop {
public:
  static constexpr const char* kFile = "gallery_l_top_00.d2b";
  // The gallery top page's id: its background's depth is the gradient's.
  static constexpr std::int32_t kTopPage = 5;

  // showDecorations: 1 for the gallery top page, 0 for the sound page.
  explicit D2aGalleryTop(std::int32_t showDecorations);
  ~D2aGalleryTop();
  D2aGalleryTop(const D2aGalleryTop&) = delete;
  D2aGalleryTop& operator=(const D2aGalleryTop&) = delete;

  bool isLoaded();
  void update(float dt);
  void draw();
  void open();
  void close();

  D2aGalleryPercentBadge& badge() { return badge_; }
  ovn::D2aTask* layout() const { return layout_; }
  const D2aObjSimpleInLoopOut2& rootAnim() const { return rootAnim_; }
  const D2aObjSimpleInLoopOut2& cubeAnim() const { return cubeAnim_; }

private:
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2 rootAnim_;
  D2aObjSimpleInLoopOut2 cubeAnim_;
  D2aGalleryPercentBadge badge_;
  std::int32_t showDecorations_ = 1;
};

}  // namespace vask
