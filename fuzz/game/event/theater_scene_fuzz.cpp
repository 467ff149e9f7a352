// The theater scene under random outside sequences over its window's
// layouts, the sample tables and the event resource store with three
// characters' portraits: per frame the input picks up to three operations
// among lines (speaker, the three positions' characters and animations, a
// face, a window mode and a speaker position drawn from the input), cancels
// and releases, the slot commands (appear, leave, remove, face overrides
// and changes, the lip flag, the extra master, black-outs, all-speaker
// mode) and the scene's messages 100005, 100053, 100054, 100056 and 100057;
// then one frame of the tasks, the scene and the store. Every shown slot's
// depth stays in 8900 to 10000, the store's counts never go below 0 and no
// release past 0 is noticed, and once the scene has ended nothing of the
// store is still in use.
//
// Heavy input: every input makes a theater scene and plays up to 300 frames
// of it over D2a layouts.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/app/root_task.h"
#include "engine/app/script/script_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/render_manager.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/database/event_texture_database.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/service/event_resource_store.h"
#include "game/event/view/d2a_theater_message.h"
#include "engine/text/text_record.h"
#include "platform/file/file.h"
#include "tests/support/event_texture_script_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/theater_event_data_writer.h"
#include "tests/support/theater_layout_writer.h"

namespace {

using vask::Event2DAdventure;
using vask::EventResourceStore;

constexpr std::int32_t kCharas[] = {1, 2, 3, 4};  // 4 has nothing in the store
constexpr std::int32_t kAnimations[] = {-1, 1, 2, 3, 4, 60, 61, 62, 63, 9};
constexpr std::int32_t kFaces[] = {0, 1, 1000};
constexpr std::int32_t kMessages[] = {100005, 100053, 100054, 100056, 100057};

void addFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
}

// What lives for the process: the loader over the layouts, the tables and
// the pictures, the texture database, the store with what the commands'
// preparation adds, and the talk window under the root.
struct World {
  World() {
    vask::fuzz::sharedMessages();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::theaterLayoutFiles()) addFile(file.name, file.bytes);
    addFile(vask::TheaterEventData::kPath, ovn::test::writeTheaterEventFile(ovn::test::sampleTheaterEventTables()));
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {1, 2, 3, 301};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) addFile(file.name, file.bytes);
    std::vector<vask::test::EventPictureCharacter> characters;
    for (const std::int32_t chara : {1, 2, 3, 301}) {
      const std::string body = chara == 301 ? "ch301_m01_cos" : "0";
      vask::test::EventPictureCharacter c{chara, {vask::test::eventPicture(body, 1, "b" + std::to_string(chara))}, {}};
      for (const std::int32_t face : {0, 1}) {
        c.faces.push_back(vask::test::eventPicture(body, face, "f" + std::to_string(chara) + "_" + std::to_string(face)));
      }
      characters.push_back(c);
    }
    const std::string script = vask::test::eventTextureScript(characters);
    platform::file::addMemoryFile(vask::EventTextureDatabase::kPath, script.data(), script.size());
    vask::EventTextureDatabase* database = vask::EventTextureDatabase::createInstance();
    ovn::fuzz::require(database != nullptr);
    for (int frame = 0; frame < 1000 && !database->updateLoading(); ++frame) settle();
    store = EventResourceStore::createInstance();
    // The face pictures are not in memory: their textures fail, and a failed
    // texture's acquire still counts a use that must be given back.
    for (const std::int32_t chara : {1, 2, 3}) {
      store->addCharaPortrait(chara, 0, 0);
      store->addCharaKindTextures(chara, 1);
    }
    const std::uint32_t master = ovn::crc32String("ch301_m01_cos");
    store->addCharaPortrait(301, master, 0);
    store->addCharaBodyTextures(301, master, 1);
    for (int frame = 0; frame < 100 && store->isAnyLoading(); ++frame) {
      settle();
      store->update();
    }
    root = ovn::RootTask::create();
  }
  static void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
  }
  ovn::RootTask* root = nullptr;
  EventResourceStore* store = nullptr;
};

World& world() {
  static World w;
  return w;
}

void clearNotices() {
  ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
  while (errors->count() > 0) errors->removeAt(0);
}

bool storeNoticed() {
  const ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
  for (std::uint64_t i = 0; i < errors->count(); ++i) {
    if (std::strncmp(errors->entry(i)->text, "[EventResourceStore]", 20) == 0) return true;
  }
  return false;
}

void check(const World& w, const Event2DAdventure& scene) {
  for (std::int32_t i = 0; i < Event2DAdventure::kSlotCount; ++i) {
    const float depth = scene.slotDepth(i);
    ovn::fuzz::require(depth >= 8900.0f && depth <= 10000.0f);
  }
  for (std::uint32_t i = 0; i < w.store->count(); ++i) {
    ovn::fuzz::require(w.store->entry(i).useCount >= 0 && w.store->entry(i).refCount >= 0);
  }
  ovn::fuzz::require(!storeNoticed());
}

std::int32_t usesHeld(const World& w) {
  std::int32_t uses = 0;
  for (std::uint32_t i = 0; i < w.store->count(); ++i) uses += w.store->entry(i).useCount;
  return uses;
}

// The next byte; 0 past the end.
std::uint8_t next(ovn::fuzz::ByteReader& in) { return in.more() ? in.byte() : 0; }

template <std::size_t N>
std::int32_t pick(ovn::fuzz::ByteReader& in, const std::int32_t (&values)[N]) {
  return values[next(in) % N];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x2000) return 0;
  World& w = world();
  ovn::fuzz::ByteReader in(data, size);
  clearNotices();
  vask::D2aTheaterMessage* window = vask::D2aTheaterMessage::createInstance(w.root);
  ovn::fuzz::require(window != nullptr);
  Event2DAdventure* scene = Event2DAdventure::setTask(window);
  ovn::fuzz::require(scene != nullptr);
  // The window and the tables load, and the scene starts.
  for (int frame = 0; frame < 100 && scene->state() != vask::EventSubTask::kStateStarted; ++frame) {
    World::settle();
    vask::fuzz::runFrame(*w.root, 1.0f / 30.0f);
    scene->update(1.0f / 30.0f);
  }
  ovn::fuzz::require(scene->state() == vask::EventSubTask::kStateStarted);
  {
    // Lines' entries live as long as the requests that name them.
    std::uint8_t entries[4][ovn::TextRecord::kEntrySize] = {};
    std::optional<vask::MessageRequester> requesters[2];
    for (auto& requester : requesters) requester.emplace();
    for (int f = 0; f < 300 && in.more(); ++f) {
      const float dt = static_cast<float>(next(in) & 63) / 64.0f;
      vask::eventFastForwardFlag = next(in) & 1;
      const std::uint8_t count = next(in) % 4;
      for (int op = 0; op < count && in.has(2); ++op) {
        const std::uint8_t code = next(in);
        const std::uint8_t arg = next(in);
        const std::int32_t chara = kCharas[arg % 4];
        const std::int32_t slot = (arg >> 2) % 4 - (arg & 0x80 ? 1 : 0);  // -1 to 3
        switch (code % 12) {
          case 0: {
            std::uint8_t* entry = entries[f % 4];
            std::memset(entry, 0, ovn::TextRecord::kEntrySize);
            auto put = [entry](std::size_t at, std::int32_t v) {
              const auto value = static_cast<std::int16_t>(v);
              std::memcpy(entry + at, &value, sizeof value);
            };
            put(40, pick(in, kCharas) + (arg & 0x40 ? 899 : 0));  // 900: the group of 1 and 2
            for (std::size_t i = 0; i < 3; ++i) {
              const bool present = next(in) & 1;
              const std::int32_t chara = pick(in, kCharas);
              put(42 + 2 * i, present ? chara : -1);
              put(48 + 2 * i, pick(in, kAnimations));
            }
            put(54, pick(in, kFaces));
            put(56, next(in) % 5);
            put(58, next(in) % 4);
            vask::MessageRequest request;
            request.priority = 0;
            if (requesters[arg & 1]) {
              request.requester = &*requesters[arg & 1];
              request.text.setEntry(entry, nullptr);
              scene->requestMessage(request);
            }
            break;
          }
          case 1:
            if (requesters[arg & 1]) scene->cancelRequest(&*requesters[arg & 1]);
            break;
          case 2:
            if (requesters[arg & 1]) {
              requesters[arg & 1].reset();
            } else {
              requesters[arg & 1].emplace();
            }
            break;
          case 3:
            scene->appearSpeaker(chara, slot, pick(in, kAnimations), pick(in, kFaces), 0, arg & 0x40);
            break;
          case 4:
            scene->leaveSpeaker(slot, pick(in, kAnimations), 0, arg & 0x40);
            break;
          case 5:
            scene->removeSpeaker(chara, slot, 0);
            break;
          case 6:
            scene->faceChangeArmed_ = arg & 0x40;
            if (arg & 0x20) {
              scene->pushFaceOverride(chara, pick(in, kFaces));
            } else {
              scene->changeFaceNow(arg & 0x10 ? 301 : chara, pick(in, kFaces));
            }
            break;
          case 7:
            scene->lipChangeArmed_ = arg & 0x40;
            scene->setLipEnabled(chara, arg & 0x20);
            break;
          case 8:
            switch ((arg >> 4) % 4) {
              case 0:
                scene->appearExtraMaster(arg & 1, 301);
                break;
              case 1:
                scene->changeExtraMasterFace(pick(in, kFaces));
                break;
              case 2:
                scene->hideExtraMaster();
                break;
              default:
                (void)scene->isExtraMasterFading();
                (void)scene->isExtraMasterHidden();
                break;
            }
            break;
          case 9:
            if (arg & 0x40) {
              scene->removeBlackout(chara);
            } else {
              scene->setBlackout(chara, arg & 0x20, static_cast<float>(next(in) % 8) * 0.25f);
            }
            break;
          case 10:
            scene->allHighlight_ = arg & 0x40;
            scene->allHighlightOn_ = arg & 0x20;
            break;
          default:
            vask::fuzz::sharedMessages()->post(Event2DAdventure::kMessageCategory,
                                               kMessages[arg % std::size(kMessages)], nullptr, 0, -1);
            break;
        }
      }
      World::settle();
      vask::fuzz::runFrame(*w.root, dt);
      scene->update(dt);
      w.store->update();
      check(w, *scene);
      clearNotices();
      float at[2];
      scene->getSlotScreenPos(f % 5 - 1, at);
      ovn::fuzz::require(std::isfinite(at[0]) && std::isfinite(at[1]));
    }
    // The event manager's end of the scene: nothing of the store is left in
    // use.
    scene->finish();
    ovn::fuzz::require(usesHeld(w) == 0);
    ovn::fuzz::require(!storeNoticed());
  }
  Event2DAdventure::destroyInstance();
  window->destroyNow();
  vask::eventFastForwardFlag = 0;
  vask::fuzz::drainMessages();
  ovn::Loader::getInstance()->collect(true);
  return 0;
}
