#pragma once
// D2aHeroSelectController: the screen of the hero choice, shared by the
// basecamp hero select (page 32), the team setting (33) and the gallery's
// hero select (8): a carousel of hero cards with the large standing picture
// of the hero in front, two check boxes (the team's supports), a "new" mark
// per hero, the detail panel of the hero under the cursor and, on page 33,
// the two support icons and the support skill window.
//
// The screen decides nothing: the pages' HeroCarouselController works out
// which hero stands where and calls the HeroCarouselView operations, which
// map onto the placement operations below. The screen owns its files: the
// layout "basecamp_l_select_chara_00.d2b", the two check boxes
// "com_p_icon_checkbox_00.d2b", 27 new marks
// "basecamp_p_icon_new_select_chara_00.d2b", per playable character index a
// card "basecamp_p_select_card_00.d2b" with its class picture
// ("ui_com_card_<class>_00_00.dds") made on first use, and per hero-list
// character a stand picture made on first use.
//
// Slot kinds: the carousel's positions as the placement operations name
// them, 1-4 to the left of the front (nearer with the smaller number), 5 the
// front, 7-10 to the right, 0 a position without an anchor; any other kind
// has no anchor and the depth -5000. The carousel's slot n (0-10) is kind
// 4 - n for n below 4, 0 for n = 4, and n itself from 5 on.
//
// One instance at a time, made by the first page that needs it
// (createInstance), registered as the carousel's view while it lives. It
// updates and draws only while active. Everything it places this frame is
// recorded (drawnStands, drawnCards) until its next update.
//
// Failures: an index outside 0-26 (0-1 for check boxes), an id of -1, an id
// outside the hero list, a missing or still loading stand or card make an
// operation do nothing. A layout that failed to load counts as loaded.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "game/menu/gallery/hero_carousel_controller.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"
#include "game/ui/d2a_select_card.h"

namespace ovn {
class D2aTask;
class Texture;
}  // namespace ovn

namespace vask {

class D2aCommonDetail;
class D2aHeroStand;
class D2aSupportHero;

class D2aHeroSelectController final : public ovn::TaskBase, public HeroCarouselView {
public:
  static constexpr std::int32_t kCards = 27;
  static constexpr std::int32_t kCheckBoxes = 2;
  static constexpr std::int32_t kFrontKind = 5;
  static constexpr float kMissingDepth = -5000.0f;
  // The additional character's stand stands this much lower.
  static constexpr std::int32_t kTallCharacter = 17;
  static constexpr float kTallOffsetY = 112.0f;
  static constexpr const char* kLayoutFile = "basecamp_l_select_chara_00.d2b";
  static constexpr const char* kCardFile = "basecamp_p_select_card_00.d2b";
  static constexpr const char* kCheckBoxFile = "com_p_icon_checkbox_00.d2b";
  static constexpr const char* kNewMarkFile = "basecamp_p_icon_new_select_chara_00.d2b";
  // Stand states.
  enum StandState : std::int32_t {
    kStandPassive = 6,
    kStandToActive = 7,
    kStandActive = 8,
    kStandDecide = 9,
    kStandToPassive = 10
  };

  // One thing placed this frame.
  struct Placed {
    std::int32_t chara = -1;  // the character (cards: the playable index)
    std::int32_t kind = -1;   // slot kind; -1 for an explicit place
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
  };

  // Makes the screen under parent when none exists; returns the instance.
  static D2aHeroSelectController* createInstance(ovn::TaskBase* parent);
  static D2aHeroSelectController* getInstance();
  ~D2aHeroSelectController() override;

  bool query() override { return isLoaded(); }
  void execute(float dt) override { update(dt); }
  void executePaused(float dt) override { update(dt); }
  void draw(float dt) override;

  // Every file loaded and the parts bound (once).
  bool isLoaded();
  void update(float dt);

  // ---- HeroCarouselView
  void open() override;
  void close() override;
  void setActive(bool active) override;
  void resetCards() override;
  bool isBusy() const override { return isDeciding(); }
  bool isReady() const override { return loaded_ != 0; }
  bool isInState(std::int32_t state) const override { return isScreenState(state); }
  bool isPlayingInOrOut() const override { return isScreenInOrOut(); }
  void setLookSwitches(bool first, bool second) override;
  void updateCard(std::int32_t chara, float dt) override { updateStand(dt, chara); }
  void highlightCard(std::int32_t chara) override { highlighted_ = chara; }
  void showTeamSlot(std::int32_t chara, std::int32_t value, std::int32_t slot) override;
  void clearTeamSlot(std::int32_t slot) override { setSupportHero(-1, 0, slot); }
  void showStatus(const HeroStatusRecord& record) override;
  void showDetailText(std::uint32_t textId) override;
  void showDetail(const HeroDetailRecord&) override {}
  HeroCarouselPlace placeOf(std::int32_t layout, std::int32_t n) const override;
  void drawCard(std::int32_t chara, std::int32_t variant, const HeroCarouselPlace& at,
                const HeroCarouselTint& tint) override;
  void drawLockedCard(std::int32_t chara, const std::uint8_t* textRecord, const HeroCarouselPlace& at) override;
  void drawMovingCard(std::int32_t chara, const HeroCarouselPlace& at, const HeroCarouselTint& tint, bool layoutB,
                      std::int32_t variant) override;
  void drawLockedMovingCard(std::int32_t chara, const HeroCarouselPlace& at, const HeroCarouselTint& tint,
                            bool layoutB) override;
  void placeTeamMarker(std::int32_t slot, const HeroCarouselPlace& at) override;
  void placeNewMarker(std::int32_t chara, const HeroCarouselPlace& at) override;
  void releaseCard(std::int32_t chara, bool locked) override;
  void setTeamMark(std::int32_t chara, bool on) override;

  // ---- The screen's own operations
  void deactivate() { active_ = 0; }
  bool isActive() const { return active_ != 0; }
  // The slider plays its decide animation.
  bool isDeciding() const;
  bool isScreenState(std::int32_t state) const;
  bool isScreenPlaying() const { return screen_.isPlaying(); }
  bool isScreenInOrOut() const;
  // The slider's decide animation; the character's stand shows its decide
  // state with the alternate face and no blinking.
  void decide(std::int32_t chara);
  void setSupportVisible(bool visible);
  void setSortieMarkVisible(bool visible);
  void setDetailText(const char16_t* text);
  // The support icon of slot 0 or 1 shows the character (-1: empty).
  void setSupportHero(std::int32_t chara, std::int32_t bondLevel, std::int32_t slot);
  void markSupportSlot(std::int32_t slot);
  // The support window's name and detail ("t_icon_00" only with a name).
  void setSupportCaption(const char16_t* name, const char16_t* detail);
  // Positions (x, y at frame 0) for a list beside the support window: the
  // anchor "n_pos_support" of the screen, and the window's name or detail
  // object plus that anchor. out is left as it is without the object.
  void getSupportAnchorPos(float out[2]) const;
  void getSupportNamePos(float out[2]) const;
  void getSupportDetailPos(float out[2]) const;
  // The support window's place in the screen (x, y, w, h, depth of the
  // object referring to it, evaluated now); out is left as it is without it.
  void getSupportWindowTransform(float out[5]) const;
  // Entry index of the slider's card points (list 0) or check-box points
  // (1), left 0 to 4, centre, right 0 to 4; one shared empty point (index
  // -1) for any other list or index.
  const CardAttachPoint& getSliderItem(std::int32_t list, std::int32_t index) const;

  void updateStand(float dt, std::int32_t chara);
  void placeStandAtSlot(float dt, std::int32_t chara, std::int32_t kind, bool highlight, const float rgba[4]);
  void placeStandAt(float dt, std::int32_t chara, std::int32_t first, std::int32_t value, float x, float y,
                    float scaleX, float scaleY, const float rgba[4], bool front, bool highlight);
  void placeCardAtSlot(float dt, std::int32_t index, std::int32_t heroClass, std::int32_t kind, const float rgba[4]);
  void placeCardAt(float dt, std::int32_t index, std::int32_t heroClass, std::int32_t first, std::int32_t value,
                   float x, float y, float scaleX, float scaleY, const float rgba[4], bool passive);
  void placeCheckBoxAtSlot(std::int32_t box, std::int32_t kind);
  void placeCheckBoxAt(std::int32_t box, float x, float y, float scaleX, float scaleY);
  void placeNewMarkAtSlot(std::int32_t index, std::int32_t kind);
  void placeNewMarkAt(std::int32_t index, float x, float y, float scaleX, float scaleY);
  void releaseCardAt(std::int32_t index);
  void releaseStand(std::int32_t index);
  void setStandDisplay(std::int32_t chara, bool display);
  void useAlternateFace(std::int32_t chara);
  void useNormalFace(std::int32_t chara);

  // Slot kind of a value other than -1: its depth (-5000 without one);
  // with -1 the first argument: 0/6 -4999, 1/7 -4998, 2/8 -4997, 3/9 -4996,
  // 4/10 -4995, any other -5000.
  static float depthForSlot(std::int32_t first, std::int32_t value);
  // The anchor's name of a slot kind (null for none).
  static const char* anchorOfKind(std::int32_t kind);
  // The carousel's slot (0-10) as a slot kind.
  static std::int32_t kindOfSlot(std::int32_t slot);
  // The class picture of a class 0-7; null for another.
  static const char* classTexture(std::int32_t heroClass);

  // ---- What the screen holds and placed
  D2aHeroStand* standOf(std::int32_t chara) const;
  ovn::D2aTask* cardTask(std::int32_t index) const;
  bool hasCardWidget(std::int32_t index) const;
  // The card's widget is made and its picture applied: placing draws it.
  bool isCardReady(std::int32_t index) const;
  const ovn::SimpleVector<Placed>& drawnStands() const { return drawnStands_; }
  const ovn::SimpleVector<Placed>& drawnCards() const { return drawnCards_; }
  std::int32_t highlighted() const { return highlighted_; }
  ovn::D2aTask* layout() const { return layout_; }
  ovn::D2aTask* newMarkTask(std::int32_t index) const;
  D2aSupportHero* supportPanel() const { return support_; }
  const D2aObjCardSlider& slider() const { return slider_; }
  bool isTeamLook() const { return teamLook_ != 0; }
  std::int32_t supportShown(std::int32_t slot) const { return slot == 0 || slot == 1 ? supportShown_[slot] : -1; }

private:
  struct CardSlot {
    ovn::D2aTask* card = nullptr;
    ovn::Texture* texture = nullptr;
    std::uint8_t cardWidgetMade = 0;
    std::uint8_t textureApplied = 0;
  };

  explicit D2aHeroSelectController(ovn::TaskBase* parent);
  void setUpAfterLoading();
  // The anchor (or the front) of a slot kind; false for a kind without one.
  bool anchorOf(std::int32_t kind, CardAttachPoint& out) const;
  void ensureCard(std::int32_t index, std::int32_t heroClass);
  void ensureStand(std::int32_t chara);
  // The stand of a character once loaded; null otherwise (a missing one is
  // made).
  D2aHeroStand* readyStand(std::int32_t chara);
  void applyFrontState(D2aHeroStand& stand, bool front, bool highlight);
  void drawStand(D2aHeroStand& stand, std::int32_t chara, std::int32_t kind, float x, float y, float depth);
  void drawCardAt(std::int32_t index, std::int32_t kind, float x, float y, float depth);

  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2 screen_;
  D2aObjSimpleInLoop sideShadow_;
  D2aObjInOutActiveDisable sideCursors_[2];
  D2aObjSelectCard* cardWidgets_[kCards] = {};
  CardSlot cardSlots_[kCards];
  ovn::D2aTask* checkBoxes_[kCheckBoxes] = {};
  D2aObjActivePassiveDisable checkBoxStates_[kCheckBoxes];
  ovn::D2aTask* newMarks_[kCards] = {};
  D2aObjSimpleInLoopOut2 newMarkStates_[kCards];
  D2aHeroStand* stands_[kCards] = {};
  D2aObjCardSlider slider_;
  D2aCommonDetail* detail_ = nullptr;
  D2aSupportHero* support_ = nullptr;
  D2aObjHeroListFrame supportWindow_;
  std::uint8_t active_ = 0;
  std::uint8_t loaded_ = 0;
  std::uint8_t teamLook_ = 0;
  std::int32_t highlighted_ = -1;
  std::int32_t supportShown_[2] = {-1, -1};
  ovn::SimpleVector<Placed> drawnStands_;
  ovn::SimpleVector<Placed> drawnCards_;
};

}  // namespace vask
