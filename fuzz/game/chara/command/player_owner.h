#pragma once
// The motion-command fuzz targets' owner: a fighting character (a major
// actor, so the attack, effect and switch commands act; the player's, with
// a play camera, so the camera and enemy-side commands act too) with the fuzz
// body ("hero.mdl") and two motions ("MOT_0001", "MOT_0002"), set up once
// for the run, and the motion-command pool. run() loads the bytes as a
// binary motion-command file, plays every entry on a fresh player for 60
// steps (fewer when it has many) at frames taken from the bytes, and checks that every track stays
// inside its stream.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/app/boot_pools.h"
#include "engine/app/motion_command_container.h"
#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/game/resource/animated_model_fixture.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_major.h"
#include "game/camera/camera_handles.h"
#include "game/camera/camera_unit_play.h"
#include "game/chara/command/motion_command_player.h"
#include "game/database/motion_table.h"
#include "game/resource/animated_model.h"
#include "platform/file/file.h"
#include "tests/support/model_setup_writer.h"

namespace vask::fuzz {

class PlayerOwner final : public ActorMajor {
public:
  explicit PlayerOwner(ovn::TaskBase* parent) : ActorMajor(parent, "MCOM", 0, kCategoryNone, 0, "hero.msr") {
    addActorFlags(kActorPlayer);
    cameraUnit_ = CameraUnitPtr(std::make_shared<CameraUnitPLAY>("MCOM"));
    setCameraUnitWeight(cameraUnit_, 1.0f);
    activateCameraUnit(cameraUnit_, true, 0.0f);
  }
  void registerStates() override {}
  // The owner plays nothing itself: the requests reach it and stop here.
  std::int32_t playAttachedEffect(const EffectRequest&) override { return 0; }
  ovn::sound::SoundHandle playVoice(std::int32_t, const char*, const ovn::math::Vector4*, float,
                                    std::uint32_t) override {
    return {};
  }
  ovn::sound::SoundHandle playSound(std::int32_t, std::uint32_t, const ovn::math::Vector4*, float,
                                    std::uint32_t) override {
    return {};
  }
};

struct PlayerSetup {
  PlayerSetup() {
    loader = startLoader();
    ovn::MotionCommandPool::create();
    addHeroFiles("hero.mdl", "m0.mtb");
    addHeroFiles("hero.mdl", "m1.mtb");
    ovn::test::ModelSetupSpec spec;
    spec.modelFile = "hero.mdl";
    spec.motions = {{"m0.mtb", "MOT_0001"}, {"m1.mtb", "MOT_0002"}};
    const std::vector<std::uint8_t> setup = ovn::test::writeModelSetup(spec);
    platform::file::addMemoryFile("hero.msr", setup.data(), setup.size());
    ovn::JsonDocument table;
    table.parse("{\"BASE_MOTION\": [\"MOT_0001\", \"MOT_0002\"], \"PARTS_MOTION\": []}");
    MotionTable::build(table.root());
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    ActorManager::createInstance(root);
    owner = new ("PlayerOwner") PlayerOwner(root);
    owner->createModels(1, -1);
    bool ready = false;
    for (int pass = 0; pass < 400 && !ready; ++pass) {
      ready = owner->query();
      for (int step = 0; step < 100 && loader->activeCount() > 0; ++step) loader->update();
    }
    ovn::fuzz::require(ready && owner->getModel(-1) && owner->getModel(-1)->isReady());
    owner->setActive(true);
  }
  ovn::Loader* loader = nullptr;
  ovn::TaskBase* root = nullptr;
  PlayerOwner* owner = nullptr;
};

inline PlayerSetup& playerSetup() {
  static PlayerSetup setup;
  return setup;
}

// Every track of the player lies on a command of its stream (or at its
// end).
inline void requireInside(const MotionCommandPlayer& player, const ovn::MotionCommandContainer& file) {
  if (!player.isPlaying()) return;
  for (std::int32_t t = 0; t < file.getTrackCount(); ++t) {
    if (!file.getStream(player.entryIndex(), t)) continue;
    const std::int32_t p = player.trackPosition(t);
    ovn::fuzz::require(p >= 0 && p <= file.getStreamLength(player.entryIndex(), t));
  }
}

inline void run(const std::uint8_t* bytes, std::size_t size) {
  PlayerSetup& setup = playerSetup();
  platform::file::addMemoryFile("fuzz.mcb", bytes, size);
  ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  const std::uint32_t id = pool->load("fuzz.mcb");
  for (int pass = 0; pass < 100 && pool->isLoading(id); ++pass) {
    for (int step = 0; step < 100 && setup.loader->activeCount() > 0; ++step) setup.loader->update();
  }
  ovn::MotionCommandContainer* file = pool->find(id);
  ovn::fuzz::require(file && file->getState() == ovn::MotionCommandContainer::kReady);
  AnimatedModel* model = setup.owner->getModel(-1);
  auto* player = new MotionCommandPlayer(setup.owner, id, true, 4);
  setup.owner->setMotionCommand(player);
  // A file of many entries plays each for fewer steps (at least 8), so that
  // one input plays some 480 steps whatever its entry count.
  const std::int32_t entries = file->getEntryCount();
  const std::int32_t steps = entries > 8 ? std::max<std::int32_t>(8, 480 / entries) : 60;
  for (std::int32_t e = 0; e < entries; ++e) {
    player->playById(file->getEntryNameId(e), 1, true, e % 2 != 0);
    for (std::int32_t step = 0; step < steps; ++step) {
      const std::uint8_t b = size ? bytes[(static_cast<std::size_t>(step) * 7 + static_cast<std::size_t>(e)) % size] : 0;
      model->setMotionFrame(0, static_cast<float>(b) * 0.25f - 4.0f);
      player->step(1.0f / 30.0f);
      requireInside(*player, *file);
      ovn::math::Vector4 landing;
      player->checkLandCancel(1.0f / 30.0f, landing);
      player->postStep(1.0f / 30.0f);
      if (b & 0x80) player->setHitTarget(setup.owner, b & 7, (b & 8) != 0);
    }
  }
  player->reset();
  setup.owner->setMotionCommand(nullptr);
  pool->release(id);
  ovn::fuzz::require(pool->find(id) == nullptr);
  setup.loader->collect(true);
  setup.loader->collect(true);
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
    while (list->count() > 0) list->removeAt(0);
  }
}

}  // namespace vask::fuzz
