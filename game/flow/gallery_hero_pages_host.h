#pragma once
// What the gallery's hero pages (15 to 18) reach above the game flow: the
// home base's menu task, when they run as its pages, and the home base's
// costume panel, which the action page shows in the main menu too.
//
// GalleryHeroPagesHost is implemented by the home base's menu task
// (BasecampMenuTask, the menu task of role kRoleBasecamp); basecamp()
// answers it while that task lives, else null. Over the base the pages
// show the host's current hero, where the main menu's pages show the main
// menu task's gallery hero (MenuTask::galleryHero). MenuCostumePanel is made
// through the flow services (makeCostumePanel); without them a page has no
// panel and its costume operations do nothing.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class GalleryHeroPagesHost {
public:
  // The remembered BGM name keeps at most this many bytes with its end.
  static constexpr std::uint32_t kBgmNameCapacity = 256;
  // The home base's menu task; null while none runs.
  static GalleryHeroPagesHost* basecamp();

  // The top page the hero pages were entered from: 2 the briefing (its
  // background picture is picture 2), anything else picture 1.
  virtual std::int32_t heroPagesMode() const = 0;
  // The current hero (-1: none): the hero the detail, voice and action
  // pages show over the base; the status page's decide writes its own hero
  // into it.
  virtual std::int32_t currentHero() const = 0;
  virtual void setCurrentHero(std::int32_t hero) = 0;
  // The BGM the base played before the hero pages' "BGM_MENU": kept while
  // the menu task lives (a name too long is cut to the capacity); null is
  // the empty name.
  virtual void rememberBgm(const char* name) = 0;
  virtual const char* rememberedBgm() const = 0;

protected:
  ~GalleryHeroPagesHost() = default;
};

// The panel beside a costume list: its screen shows (the root's "in") and
// hides ("out"); over it the unlock panel names a locked costume and tells
// how to unlock it.
class MenuCostumePanel {
public:
  virtual ~MenuCostumePanel() = default;
  // The screen has loaded (a page's opening waits for it).
  virtual bool isReady() = 0;
  // The screen shows; the unlock panel too when the costume is locked.
  virtual void show(bool unlocked) = 0;
  virtual void hide() = 0;
  // The screen stops drawing until shown again.
  virtual void deactivate() = 0;
  // The unlock panel plays "in" or "loop".
  virtual bool isPanelShown() const = 0;
  virtual void showPanel() = 0;
  virtual void hidePanel() = 0;
  // The unlock panel's texts: the costume's name and its unlock condition
  // for the hero (its "[char_name]" and "[stage_name]" filled in).
  virtual void setCostumeTexts(std::int32_t hero, std::int32_t costume) = 0;
};

}  // namespace vask
