#pragma once
// The enemy motion-command runtime under fuzzing: the player fuzz targets'
// fighting character (player_owner.h) owns a fresh EnemyMotionCommand per
// input. runEnemyLists() loads a JSON command-file text through a load
// handle ("fuzz.json"), lets extra add lists of its own to the loaded core,
// adds the file as the runtime's source, plays every list for 60 steps at
// frames taken from the bytes, and checks that the runtime never leaves the
// stream it runs. traceLines sizes the runtime's trace window (0 keeps
// none: its prints then cost nothing).

#include <cstdint>
#include <functional>
#include <string>

#include "fuzz/game/chara/command/player_owner.h"
#include "game/chara/command/enemy_motion_command.h"
#include "game/chara/control/motion_command_loader_core.h"

namespace vask::fuzz {

inline void runEnemyLists(const std::string& text, const std::uint8_t* bytes, std::size_t size,
                          const std::function<void(MotionCommandLoaderCore&)>& extra = {},
                          std::int32_t traceLines = 4) {
  PlayerSetup& setup = playerSetup();
  platform::file::addMemoryFile("fuzz.json", text.data(), text.size());
  LH_MotionCommand file;
  file.load("fuzz.json");
  for (int step = 0; step < 1000 && file.isLoading(); ++step) setup.loader->update();
  // A text the loader refuses (an empty file) gives no lists to run.
  auto* core = file.lists() ? dynamic_cast<MotionCommandLoaderCore*>(file.core()) : nullptr;
  if (core && extra) extra(*core);

  auto* runtime = new EnemyMotionCommand(setup.owner, traceLines);
  setup.owner->setMotionCommand(runtime);
  runtime->addListSource(0, &file, 0);
  AnimatedModel* model = setup.owner->getModel(-1);
  for (std::int32_t i = 0; core && i < core->listCount(); ++i) {
    runtime->playById(core->listAt(i)->nameId, 1, true, i % 2 != 0);
    for (std::int32_t step = 0; step < 60; ++step) {
      const std::uint8_t b =
          size ? bytes[(static_cast<std::size_t>(step) * 7 + static_cast<std::size_t>(i)) % size] : 0;
      model->setMotionFrame(0, static_cast<float>(b) * 0.25f - 4.0f);
      runtime->step(1.0f / 30.0f);
      if (runtime->isPlaying()) {
        ovn::fuzz::require(runtime->position() >= 0 && runtime->position() <= runtime->streamLength());
      }
      ovn::math::Vector4 landing;
      runtime->checkLandCancel(1.0f / 30.0f, landing);
      runtime->postStep(1.0f / 30.0f);
      runtime->updateEffectVisibility();
      if (b & 0x80) runtime->setHitTarget(setup.owner, b & 7, (b & 8) != 0);
      if (b & 0x40) runtime->requestComboLoop();
    }
  }
  runtime->reset();
  setup.owner->setMotionCommand(nullptr);
  file.release(true);
  setup.loader->collect(true);
  setup.loader->collect(true);
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
    while (list->count() > 0) list->removeAt(0);
  }
}

}  // namespace vask::fuzz
