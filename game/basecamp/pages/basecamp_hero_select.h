#pragma once
// BasecampHeroSelect: menu page 32 of the home base, where the player picks
// the partner (the hero who walks the base with the player and leads the
// party). The hero card carousel (HeroCarouselController, mode 32) moves
// over the shared hero select screen (D2aHeroSelectController).
//
// Page modes: 0 browsing, 1 decided (leaves once the screen's decide
// animation is over), 2 leaving, 3 the hero detail open, 4 the detail
// closing, 5 the question open. A hero who is one of the two supports
// becomes the partner only after a yes to "SYS_MENU_2-2-1_dialog_mes_4"
// (sound 8); that support slot is then freed. Menu key 3 opens the full
// hero detail of a shown card (sound 6); key 3 or 0 closes it (sound 7).
// Menu key 4 (cancel) leaves to the top page of the area the menus were
// entered from without changing anything.
//
// Deciding plays the screen's decide, sound 6 and the hero's voice of kind
// 4 with its voice variant; saving (only after a choice) writes the partner
// and the supports, flips the hero's voice variant (so the next choice of
// the same hero plays the other line) and posts {1, 96} (partner, its
// costume) and {1, 97} (the supports and their costumes).
//
// What the detail key shows is taken as the page loads: one detail record
// per playable character (the item table, the hero's install-skill circuit
// with the bond points of its bond level as the open value, its bond level,
// level and active skills), and the player's QP, materials and equipped
// dress, which the detail panel receives at once.
//
// Tutorial hints: as the page becomes active with the free selection
// allowed, hint 71 is asked for once; while the cursor rests on character
// 15, choosable and still, hint 22 once. Both hold the input while shown.
//
// Threads: the task tree's thread.

#include <cstdint>

#include <memory>

#include "game/basecamp/pages/basecamp_page_base.h"
#include "game/menu/gallery/hero_carousel_controller.h"
#include "game/menu/pause/battle/ingame_pause_pages.h"
#include "game/ui/item_slot_table.h"

namespace vask {

class BasecampData;

// The carousel's card states from the working copy and the base: 2 a hero
// the base lets into the stage (owned, or fixed by the stage), 1 owned but
// kept out by the stage, 0 neither (the unlock hints on). Without the base
// the owned heroes are 2.
void markHeroCards(HeroCarouselController& carousel, const BasecampData& data);
// {1, 96}: the partner and its costume (intsB, intsA), as the caches read
// it; {1, 97}: the two supports and their costumes. An id without a record
// takes the default record's costume.
void postPartnerChanged(const BasecampData& data);
void postSupportsChanged(const BasecampData& data);

class BasecampHeroSelect final : public BasecampPageBase {
public:
  static constexpr std::int32_t kPageId = 32;
  enum Mode : std::int32_t {
    kModeBrowse = 0,
    kModeDecided = 1,
    kModeLeaving = 2,
    kModeDetail = 3,
    kModeDetailClosing = 4,
    kModeQuestion = 5
  };
  static constexpr std::int32_t kCodePartner = 96;
  static constexpr std::int32_t kCodeSupports = 97;
  static constexpr std::int32_t kOpenHint = 71;
  static constexpr std::int32_t kCardHint = 22;
  static constexpr std::int32_t kHintCharacter = 15;
  static constexpr std::int32_t kVoiceKind = 4;
  static constexpr const char* kSupportQuestion = "SYS_MENU_2-2-1_dialog_mes_4";

  // What the detail panel shows of one playable character.
  struct HeroDetailRecord {
    ItemSlotTable items;
    // The install-skill circuit: the open value (the bond points of the bond
    // level), the eight pairs, the bond level and the second bond value (the
    // bond level whose slot unlocks were last shown).
    PlayerCircuitRecord circuit;
    std::int32_t level = 1;
    std::int32_t sorties = 0;
    // The hero's active-skill set.
    std::int32_t skills[4] = {};
  };

  explicit BasecampHeroSelect(ovn::TaskBase* parent);
  ~BasecampHeroSelect() override;

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void open() override;
  void activate() override;
  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepActive(float dt) override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override;
  void handleInput() override;
  bool isInputAllowed() override;
  void loadFromUserData(BasecampData& data) override;
  void saveToUserData(BasecampData& data) override;

  std::int32_t mode() const { return mode_; }
  std::int32_t decidedId() const { return decidedId_; }
  std::int32_t support(std::int32_t slot) const { return slot == 0 || slot == 1 ? supportIds_[slot] : -1; }
  HeroCarouselController& carousel() { return carousel_; }
  D2aPausePlayerDetail* detail() const { return detail_; }
  bool isOpenHintShowing() const { return openHintLock_ != 0; }
  bool isCardHintShowing() const { return cardHintLock_ != 0; }
  // The record of a playable index (null outside 0-26).
  const HeroDetailRecord* detailRecord(std::int32_t index) const;

private:
  void decideHero(std::int32_t chara);
  void openDetail();
  // The hint asked for ({32, 100013} 1, 0, hint, true) unless the base has
  // shown it; true when asked.
  bool askHint(std::int32_t hint);
  void holdInput();

  HeroCarouselController carousel_{HeroCarouselController::kModeHeroSelect};
  D2aPausePlayerDetail* detail_ = nullptr;
  std::unique_ptr<HeroDetailRecord[]> detailRecords_;
  std::int32_t decidedId_ = -1;
  std::int32_t supportIds_[2] = {-1, -1};
  std::int32_t voiceVariants_[27] = {};
  std::int32_t mode_ = kModeBrowse;
  std::int32_t holdCount_ = 0;
  std::uint8_t openHintLock_ = 0;
  std::uint8_t cardHintLock_ = 0;
  std::uint8_t cardHintAsked_ = 0;
};

}  // namespace vask
