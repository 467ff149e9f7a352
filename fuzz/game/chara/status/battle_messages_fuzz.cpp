// The battle's message-driven feedback tasks under a stream of messages: the
// screen effects, the slow-motion requests (and the timer they drive), with
// the codes they handle (or any code), lists of any length and values, and
// frames run in between. The screen effects find two resident effects. A
// fresh set of tasks per input keeps runs repeatable.
//
// Input, records one after another: u8 frames (low 3 bits: frames run after
// the message), u8 code (an index into kCodes, or with bit 7 the next i32 as
// the raw code), then for each of the five lists a count byte and its values
// (i32, i32, f32, 16-byte vectors, bytes). A record that runs past the end
// ends the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/resource_path_resolver.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_manager.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/chara/status/camera_effect.h"
#include "game/chara/status/slow_effect.h"
#include "game/resource/effect_pool.h"
#include "platform/file/file.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace {

constexpr std::int32_t kCodes[] = {5, 53, 74, 75, 100001, 100005, 180088, 180089, 180090, 180091};
constexpr std::uint32_t kCodeCount = sizeof(kCodes) / sizeof(kCodes[0]);
constexpr float kFrame = 1.0f / 30.0f;

void addFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(path, bytes.data(), bytes.size());
}

// The effect manager and a pool whose "System" group holds two effects.
void setUpOnce() {
  ovn::ErrorMessage::create();
  ovn::Timer::create(30);
  ovn::EffectManager::create(256, 1024, 128, false);
  using ovn::test::KeyedCell;
  const ovn::test::KeyedCellTable system{
      "System", {"effect"}, {"row0", "row1"}, {KeyedCell::string("flash.eff"), KeyedCell::string("blur.eff")}};
  addFile(vask::EffectPool::kTablePath, ovn::test::writeKeyedCellFile(6, {system}).bytes);
  const std::vector<std::uint8_t> effect = ovn::test::playableEffect().bytes();
  addFile("resource/common/eff/flash.eff", effect);
  addFile("resource/common/eff/blur.eff", effect);
  ovn::Loader::create();
  ovn::Loader::setPathResolver(static_cast<ovn::Loader::PathResolver>(&ovn::resolveResourcePath));
  vask::EffectPool::createInstance();
  vask::EffectPool* pool = vask::EffectPool::getInstance();
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int frame = 0; pool && frame < 1000 && pool->updateLoading(); ++frame) {
    for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  }
}

bool readMessage(ovn::fuzz::ByteReader& in, std::int32_t& frames, std::int32_t& code,
                 vask::message::appendData& data) {
  if (!in.has(2)) return false;
  frames = in.byte() & 7;
  const std::uint8_t pick = in.byte();
  if (pick & 0x80) {
    if (!in.has(4)) return false;
    code = in.value<std::int32_t>();
  } else {
    code = kCodes[pick % kCodeCount];
  }
  for (int list = 0; list < 5; ++list) {
    if (!in.has(1)) return false;
    const std::uint8_t count = in.byte();
    for (std::uint8_t i = 0; i < count; ++i) {
      switch (list) {
        case 0:
        case 1:
          if (!in.has(4)) return false;
          (list == 0 ? data.intsA : data.intsB).push(in.value<std::int32_t>());
          break;
        case 2:
          if (!in.has(4)) return false;
          data.floats.push(in.value<float>());
          break;
        case 3: {
          if (!in.has(16)) return false;
          ovn::math::Vector4 v;
          v.x = in.value<float>();
          v.y = in.value<float>();
          v.z = in.value<float>();
          v.w = in.value<float>();
          data.vectors.push(v);
          break;
        }
        default:
          if (!in.has(1)) return false;
          data.bools.push(in.byte());
          break;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = (setUpOnce(), true);
  (void)once;
  ovn::TaskBase root(nullptr, "root", 0, 0);
  vask::message::MessageSystem* messages = vask::message::MessageSystem::create(&root);
  vask::CameraEffect* camera = vask::CameraEffect::create(&root);
  vask::slowEffect* slow = vask::slowEffect::create(&root);
  ovn::Timer* timer = ovn::Timer::getInstance();
  ovn::fuzz::require(messages && camera && slow && timer);

  ovn::fuzz::ByteReader in(data, size);
  for (std::uint32_t record = 0; record < 256; ++record) {
    std::int32_t frames = 0;
    std::int32_t code = 0;
    vask::message::appendData payload;
    if (!readMessage(in, frames, code, payload)) break;
    vask::message::sendMessage({1 << ((code / 20000) & 31), code, -1}, vask::message::ROUTE_LOCAL, false, payload);
    messages->dispatchMain(0.0f);
    for (std::int32_t frame = 0; frame < frames; ++frame) {
      slow->execute(kFrame);
      camera->postExecute(kFrame);
    }
    // No two entries share a name id; each has a holder and an id.
    const auto& entries = camera->entries();
    for (std::uint32_t i = 0; i < entries.count(); ++i) {
      ovn::fuzz::require(entries[i].refCount >= 1 && entries[i].instanceId != 0);
      for (std::uint32_t j = i + 1; j < entries.count(); ++j) ovn::fuzz::require(entries[i].nameId != entries[j].nameId);
    }
  }
  root.destroyChildren();
  ovn::fuzz::require(!timer->slowDownActive_ && vask::CameraEffect::getInstance() == nullptr);
  return 0;
}
