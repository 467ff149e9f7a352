// The cache manager under its two selection messages and the events that
// rebuild the stage cache: each record is an operation byte, then for
// message 96 or 97 a length byte per list (first and second) and that many
// integers; a stage change picks one of four stages (two the sets know, one
// unknown, none); user data reads a selected hero, a gender, two support
// heroes and a costume. Every record is followed by a frame. The stage cache
// holds each character once, only heroes 1 to 30; no slot holds more than
// its id, and the variant table stays within its 64 pairs.
//
// Heavy input: one input makes a cache manager with its cache actors and
// runs the stage cache's rebuilds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/battle_base.h"
#include "fuzz/settle.h"
#include "game/actor/actor_manager.h"
#include "game/database/stage_set.h"
#include "game/resource/cache/area_cache_controllers.h"
#include "game/resource/cache/cache_manager.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "platform/file/file.h"
#include "tests/support/stage_set_writer.h"
#include "tests/support/task_frames.h"

namespace {

using ovn::fuzz::require;

constexpr std::size_t kMaxRecords = 64;
constexpr std::uint32_t kMaxListLength = 12;

using ovn::fuzz::settle;

void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
}

// The stage sets, loaded once for the process: "s1" names more characters
// than the cache has slots, with a hero twice, masters, shadow heroes and
// kinds 30 to 39; "s2" a few of the same.
void loadStageSets() {
  static const bool loaded = [] {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    const std::vector<std::pair<std::string, std::vector<std::pair<std::int32_t, std::int32_t>>>> sets = {
        {"s1", {{0, 5}, {1, 5}, {2, 301}, {3, 291}, {35, 7}, {4, 8}, {5, 3}, {5, 9}, {6, 1}, {7, 2}, {8, 4},
                {9, 6}, {10, 10}, {11, 11}, {12, 12}, {13, 302}, {14, 30}}},
        {"s2", {{0, 8}, {1, 3}, {30, 4}}},
    };
    std::vector<std::string> names;
    for (const auto& [name, charas] : sets) {
      names.push_back(name);
      addFile(ovn::test::stageSetPath(name), ovn::test::writeStageSetFile(name, charas));
    }
    addFile(vask::Set::kStagePath, ovn::test::writeStageList(names));
    vask::Set* set = vask::Set::createInstance();
    for (int frame = 0; frame < 1000 && set->updateLoading(); ++frame) settle(*ovn::Loader::getInstance());
    return true;
  }();
  (void)loaded;
}

void readList(ovn::fuzz::ByteReader& in, vask::message::InlineList<std::int32_t>& list) {
  if (!in.has(1)) return;
  const std::uint32_t length = in.byte() % (kMaxListLength + 1);
  for (std::uint32_t i = 0; i < length && in.has(4); ++i) list.push(in.value<std::int32_t>());
}

void checkStageCache(const vask::StageActorCacheController& cache) {
  require(cache.variantCount() <= vask::StageActorCacheController::kMaxVariants);
  for (std::int32_t a = 0; a < cache.slotCount(); ++a) {
    const std::int32_t id = cache.slotCharaId(a);
    if (id == -1) continue;
    require(id >= 1 && id <= 30);
    for (std::int32_t b = a + 1; b < cache.slotCount(); ++b) require(cache.slotCharaId(b) != id);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  loadStageSets();
  ovn::Loader& loader = *ovn::Loader::getInstance();
  const std::int32_t stages[4] = {static_cast<std::int32_t>(ovn::crc32String("s1")),
                                  static_cast<std::int32_t>(ovn::crc32String("s2")),
                                  static_cast<std::int32_t>(ovn::crc32String("unknown")), 0};
  {
    vask::fuzz::BattleBase& base = vask::fuzz::BattleBase::get();
    vask::message::MessageSystem* messages = base.messages();
    vask::CacheManager* manager = vask::CacheManager::createInstance(base.input());
    require(manager != nullptr);
    const auto* stageCache = static_cast<const vask::StageActorCacheController*>(manager->controller(2));
    ovn::fuzz::ByteReader in(data, size);
    for (std::size_t record = 0; record < kMaxRecords && in.has(1); ++record) {
      const std::uint8_t op = in.byte();
      switch (op % 4) {
        case 0:
        case 1: {
          vask::message::appendData message;
          readList(in, message.intsA);
          readList(in, message.intsB);
          const std::int32_t code =
              op % 4 == 0 ? vask::CacheManager::kMessageSetHero : vask::CacheManager::kMessageSetHeroes;
          messages->post(vask::CacheManager::kMessageCategory, code, &message, 0, -1);
          break;
        }
        case 2:
          manager->notifyAll(stages[(op >> 2) % 4]);
          break;
        default: {
          if (!in.has(6)) break;
          vask::UserSlotData user;
          const std::int32_t hero = static_cast<std::int8_t>(in.byte());
          if (hero >= 0) user.selectHero(hero);
          user.setMasterGender(in.byte() % 3);
          user.setSupportHeroId(0, static_cast<std::int8_t>(in.byte()));
          user.setSupportHeroId(1, static_cast<std::int8_t>(in.byte()));
          user.setHeroCostume(in.byte() % 32, in.byte() % 8);
          manager->updateFromUserData(vask::UserOptions{}, user);
          break;
        }
      }
      messages->dispatchMain(1.0f / 30.0f);
      ovn::test::runExecuteFrame(base.root(), 1.0f / 30.0f);
      settle(loader);
      checkStageCache(*stageCache);
    }
    base.endInput();
  }
  settle(loader);
  loader.collect(true);
  return 0;
}
