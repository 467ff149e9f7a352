#pragma once
// Character parts over the real pieces: the loader with the game's path
// resolver, the effect pool (one resident "PartsFx" holding the iron
// maiden's seven effects and those a test adds), the collision world with stage boxes, the actor
// manager with heroes, the damage reactions "HIT" and the crush's, the
// parts motions "WEP_0001", "WEP_1251" to "WEP_1254" and "WEP_0002", and the hero
// database's special position "CH004_IM" (5 ahead, 2 open loops, 0.5 s
// held, landing shot "IM_SHOT"). Shots launched are recorded, not made.
//
// devicePart() gives a hero of character 4 whose part 2 (the iron maiden)
// holds a small body model and the four device motions from a motion pack.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/json.h"
#include "engine/core/name_id.h"
#include "engine/online/packet_manager.h"
#include "engine/effect/effect_manager.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/parts/kinds/parts_iron_maiden.h"
#include "game/database/hero_db.h"
#include "game/database/motion_table.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"
#include "tests/game/chara/shot/shot_model_files.h"
#include "tests/game/chara/stage_boxes.h"
#include "tests/game/net/online_room.h"
#include "tests/game/resource/animated_model_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/chr_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/loaded_damage_reactions.h"
#include "tests/support/queued_packets.h"

namespace vask::test {

class PartsWorldTest : public ::testing::Test, protected EffectPoolFixture {
protected:
  static constexpr float kFrameSeconds = 1.0f / 30.0f;
  static inline const std::uint32_t kDevicePosition = ovn::crc32String("CH004_IM");

  void SetUp() override {
    jux::CollisionManager::create();
    setUpPool();
    std::vector<ovn::test::KeyedCell> cells;
    for (std::int32_t i = 0; i < 7; ++i) {
      // The effect names, from the device's own table.
      cells.push_back(ovn::test::KeyedCell::string(effectName(i) + ".efp"));
    }
    for (const std::string& name : moreEffects()) cells.push_back(ovn::test::KeyedCell::string(name + ".efp"));
    writeTables({effectTable("PartsFx", cells)});
    pool_ = boot();
    ASSERT_NE(pool_, nullptr);
    addLoaded(*pool_, "PartsFx");
    reactions_ = std::make_unique<LoadedDamageReactions>(
        std::initializer_list<const char*>{"HIT", PartsIronMaiden::kCrushReaction});
    world_ = std::make_unique<HeroManagerWorld>();

    ovn::JsonDocument table;
    table.parse(
        "{\"BASE_MOTION\": [\"MOT_0001\"],"
        " \"PARTS_MOTION\": [\"WEP_0001\", \"WEP_1251\", \"WEP_1252\", \"WEP_1253\", \"WEP_1254\", \"WEP_0002\"]}");
    MotionTable::build(table.root());

    // The device's body and motions: opening 15 frames, the open loop 6,
    // closing 6, the hold loop 15; the default motion 30; a long one 60.
    addResolvedFile("device.mdl", ovn::test::writePackBlocks({ovn::test::onePrimitiveScene("device"), std::nullopt,
                                                              std::nullopt, bodyBoneTree(), bodyAnimationSkeleton()}));
    const std::pair<const char*, float> motions[] = {
        {"WEP_0001", 1.0f}, {"WEP_1251", 0.5f}, {"WEP_1252", 0.2f}, {"WEP_1253", 0.2f}, {"WEP_1254", 0.5f}, {"WEP_0002", 2.0f}};
    std::vector<std::vector<std::string>> lines;
    for (const auto& [name, seconds] : motions) {
      addResolvedFile(std::string(name) + ".mtb", hipsMotion(0.5f, seconds));
      lines.push_back({"MOTION", std::string(name) + ".mtb", name});
    }
    const std::string list = ovn::test::writeTabLines(lines);
    addResolvedFile("device_motions.txt", std::vector<std::uint8_t>(list.begin(), list.end()));

    // Offset 5 ahead (z), level; the angles 0; loops; hold; the shot.
    const ovn::test::DbRecord record =
        ovn::test::DbRecord(96).text(0, "CH004_IM").f32(16, 5.0f).f32(32, 2.0f).f32(36, 0.5f).text(48, "IM_SHOT");
    std::vector<ovn::test::DbRecord> records = moreSpecialPositions();
    records.insert(records.begin(), record);
    addMemoryFile(HeroDB::kAdjustPath,
                  ovn::test::writeKeyedRecordFile(
                      10, {ovn::test::dbRecordTable("HeroAdjustParameter", 96, {0, 48, 56, 64, 72, 80, 88}, records)})
                      .bytes);
    HeroDB::createInstance();
    HeroDB* heroes = HeroDB::getInstance();
    ASSERT_NE(heroes, nullptr);
    for (int pass = 0; pass < 1000 && heroes->updateLoading(); ++pass) settle();

    fixture_ = this;
    ShotLaunchParam::setLauncher(&recordShot);
  }
  void TearDown() override {
    ShotLaunchParam::setLauncher(nullptr);
    fixture_ = nullptr;
    HeroDB::destroyInstance();
    MotionTable::destroy();
    world_.reset();
    if (session_) {
      NetMatching::destroyInstance();
      session_.reset();
    }
    stage_.reset();
    reactions_.reset();
    tearDownPool();
    jux::CollisionManager::destroy();
  }

  // Effects a test adds to "PartsFx".
  virtual std::vector<std::string> moreEffects() const { return {}; }
  // Special positions a test adds after "CH004_IM" (96-byte records: the
  // name at 0, offset at 8, angles at 20, four values at 32, six names
  // from 48).
  virtual std::vector<ovn::test::DbRecord> moreSpecialPositions() const { return {}; }

  static std::string effectName(std::int32_t index) {
    static const char* const names[] = {"xb_ch004_act_006_00", "xb_ch004_act_006_10", "xb_ch004_act_006_01",
                                        "xb_ch004_act_006_02", "xb_ch004_act_006_03", "xb_ch004_act_006_04",
                                        "xb_ch004_act_006_05"};
    return names[index];
  }
  // The package of the device's effect index; the one (owner, id) plays.
  const void* effectPackage(std::int32_t index) const {
    EffectPool::Found found;
    if (!pool_->find(PartsIronMaiden::effectId(index), found)) return nullptr;
    return &found.container->entry(static_cast<std::uint32_t>(found.index)).file->package();
  }
  static const void* playing(const void* owner, std::int32_t id) {
    const ovn::EffectPlayRequest* r = ovn::EffectManager::getInstance()->findRequest(owner, id);
    return r ? r->package : nullptr;
  }
  static void stopEffects(const void* owner, std::int32_t id) {
    ovn::EffectManager::getInstance()->stop(owner, id, false);
  }

  // The ground: a wide box whose top is at height y.
  void ground(float y) { stage().add(ovn::math::Vector4{0.0f, y, 0.0f, 0.0f}, 100.0f, 1.0f, 100.0f); }
  StageBoxes& stage() {
    if (!stage_) stage_ = std::make_unique<StageBoxes>();
    return *stage_;
  }

  // A hero of character kind (camp 0) at position with one part of id
  // that holds the device's body and motions, built and attached; rows
  // before it, rows of ids 0 up without a model, and rows after it, of
  // ids id + 1 up.
  Hero* heroWithPart(std::int32_t kind, std::int32_t id, const ovn::math::Vector4& position = {},
                     std::int32_t rowsBefore = 0, std::int32_t rowsAfter = 0) {
    Hero* hero = world_->hero(kind, 0);
    EXPECT_NE(hero, nullptr);
    if (!hero) return nullptr;
    for (std::int32_t before = 0; before < rowsBefore; ++before) {
      PartsDescriptor plain;
      plain.id = before;
      hero->slotAt(0)->attachments.push(plain);
    }
    PartsDescriptor row;
    row.id = id;
    std::snprintf(row.modelName, sizeof row.modelName, "device.mdl");
    std::snprintf(row.motionPack, sizeof row.motionPack, "device_motions.txt");
    hero->slotAt(0)->attachments.push(row);
    for (std::int32_t after = 1; after <= rowsAfter; ++after) {
      PartsDescriptor plain;
      plain.id = id + after;
      hero->slotAt(0)->attachments.push(plain);
    }
    hero->createPartsFor(kind, 0);
    CharaPartsModel* part = hero->getPart(id, -1);
    EXPECT_NE(part, nullptr);
    for (int pass = 0; part && pass < 1000 && part->setupStep(); ++pass) {
      settle();
      loader_->updateFrame();
    }
    hero->attachParts(0);
    hero->setPosition(position);
    return hero;
  }
  // Character 4 with its device (part 2).
  Hero* deviceHero(const ovn::math::Vector4& position = {}) {
    Hero* hero = heroWithPart(4, 2, position);
    EXPECT_NE(hero ? device(hero) : nullptr, nullptr);
    return hero;
  }
  static PartsIronMaiden* device(Hero* hero) { return dynamic_cast<PartsIronMaiden*>(hero->getPart(2, -1)); }
  // A fighter (an enemy of camp 1) at position.
  Fighter* enemy(const char* name, const ovn::math::Vector4& position) {
    auto* f = new ("Fighter") Fighter(world_->root, name, 1, ActorBase::kCategoryEnemy);
    f->setPosition(position);
    f->setActive(true);
    return f;
  }
  // Frames of the device until its state is state (at most limit).
  static bool runUntil(PartsIronMaiden* part, std::int32_t state, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      if (part->state() == state) return true;
      part->update(kFrameSeconds);
    }
    return part->state() == state;
  }

  // An online session of members 0 and 1, this machine member 0 (a packet
  // to all members is queued once).
  void goOnline() {
    session_ = std::make_unique<OnlineRoom>(0, std::initializer_list<std::int32_t>{0, 1});
    ASSERT_NE(ovn::PacketManager::getInstance(), nullptr);
    NetMatching::createInstance();
    NetTask* net = NetTask::create(world_->root);
    net->setSessionFlag(true);
    net->setOnlineFlag(0, true);
  }
  // The hero is member index's character, driven here or by the network.
  static void member(Hero* hero, std::int32_t index, bool network) {
    hero->addActorFlags(ActorBase::kActorNetworkSynced);
    hero->setNetIndices(index, 0);
    if (network) hero->changeController(CON_NETWORK);
    NetMatching::getInstance()->attachPlayerActor(hero->getSelfHandle(), index);
  }
  // The payloads of the queued event packets of type.
  static std::vector<std::vector<std::uint8_t>> sent(std::int32_t type) {
    std::vector<std::vector<std::uint8_t>> out;
    for (const ovn::test::QueuedPacket& p : ovn::test::queuedPackets()) {
      if (p.kind == ovn::kEventPacketKind && p.type == type) out.push_back(p.payload);
    }
    return out;
  }

  static ShotBase* recordShot(const ShotLaunchParam& request) {
    if (fixture_) fixture_->shots_.push_back(request);
    return nullptr;
  }

  static inline PartsWorldTest* fixture_ = nullptr;
  EffectPool* pool_ = nullptr;
  std::unique_ptr<LoadedDamageReactions> reactions_;
  std::unique_ptr<HeroManagerWorld> world_;
  std::unique_ptr<StageBoxes> stage_;
  std::vector<ShotLaunchParam> shots_;
  std::unique_ptr<OnlineRoom> session_;
};

}  // namespace vask::test
