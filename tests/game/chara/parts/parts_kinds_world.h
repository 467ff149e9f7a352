#pragma once
// Heroes with parts on written models for the mirror and guardian tests: the small
// body model (and its motions) of the animated-model fixture, placed also
// where the resource path resolver looks for a part's model file; the
// effect pool with one resident container of the effects a test names
// (records of their plays are the effect manager's requests); the heroes'
// world; every launched shot recorded; and an online room of members 0 to
// 2 on demand.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/resource_path_resolver.h"
#include "engine/effect/effect_manager.h"
#include "engine/online/packet_manager.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/resource/effect_pool.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"
#include "tests/game/chara/shot/shot_model_files.h"
#include "tests/game/resource/animated_model_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/game/net/online_room.h"
#include "tests/support/queued_packets.h"

namespace vask::test {

class PartsKindsWorld : public AnimatedModelFixture {
protected:
  // The effects the pool's resident "PartsFx" holds.
  virtual std::vector<std::string> effectNames() const = 0;

  void SetUp() override {
    AnimatedModelFixture::SetUp();
    selectionMask_ = ovn::EffectEmitterSystem::selectionMask();
    ovn::Loader::setPathResolver(static_cast<ovn::Loader::PathResolver>(&ovn::resolveResourcePath));
    ovn::EffectManager::create(1024, 4096, 384, false);
    std::vector<ovn::test::KeyedCell> cells;
    for (const std::string& name : effectNames()) cells.push_back(ovn::test::KeyedCell::string(name + ".efp"));
    addMemoryFile(EffectPool::kTablePath, ovn::test::writeKeyedCellFile(6, {effectTable("PartsFx", cells)}).bytes);
    for (const std::string& name : effectNames()) addMemoryFile(effectPath(name, "efp"), {'E', 'F', 'P'});
    EffectPool::createInstance();
    pool_ = EffectPool::getInstance();
    for (int frame = 0; pool_ && pool_->updateLoading() && frame < 1000; ++frame) settle();
    ASSERT_NE(pool_, nullptr);
    const std::uint32_t resident = pool_->addResident("PartsFx", false);
    for (int frame = 0; frame < 1000 && pool_->isLoading(resident); ++frame) settle();
    world_ = std::make_unique<HeroManagerWorld>();
    recorder() = &launched_;
    ShotLaunchParam::setLauncher(&recordLaunch);
  }
  void TearDown() override {
    ShotLaunchParam::setLauncher(nullptr);
    recorder() = nullptr;
    Hero::setEventReceivers(false);
    world_.reset();
    session_.reset();
    EffectPool::destroyInstance();
    ovn::EffectManager::destroyInstance();
    ovn::EffectEmitterSystem::setSelectionMask(selectionMask_);
    ovn::Loader::setPathResolver(nullptr);
    AnimatedModelFixture::TearDown();
  }

  // The small body as the model file name (resolved as the game resolves
  // it).
  static void addBodyModel(const char* name) {
    addResolvedFile(name, ovn::test::writePackBlocks({ovn::test::onePrimitiveScene(name), std::nullopt, std::nullopt,
                                                       bodyBoneTree(), bodyAnimationSkeleton()}));
  }
  // A part row of the hero's slot 0.
  static PartsDescriptor partRow(std::int32_t id, const char* model = "", const char* joint = nullptr) {
    PartsDescriptor row;
    row.id = id;
    std::snprintf(row.modelName, sizeof row.modelName, "%s", model);
    if (joint) row.attachNode = ovn::crc32String(joint);
    return row;
  }
  // A hero of kind with the rows' parts built, set up (the loader running
  // between steps) and attached.
  Hero* heroWithParts(std::int32_t kind, const std::vector<PartsDescriptor>& rows) {
    Hero* hero = world_->hero(kind, 0);
    for (const PartsDescriptor& row : rows) hero->slotAt(0)->attachments.push(row);
    hero->createPartsFor(kind, 0);
    for (std::uint32_t i = 0; i < hero->getPartCount(0); ++i) {
      CharaPartsModel* part = hero->getPartAt(static_cast<std::int32_t>(i), 0);
      for (int pass = 0; pass < 1000 && part->setupStep(); ++pass) settle();
    }
    hero->attachParts(0);
    return hero;
  }
  const ovn::EffectPlayRequest* effect(const void* owner, std::int32_t id) const {
    return ovn::EffectManager::getInstance()->findRequest(owner, id);
  }
  // The package of the pool's effect name.
  const void* package(const char* name) const {
    EffectPool::Found found;
    if (!pool_->findByName(name, found)) return nullptr;
    return &found.container->entry(static_cast<std::uint32_t>(found.index)).file->package();
  }
  // This machine is member 0 of a room of 0 to 2, online.
  void goOnline() {
    session_ = std::make_unique<OnlineRoom>(0, std::initializer_list<std::int32_t>{0, 1, 2});
    ASSERT_NE(ovn::PacketManager::getInstance(), nullptr);
    NetTask* net = NetTask::create(world_->root);
    net->setSessionFlag(true);
    net->setOnlineFlag(0, true);
    Hero::setEventReceivers(true);
  }

  std::uint64_t selectionMask_ = 0;
  EffectPool* pool_ = nullptr;
  std::unique_ptr<HeroManagerWorld> world_;
  std::unique_ptr<OnlineRoom> session_;
  std::vector<ShotLaunchParam> launched_;

private:
  static std::vector<ShotLaunchParam>*& recorder() {
    static std::vector<ShotLaunchParam>* launches = nullptr;
    return launches;
  }
  static ShotBase* recordLaunch(const ShotLaunchParam& request) {
    if (recorder()) recorder()->push_back(request);
    return nullptr;
  }
};

}  // namespace vask::test
