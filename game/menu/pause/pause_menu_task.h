#pragma once
// PauseMenuTask: the pause menu, one at a time, of the home base (kind 1)
// or, as IngamePauseMenuTask, of a battle (kind 0). It lives as long as its
// scene and stays hidden until a request to open ({1, 36}) finds the stage
// free: then it posts {1, 38}, holds pause bit 0x020 in a battle, shows the
// "pause_filter" on layer 27, hides the HUDs, covers the 2D message view,
// asks for sound mix state 2 and holds the kind-4 sounds. A refused request
// posts {1, 37} only. The page that leaves the menu releases the mix and
// the hold (leavePause) and posts {1, 39}, which closes it.
//
// The menu is a plain task, not a menu task of the flow: a menu task's
// start-up and end switch the actor containers and reset the actors'
// stage, which must not happen under a battle that only pauses. Its pages
// are the flow's; the flow installs them as a page table (setPages). Until
// a page table is installed, or while the table has no top page for the
// menu's kind, the battle menu is its own top: the cancel key leaves it as
// the top page's back does. The home base's menu without a page table
// refuses every request, so the base walks on.
//
// Every service is optional: a call is skipped while it is absent.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "game/menu/option/option_setting_data.h"

namespace vask {

class PauseMenuTask : public ovn::TaskBase {
public:
  static constexpr std::int32_t kKindBattle = 0;
  static constexpr std::int32_t kKindBasecamp = 1;
  static constexpr std::uint32_t kSubscriptionMask = 0x225;
  static constexpr std::int32_t kCodeOpen = 36;
  static constexpr std::int32_t kCodeRefused = 37;
  static constexpr std::int32_t kCodeOpened = 38;
  static constexpr std::int32_t kCodeClosedToField = 39;
  static constexpr std::int32_t kCodeUnlock = 40086;
  static constexpr std::int32_t kCodeSpecialStart = 180007;
  static constexpr std::int32_t kCodeSpecialEnd = 180011;
  static constexpr std::uint32_t kPauseBit = 0x020;
  static constexpr std::uint32_t kCommandSpellBit = 0x080;
  static constexpr std::int32_t kTopPage = 55;
  static constexpr std::int32_t kFilterLayer = 27;
  static constexpr float kFilterDepth = 18.0f;
  static constexpr std::int32_t kMixState = 2;
  static constexpr std::int32_t kBackdropLayer = 30;
  static constexpr std::int32_t kBackdropDepthIndex = 15;
  static constexpr float kBackdropFadeOut = 0.3f;

  // What the menu asks of the layers above it.
  struct Services {
    // The HUDs shown (true) or hidden.
    void (*showHuds)(bool show) = nullptr;
    // The 2D message view told the menu covers it (0) or is gone (1).
    void (*messageViewCover)(std::int32_t value) = nullptr;
    void (*requestMixState)(std::int32_t state) = nullptr;
    void (*releaseMixState)(std::int32_t state) = nullptr;
    // The kind-4 sound playbacks held (1) until released (0).
    void (*setSoundHold)(std::int32_t hold) = nullptr;
    // The home base's menu shows a page over which no pause may open.
    bool (*basecampBlocksPause)() = nullptr;
    // The event backlog may reopen (the menu leaves).
    void (*reopenBacklog)() = nullptr;
    // The home base's current hero (-1 outside the base).
    std::int32_t (*basecampHero)() = nullptr;
    // The home base's menu shows one of its pages.
    bool (*basecampMenuShowsPage)() = nullptr;
  };
  static void setServices(const Services* services);

  // The menu's pages (the flow's): each operation gets the menu.
  struct Pages {
    // The pages of an opening: made as it opens unless they were made
    // ahead (prepare), and removed on close.
    void (*create)(PauseMenuTask& menu) = nullptr;
    // The pages of the next opening made while the menu is closed, so that
    // they have loaded when it opens; nothing while they exist.
    void (*prepare)(PauseMenuTask& menu) = nullptr;
    void (*remove)(PauseMenuTask& menu) = nullptr;
    // The page change to the top page; false when there is no top page.
    bool (*showTop)(PauseMenuTask& menu) = nullptr;
    // The current page closes at once towards -2 (state 7); false when
    // there is none.
    bool (*closeCurrent)(PauseMenuTask& menu) = nullptr;
    // A page closes towards nextPage (onPageClosing).
    void (*pageClosing)(PauseMenuTask& menu, std::int32_t nextPage, std::int32_t closingPage) = nullptr;
    // A save/load menu of the flow exists and has not finished.
    bool (*saveLoadOpen)() = nullptr;
  };
  static void setPages(const Pages* pages);

  // The instance (tag "PauseMenuTask::instance__") under parent when none
  // exists; null without one and without a parent.
  static PauseMenuTask* createInstance(ovn::TaskBase* parent, std::int32_t kind, std::uint32_t returnTextId,
                                       bool outsideList);
  static PauseMenuTask* getInstance();
  ~PauseMenuTask() override;

  bool query() override { return true; }
  void execute(float dt) override { update(dt); }
  // The menu runs while the stage it paused stands still.
  void executePaused(float dt) override { update(dt); }

  std::int32_t kind() const { return kind_; }
  std::uint32_t returnTextId() const { return returnTextId_; }
  bool isOutsideList() const { return outsideList_; }
  bool isOpen() const { return open_; }
  // A cancel (the pages' cancel key, kPageCancelKey) pressed after the menu
  // opened and before its top page first took keys is kept for that page:
  // it opens after its pages have loaded.
  static constexpr std::int32_t kPageCancelKey = 4;
  // The top page takes keys: true once when a cancel was kept for it, and
  // the menu keeps no more.
  bool takeKeptCancel();
  // From now on, while the menu is closed, the pages of its next opening
  // are made and load (Pages::prepare): the battle asks for it as it
  // starts, once its loading has handed the menu what the pages show.
  void preparePages() { preparingPages_ = true; }
  bool isLocked() const { return locked_; }
  bool isBusy() const { return busy_; }
  bool isDisabled() const { return disabled_; }
  // Open with no top page of the installed table: the menu is its own top.
  bool isOwnTop() const { return open_ && ownTop_; }
  void setDisabled(bool on) { disabled_ = on; }
  // The difficulty chosen for the stage in the home base's briefing (-1:
  // none yet); the briefing opens with it.
  std::int32_t stageDifficulty() const { return stageDifficulty_; }
  void setStageDifficulty(std::int32_t difficulty) { stageDifficulty_ = difficulty; }
  std::int32_t genderAtOpen() const { return genderAtOpen_; }
  std::int32_t basecampHeroAtOpen() const { return basecampHeroAtOpen_; }
  // The option working record of the option and save/load pages: the
  // current slot's profile and the ten save slots' summaries.
  OptionSettingData& optionSettings() { return optionSettings_; }
  const OptionSettingData& optionSettings() const { return optionSettings_; }
  // The record from the save data as the menu opens: the gender at the
  // opening follows its current profile.
  void importOptionSettings(const OptionSettingData& record);
  // The summary of save slot 0 to 9; a slot outside (below 0 too) is
  // ignored.
  void setSlotProfile(std::int32_t slot, const SlotProfileData& profile);

  // A request to open: refused ({1, 37}) while locked, the stage paused or
  // bit 0x020 asked for, a save or load running, disabled, busy or open,
  // the home base's menu on a page without pause, a fade running or a
  // channel covered, an event mode active, or no page table in the home
  // base; dropped without a word while bit 0x080 is active or asked for.
  void tryOpen();
  // Closes the open menu: the filter hidden, bit 0x020 given back, the
  // HUDs and the message view back, the pages removed.
  void close();
  // The open menu closes now, as a cancel does: the mix and the hold
  // released, the current page closed towards -2, {1, 39} posted; nothing
  // while closed.
  void forceClose();
  // The menu is left: the backlog may reopen, mix state 2 and the sound
  // hold are released.
  void leavePause();
  // The home base's dressing behind its pages: the help bar's caption over
  // the pages (part 0 on layer 30, caption and icon at UI depth 15), the
  // screen captured on fade channel 0, the scene look washed out (factors
  // 1.0 and 0.8, whiteness 3.0, luminance 0.5). Stopping gives the help bar
  // back its layer 27 and values, fades the capture out over 0.3 s and ends
  // the scene look's pause override. The menu's close stops it unless the
  // player's gender changed while open: then the base stops it once it has
  // rebuilt the player.
  void startBasecampBackdrop();
  void stopBasecampBackdrop();
  bool isBackdropOn() const { return backdropOn_; }
  // A page closes towards nextPage: the pages that take the menu's option
  // record get it (Pages::pageClosing).
  void onPageClosing(std::int32_t nextPage, std::int32_t closingPage);

protected:
  PauseMenuTask(ovn::TaskBase* parent, std::int32_t kind, std::uint32_t returnTextId, bool outsideList,
                const char* name);
  virtual void update(float dt);
  virtual void onForceClose() {}
  virtual void onClose() {}
  void setLocked(bool on) { locked_ = on; }
  static const Services* services();
  static const Pages* pages();

private:
  void open();
  void onMessage(const message::messageData& message);

  message::MessageSubscription subscription_;
  OptionSettingData optionSettings_;
  std::int32_t kind_;
  std::uint32_t returnTextId_;
  bool outsideList_;
  std::int32_t genderAtOpen_ = 0;
  std::int32_t basecampHeroAtOpen_ = -1;
  std::int32_t stageDifficulty_ = -1;
  bool disabled_ = false;
  bool busy_ = false;
  bool open_ = false;
  bool preparingPages_ = false;
  bool keptCancel_ = false;
  bool topTookKeys_ = false;
  bool locked_ = false;
  bool ownTop_ = false;
  bool backdropOn_ = false;
};

}  // namespace vask
