#pragma once
// D2aGallerySound: the gallery's sound player on "hud_gal_so.d2b" (a
// singleton task under its page, D2aGalleryBase): ten rows over all tracks
// of the sound table, the panel of the track that plays with its repeat
// and time marks, the equaliser and the unlocked share. Decide plays the
// track under the cursor as BGM; deciding it again, or cancel, stops it;
// cancel while nothing plays leaves for the gallery top page (5) with the
// main theme. A track that ends by itself resets the marks on the next
// input frame, as if stopped.
//
// D2aGalleryHudList: the fixed lists of ten rows on the "hud_gal_" list
// layouts (the sound list here): row i is the list layout's child
// "hud_gal_so_listtag" #i with its name part "hud_gal_so_listname"; even
// rows show their stripe "t_base_grd", odd rows hide it. The cursor wraps.
//
// Phases: 4 built, 1 opening, 2 input, 3 closing, 4 closed.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/menu/gallery/d2a_gallery_base.h"
#include "game/menu/gallery/menu_gallery_sound_manager.h"
#include "game/ui/d2a_label_sequence.h"
#include "game/ui/d2a_list_items.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/menu_cursor.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aGalleryHudList {
public:
  static constexpr std::int32_t kRows = 10;

  struct Row {
    D2aObjPlainButton button;
    D2aObjPlainButton name;
    ovn::D2aTask* layout = nullptr;
    // Plays the state on the button and its name part.
    void setState(std::int32_t state);
    // "m_name1" the text, "m_name2" "%03d." of number.
    void setTexts(const char16_t* text, std::int32_t number);
    void update(float dt);
  };

  D2aGalleryHudList() = default;
  // The rows on the list layout (null leaves them unbound).
  explicit D2aGalleryHudList(ovn::D2aTask* list);
  void update(float dt);

  MenuCursor& cursor() { return cursor_; }
  const MenuCursor& cursor() const { return cursor_; }
  Row& row(std::int32_t i) { return rows_[i]; }
  const Row& row(std::int32_t i) const { return rows_[i]; }

private:
  MenuCursor cursor_;
  Row rows_[kRows];
};

class D2aGallerySound : public D2aGalleryBase {
public:
  static constexpr const char* kFile = "hud_gal_so.d2b";
  static constexpr std::int32_t kTopPage = 5;
  enum Phase : std::int32_t { kPhaseReset = 0, kPhaseOpening = 1, kPhaseInput = 2, kPhaseClosing = 3, kPhaseClosed = 4 };

  // The instance under parent when there is none yet; the instance either
  // way (null without parent and instance).
  static D2aGallerySound* createInstance(ovn::TaskBase* parent);
  static D2aGallerySound* getInstance();
  ~D2aGallerySound() override;

  void resetPhase() override { phase_ = kPhaseReset; }
  bool loadStep() override;
  void open() override;
  void close() override;
  void updateView(float dt) override;
  void drawView() override;
  bool isClosing() const override { return phase_ == kPhaseClosing; }
  bool isClosed() const override { return phase_ == kPhaseClosed; }

  std::int32_t phase() const { return phase_; }
  bool isPlaying() const { return playing_ != 0; }
  std::int32_t playingIndex() const { return playingIndex_; }
  MenuGallerySoundManager& soundManager() { return *soundManager_; }
  const D2aGalleryHudList& soundList() const { return soundList_; }
  ovn::D2aTask* layout() const { return layout_; }
  ovn::D2aTask* listBase() const { return listBaseAnim_.task(); }
  ovn::D2aTask* playPanel() const { return playAnim_.task(); }
  const D2aObjSimpleInLoopOut2& eqAnim() const { return eqAnim_; }
  const D2aLabelSequence& repeatMark() const { return repeatMark_; }
  const D2aLabelSequence& timeMark() const { return timeMark_; }

private:
  explicit D2aGallerySound(ovn::TaskBase* parent);
  void input();
  void select(bool stopOnly);
  void resetMarks();
  void refreshRows(bool afterSelection);
  void resetCursor();

  std::int32_t phase_ = kPhaseClosed;
  MenuGallerySoundManager* soundManager_ = nullptr;
  std::uint8_t playing_ = 0;
  std::int32_t visibleRow_ = 0;
  std::int32_t playingIndex_ = -1;
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2 rootAnim_;
  D2aObjSimpleInLoop listBaseAnim_;
  D2aObjSimpleInLoop arrowAnims_[2];
  D2aObjSimpleInLoopOut2 playAnim_;
  D2aObjSimpleInLoopOut2 eqAnim_;
  D2aLabelSequence repeatMark_;
  D2aLabelSequence timeMark_;
  D2aGalleryHudList soundList_;
};

}  // namespace vask
