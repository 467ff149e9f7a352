#pragma once
// What the territory tests share: a stage's area records, the manager made
// from them and run to its start, special characters placed into the
// areas, a player actor that stands in an area, and the game timer that the
// territory's tasks take their time from.

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/app/timer.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_base.h"
#include "game/camera/camera_unit_free.h"
#include "game/database/stage_data.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_invasion.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/rules/rules_fixture.h"

namespace vask::test {

using MainAreaInfo = TerritoryManager::MainAreaInfo;

// The player's actor: where it stands and the camera its shakes go to.
class TerritoryPlayer final : public ActorBase {
public:
  explicit TerritoryPlayer(ovn::TaskBase* parent) : ActorBase(parent, "PLAYER", kCategoryHero) {
    cameraUnit_ = CameraUnitPtr(camera);
  }
  void registerStates() override {}
  std::shared_ptr<CameraUnitFREE> camera = std::make_shared<CameraUnitFREE>("player");
};

class TerritoryTest : public RulesTest {
protected:
  void SetUp() override {
    RulesTest::SetUp();
    ovn::Timer::create(30);
  }
  void TearDown() override {
    RulesTest::TearDown();
    ovn::Timer::destroy();
  }

  // One frame of dt seconds of game time; what it posted is delivered
  // (as the next frame would first do).
  void step(float dt = kFrame) {
    ovn::Timer::getInstance()->scaledDelta_ = dt;
    frame(dt);
    deliver();
  }
  void steps(std::int32_t count, float dt = kFrame) {
    for (std::int32_t i = 0; i < count; ++i) step(dt);
  }

  // An area record named name (its id the name's id) with side and rank,
  // neighbouring the records at the given indexes.
  AreaData& addArea(const char* name, std::int32_t side, std::int32_t rank = 0,
                    std::initializer_list<std::int32_t> neighbours = {}) {
    AreaData& area = set_.areas[set_.areaCount_++];
    area.resourceName_ = name;
    area.resourceId = ovn::crc32String(name);
    area.areaSide_ = side;
    area.areaRank_ = rank;
    area.areaChangeableSideFlag_ = true;
    std::fill(std::begin(area.neighbors), std::end(area.neighbors), -1);
    std::fill(std::begin(area.connections), std::end(area.connections), -1);
    std::copy(neighbours.begin(), neighbours.end(), area.neighbors);
    return area;
  }

  TerritoryManager* create(std::int32_t team = 0, bool online = false, bool host = true) {
    return TerritoryManager::create(&root_, &set_, "st001", 0, online, host, team, team == 0 ? 1 : 0, kSideOneValue,
                                    kSideTwoValue);
  }
  // Created and run until it has started (its first update after the
  // preparation).
  TerritoryManager* start(std::int32_t team = 0, bool online = false, bool host = true) {
    TerritoryManager* manager = create(team, online, host);
    for (std::int32_t i = 0; i < 4 && !manager->isStarted(); ++i) step();
    EXPECT_TRUE(manager->isStarted());
    return manager;
  }
  MainAreaInfo* area(std::uint32_t index) const { return TerritoryManager::instance()->areaAt(index); }

  // A character of camp in area, present unless said otherwise; heroes
  // (numbers 1-30) lead with mode 4 in camp 1 and 6 in camp 2.
  SpCharaInfo* addChara(MainAreaInfo* where, const char* name, std::int32_t number, std::int32_t camp,
                        bool present = true) {
    auto* chara = new ("SpCharaInfo") SpCharaInfo(name);
    chara->setup(name, number, camp, false, 0.0f);
    where->addCharacter(chara);
    chara->aliveCount = present ? 1 : 0;
    return chara;
  }

  // The player's actor, made the game task's player, standing in areaId.
  TerritoryPlayer* makePlayer(std::uint32_t areaId) {
    GameTask* game = GameTask::createInstance(&root_);
    auto* player = new ("TerritoryPlayer") TerritoryPlayer(&root_);
    player->setArea(static_cast<std::int32_t>(areaId), 1);
    game->setPlayer(player);
    return player;
  }

  // The area statuses (200094) of area seen so far, their kinds in order.
  std::vector<std::int32_t> statusKinds(const MainAreaInfo* of) const {
    std::vector<std::int32_t> kinds;
    for (const messageData& m : seen(200094)) {
      if (static_cast<std::uint32_t>(m.data.intsA.at(1)) == of->id()) kinds.push_back(m.data.intsA.at(0));
    }
    return kinds;
  }

  static constexpr std::int32_t kSideOneValue = 7;
  static constexpr std::int32_t kSideTwoValue = 9;
  StageData set_;
};

}  // namespace vask::test
