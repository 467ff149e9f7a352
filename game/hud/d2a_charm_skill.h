#pragma once
// D2ACharmSkill: the pause overlay for choosing and using one of the
// player hero's three charm skills. The chord L (0x40) with left or right
// (0x10, 0x20) opens it and holds the game with pause bit 8; the screen
// dims, three tags ("hud_cc_tag" children of "hud_cc_base.d2b") show the
// slots, up and down move the selection, use (0x800) posts 180035
// (category 512, second ints [slot], header tag the hero's network index)
// and cancel (0x200) closes; bit 8 is resumed once "out" has played, and
// also when the overlay dies or loses its player while open, so the game
// never stays frozen behind a menu that is gone.
//
// Menu states: -1 closed, 0 opening, 1 and 2 the arrow hint, 3 "in",
// 4 "loop", 5 "out". Tag states: 0 "in", 1 "loop", 2 "out", 3 "none",
// 4 "not_passive", 5 "not_active", 6 "passive", 7 "active", 8 "active_set".
// Each tag's number picture ("t_suuji") shows its slot's digit texture
// ("hud_cc_01.gxt" to "hud_cc_03.gxt").
//
// One at a time (createInstance); the battle scene makes it with the HUD
// root. Threads: the task tree's serial phases; no locks.

#include <cstdint>

#include "engine/render/resource/texture.h"
#include "game/ui/d2a_base_task.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class Hero;

class D2ACharmSkill final : public D2AManualBaseTask {
public:
  static constexpr const char* kTag = "D2ACharmSkill";
  static constexpr const char* kBaseFile = "hud_cc_base.d2b";
  static constexpr const char* kArrowFile = "hud_cc_yajirushi.d2b";
  static constexpr const char* kTagLayout = "hud_cc_tag";
  static constexpr const char* kDigitFiles[3] = {"hud_cc_01.gxt", "hud_cc_02.gxt", "hud_cc_03.gxt"};
  static constexpr std::int32_t kSlots = 3;
  static constexpr std::uint32_t kPauseBit = 8;
  static constexpr std::int32_t kCategory = 512;
  static constexpr std::int32_t kCodeUse = 180035;
  static constexpr std::uint64_t kChordKey = 0x40;
  static constexpr std::uint64_t kChordWith = 0x10 | 0x20;
  static constexpr std::uint64_t kUseKey = 0x800;
  static constexpr std::uint64_t kCancelKey = 0x200;
  static constexpr std::uint64_t kDownKeys = 0x2000000 | 0x8;
  static constexpr std::uint64_t kUpKeys = 0x1000000 | 0x4;

  enum MenuState : std::int32_t { kClosed = -1, kOpening = 0, kArrow = 1, kArrowOut = 2, kIn = 3, kLoop = 4, kOut = 5 };
  enum TagState : std::int32_t {
    kTagIn = 0,
    kTagLoop = 1,
    kTagOut = 2,
    kTagNone = 3,
    kTagNotPassive = 4,
    kTagNotActive = 5,
    kTagPassive = 6,
    kTagActive = 7,
    kTagActiveSet = 8
  };
  static const char* tagLabel(std::int32_t state);

  // The instance; a new one under parent when there is none and parent is
  // not null.
  static D2ACharmSkill* createInstance(ovn::TaskBase* parent);
  static D2ACharmSkill* getInstance();
  ~D2ACharmSkill() override;

  void setActive(bool on) override { enabled_ = on; }
  bool isScreenActive() const override { return enabled_; }
  // Both layouts and the digit textures loaded; then the panel is set up
  // and the result switches the overlay on.
  bool query() override;
  void execute(float dt) override;
  void executePaused(float dt) override;
  void draw(float dt) override;

  void openArrow();
  void closeArrow();
  // The child layout of the n-th "hud_cc_tag"; null outside 0..2.
  ovn::D2aTask* tagLayout(std::int32_t n) const;

  std::int32_t menuState() const { return menuState_; }
  std::int32_t selected() const { return selected_; }
  std::int32_t tagState(std::int32_t n) const { return n >= 0 && n < kSlots ? tagStates_[n] : -1; }
  bool hasChoice() const { return hasChoice_; }
  // Slot n's digit texture (slot 0 for another n).
  const ovn::Texture& digitTexture(std::int32_t n) const { return digitTextures_[n >= 0 && n < kSlots ? n : 0]; }

private:
  explicit D2ACharmSkill(ovn::TaskBase* parent);

  // The player's hero when it has a work record, else null.
  static Hero* playerHero();
  // Steps 1 to 3 of the set-up: the cost text, the slot states and the
  // first selection; false while a tag is missing.
  bool refreshPanel(Hero& hero);
  bool holds(const Hero& hero, std::int32_t slot) const;
  bool usable(const Hero& hero, std::int32_t slot) const;
  void setTagState(std::int32_t n, std::int32_t state);
  void select(Hero& hero, std::int32_t n);
  void readInput(Hero& hero);
  void close();
  // Back to closed with the pause bit resumed (the end of "out", or a
  // player that is gone).
  void finish();

  ovn::D2aTask* baseLayout_ = nullptr;
  ovn::D2aTask* arrowLayout_ = nullptr;
  ovn::Texture digitTextures_[kSlots];
  std::int32_t tagStates_[kSlots] = {kTagNone, kTagNone, kTagNone};
  std::int32_t menuState_ = kClosed;
  std::int32_t selected_ = 0;
  float arrowSpeed_ = 0.0f;
  bool enabled_ = false;
  bool hasChoice_ = false;
  bool prepared_ = false;
};

}  // namespace vask
