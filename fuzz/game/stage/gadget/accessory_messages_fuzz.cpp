// The accessories' message handlers under forwarded messages: the bytes are
// a run of forwarded-message payloads (event packet type 49, 160 bytes
// each, from member 1 of a room this machine hosts) with any category, code
// and list lengths; each is delivered and followed by a frame of effect
// groups (one labelled, fixed; one random without points), an effect area
// and an environment stream sound. A fresh world per input, over the shared
// battle base (fuzz/game/battle_base.h), keeps runs repeatable.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "fuzz/check.h"
#include "fuzz/game/battle_base.h"
#include "game/actor/actor_manager.h"
#include "game/net/event_packet_manager.h"
#include "game/stage/gadget/accessories_effect.h"
#include "game/stage/gadget/accessories_effect_area.h"
#include "game/stage/gadget/accessories_sound.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "tests/support/matching_stub.h"
#include "tests/support/task_frames.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr std::size_t kPacketBytes = 160;
constexpr std::size_t kMaxPackets = 64;

// An effect group's record as a relocated bundle gives it.
struct EffectRecord {
  EffectRecord(const char* names, const char* mode, const char* label, std::uint32_t points) : spawn(points * 12) {
    const auto text = [this](std::uint32_t offset, const char* value) {
      std::memcpy(bytes + offset, &value, sizeof value);
    };
    text(0, "ACS_FX");
    text(8, names);
    text(24, mode);
    text(32, label);
    const std::int32_t interval = 1;
    std::memcpy(bytes + 44, &interval, sizeof interval);
    std::memcpy(bytes + 48, &interval, sizeof interval);
    const std::uint32_t repeat = 2;
    std::memcpy(bytes + 52, &repeat, sizeof repeat);
    std::memcpy(bytes + 56, &points, sizeof points);
    const float* elements = points ? spawn.data() : nullptr;
    std::memcpy(bytes + 64, &elements, sizeof elements);
  }
  std::uint8_t bytes[vask::Accessories_Effect::kRecordSize] = {};
  std::vector<float> spawn;
};

// A sound's record: its texts, the rest zero (texts left null read as "").
struct SoundRecord {
  SoundRecord() {
    const auto text = [this](std::uint32_t offset, const char* value) {
      std::memcpy(bytes + offset, &value, sizeof value);
    };
    text(0, "ACS_SOUND");
    text(80, "STREAM");
    text(88, "ENVIRONMENT");
    text(104, "env_fuzz");
  }
  std::uint8_t bytes[vask::Accessories_Sound::kRecordSize] = {};
};

struct World {
  World() {
    system = vask::fuzz::BattleBase::get().messages();
    ovn::ErrorMessage::create();
    manager = vask::GadgetManager::createInstance(root);
    vask::GadgetGroup* group = manager->addGroup("AREA_1");
    for (const EffectRecord* record : {&labelled, &empty}) {
      effects.push_back(new ("Gadget") vask::Accessories_Effect(group, "ACS_FX", 5, group->id(), record->bytes, 1));
    }
    const char* names = "fx_a,fx_b";
    std::memcpy(areaRecord + 72, &names, sizeof names);
    area = new ("Gadget") vask::Accessories_Effect_Area(group, "ACS_AREA", 5, group->id(), areaRecord, 1);
    sound = new ("Gadget") vask::Accessories_Sound(group, "ACS_SOUND", 5, group->id(), soundRecord.bytes, 1);
  }
  ~World() {
    vask::fuzz::BattleBase::get().endInput();
    ovn::ErrorMessage::destroy();
  }
  void frame() {
    system->dispatchMain(kFrame);
    ovn::test::runExecuteFrame(vask::fuzz::BattleBase::get().root(), kFrame);
  }

  ovn::test::MatchingStub session{0, 0, {0, 1}};
  ovn::TaskBase* root = vask::fuzz::BattleBase::get().input();
  vask::message::MessageSystem* system = nullptr;
  vask::GadgetManager* manager = nullptr;
  const EffectRecord labelled{"fx_a,fx_b", "FIXED", "lamp", 3};
  const EffectRecord empty{"", "RANDOM", "", 0};
  std::vector<vask::Accessories_Effect*> effects;
  std::uint8_t areaRecord[vask::Accessories_Effect_Area::kRecordSize] = {};
  vask::Accessories_Effect_Area* area = nullptr;
  const SoundRecord soundRecord;
  vask::Accessories_Sound* sound = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World world;
  world.frame();
  for (std::size_t i = 0; i < kMaxPackets && i * kPacketBytes < size; ++i) {
    const std::size_t left = size - i * kPacketBytes;
    const auto length = static_cast<std::uint32_t>(left < kPacketBytes ? left : kPacketBytes);
    vask::EventPacketManager::dispatch(49, 1, data + i * kPacketBytes, length);
    world.frame();
  }
  for (const vask::Accessories_Effect* effect : world.effects) {
    ovn::fuzz::require(effect->recordedCount_ <= vask::Accessories_Effect::kMaxRecorded);
    ovn::fuzz::require(effect->playing_ <= 1 && effect->enabled_ <= 1);
  }
  ovn::fuzz::require(world.area->eventFlag_ <= 1 && world.area->hiddenByGroupEvent_ <= 1);
  ovn::fuzz::require(world.sound->muted_ <= 1 && world.sound->playing_ <= 1);
  return 0;
}
