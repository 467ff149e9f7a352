#pragma once
// D2aLevelEffect: the burst that marks a hero's new level, over a child
// layout of the level-up screen ("hud_p_item_level_00"). Its one state 0
// "in" plays once and stops on its last frame; the flash child
// "n_flash_00" is shown while it plays and hidden once it has played out
// (or is stopped). Without a task it plays nothing and never reads as
// playing.
//
// Threads: the owner's phases.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace vask {

namespace d2a_states {
inline constexpr R kLevelEffect[] = {{"in", R::kClose, 0}};
}  // namespace d2a_states

class D2aLevelEffect : public D2aObjStateTable<d2a_states::kLevelEffect> {
public:
  static constexpr const char* kLayoutName = "hud_p_item_level_00";
  static constexpr const char* kFlashName = "n_flash_00";
  // The interface sound of a new level ("SYS_LEVELUP").
  static constexpr std::int32_t kSound = 18;

  D2aLevelEffect() = default;
  // Bound stopped at frame 0 with the flash hidden.
  explicit D2aLevelEffect(ovn::D2aTask* task);

  // "in" from its start (forced) with the flash shown; the level-up sound
  // first when withSound.
  void play(bool withSound);
  // The flash goes once "in" has played out.
  void update(float dt) override;
  void stop() override;
  bool isFlashShown() const { return flashShown_; }

private:
  void showFlash(bool shown);

  bool flashShown_ = false;
};

}  // namespace vask
