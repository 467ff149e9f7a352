// The territory built from fuzzed area records: sides, ranks, neighbour and
// connection lists with any indexes, jamming groups naming any areas, the
// special characters standing in the areas; the path search between every
// two areas (each path checked link by link) and toward the nearest of a
// set of areas; then up to 300 frames in which characters are defeated, the
// player walks from area to area, results arrive and characters get route
// orders (tests/support/territory_input_writer.h), and two seconds more once
// the bytes are spent. The frames must end quickly: a hang or a slow frame
// is a finding. A fresh world per input, on a message system made once.
//
// Heavy input: one input runs a territory of fuzzed areas through up to 300
// frames of play.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "fuzz/byte_reader.h"
#include "fuzz/game/message_bus.h"
#include "game/actor/actor_base.h"
#include "game/database/stage_data.h"
#include "game/rules/module_mutex_manager.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_area_blow_work.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/stage/game_task.h"
#include "tests/support/matching_stub.h"

namespace {

// Matches the rate of 30 given to ovn::Timer::create, so kFrames comes to ten seconds of play.
constexpr float kFrame = 1.0f / 30.0f;
constexpr std::int32_t kFrames = 300;
// Frames run once the bytes are spent: two seconds for what they set going.
constexpr std::int32_t kIdleFrames = 60;
// Used both as array size and as modulus, so an area gets 0 to 4 characters.
constexpr std::uint32_t kMaxCharas = 5;

// A minimal actor without states. The frame loop moves it by setting its area directly.
class Player final : public vask::ActorBase {
public:
  explicit Player(ovn::TaskBase* parent) : ActorBase(parent, "PLAYER", kCategoryHero) {}
  void registerStates() override {}
};

// Owns the root task and the stage data for one input. The message system is only borrowed, so the
// destructor empties it but does not destroy it.
struct World {
  World() {
    system = vask::fuzz::sharedMessages();
    ovn::ErrorMessage::create();
    ovn::Timer::create(30);
    vask::ModuleMutexManager::create(&root);
    new ("MessageControlTerritoryAreaBlowWork") vask::MessageControlTerritoryAreaBlowWork(&root);
  }
  // The tasks go first, while the timer, the error message and the message system still exist.
  // Draining afterwards keeps messages left in the shared system from reaching the next input's
  // world.
  ~World() {
    root.destroyChildren();
    vask::fuzz::drainMessages();
    ovn::Timer::destroy();
    ovn::ErrorMessage::destroy();
  }
  // Messages are dispatched before the tasks execute, so whatever the input loop posts just before
  // this call is offered to its receivers ahead of this frame's execute phase. Dead children are
  // deleted only after both phases have run.
  void frame() {
    vask::fuzz::profilerFrame();
    // Written by hand each frame, so that the step is a fixed 1/30 second and not measured time.
    ovn::Timer::getInstance()->scaledDelta_ = kFrame;
    system->dispatchImmediate(kFrame);
    system->dispatchMain(kFrame);
    root.queryChildren();
    root.updatePauseFlags(false);
    ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseExecute, kFrame);
    ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhasePostExecute, kFrame);
    root.deleteDeadChildren();
    ovn::ErrorMessage::instance_->update(kFrame);
  }

  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::message::MessageSystem* system = nullptr;
  vask::StageData set;
  // Declared beside set so that the area names last as long as the records they are assigned to.
  char names[vask::StageData::kMaxAreas][16] = {};
};

// Five input bytes per character: two for the number and one for each of the others. The length
// check in the area loop multiplies by this 5, so a new field must change both. In bits, 1 sets
// aliveCount, 2 sets held and 4 is passed to setup().
struct CharaBytes {
  std::uint16_t number;
  std::uint8_t camp, health, bits;
};

}  // namespace

// Bytes are taken in a fixed order: flags, area count, area records, jamming groups, five bytes
// for the path search, then the frame events. Running short ends the current part and not the
// input, so short inputs still play some frames. Changing the order changes what existing inputs
// mean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  // The flags and the area count are read without a further check, hence two bytes.
  if (!in.has(2)) return 0;
  const std::uint8_t flags = in.byte();
  const bool online = (flags & 2) != 0;
  const bool host = (flags & 4) != 0;
  // A session is simulated when online: this machine is member 0, hosting
  // or not.
  ovn::test::PeerSimulator* peers = online ? new ovn::test::PeerSimulator(0, host ? 0 : 1, {0, 1}) : nullptr;
  {
    // The inner block ends the world's life before the peer simulator is deleted below, so the
    // tasks are torn down while the simulated session still stands.
    World world;
    const std::uint32_t areas = in.byte() % (vask::StageData::kMaxAreas + 1);
    CharaBytes charas[vask::StageData::kMaxAreas][kMaxCharas] = {};
    std::uint32_t charaCounts[vask::StageData::kMaxAreas] = {};
    // A break inside the list loop leaves only that loop; this flag carries the stop out to the
    // area loop.
    bool complete = true;
    for (std::uint32_t a = 0; a < areas && complete; ++a) {
      vask::AreaData& area = world.set.areas[a];
      std::snprintf(world.names[a], sizeof world.names[a], "a%u", a);
      area.resourceName_ = world.names[a];
      area.resourceId = ovn::crc32String(world.names[a]);
      if (!in.has(4)) break;
      // The cast lets negative values in: byte 255 becomes -1 and byte 200 becomes -56. The link
      // lists below are read the same way, so their entries may point at no area.
      area.areaSide_ = static_cast<std::int8_t>(in.byte());
      area.areaRank_ = static_cast<std::int8_t>(in.byte());
      const std::uint8_t bits = in.byte();
      area.areaChangeableSideFlag_ = (bits & 1) != 0;
      area.ignoreEvaluateResult_ = (bits & 2) != 0;
      for (std::int32_t* list : {area.neighbors, area.connections}) {
        if (!in.has(1)) {
          complete = false;
          break;
        }
        const std::uint32_t n = in.byte() % (vask::AreaData::kMaxLinks + 1);
        if (!in.has(n)) {
          complete = false;
          break;
        }
        for (std::uint32_t i = 0; i < n; ++i) list[i] = static_cast<std::int8_t>(in.byte());
        // The end mark is written only when there is room. A list with kMaxLinks entries is full
        // and has none.
        if (n < vask::AreaData::kMaxLinks) list[n] = -1;
      }
      if (!complete || !in.has(1)) break;
      charaCounts[a] = in.byte() % kMaxCharas;
      if (!in.has(std::uint64_t{charaCounts[a]} * 5)) break;
      for (std::uint32_t c = 0; c < charaCounts[a]; ++c) {
        const std::uint16_t number = in.value<std::uint16_t>();
        charas[a][c] = CharaBytes{number, in.byte(), in.byte(), in.byte()};
      }
      // Raised only once an area has been read completely, so a record cut off by the end of the
      // input is not counted.
      world.set.areaCount_ = a + 1;
    }
    if (in.has(1)) {
      const std::uint32_t groups = in.byte() % (vask::StageData::kMaxJammingGroups + 1);
      for (std::uint32_t g = 0; g < groups && in.has(1); ++g) {
        vask::JammingGroupData& group = world.set.jammingGroups[g];
        group.nameId = g + 1;
        group.sectorCount = in.byte() % (vask::JammingGroupData::kMaxSectors + 1);
        for (std::uint32_t m = 0; m < group.sectorCount && in.has(1); ++m) {
          const std::uint8_t index = in.byte();
          // An index within the table becomes that area's id; any other is stored as it is. With
          // three areas, 2 gives the id of "a2", while 7 is stored as the plain number 7.
          group.sectorIds[m] = index < world.set.areaCount_ ? world.set.areas[index].resourceId : index;
        }
        world.set.jammingGroupCount_ = g + 1;
      }
    }

    // The expressions flags & 1 and (flags & 1) ^ 1 are always opposites, giving 0 and 1 or 1 and
    // 0. The online and host values are those the peer simulator was set up with.
    vask::TerritoryManager* territory = vask::TerritoryManager::create(
        &world.root, &world.set, "st001", flags & 8, online, host, flags & 1, (flags & 1) ^ 1, 1, 0);
    // Plain pointers in order of area, then slot; the frame loop picks characters from here by
    // index.
    std::vector<vask::SpCharaInfo*> placed;
    for (std::uint32_t a = 0; a < territory->areaCount(); ++a) {
      for (std::uint32_t c = 0; c < charaCounts[a]; ++c) {
        const CharaBytes& bytes = charas[a][c];
        char name[32];
        std::snprintf(name, sizeof name, "c%u_%u", a, c);
        auto* chara = new ("SpCharaInfo") vask::SpCharaInfo(name);
        // The lowest bit of camp gives 1 or 2. The fields assigned after this call replace
        // whatever setup() left in them; a health byte of 51 gives an hpRatio of 0.2, and 255
        // gives 1.
        chara->setup(name, bytes.number, (bytes.camp & 1) + 1, (bytes.bits & 4) != 0, 0.0f);
        chara->hpRatio = static_cast<float>(bytes.health) / 255.0f;
        chara->held = (bytes.bits & 2) != 0;
        chara->aliveCount = (bytes.bits & 1) ? 1 : 0;
        territory->areaAt(a)->addCharacter(chara);
        placed.push_back(chara);
      }
    }
    {
      ovn::SimpleVector<std::int32_t> avoided;
      // All bits are set unless the input supplies a mask. One byte picks the area to avoid and
      // four form the mask; if the index is out of range nothing is avoided, but the mask is still
      // read.
      std::uint32_t candidates = ~0u;
      if (in.has(5)) {
        const std::uint8_t index = in.byte();
        if (index < territory->areaCount()) avoided.push(static_cast<std::int32_t>(territory->areaAt(index)->id()));
        candidates = in.value<std::uint32_t>();
      }
      for (std::uint32_t from = 0; from < territory->areaCount(); ++from) {
        const std::uint32_t fromId = territory->areaAt(from)->id();
        for (std::uint32_t to = 0; to < territory->areaCount(); ++to) {
          vask::TerritoryManager::AreaPath path;
          // Finding no path is a valid outcome, since the fuzzed links may leave areas
          // unconnected. Only paths that are returned get checked.
          if (!territory->findPath(fromId, territory->areaAt(to)->id(), avoided, path)) continue;
          // Every hop must follow a neighbour link.
          if (path.index[0] != from || path.index[path.length - 1] != to) std::abort();
          // Links are directional here: each area must be in its predecessor's own neighbour list,
          // and a link the other way does not count. A path of a single area has no hop to check.
          for (std::uint32_t k = 1; k < path.length; ++k) {
            bool linked = false;
            for (std::int32_t link : territory->areaAt(path.index[k - 1])->neighbours()) {
              linked = linked || link == path.index[k];
            }
            if (!linked) std::abort();
          }
        }
        (void)territory->nearestArea(fromId, candidates, avoided);
      }
    }
    vask::GameTask* game = vask::GameTask::createInstance(&world.root);
    auto* player = new ("Player") Player(&world.root);
    game->setPlayer(player);

    std::int32_t idle = 0;
    // Idle frames count toward kFrames too. An input with 290 one-byte events therefore gets only
    // ten frames after its last byte, not sixty.
    for (std::int32_t f = 0; f < kFrames && idle < kIdleFrames; ++f) {
      if (!in.has(1)) ++idle;
      if (in.has(1)) {
        // One byte selects the event by range: below 64 a defeat, below 128 a walk, below 160 a
        // result, below 224 a route order. From 224 up, or when a condition fails, the frame
        // simply runs. An order lacking its two extra bytes leaves the remaining one to be the
        // next frame's event.
        const std::uint8_t event = in.byte();
        const std::uint32_t count = territory->areaCount();
        if (event < 64 && !placed.empty()) {
          // The same character can be picked again after its defeat: with five placed, events 7
          // and 12 both choose index 2.
          placed[event % placed.size()]->defeat(false);
        } else if (event >= 64 && event < 128 && count > 0) {
          player->setArea(static_cast<std::int32_t>(territory->areaAt(event % count)->id()), 1);
        } else if (event >= 128 && event < 160 && count > 0) {
          vask::message::appendData result;
          result.intsB.push(flags & 1);
          // Gives 1 or 2 from the event's lowest bit. With four areas, event 129 reports 2 for the
          // area at index 1.
          result.intsB.push((event & 1) + 1);
          result.tag = static_cast<std::int32_t>(territory->areaAt(event % count)->id());
          result.sender = 0;
          world.system->post(1024, 200008, &result, 0, -1);
        } else if (event >= 160 && event < 224 && count > 0 && !placed.empty() && in.has(2)) {
          // A route order: go to an area (or away), or the nearest area of an owner.
          vask::message::appendData order;
          order.pushInt(static_cast<std::int32_t>(placed[in.byte() % placed.size()]->charaId));
          const std::uint8_t target = in.byte();
          // The low two bits choose the order's form, and the form decides where the target goes.
          // Event 162 has form 2, so a target byte of 7 is pushed to intsB as 3. Event 161 has
          // form 1, so a target byte of 1 becomes the id of area 1, or 0 if there is no such area.
          order.intsB.push(event & 3);
          if ((event & 3) == 2) {
            order.intsB.push(target & 3);
          } else {
            order.pushInt(target < count ? static_cast<std::int32_t>(territory->areaAt(target)->id()) : 0);
          }
          order.pushFloat(static_cast<float>(event & 7));
          // Keeps one bit more than the value before it, so it is never the smaller: event 175
          // gives 7 and 15, event 162 gives 2 and 2.
          order.pushFloat(static_cast<float>(event & 15));
          order.pushFloat(30.0f);
          world.system->post(1024, 200013, &order, 0, -1);
        }
      }
      world.frame();
    }
    if (peers) peers->takeForwards();
  }
  // Null when offline, where the delete does nothing.
  delete peers;
  return 0;
}
