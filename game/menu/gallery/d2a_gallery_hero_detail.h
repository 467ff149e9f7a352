#pragma once
// D2aGalleryHeroDetail: the view of the gallery's hero detail page (16) for
// the current hero (GalleryCurrentHero): the stand picture, the detail box
// and a profile panel with a column of entries (the name, the skills of
// the two skill groups, the ultimate). The cursor moves over the entries;
// deciding one opens the backstory overlay with the entry's title and long
// text over the whole screen; cancel closes the overlay first, then the
// view.
//
// Entries for hero kind k, with g1 the first group's count and n the skill
// count of the hero database (g1 held to 0..n, so g2 = n - g1 >= 0; n is
// at most 8): entry 0 the name (panel element 0), entries 1..n the skills
// (elements 1..8, the skill rows "list_g_skill_00" #0..7), entry n + 1 the
// ultimate (element 9); the cursor has n + 2 items.
//
// The view is a D2ABaseTask under its page (tag "D2aGalleryHeroDetail"):
// query answers true once both layouts and the picture have loaded; the
// page opens it with requestPhase(1) and setDetailData, and polls isClosed.
// Phases: 4 built, 1 opening, 2 input, 3 closing, 4 closed.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "game/menu/option/select_controller.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_common_detail.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class CommonMenuHeroPicture;

// The texts of entry e of hero kind k: sub text (the rank of a skill),
// title and long text; all empty beyond the ultimate. skillCount is n.
struct GalleryEntryTexts {
  ovn::SimpleStringWide sub, title, text;
};
void galleryEntryTexts(std::int32_t kind, std::int32_t entry, std::int32_t skillCount, GalleryEntryTexts& out);
// The profile text of entry 0: the fixed template with its tags replaced,
// each once, in order, by the texts of the text database and values of
// the hero database.
void galleryProfileText(std::int32_t kind, ovn::SimpleStringWide& out);
// The hero's two group counts from the hero database, the first held to
// 0..n.
void galleryGroupCounts(std::int32_t kind, std::int32_t& group1, std::int32_t& group2);

class D2aGalleryProfilePanel {
public:
  static constexpr std::int32_t kElements = 10;
  static constexpr std::int32_t kSkillRows = 8;
  static constexpr std::int32_t kCaptions = 4;
  static constexpr float kRowHeight = 58.0f;

  // Binds the panel layout (not owned; null leaves every part unbound).
  void bind(ovn::D2aTask* layout);
  void update(float dt);
  // Shows the rows of the group counts and places the captions, the
  // ultimate tab and the rows.
  void layoutEntries();
  void setEntryText(const ovn::SimpleStringWide& title, const ovn::SimpleStringWide& sub, std::int32_t entry);
  // The element of an entry: 9 for the ultimate, the entry itself below
  // it, else 0.
  std::int32_t elementOf(std::int32_t entry) const;
  // The states of the entry's element (only for entries 0..9); -1 leaves
  // a part as it is. force applies to the button only.
  void playElement(std::int32_t entry, std::int32_t button, std::int32_t cursor, std::int32_t mark, bool force);
  void activate(std::int32_t entry) { playElement(entry, 0, 0, 3, false); }

  ovn::D2aTask* layout() const { return layout_; }
  ovn::D2aTask* elementLayout(std::int32_t element) const;
  const D2aObjActivePassiveButton& button(std::int32_t element) const { return buttons_[element]; }
  const D2aObjSimpleInOut& cursor(std::int32_t element) const { return cursors_[element]; }
  const D2aObjActiveDisable& cursorMark(std::int32_t element) const { return cursorMarks_[element]; }

  std::int32_t group1Count_ = 0;
  std::int32_t group2Count_ = 0;
  std::int32_t current_ = 0;
  std::int32_t previous_ = 0;

private:
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoop rootAnim_;
  D2aObjLoopPassive captions_[kCaptions];
  D2aObjActivePassiveButton buttons_[kElements];
  D2aObjSimpleInOut cursors_[kElements];
  D2aObjActiveDisable cursorMarks_[kElements];
};

class D2aGalleryBackstoryOverlay {
public:
  static constexpr const char* kFile = "gallery_l_backstory_overlay_00.d2b";
  static constexpr const char* kPanel = "gallery_p_backstory_00";
  static constexpr std::int32_t kLayer = 28;
  static constexpr float kDepth = -5200.0f;
  static constexpr float kFilterDepth = -5180.0f;
  static constexpr std::int32_t kDialogFilter = 3;

  D2aGalleryBackstoryOverlay();
  ~D2aGalleryBackstoryOverlay();
  D2aGalleryBackstoryOverlay(const D2aGalleryBackstoryOverlay&) = delete;
  D2aGalleryBackstoryOverlay& operator=(const D2aGalleryBackstoryOverlay&) = delete;

  // True once the overlay has loaded and is set up.
  bool loadStep();
  void open();
  // Cancel while the panel is in or looping: the filter off, the panel
  // out, "SYS_CANCEL".
  void handleCancel();
  void setTitle(const ovn::SimpleStringWide& text, bool ruby);

  ovn::D2aTask* layout() const { return layout_; }
  ovn::D2aTask* panel() const { return panelAnim_.task(); }
  D2aObjSimpleInLoopOut2& panelAnim() { return panelAnim_; }

private:
  void showFilter(bool show);

  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2 panelAnim_;
  std::int32_t loadStep_ = 0;
};

class D2aGalleryHeroDetail;

class D2aGalleryProfileCursor : public SelectController {
public:
  void attach(D2aGalleryProfilePanel* panel) { panel_ = panel; }
  void moveNext() override;
  void movePrev() override;
  void playDecideSound() override;
  void playCancelSound() override {}

  std::uint8_t decidePending_ = 0;

private:
  void follow();

  D2aGalleryProfilePanel* panel_ = nullptr;
};

class D2aGalleryHeroDetail : public D2ABaseTask {
public:
  static constexpr const char* kFile = "gallery_l_profile_00.d2b";
  static constexpr std::int32_t kPageId = 16;
  static constexpr std::int32_t kLayer = 28;
  static constexpr float kPanelDepth = -5150.0f;

  explicit D2aGalleryHeroDetail(ovn::TaskBase* parent);
  ~D2aGalleryHeroDetail() override;

  bool query() override;
  void draw(float dt) override;

  void setDetailData(std::int32_t heroKind, const D2aCommonDetail::Record& record);
  void resetPhase() { phase_ = 0; }
  bool isClosing() const { return phase_ == kPhaseOut; }
  bool isClosed() const { return phase_ == kPhaseClosed; }

  bool isBackstoryShown() const { return backstoryShown_ != 0; }
  std::int32_t group1Count() const { return group1Count_; }
  std::int32_t group2Count() const { return group2Count_; }
  const D2aGalleryProfilePanel& panel() const { return panel_; }
  const D2aGalleryProfileCursor& profileCursor() const { return profileCursor_; }
  D2aGalleryBackstoryOverlay& overlay() { return overlay_; }
  const D2aObjSimpleInLoopOut2& rootAnim() const { return rootAnim_; }
  CommonMenuHeroPicture* picture() const { return picture_; }
  D2aCommonDetail* detail() const { return detail_; }

protected:
  void enterPhaseIn() override;
  void enterPhaseOut() override;
  void onPhaseIn(float dt) override;
  void onPhaseLoop(float dt) override;
  void onPhaseOut(float dt) override;
  void onUpdate(float dt) override;

private:
  void openBackstory();

  std::int32_t loadStep_ = 0;
  D2aObjSimpleInLoopOut2 rootAnim_;
  D2aGalleryProfilePanel panel_;
  D2aGalleryBackstoryOverlay overlay_;
  CommonMenuHeroPicture* picture_ = nullptr;
  D2aCommonDetail* detail_ = nullptr;
  D2aGalleryProfileCursor profileCursor_;
  std::int32_t group1Count_ = 0;
  std::int32_t group2Count_ = 0;
  std::uint8_t backstoryShown_ = 0;
};

}  // namespace vask
