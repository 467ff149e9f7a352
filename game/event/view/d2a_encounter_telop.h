#pragma once
// vask::D2aEncounterTelop: the caption a cut scene shows as a character
// enters the battle, over the layout "hud_btl_chara_appear_00.d2b": shown,
// it plays "in", then "in_stay", then "fix_loop" over and over until it is
// hidden. A plain object, not a task: its owner (a cut-scene actor) loads,
// updates and draws it, and shows and hides it on the scene's cues.
//
// Here the caption plays its steps and keeps the style it was shown with
// (1 a character, 2 a boss); the caption's texts are not filled.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aEncounterTelop {
public:
  static constexpr const char* kLayoutFile = "hud_btl_chara_appear_00.d2b";
  static constexpr const char* kStepLabels[3] = {"in", "in_stay", "fix_loop"};
  // loadState(): not asked to load, loading, loaded (or failed: it then
  // never shows anything).
  static constexpr std::int32_t kNotLoading = 0;
  static constexpr std::int32_t kLoading = 1;
  static constexpr std::int32_t kLoaded = 2;

  // The layout without a file, with fractional frames, stopped at frame 0.
  D2aEncounterTelop();
  ~D2aEncounterTelop();
  D2aEncounterTelop(const D2aEncounterTelop&) = delete;
  D2aEncounterTelop& operator=(const D2aEncounterTelop&) = delete;

  // Starts loading the layout.
  void load();
  // True while the layout loads (a step of its load each call).
  bool isLoading();
  // While shown and loaded: the layout's frame, then the next step once
  // the current step's label has ended.
  void update(float dt);
  // Starts "in" in the style of a boss or of a character.
  void show(std::int32_t charaId, bool boss);
  // Stops the layout at frame 0.
  void hide();
  bool isShown() const { return animStep_ != -1; }

  // Null when it could not be made.
  ovn::D2aTask* layout() const { return d2anime_; }
  std::int32_t loadState() const { return loadState_; }
  // -1 hidden, else the index of kStepLabels.
  std::int32_t animStep() const { return animStep_; }
  // 0 before the first show, 1 a character, 2 a boss.
  std::int32_t style() const { return style_; }
  std::int32_t charaId() const { return charaId_; }

private:
  void playStep(std::int32_t step);

  ovn::D2aTask* d2anime_ = nullptr;  // owned
  std::int32_t loadState_ = kNotLoading;
  std::int32_t animStep_ = -1;
  std::int32_t style_ = 0;
  std::int32_t charaId_ = -1;
};

}  // namespace vask
