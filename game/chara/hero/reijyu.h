#pragma once
// Reijyu: the player's command spells, a task under the player's hero (made
// and owned by the hero, destroyed with it). Three strokes a stage buy a
// warp to another area (1 stroke), a restore of hit points and every gauge
// (3 strokes, only with all three left) or a hit-point recovery (1 stroke);
// the last two also revive the hero when it is down.
//
// The task runs the command-spell menu: opening (open), the machine over the
// two views (the menu and the warp list of reijyu_views.h, both children
// of the hero) in its post-execute step (update), the stroke counter shown
// when the stage hands the player the spells (showCounter), the menu and list
// input, the yes/no dialog of a decline, and the messages that carry the
// choice to the hero (180056 restore with [strength, hero name id], 180057
// decline with [0, hero name id], both category 512). The effects of a
// choice belong to the hero (Hero::applyRestoreSpell, applyDownSpell,
// requestWarp); they pay through useStrokes, which posts {2048, 220084} with
// the strokes in intsB.
//
// Menu states (menuState): 0 closed; 1 opening cue; 2 waiting for the open
// menu; 3 menu input; 4 the chosen option; 5 to 7 the warp list opening and
// its input; 8 the warp chosen; 9 the choice after the confirmation; 10
// warp, 11 recover, 12 restore all, 13 decline; 14, 15 closing the menu; 16
// closing the warp list; 17 the decline's yes/no dialog. After 15 or 16 the
// pause is released and the state is 0 again.
//
// Threads: the task tree's thread. The cursor angle advances in the update,
// not in the draw step (which may run on the distribution threads).

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "game/chara/hero/reijyu_views.h"
#include "game/database/stage_data.h"

namespace vask {

class Hero;

class Reijyu final : public ovn::TaskBase {
public:
  static constexpr const char* kTag = "REIJYU";
  // Makes the views of a hero; the HUD's maker is installed at start-up
  // (null: no views).
  using ViewMaker = ReijuViews (*)(ovn::TaskBase* parent);
  static void setViewMaker(ViewMaker make);
  static constexpr std::int32_t kStrokes = 3;
  static constexpr std::int32_t kOptions = 3;
  static constexpr std::int32_t kOptionWarp = 0;
  static constexpr std::int32_t kOptionRestoreAll = 1;
  static constexpr std::int32_t kOptionRecover = 2;
  static constexpr std::int32_t kChoiceNone = 3;
  // Why the menu opens: the hero is down, or the warp button.
  static constexpr std::int32_t kOpenDown = 1;
  static constexpr std::int32_t kOpenWarp = 2;
  // lockBits: any bit blocks opening. 0x1 the down mark (the spell effects
  // clear it), 0x2 a rush or clash holds the hero, 0x4 the respawn mark (the
  // respawn clears it with the down mark as the hero stands again), 0x10
  // message 180094.
  static constexpr std::int32_t kLockDown = 0x1;
  static constexpr std::int32_t kLockRush = 0x2;
  static constexpr std::int32_t kLockRespawn = 0x4;
  static constexpr std::int32_t kLockMessage = 0x10;
  // The pause bit the menu holds, and the one that keeps it from opening.
  static constexpr std::uint32_t kPauseMenu = 128;
  static constexpr std::uint32_t kPauseBlocking = 32;
  // Message codes.
  static constexpr std::int32_t kCodeStrokesUsed = 220084;  // category 2048, intsB [strokes]
  static constexpr std::int32_t kCodeRestoreSpell = 180056;  // category 512, intsA [strength, hero name id]
  static constexpr std::int32_t kCodeDownSpell = 180057;     // category 512, intsA [0, hero name id]
  // heroFlags_ keeps at most this many ids (the stage's areas are fewer);
  // a new id beyond them is not recorded.
  static constexpr std::uint32_t kMaxHeroFlags = 32;
  // Radians per second of the cursor angle.
  static constexpr float kCursorTurnRate = 6.0f;
  // Seconds the stroke counter stays open, and the longest its close may
  // take before it is hidden anyway (a counter without its layout never
  // reports its close).
  static constexpr float kCounterSeconds = 2.0f;
  static constexpr float kCounterCloseLimit = 2.0f;
  // The pad action that declines (or leaves the warp list).
  static constexpr std::uint32_t kPadActionDecline = 27;
  static constexpr const char* kDeclineDialogText = "SYS_MENU_3-8_dialog_mes_1";

  // With the hero as owner; the two views are made under the hero.
  explicit Reijyu(Hero* owner);
  ~Reijyu() override;

  bool query() override { return true; }
  void postExecute(float dt) override { update(dt); }
  void postExecutePaused(float dt) override { update(dt); }

  // Tries to open the menu (kOpenDown or kOpenWarp); never while message
  // 180094 or a rush holds it.
  void open(std::int32_t kind);
  // Closes whichever menu is up.
  void close();
  bool canOpen() const;
  // The menu machine, once a frame.
  void update(float dt);
  // spellsLeft_ -= count (not below 0), then {2048, 220084} with count.
  void useStrokes(std::int32_t count);
  // Warp permission of an id (message 180093): the first entry with the id
  // takes the value, else a new entry while fewer than kMaxHeroFlags exist.
  void setHeroFlag(std::int32_t heroId, std::uint8_t allowed);
  // The value of the first entry with the id; 0 when none.
  std::uint8_t getHeroFlag(std::int32_t heroId) const;

  // Lock bits (message 180094: kLockMessage; the spell effects: kLockDown).
  void setLockBits(std::int32_t bits) { lockBits_ |= bits; }
  void clearLockBits(std::int32_t bits) { lockBits_ &= ~bits; }
  std::int32_t getLockBits() const { return lockBits_; }
  // The stage hands the player the command spells (message 180094 with
  // true): the counter shows the strokes left for kCounterSeconds, then
  // closes and hides; nothing while the spells are blocked. The menu's
  // opening hides it at once.
  void showCounter();
  // 0 hidden, 1 shown, 2 closing.
  std::int32_t getCounterStep() const { return counterStep_; }
  ReijuCounterView* getCounter() const { return counter_; }
  // Set while the hero closes the menu from outside (message 5).
  void setClosing(bool on) { closing_ = on ? 1 : 0; }
  std::uint8_t isClosing() const { return closing_; }
  // The pad's button 11 held this frame (the hero's command filter).
  void setInputHeld(bool held) { inputHeld_ = held ? 1 : 0; }

  std::int32_t getSpellsLeft() const { return spellsLeft_; }
  std::int32_t getMenuState() const { return menuState_; }
  bool isOptionAvailable(std::int32_t option) const {
    return option >= 0 && option < kOptions && optionAvailable_[option] != 0;
  }
  std::int32_t getSelection() const { return selection_; }
  std::int32_t getChoice() const { return choice_; }
  std::int32_t getOpenKind() const { return openKind_; }
  std::int32_t getWarpArea() const { return warpArea_; }
  std::int32_t getPadIndex() const { return padIndex_; }
  float getCursorAngle() const { return cursorAngle_; }
  const AreaDataList& getWarpRows() const { return warpRows_; }
  const ovn::SimpleVector<std::uint8_t>& getMenuFlags() const { return menuFlags_; }
  ReijuMenuView* getMenu() const { return menu_; }
  ReijuWarpView* getWarpView() const { return warpView_; }

  // Chooses a warp destination (the warp list's decide): refused, with
  // nothing changed, for the hero's own area or a row not allowed.
  bool chooseDestination(std::int32_t row);

private:
  struct HeroFlag {
    std::int32_t heroId = 0;
    std::uint8_t allowed = 0;
  };

  Hero* hero() const { return owner_; }
  void menuInput();
  void warpListInput();
  void chooseOption(std::int32_t option);
  void confirm();
  void playCue(std::int32_t group) const;
  void finishClosing();
  // open, or openInstant in an online session.
  void openMenu();
  bool menuClosed() const;
  bool warpListClosed() const;
  void updateCounter(float dt);
  void hideCounter();

  // The hero this task is a child of: the task lives no longer than it
  // (the hero's self handle is bound only after its construction).
  Hero* owner_ = nullptr;
  std::int32_t spellsLeft_ = kStrokes;
  std::int32_t optionAvailable_[kOptions] = {1, 1, 1};
  std::int32_t selection_ = 0;
  std::int32_t warpSelection_ = 0;
  std::int32_t padIndex_ = -1;
  std::int32_t lockBits_ = 0;
  std::int32_t menuState_ = 0;
  std::uint8_t inputHeld_ = 0;
  float cursorAngle_ = 0.0f;
  std::int32_t openKind_ = 0;
  std::int32_t choice_ = kChoiceNone;
  std::int32_t warpArea_ = 0;
  AreaDataList warpRows_;
  ovn::SimpleVector<HeroFlag> heroFlags_;
  ovn::SimpleVector<std::uint8_t> menuFlags_;
  ReijuMenuView* menu_ = nullptr;
  ReijuWarpView* warpView_ = nullptr;
  ReijuCounterView* counter_ = nullptr;
  std::int32_t counterStep_ = 0;
  float counterTimer_ = 0.0f;
  std::uint8_t closing_ = 0;
};

}  // namespace vask
