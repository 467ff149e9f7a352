// What a peer's packets make an actor do: the first byte picks the reader,
// the rest is its payload. 0: a one-time packet 2 (effect played), decoded
// and replayed on the actor as the receiver does (effect flags 0x20); 1: a
// one-time packet 6 (actor sound), played at the actor; 2: a sync transform
// record read by readSyncTransform. Wrong sizes are refused by the
// readers; the actor has no model, part or joint, and the effect manager
// and sound manager take what plays.
#include <cstddef>
#include <cstdint>

#include "engine/effect/effect_manager.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_packets.h"
#include "game/sound/sound_manager.h"

namespace {

class ReplayActor final : public vask::ActorBase {
public:
  explicit ReplayActor(ovn::TaskBase* parent) : ActorBase(parent, "PEER", kCategoryHero) {}
  void registerStates() override {}
};

struct Setup {
  Setup() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    vask::SoundManager::createInstance(root);
    ovn::EffectManager::create(64, 64, 64, false);
    actor = new ("ReplayActor") ReplayActor(root);
    actor->setActive(true);
  }
  ovn::TaskBase* root = nullptr;
  ReplayActor* actor = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  if (size < 1) return 0;
  const std::uint8_t* payload = data + 1;
  const std::size_t length = size - 1;
  switch (data[0] % 3) {
    case 0: {
      std::uint8_t netIndex = 0;
      vask::EffectRequest request;
      if (vask::readEffectPlayPacket(payload, length, netIndex, request)) setup.actor->playAttachedEffect(request);
      break;
    }
    case 1: {
      vask::ActorSoundPacket sound;
      if (vask::readActorSoundPacket(payload, length, sound)) {
        // The receiver plays it here only (flag 0x2) and lets the handle go.
        setup.actor->playSound(sound.cueSheet, sound.cue, sound.hasPosition ? &sound.position : nullptr, 1.0f,
                               sound.flags | 0x2u);
      }
      break;
    }
    default: {
      if (length != vask::ActorBase::kSyncTransformSize) break;
      setup.actor->readSyncTransform(payload);
      break;
    }
  }
  // Keep the effect manager's list from filling up across runs.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(setup.actor, 0, false);
  }
  return 0;
}
