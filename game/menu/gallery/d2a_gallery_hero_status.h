#pragma once
// D2aGalleryHeroStatus: the gallery's hero menu on "hud_gal_herotop.d2b"
// (a singleton task under its page, D2aGalleryBase): the current hero's
// picture ("t_chara", placed by hero kind) and three entries that lead to
// the hero detail (16), hero voice (17) and hero action (18) pages. The
// cursor starts on the entry saved in the gallery's current-hero record
// and is saved back when an entry is decided; cancel closes the view
// without a next page. Basecamp pages store their page id in ownerPage_.
//
// Phases: 5 built, 1 opening, 2 input, 3 decided, 4 closing, 5 closed.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/menu/gallery/d2a_gallery_base.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_select_list.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aGalleryHeroStatus : public D2aGalleryBase {
public:
  static constexpr const char* kFile = "hud_gal_herotop.d2b";
  static constexpr std::int32_t kEntries = 3;
  enum Phase : std::int32_t {
    kPhaseReset = 0, kPhaseOpening = 1, kPhaseInput = 2, kPhaseDecided = 3, kPhaseClosing = 4, kPhaseClosed = 5
  };

  static D2aGalleryHeroStatus* createInstance(ovn::TaskBase* parent, std::int32_t ownerPage);
  static D2aGalleryHeroStatus* getInstance();
  ~D2aGalleryHeroStatus() override;

  void resetPhase() override { phase_ = kPhaseReset; }
  bool loadStep() override;
  void open() override;
  void close() override;
  void updateView(float dt) override;
  void drawView() override;
  bool isClosing() const override { return phase_ == kPhaseClosing; }
  bool isClosed() const override { return phase_ == kPhaseClosed; }

  // The picture's place for a hero kind (x, y).
  static void picturePlace(std::int32_t heroKind, float& x, float& y);

  std::int32_t phase() const { return phase_; }
  ovn::D2aTask* layout() const { return layout_; }
  D2aObjectSelectList& menu() { return menu_; }
  std::int32_t ownerPage_ = -1;

private:
  D2aGalleryHeroStatus(ovn::TaskBase* parent, std::int32_t ownerPage);
  void input();
  void showHelp();

  std::int32_t phase_ = kPhaseClosed;
  ovn::D2aTask* layout_ = nullptr;
  D2aObjPlainInLoopOut anim_;
  D2aObjectSelectList menu_;
};

}  // namespace vask
