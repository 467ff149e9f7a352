#pragma once
// vask::D2aEncounterTelop: the caption a cut scene shows as a character
// enters the battle, over the layout "hud_btl_chara_appear_00.d2b": the
// character's class, nickname, name and a small sub-line over a band, or
// for a boss the nickname as a warning line, the name in the boss objects
// and a boss icon, without the band. Shown, it plays "in", then "in_stay",
// then "fix_loop" over and over until it is hidden. A plain object, not a
// task: its owner (a cut-scene actor) loads, updates and draws it, and
// shows and hides it on the scene's cues.
//
// The texts come from the text database by keys formatted from the
// character id ("SYS_PN_nick_name_%04d" and the like); a key the database
// lacks, or one cut by its buffer, gives an empty text. A character's name
// splits at its first separator (U+30FB or a line feed) into an upper and
// a lower line; separators are dropped from both.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace ovn {
class D2aTask;
class SimpleStringWide;
}  // namespace ovn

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
  // style(): before the first show, a character's caption, a boss warning.
  static constexpr std::int32_t kStyleNone = 0;
  static constexpr std::int32_t kStyleCharacter = 1;
  static constexpr std::int32_t kStyleBoss = 2;
  // The text keys' buffer, terminator included.
  static constexpr std::uint64_t kKeyCapacity = 64;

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
  // Fills the texts of the character (or boss) and starts "in"; again
  // while shown, it refills them and restarts.
  void show(std::int32_t charaId, bool boss);
  // Stops the layout at frame 0.
  void hide();
  bool isShown() const { return animStep_ != -1; }

  // The units before the first separator into upper, every later unit that
  // is no separator into lower; true when a separator was met. A null name
  // counts as empty.
  static bool splitName(const char16_t* name, ovn::SimpleStringWide& upper, ovn::SimpleStringWide& lower);
  // format (one integer conversion) of id into key; false, with key empty,
  // when the result does not fit.
  static bool formatKey(char (&key)[kKeyCapacity], const char* format, std::int32_t id);

  // Null when it could not be made.
  ovn::D2aTask* layout() const { return d2anime_; }
  std::int32_t loadState() const { return loadState_; }
  // -1 hidden, else the index of kStepLabels.
  std::int32_t animStep() const { return animStep_; }
  std::int32_t style() const { return style_; }
  std::int32_t charaId() const { return charaId_; }
  // Whether the last show split the character's name.
  bool nameSplit() const { return nameSplit_; }

private:
  void playStep(std::int32_t step);
  void fillTexts(std::int32_t charaId);

  ovn::D2aTask* d2anime_ = nullptr;  // owned
  std::int32_t loadState_ = kNotLoading;
  std::int32_t animStep_ = -1;
  std::int32_t style_ = kStyleNone;
  std::int32_t charaId_ = -1;
  bool nameSplit_ = false;
};

}  // namespace vask
