// An area's way-point file read, resolved, cut by a type, and routed and
// navigated over. A 24-byte head gives the type to remove, a start and a
// goal number, the jump switch, and the actor's and the destination's
// positions; the rest is the ".wp" file.
//
// Every resolved neighbour must be a position in the array whose way point
// the source's walk edges name; after the removal no way point has the
// type and no walk edge names a removed number; a first step is -1 or a
// position in the array; navigation's target is -1, in the array or the
// number of a way point.
#include <cstdint>
#include <cstring>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::EnemyAreaManager;
using vask::WayPoint;

constexpr std::size_t kHeadSize = 24;
constexpr std::int32_t kArea = 0x7A;

bool names(const WayPoint& point, std::int32_t number) {
  for (const std::int32_t edge : point.walkEdges) {
    if (edge == number) return true;
  }
  return false;
}

// A start equal to the goal makes the goal's number the target, which
// need not be a position (the next step drops it then).
bool isNumber(const EnemyAreaManager& areas, std::int32_t number) {
  for (std::uint32_t i = 0; i < areas.getWayPointCount(kArea); ++i) {
    if (areas.getWayPoint(kArea, static_cast<std::int32_t>(i))->number == number) return true;
  }
  return false;
}

void checkResolved(const EnemyAreaManager& areas) {
  const std::uint32_t count = areas.getWayPointCount(kArea);
  for (std::uint32_t i = 0; i < count; ++i) {
    const WayPoint* point = areas.getWayPoint(kArea, static_cast<std::int32_t>(i));
    require(point && point->arrayPosition == static_cast<std::int32_t>(i));
    for (const std::int32_t position : point->neighbours) {
      const WayPoint* target = areas.getWayPoint(kArea, position);
      require(target && names(*point, target->number));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeadSize) return 0;
  ovn::fuzz::ByteReader head(data, kHeadSize);
  const std::int32_t type = static_cast<std::int8_t>(head.byte());
  const std::int32_t start = static_cast<std::int8_t>(head.byte());
  const std::int32_t goal = static_cast<std::int8_t>(head.byte());
  const bool jumps = (head.byte() & 1) != 0;
  const std::int16_t raw[10] = {head.value<std::int16_t>(), head.value<std::int16_t>(), head.value<std::int16_t>(),
                                head.value<std::int16_t>(), head.value<std::int16_t>(), head.value<std::int16_t>(),
                                head.value<std::int16_t>(), head.value<std::int16_t>(), head.value<std::int16_t>(),
                                head.value<std::int16_t>()};
  const ovn::math::Vector4 current{raw[0] / 16.0f, raw[1] / 16.0f, raw[2] / 16.0f, 0.0f};
  const ovn::math::Vector4 destination{raw[3] / 16.0f, raw[4] / 16.0f, raw[5] / 16.0f, 0.0f};

  platform::file::addMemoryFile("fuzz/area.wp", data + kHeadSize, size - kHeadSize);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  auto* root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root);
  require(areas != nullptr);
  areas->setSubArea(kArea);
  areas->requestWayPointFile(kArea, "fuzz/area.wp");
  ovn::fuzz::settle(*ovn::Loader::getInstance());
  areas->loadWayPoints(kArea);
  require(areas->resolveWayPointNeighbours(kArea));
  checkResolved(*areas);

  const std::uint32_t before = areas->getWayPointCount(kArea);
  ovn::SimpleVector<std::int32_t> removed;
  for (std::uint32_t i = 0; i < before; ++i) {
    const WayPoint* point = areas->getWayPoint(kArea, static_cast<std::int32_t>(i));
    if (point->type == type) removed.push(point->number);
  }
  areas->removeWayPointsOfType(kArea, type);
  require(areas->getWayPointCount(kArea) == before - removed.count());
  checkResolved(*areas);
  const std::uint32_t count = areas->getWayPointCount(kArea);
  for (std::uint32_t i = 0; i < count; ++i) {
    const WayPoint* point = areas->getWayPoint(kArea, static_cast<std::int32_t>(i));
    require(point->type != type);
    for (const std::int32_t number : removed) require(!names(*point, number));
  }

  const EnemyAreaManager::RouteStep step = areas->findRoute(kArea, destination, start, goal, jumps);
  require(step.step >= -1 && step.step < static_cast<std::int32_t>(count) && step.jump <= 1);
  require(step.jump == 0 || jumps);

  vask::RouteState state;
  vask::NavigationResult result;
  ovn::math::Vector4 position = current;
  for (int round = 0; round < 4; ++round) {
    areas->navigate(kArea, result, state, position, destination, jumps);
    require(result.jump <= 1);
    require(state.targetWayPoint == -1 || areas->getWayPoint(kArea, state.targetWayPoint) != nullptr ||
            isNumber(*areas, state.targetWayPoint));
    position = result.position;
  }
  areas->snapWayPointsToGround(kArea);
  areas->checkWayPointHeights(kArea);

  root->destroyNow();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
