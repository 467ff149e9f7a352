// The stage gimmicks under what other machines send: forwarded messages
// (event packet type 49, 160 bytes) with any category, code and list
// lengths, each followed by a frame of a plain item box (its record drops a
// list), a charge box, a sleeping virus sprinkler (a destructible object
// of kind 25), an invisible warp hole, a box switch collision and a
// basecamp door, all standing in the gadget manager's group, and a
// standing sacred wall. The
// first byte chooses whether this machine hosts the room (bit 0); then each
// record is a kind byte (kind % 3: the sending member, 0 hosts), a length
// byte and up to that many payload bytes. A fresh world per input, over the
// battle base (fuzz/game/battle_base.h), keeps runs repeatable. Further
// gimmicks of the stage join the same world.
//
// Heavy input: one input sets up a stage's gimmicks over frames of the task
// tree and runs a frame of it for each of up to 64 records.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/online/packet_manager.h"
#include "fuzz/check.h"
#include "fuzz/game/stage/gadget/online_fuzz_room.h"
#include "game/database/gadget_db.h"
#include "game/item/item_drop_manager.h"
#include "game/net/event_packet_manager.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/gadget/gimmick_basecamp_door.h"
#include "game/stage/gadget/gimmick_destructable_object.h"
#include "game/stage/gadget/gimmick_item_folder.h"
#include "game/stage/gadget/gimmick_sacred_wall.h"
#include "game/stage/gadget/parmanent_warp_hole.h"
#include "game/stage/gadget/parmanent_switch_collision.h"
#include "tests/support/matching_stub.h"
#include "tests/support/task_frames.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr std::size_t kMaxRecords = 64;

// A box whose item-box record and drop list are the world's.
class FuzzFolder final : public vask::Gimmick_ItemFolder {
 public:
  using Gimmick_ItemFolder::Gimmick_ItemFolder;
  bool findBoxRecord(vask::ItemBoxInfo& out) const override {
    out = box;
    return true;
  }
  bool findDropList(vask::ItemSetInfo& out, std::uint32_t id) const override {
    if (id != list.id) return false;
    out = list;
    return true;
  }
  vask::ItemBoxInfo box;
  vask::ItemSetInfo list;
};

struct World {
  explicit World(bool host) : session(host ? 0 : 1, 0, {0, 1, 2}) {
    system = vask::fuzz_room::open(root, host, kFrame);
    vask::ItemDropManager::createInstance(&root);
    manager = vask::GadgetManager::createInstance(&root);
    vask::GadgetGroup* group = manager->addGroup("AREA_1");
    row.kind = vask::GadgetGroup::kKindItemFolder;
    row.params.push(param("charge_num_ps4", "10"));
    row.params.push(param("check_radius", "2"));
    row.params.push(param("item_mdl_name", ",,,,,,x"));
    plain = place(group, "IF_FUZZ", "if", 0, plainRecord);
    charge = place(group, "IF_CHARGE", "ifc", vask::Gimmick_ItemFolder::kChargeColour, chargeRecord);
    sprinklerRow.kind = vask::GimmickDestructableObject::kKindVirusGenerator;
    sprinklerRow.params.push(param("health", "50"));
    sprinklerRow.params.push(param("explosion_eff", "boom"));
    sprinklerRow.params.push(param("explosion_delay_time", "0.1"));
    std::memcpy(sprinklerRecord + 0, &kSprinklerName, sizeof kSprinklerName);
    std::memcpy(sprinklerRecord + 96, &kSprinklerLabel, sizeof kSprinklerLabel);
    std::memcpy(sprinklerRecord + 112, &kSleep, sizeof kSleep);
    std::memcpy(sprinklerRecord + 128, &kTeam, sizeof kTeam);
    sprinkler = new ("Gadget") vask::GimmickDestructableObject(group, kSprinklerName, 5, group->id(), sprinklerRecord, 1);
    sprinkler->gadgetData_ = &sprinklerRow;
    sprinkler->setName(kSprinklerName);
    holeRow.params.push(param("check_radius", "2"));
    const char* holeTexts[][2] = {{"WH_FUZZ", nullptr}, {"wh", nullptr}, {"wh", nullptr}, {"INVISIBLE", nullptr}};
    const std::uint32_t holeOffsets[] = {0, 96, vask::Parmanent_WarpHole::kDestinationText,
                                         vask::Parmanent_WarpHole::kStateText};
    for (int i = 0; i < 4; ++i) std::memcpy(holeRecord + holeOffsets[i], &holeTexts[i][0], sizeof(const char*));
    hole = new ("Gadget") vask::Parmanent_WarpHole(group, "WH_FUZZ", 5, group->id(), holeRecord, 1);
    hole->gadgetData_ = &holeRow;
    hole->setName("WH_FUZZ");
    const char* switchTexts[] = {"SW_FUZZ", "sw", "BOX", "ONECE", "TEAM_1"};
    static constexpr std::uint32_t kSwitchOffsets[] = {0, 64, 88, 96, 104};
    for (std::uint32_t i = 0; i < 5; ++i) {
      std::memcpy(switchRecord + kSwitchOffsets[i], &switchTexts[i], sizeof switchTexts[i]);
    }
    switchRow.kind = vask::GadgetGroup::kKindCheckCollision;
    switchRow.col_size[0] = switchRow.col_size[1] = switchRow.col_size[2] = 1.0f;
    switchGadget = new ("Gadget") vask::Parmanent_SwitchCollision(group, "SW_FUZZ", 5, group->id(), switchRecord, 1);
    switchGadget->gadgetData_ = &switchRow;
    const char* wallTexts[] = {"SW_WALL", "wall", "P,Q"};
    static constexpr std::uint32_t kWallOffsets[] = {0, 96, vask::Gimmick_SacredWall::kRegionText};
    for (std::uint32_t i = 0; i < 3; ++i) std::memcpy(wallRecord + kWallOffsets[i], &wallTexts[i], sizeof wallTexts[i]);
    wall = new ("Gadget") vask::Gimmick_SacredWall(group, "SW_WALL", 5, group->id(), wallRecord, 1);
    wall->gadgetData_ = &wallRow;
    const char* doorTexts[] = {"BD_FUZZ", "bd", "MASTER_ROOM"};
    static constexpr std::uint32_t kDoorOffsets[] = {0, vask::GimmickBasecampDoor::kLabelText,
                                                     vask::GimmickBasecampDoor::kRoomText};
    for (std::uint32_t i = 0; i < 3; ++i) std::memcpy(doorRecord + kDoorOffsets[i], &doorTexts[i], sizeof doorTexts[i]);
    door = new ("Gadget") vask::GimmickBasecampDoor(group, "BD_FUZZ", 5, group->id(), doorRecord, 1);
  }
  ~World() {
    root.destroyChildren();
    vask::fuzz::BattleBase::get().endInput();
    vask::fuzz_room::close();
  }
  static vask::GadgetParam param(const char* name, const char* value) {
    vask::GadgetParam p;
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.value = value;
    p.nameId = ovn::crc32String(name);
    p.valueKind = vask::GadgetParamKind::TEXT;
    return p;
  }
  FuzzFolder* place(vask::GadgetGroup* group, const char* name, const char* label, std::int32_t colour,
                    std::uint8_t (&bytes)[160]) {
    std::memcpy(bytes + 0, &name, sizeof name);
    std::memcpy(bytes + 96, &label, sizeof label);
    std::memcpy(bytes + vask::Gimmick_ItemFolder::kRecordItemId, &kItemId, sizeof kItemId);
    std::memcpy(bytes + vask::Gimmick_ItemFolder::kRecordRespawnTime, &kRespawn, sizeof kRespawn);
    std::memcpy(bytes + vask::Gimmick_ItemFolder::kRecordTeamName, &kTeam, sizeof kTeam);
    auto* folder = new ("Gadget") FuzzFolder(group, name, 5, group->id(), bytes, 1);
    folder->gadgetData_ = &row;
    folder->setName(name);
    folder->box.color = colour;
    folder->box.slotCount = 2;
    folder->box.slots[0] = {7, 3, 1.0f};
    folder->box.slots[1] = {8, 1, -2.0f};
    folder->list.id = 7;
    folder->list.entryCount = 2;
    folder->list.entries[0].dropKind = 3;
    folder->list.entries[1].dropKind = 10;
    folder->list.entries[1].dropParam.assignCStr("4");
    return folder;
  }
  void frame() {
    system->dispatchMain(kFrame);
    ovn::test::runExecuteFrame(vask::fuzz::BattleBase::get().root(), kFrame);
    plain->draw(kFrame);
    charge->draw(kFrame);
    sprinkler->draw(kFrame);
    hole->draw(kFrame);
    wall->draw(kFrame);
    if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->clearQueues();
  }

  static constexpr const char* kItemId = "3";
  static constexpr const char* kTeam = "TEAM_0";
  static constexpr float kRespawn = 0.0f;
  static constexpr const char* kSprinklerName = "DO_FUZZ";
  static constexpr const char* kSprinklerLabel = "do";
  static constexpr const char* kSleep = "SLEEP";
  ovn::test::MatchingStub session;
  // A child of the battle base's root, which keeps the actor manager.
  ovn::TaskBase root{vask::fuzz::BattleBase::get().root(), "root", 0, 0};
  vask::message::MessageSystem* system = nullptr;
  vask::GadgetManager* manager = nullptr;
  vask::GadgetData row;
  std::uint8_t plainRecord[160] = {};
  std::uint8_t chargeRecord[160] = {};
  FuzzFolder* plain = nullptr;
  FuzzFolder* charge = nullptr;
  vask::GadgetData sprinklerRow;
  std::uint8_t sprinklerRecord[144] = {};
  vask::GimmickDestructableObject* sprinkler = nullptr;
  vask::GadgetData holeRow;
  std::uint8_t holeRecord[160] = {};
  vask::Parmanent_WarpHole* hole = nullptr;
  std::uint8_t switchRecord[128] = {};
  vask::GadgetData switchRow;
  vask::Parmanent_SwitchCollision* switchGadget = nullptr;
  std::uint8_t wallRecord[128] = {};
  vask::GadgetData wallRow;
  vask::Gimmick_SacredWall* wall = nullptr;
  std::uint8_t doorRecord[160] = {};
  vask::GimmickBasecampDoor* door = nullptr;
};

bool soundState(std::int32_t state) { return state == -1 || state == 0 || state == 1 || state == 3; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  World world((data[0] & 1) != 0);
  for (int i = 0; i < 30 && (world.plain->isSettingUp() || world.charge->isSettingUp() ||
                              world.sprinkler->isSettingUp() || world.hole->isSettingUp() ||
                              world.switchGadget->isSettingUp() || world.wall->isSettingUp() ||
                              world.door->isSettingUp());
       ++i) {
    world.frame();
  }
  world.frame();
  // Set up, both boxes stand, the sprinkler sleeps and the warp hole is hidden.
  ovn::fuzz::require(world.plain->boxState() == 1 && world.charge->boxState() == 1);
  ovn::fuzz::require(world.sprinkler->objectState() == vask::GimmickDestructableObject::kSleeping);
  ovn::fuzz::require(world.hole->warpState() == vask::Parmanent_WarpHole::kInvisible);
  ovn::fuzz::require(world.wall->wallState() == vask::Gimmick_SacredWall::kStanding);
  std::size_t at = 1;
  for (std::size_t n = 0; n < kMaxRecords && at + 2 <= size; ++n) {
    const std::uint8_t kind = data[at];
    const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    const std::uint8_t* payload = data + at + 2;
    at += 2 + length;
    vask::EventPacketManager::dispatch(49, kind % 3, payload, static_cast<std::uint32_t>(length));
    world.frame();
  }
  // Whatever arrived, the boxes keep a known state, the charge stays within
  // the capacity and at most eight supply groups are kept.
  for (const FuzzFolder* folder : {world.plain, world.charge}) {
    ovn::fuzz::require(soundState(folder->boxState()));
    ovn::fuzz::require(folder->supplyGroupCount() <= vask::Gimmick_ItemFolder::kSupplyGroupLimit);
    const float used = folder->chargeUsed();
    ovn::fuzz::require(std::isfinite(used) && used >= 0.0f && used <= folder->chargeCapacity());
  }
  // The sprinkler is in one of its states, its health a sound number.
  const std::int32_t state = world.sprinkler->objectState();
  ovn::fuzz::require(state >= vask::GimmickDestructableObject::kInvisible &&
                     state <= vask::GimmickDestructableObject::kBroken);
  const float hp = world.sprinkler->getStatus()->getHp();
  ovn::fuzz::require(std::isfinite(hp) && hp >= 0.0f && hp <= 50.0f);
  // The warp hole is in one of its four states.
  ovn::fuzz::require(world.hole->warpState() >= vask::Parmanent_WarpHole::kInvisible &&
                     world.hole->warpState() <= vask::Parmanent_WarpHole::kUsed);
  // The switch answers requests but keeps its placement.
  ovn::fuzz::require(world.switchGadget->getTeam() == 1 && world.switchGadget->triggerType() == 1);
  // The sacred wall is in one of its four states.
  ovn::fuzz::require(world.wall->wallState() >= vask::Gimmick_SacredWall::kDown &&
                     world.wall->wallState() <= vask::Gimmick_SacredWall::kBreaking);
  // The door places characters and reports the player but keeps its room.
  ovn::fuzz::require(world.door->roomNumber() == 0);
  return 0;
}
