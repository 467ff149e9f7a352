#pragma once
// HeroCarouselController: the cursor logic of the screens that pick a
// playable character from a horizontal row of character cards: the
// gallery's hero select (mode 8), the basecamp hero select (32) and the
// basecamp team setting (33). A horizontal SelectController whose items are
// the playable characters of the hero database that the command list
// holds (at most 27, as many as the command list has room for).
//
// Display slots: 11, numbered 0-10, shown at positions 4 3 2 1 0 5 6 7 8 9
// 10. The cursor character sits in slot 5; slots 4 and 6 beside it stay
// empty; wide characters (widthA/widthB) take more room, so fewer
// neighbours fit. After each move the cards slide for 0.3 s from their old
// slots to the new ones; a card that left the row is released by the view
// five frames after the slide that hid it.
//
// The drawing belongs to the hero select view, reached through
// HeroCarouselView::getInstance (the view registers itself); every
// operation that needs the view does nothing without it.
//
// Per frame, in this order: update (input), updateCards, placeCards.
//
// An empty list (no command list, or no character in it) shows nothing:
// every slot stays empty and no card is drawn.
//
// Threads: the task tree's thread, inside the owning page's update.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/menu/option/select_controller.h"
#include "game/ui/progress_timer.h"

namespace vask {

class MenuUserData;
class UserSlotData;
struct StageRecord;

// One character of the carousel; id -1 is an empty slot.
struct HeroEntry {
  enum State : std::int32_t { kLocked = 0, kRestricted = 1, kAvailable = 2 };
  std::int32_t id = -1;
  std::int32_t state = kLocked;
  // -1 none; 5 down to 0 while the card is being released.
  std::int32_t releaseCountdown = -1;
  std::uint8_t isNew = 0;
};

// Where the view shows a slot's card: the slot number, its position and
// scale, and a record of the view's own.
struct HeroCarouselPlace {
  std::int32_t slot = 0;
  float x = 0.0f;
  float y = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float extra[4] = {};
};

struct HeroCarouselTint {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
};

// Per character: id, level (from the experience), bond level, experience
// and sorties (the value a team slot shows).
struct HeroStatusRecord {
  std::int32_t id = -1;
  std::int32_t level = 0;
  std::int32_t value = 0;
  std::int32_t experience = 0;
  std::int32_t lastValue = 0;
};

// The team setting's detail data of the cursor character.
struct HeroDetailRecord {
  std::int32_t id = -1;
  std::int32_t values[8] = {};
};

// The hero select view as the carousel drives it (implemented by the
// basecamp's hero select view, which registers itself while it lives).
class HeroCarouselView {
public:
  static constexpr std::int32_t kPlaces = 11;

  static HeroCarouselView* getInstance();
  // The view that registers (null unregisters).
  static void setInstance(HeroCarouselView* view);

  virtual ~HeroCarouselView();

  // Its parts play "in" and it becomes active / its parts play "out".
  virtual void open() = 0;
  virtual void close() = 0;
  virtual void setActive(bool active) = 0;
  virtual void resetCards() = 0;
  virtual bool isBusy() const = 0;
  virtual bool isReady() const = 0;
  // Its state object is in that state (1 loop, while "in" or "out" play
  // their own).
  virtual bool isInState(std::int32_t state) const = 0;
  // Plays its "in" or "out" state: the cards then take layout B.
  virtual bool isPlayingInOrOut() const = 0;
  virtual void setLookSwitches(bool first, bool second) = 0;
  virtual void updateCard(std::int32_t chara, float dt) = 0;
  virtual void highlightCard(std::int32_t chara) = 0;
  virtual void showTeamSlot(std::int32_t chara, std::int32_t value, std::int32_t slot) = 0;
  virtual void clearTeamSlot(std::int32_t slot) = 0;
  virtual void showStatus(const HeroStatusRecord& record) = 0;
  virtual void showDetailText(std::uint32_t textId) = 0;
  virtual void showDetail(const HeroDetailRecord& record) = 0;
  // Placement of slot n (0-10) in layout 0 (A) or 1 (B).
  virtual HeroCarouselPlace placeOf(std::int32_t layout, std::int32_t n) const = 0;
  // The centre card of a restricted (variant 0) or available (1) character.
  virtual void drawCard(std::int32_t chara, std::int32_t variant, const HeroCarouselPlace& at,
                        const HeroCarouselTint& tint) = 0;
  // The centre card of a locked character: its hero text record.
  virtual void drawLockedCard(std::int32_t chara, const std::uint8_t* textRecord, const HeroCarouselPlace& at) = 0;
  // A card on its way from one place to another (at: where it is now).
  virtual void drawMovingCard(std::int32_t chara, const HeroCarouselPlace& at, const HeroCarouselTint& tint,
                              bool layoutB, std::int32_t variant) = 0;
  virtual void drawLockedMovingCard(std::int32_t chara, const HeroCarouselPlace& at, const HeroCarouselTint& tint,
                                    bool layoutB) = 0;
  virtual void placeTeamMarker(std::int32_t slot, const HeroCarouselPlace& at) = 0;
  virtual void placeNewMarker(std::int32_t chara, const HeroCarouselPlace& at) = 0;
  virtual void releaseCard(std::int32_t chara, bool locked) = 0;
  virtual void setTeamMark(std::int32_t chara, bool on) = 0;
};

class HeroCarouselController : public SelectController {
public:
  static constexpr std::int32_t kModeGallery = 8;
  static constexpr std::int32_t kModeHeroSelect = 32;
  static constexpr std::int32_t kModeTeamSetting = 33;
  static constexpr std::int32_t kSlots = 11;
  static constexpr std::int32_t kCentreSlot = 5;
  static constexpr std::int32_t kReleaseFrames = 5;
  static constexpr float kSlideSeconds = 0.3f;

  explicit HeroCarouselController(std::int32_t mode);
  ~HeroCarouselController() override = default;

  // Replaces the characters (state 2 each, in that order); the constructor
  // calls it with the hero database's characters that the command list
  // holds.
  void setCharacters(const std::int32_t* ids, std::int32_t count);

  // The view opens (previous cursor -1), the row is laid out and the
  // view's slot placements are taken.
  void attachView();
  void closeView();
  // The view inactive with every card reset, and the help bar's parts
  // hidden.
  void resetView();
  void setViewActive(bool active);
  void setTeamLook(bool on);

  void update() override;
  void updateCards(float dt);
  void placeCards(float dt);
  void moveNext() override;
  void movePrev() override;
  bool isDecideTriggered() const override;
  void playDecideSound() override;

  std::int32_t cursorCharacter() const;
  std::int32_t firstCharacter() const;
  bool isConfirmed() const { return confirmed_ != 0; }
  bool canConfirm() const;
  bool isCursorSelectable() const;
  // 0 when absent.
  std::int32_t stateOf(std::int32_t id) const;
  void setStateOf(std::int32_t id, std::int32_t state);
  // The new mark of the character (nothing when absent).
  void setNewOf(std::int32_t id, bool isNew);
  bool isViewReady() const;
  void setCursorToCharacter(std::int32_t id);
  void onCursorChanged(bool play);

  void setTeamMember(std::int32_t id, std::int32_t slot);
  void setTeamMemberByListIndex(std::int32_t id);
  void setCurrentMember(std::int32_t id) { currentMember_ = id; }
  void updateDetail(const HeroDetailRecord& record);
  bool isCursorCharacter15Ready() const;

  // State 2 for a character whose save record is unlocked, else 0; the new
  // flag from its new mark.
  void statesFromSave(const UserSlotData& record);
  // The states a stage allows, from the stage's record (null: a stage that
  // fixes and allows no one) and the save's unlocks (state 2 for a
  // character whose record is unlocked, else 0). useUnlocksFirst: every
  // state from the unlocks. Else a character the stage fixes (its fixed
  // value 1) is 2; else with useUnlocks the unlocks; else the stage's value
  // 1 makes it 1 and anything else 0. The unlock-condition texts show when
  // either flag is set. What the stage says of character 27 is kept for
  // its refusal text.
  void statesFromStage(const UserSlotData& unlocks, const StageRecord* stage, bool useUnlocks,
                       bool useUnlocksFirst);
  // Marks seen each character with the new mark whose entry's new flag is
  // cleared or that is the cursor.
  void markSeen(UserSlotData& record) const;
  // One record per character from the save data.
  void setStatusRecords(const UserSlotData& record);
  // The records as given (a character without one shows the default).
  void setStatusRecords(const ovn::SimpleVector<HeroStatusRecord>& records) { statusRecords_ = records; }
  // One record per hero of the menu's working copy: its level from its
  // experience, its bond level and its sortie count.
  void setStatusRecords(const MenuUserData& data);
  const HeroStatusRecord& statusOf(std::int32_t id) const;
  void setVoiceIds(const std::int32_t* ids, std::int32_t count);

  void refreshCarousel();
  void layoutSlots();

  // Widths of a character (a locked one is 1 and 1).
  static std::int32_t widthA(std::int32_t id);
  static std::int32_t widthB(std::int32_t id);

  std::int32_t mode() const { return mode_; }
  bool isSliding() const { return sliding_ != 0; }
  bool isFastScrolling() const { return fastScroll_ != 0; }
  const ovn::SimpleVector<HeroEntry>& entries() const { return entries_; }
  const HeroEntry& slot(std::int32_t n) const { return slots_[static_cast<std::uint32_t>(n)]; }
  const HeroEntry& prevSlot(std::int32_t n) const { return prevSlots_[static_cast<std::uint32_t>(n)]; }
  const HeroDetailRecord& detail() const { return detail_; }
  std::int32_t teamMember(std::int32_t slot) const { return slot == 0 || slot == 1 ? teamMembers_[slot] : -1; }
  const ProgressTimer& slideTimer() const { return slideTimer_; }
  void setLockHints(bool on) { lockHints_ = on ? 1 : 0; }

private:
  std::int32_t indexOf(std::int32_t id) const;
  HeroEntry* entryOf(std::int32_t id);
  const HeroEntry* entryOf(std::int32_t id) const;
  const HeroEntry* cursorEntry() const;
  // Width of character at entry index i (locked: 1).
  std::int32_t widthAAt(std::int32_t i) const;
  std::int32_t widthBAt(std::int32_t i) const;
  void fillRightSlots();
  void fillLeftSlots();
  void scheduleReleases();
  bool inSlots(const ovn::SimpleVector<HeroEntry>& slots, std::int32_t id) const;
  std::int32_t slotHolding(const ovn::SimpleVector<HeroEntry>& slots, std::int32_t id) const;
  HeroCarouselPlace placeAt(std::int32_t layout, std::int32_t slot) const;
  HeroCarouselPlace between(const HeroCarouselPlace& from, const HeroCarouselPlace& to) const;
  HeroCarouselPlace cardPlace(std::int32_t layout, std::int32_t fromSlot, std::int32_t toSlot) const;
  static HeroCarouselTint tintOf(std::int32_t state, bool centre);
  void drawMoving(HeroCarouselView* view, const HeroEntry& entry, const HeroCarouselPlace& at, bool layoutB);
  void showRefusal(std::int32_t kind);

  ovn::SimpleVector<HeroEntry> entries_;
  ovn::SimpleVector<HeroEntry> slots_;
  ovn::SimpleVector<HeroEntry> prevSlots_;
  ovn::SimpleVector<HeroCarouselPlace> slotPlacesA_;
  ovn::SimpleVector<HeroCarouselPlace> slotPlacesB_;
  ovn::SimpleVector<HeroStatusRecord> statusRecords_;
  HeroDetailRecord detail_;
  std::uint8_t confirmed_ = 0;
  std::uint8_t sliding_ = 0;
  std::uint8_t fastScroll_ = 0;
  std::uint8_t lockHints_ = 0;
  // From the last statesFromStage: a stage record was there, and its value
  // for character 27.
  std::uint8_t hasStage_ = 0;
  std::int32_t stageValue27_ = 0;
  ProgressTimer slideTimer_{kSlideSeconds};
  std::int32_t mode_ = kModeGallery;
  std::int32_t teamMembers_[2] = {-1, -1};
  std::int32_t currentMember_ = -1;
  ovn::SimpleVector<std::int32_t> voiceIds_;
};

}  // namespace vask
