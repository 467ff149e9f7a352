/*
 * Keeps the debug switches in a single heap object that an atomic pointer publishes. A table
 * supplies each switch's label and default; the constructor copies the defaults into bytes, and
 * the debug menu edits those bytes in place. Both ways of changing a switch, setSwitch and a menu
 * edit, end in switchChanged, which carries the side effects.
 */
#include "engine/app/config.h"

#include <atomic>
#include <new>

#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/diag/mindows.h"

namespace ovn {

namespace {

std::atomic<Config*> configInstance{nullptr};

struct SwitchInfo {
  const char* label;
  bool defaultValue;
};

// Indexed by Config::Switch, so rows must stay in enum order. A missing row would still compile
// and leave a null label and a false default at the end.
constexpr SwitchInfo kSwitches[Config::kSwitchCount] = {
    {"DrawErrorMessage", false},
    {"DrawSystemInfo", false},
    {"DrawMap", true},
    {"DrawChara", true},
    {"DrawCharaPosition", false},
    {"DrawEnemyInfo", false},
    {"DrawInfinityEnemy", true},
    {"DrawTargetEnemyList", false},
    {"DrawEnemyAreaInfo", false},
    {"DrawEnemyKillInfo", false},
    {"DrawEnemyDownPos", false},
    {"DrawEnemyAttackIcon", false},
    {"DrawEnemyAttackRange", false},
    {"DrawEnemyHeroInfo", false},
    {"DrawEnemySpawnPoint", false},
    {"DrawEnemyArea", false},
    {"DrawEnemyWayPoint", false},
    {"DrawEnemyUnit", false},
    {"DrawGadget", true},
    {"DrawMarkGadget", false},
    {"DrawEventCollision", false},
    {"DrawEventTimeLine", false},
    {"DrawUI", true},
    {"DrawSpiralReaction", false},
    {"DrawSpFormationAreas", false},
    {"IsSmallMindows", true},
    {"UseModelListMindows", false},
    {"UseSoundInGamePreview", false},
    {"Max30FPS", false},
    {"UseTestData", false},
    {"Minion spawn: PS4 mode", false},
    {"Minion spawn: Vita mode", false},
    {"Minion spawn: Switch mode", false},
};

bool inRange(Config::Switch which) { return which >= 0 && which < Config::kSwitchCount; }

bool isMinionSpawn(Config::Switch which) {
  return which == Config::kMinionSpawnPs4 || which == Config::kMinionSpawnVita || which == Config::kMinionSpawnSwitch;
}

}  // namespace

Config::Config() {
  for (std::int32_t i = 0; i < kSwitchCount; ++i) switches_[i] = kSwitches[i].defaultValue ? 1 : 0;
}

// The test and the later store are separate steps, so two threads calling this at once could both
// allocate.
void Config::createInstance() {
  if (configInstance.load(std::memory_order_acquire)) return;
  void* block = memory::allocate(sizeof(Config), "Config", 0);
  if (!block) return;
  Config* config = new (block) Config();
  configInstance.store(config, std::memory_order_release);
  config->registerDebugItems();
}

// The pointer is cleared first, so getInstance answers null during teardown. The folder goes
// before the memory because its items point into switches_.
void Config::destroyInstance() {
  Config* config = configInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!config) return;
  if (config->folder_ && Mindows::getInstance()) Mindows::deleteItem(config->folder_);
  config->~Config();
  memory::release(config);
}

Config* Config::getInstance() { return configInstance.load(std::memory_order_acquire); }

bool Config::isSwitchOn(Switch which) {
  const Config* config = getInstance();
  return config ? config->isOn(which) : defaultValue(which);
}

void Config::load(const char* path) { (void)path; }

bool Config::isOn(Switch which) const { return inRange(which) && switches_[which] != 0; }

void Config::setSwitch(Switch which, bool on) {
  if (!inRange(which)) return;
  switches_[which] = on ? 1 : 0;
  switchChanged(which);
}

void Config::switchChanged(Switch which) {
  if (which == kUseTestData) {
    if (Loader* loader = Loader::getInstance()) loader->setTestDataOverride(switches_[which] != 0);
  } else if (isMinionSpawn(which) && switches_[which] != 0) {
    // Writes the bytes directly, not through setSwitch, so no further callback runs. With PS4 on,
    // turning Vita on leaves only Vita's byte at 1.
    for (Switch other : {kMinionSpawnPs4, kMinionSpawnVita, kMinionSpawnSwitch}) {
      if (other != which) switches_[other] = 0;
    }
  }
}

void Config::registerDebugItems() {
  Mindows* menu = Mindows::getInstance();
  if (!menu || folder_) return;
  MindowsFolder* folder = menu->getRootFolder()->addFolder("Config");
  // Getting the temporary folder back counts as failure: folder_ stays null, so destroyInstance
  // has nothing to delete.
  if (!folder || folder == menu->getTempFolder()) return;
  folder_ = folder;
  // The items edit the switch bytes in place (one byte, 0 or 1) and run the
  // switch's change callback after each change.
  const auto changed = [](void* config, void* valueAddress) {
    auto* self = static_cast<Config*>(config);
    const std::uint8_t* byte = *static_cast<std::uint8_t* const*>(valueAddress);
    // The distance from the start of the array gives the switch: the byte at switches_ + 29 is
    // kUseTestData.
    const std::ptrdiff_t index = byte - self->switches_;
    if (index >= 0 && index < kSwitchCount) self->switchChanged(static_cast<Switch>(index));
  };
  for (std::int32_t i = 0; i < kSwitchCount; ++i) {
    // The item keeps this byte's address and the object as callback context, so the Config must
    // stay where it was allocated.
    folder->addBool(kSwitches[i].label, reinterpret_cast<bool*>(&switches_[i]), changed, this);
  }
}

std::uint8_t* Config::switchByte(Switch which) { return inRange(which) ? &switches_[which] : nullptr; }

const char* Config::label(Switch which) { return inRange(which) ? kSwitches[which].label : nullptr; }

bool Config::defaultValue(Switch which) { return inRange(which) && kSwitches[which].defaultValue; }

}  // namespace ovn
