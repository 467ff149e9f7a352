#pragma once
// CommonMenuHeroPicture: the standing picture of a menu's current hero on
// the holder layout "com_g_charapic_menu_00" (the caller's, not owned). A
// new hero hides the picture at once; an earlier stand is replaced 5
// updates later, and the new one is shown once loaded. The common menu and
// the dormitory's room select hold one each.
//
// Ownership: the picture owns its D2aHeroStand. Threads: the owning
// menu's task thread.

#include <cstdint>

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aHeroStand;

class CommonMenuHeroPicture {
public:
  static constexpr std::int32_t kReplaceDelay = 5;

  explicit CommonMenuHeroPicture(ovn::D2aTask* layout);
  ~CommonMenuHeroPicture();
  CommonMenuHeroPicture(const CommonMenuHeroPicture&) = delete;
  CommonMenuHeroPicture& operator=(const CommonMenuHeroPicture&) = delete;

  void setHero(std::int32_t id, std::int32_t costume);
  void update(float dt);
  void draw();
  // 0 hidden, 1 "in", 2 "loop", 3 "out".
  void setDisplayState(std::int32_t state);
  bool isStateDone(std::int32_t state) const;
  // No stand is waiting to load.
  bool isReady() const { return phase_ == 0 || phase_ == 3; }
  // The holder's display flag, over the display states: while off neither
  // the holder nor the stand shows, whatever state plays; on again, they
  // show as the state has them.
  void setMenuDisplay(bool on);
  bool menuDisplay() const { return menuDisplay_; }

  std::int32_t hero() const { return heroId_; }
  std::int32_t phase() const { return phase_; }
  std::int32_t displayState() const { return displayState_; }
  D2aHeroStand* stand() const { return stand_; }
  ovn::D2aTask* layout() const { return layout_; }

private:
  void createStand();
  void displayStep();
  void playDisplayLabel();
  // The stand at the anchor's place and in its colour.
  void placeStand();

  std::int32_t heroId_ = -1;
  std::int32_t costume_ = 0;
  ovn::D2aTask* layout_ = nullptr;
  D2aHeroStand* stand_ = nullptr;
  std::int32_t loadStep_ = 0;
  std::int32_t displayState_ = 0;
  std::int32_t delay_ = 0;
  std::int32_t phase_ = 0;
  bool menuDisplay_ = true;
};

}  // namespace vask
