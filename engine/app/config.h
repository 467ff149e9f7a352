#pragma once
// Config: the debug switches, one byte each, that live only in memory. Many
// subsystems test a switch before they draw debug information or before they
// draw at all ("DrawMap", "DrawChara", "DrawGadget", "DrawUI"); the frame
// loop waits for the 30-frames-per-second timer only while "Max30FPS" is on.
//
// The switches are meant to be edited through the debug menu under the
// folder "Config", whose items point at the switch bytes themselves and call
// the switch's change callback (switchChanged) after an edit. The folder
// exists only when the debug menu was made before the Config (the program's
// debug option); otherwise the switches keep the defaults of the table in
// config.cpp for the whole run. load reads nothing.
//
// Change callbacks: the test-data switch copies its value into the loader's
// test-data override (requests then look in the test folder under
// "resource/" first); the three minion-spawn switches form a choice of at
// most one: turning one on turns the other two off.
//
// Threads: created and destroyed on the application's first thread while no
// other thread runs. A switch is written only by the thread that drives the
// debug menu; readers on other threads see a change at a later test (a
// one-byte flag with no ordering promise).

#include <cstdint>

namespace ovn {

class MindowsFolder;

class Config {
public:
  // In record order.
  enum Switch : std::int32_t {
    kDrawErrorMessage,
    kDrawSystemInfo,
    kDrawMap,
    kDrawChara,
    kDrawCharaPosition,
    kDrawEnemyInfo,
    kDrawInfinityEnemy,
    kDrawTargetEnemyList,
    kDrawEnemyAreaInfo,
    kDrawEnemyKillInfo,
    kDrawEnemyDownPos,
    kDrawEnemyAttackIcon,
    kDrawEnemyAttackRange,
    kDrawEnemyHeroInfo,
    kDrawEnemySpawnPoint,
    kDrawEnemyArea,
    kDrawEnemyWayPoint,
    kDrawEnemyUnit,
    kDrawGadget,
    kDrawMarkGadget,
    kDrawEventCollision,
    kDrawEventTimeLine,
    kDrawUI,
    kDrawSpiralReaction,
    kDrawSpFormationAreas,
    kIsSmallMindows,
    kUseModelListMindows,
    kUseSoundInGamePreview,
    kMax30FPS,
    kUseTestData,
    kMinionSpawnPs4,
    kMinionSpawnVita,
    kMinionSpawnSwitch,
    kSwitchCount
  };

  static constexpr const char* kPath = "resource/common/config.ini";

  // Nothing when the instance exists; otherwise allocates it (tag "Config",
  // heap 0) with every switch at its default. The instance stays null when
  // the allocation fails.
  static void createInstance();
  static void destroyInstance();
  // The instance, or null.
  static Config* getInstance();
  // The switch on the instance; the switch's default when there is none.
  static bool isSwitchOn(Switch which);

  // Reads nothing: the switches always start at their defaults.
  void load(const char* path);

  // Out-of-range switches read as off and ignore writes.
  bool isOn(Switch which) const;
  // Writes the switch as the debug menu does, then runs its change callback.
  void setSwitch(Switch which, bool on);
  // The change callback of a switch, run after its byte was edited in place.
  void switchChanged(Switch which);
  // The switch byte itself, for debug-menu items; null when out of range.
  std::uint8_t* switchByte(Switch which);

  // The "Config" folder of the debug menu, one item per switch (when the
  // menu exists and the folder does not yet); createInstance calls it.
  void registerDebugItems();

  // The switch's label in the debug menu; null when out of range.
  static const char* label(Switch which);
  static bool defaultValue(Switch which);

private:
  Config();
  ~Config() = default;
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  std::uint8_t switches_[kSwitchCount];
  MindowsFolder* folder_ = nullptr;
};

}  // namespace ovn
