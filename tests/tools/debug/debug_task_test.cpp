// The debug task's own work without a game: the save and load switches
// post the flow's messages once (with the payloads the flow controller
// reads), the memory dumps are one-shots, and the ground grid around the
// player.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/diag/mindows.h"
#include "tests/support/mindows_reads.h"
#include "tools/debug/capture/debug_task.h"

namespace ovn {
namespace {

using vask::message::messageData;

struct Posted {
  std::int32_t code;
  std::vector<std::int32_t> intsA, intsB;
  std::vector<std::uint8_t> bools;
};

TEST(DebugTaskTest, SaveLoadSwitchesPostTheFlowsMessagesOnceEach) {
  TaskBase root{nullptr, "root", 0, 0};
  vask::message::MessageSystem* messages = vask::message::MessageSystem::create(&root);
  ASSERT_NE(messages, nullptr);
  std::vector<Posted> posted;
  messages->subscribe(1, [&](const messageData& m) {
    Posted p{m.code, {}, {}, {}};
    for (std::size_t i = 0; i < m.data.intsA.size(); ++i) p.intsA.push_back(m.data.intsA.at(i));
    for (std::size_t i = 0; i < m.data.intsB.size(); ++i) p.intsB.push_back(m.data.intsB.at(i));
    for (std::size_t i = 0; i < m.data.bools.size(); ++i) p.bools.push_back(m.data.bools.at(i));
    posted.push_back(p);
  });
  EXPECT_EQ(DebugTask::create(nullptr), nullptr);
  DebugTask* task = DebugTask::create(&root);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(DebugTask::getInstance(), task);
  auto run = [&] {
    posted.clear();
    task->execute(0.0f);
    task->execute(0.0f);
    messages->dispatchMain(0.0f);
  };
  task->selectSlot = 3;
  task->saveTest = true;
  run();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].code, 23);
  EXPECT_EQ(posted[0].intsB, std::vector<std::int32_t>{3});
  EXPECT_FALSE(task->saveTest);

  task->selectSlot = -1;
  task->saveTest = true;
  task->loadTest = true;
  task->uploadTest = true;
  task->uploadIgnoreConflict = true;
  task->downloadTest = true;
  run();
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_EQ(posted[0].code, 23);
  EXPECT_EQ(posted[0].intsB, std::vector<std::int32_t>{-1});
  EXPECT_EQ(posted[1].code, 29);
  EXPECT_EQ(posted[1].intsA, std::vector<std::int32_t>{0});
  EXPECT_EQ(posted[1].intsB, std::vector<std::int32_t>{-1});
  EXPECT_EQ(posted[2].code, 24);
  EXPECT_EQ(posted[2].bools, std::vector<std::uint8_t>{1});
  EXPECT_EQ(posted[3].code, 26);
  task->destroyNow();
  EXPECT_EQ(DebugTask::getInstance(), nullptr);
  root.destroyChildren();
}

TEST(DebugTaskTest, DumpSwitchesTurnThemselvesOffAndTheFolderGoesWithTheTask) {
  Mindows::createInstance(false);
  TaskBase root{nullptr, "root", 0, 0};
  DebugTask* task = DebugTask::create(&root);
  MindowsFolder* debug = test::folderNamed(Mindows::getInstance()->getRootFolder(), "Debug");
  ASSERT_NE(debug, nullptr);
  MindowsFolder* memory = test::folderNamed(debug, "Memory");
  ASSERT_NE(memory, nullptr);
  auto* dumpGlobal = static_cast<Mindowsbool*>(test::childNamed(memory, "DumpGlobal"));
  ASSERT_NE(dumpGlobal, nullptr);
  // The switch is read as a number: "1" turns it on, the dump runs and turns
  // it off again, through the item's own value pointer (still bound after).
  dumpGlobal->setFromText("1");
  EXPECT_FALSE(task->dumpGlobal);
  task->dumpGlobal = true;
  EXPECT_TRUE(dumpGlobal->getValue());
  task->dumpGlobal = false;
  task->destroyNow();
  EXPECT_EQ(test::folderNamed(Mindows::getInstance()->getRootFolder(), "Debug"), nullptr);
  Mindows::destroyInstance();
}

TEST(DebugTaskTest, GridLinesRunTenCellsEachWayFromTheCellOfThePlayer) {
  PositionVertex v[DebugTask::kGridVertices];
  DebugTask::buildGrid(math::Vector4{12.7f, 3.2f, -0.4f, 1.0f}, 5, v);
  // x0 10, z0 0, height 4: lines from x -40 to 60 and z -50 to 50, 5 apart.
  EXPECT_EQ(v[0].x, -40.0f);
  EXPECT_EQ(v[1].x, 60.0f);
  EXPECT_EQ(v[0].z, -50.0f);
  EXPECT_EQ(v[120].z, 50.0f);
  EXPECT_EQ(v[3].x, -40.0f);
  EXPECT_EQ(v[123].x, 60.0f);
  EXPECT_EQ(v[3].z, -50.0f);
  EXPECT_EQ(v[4].z, 50.0f);
  EXPECT_EQ(v[6].z - v[0].z, 5.0f);
  for (const PositionVertex& p : v) EXPECT_EQ(p.y, 4.0f);
  EXPECT_EQ(v[2].x, v[1].x);  // each line a degenerate triangle
  // -3 by 5: the remainder of the unsigned value is 3, x0 is -6.
  DebugTask::buildGrid(math::Vector4{-3.0f, 0.0f, 0.0f, 1.0f}, 5, v);
  EXPECT_EQ(v[0].x, -6.0f - 50.0f);
}

}  // namespace
}  // namespace ovn
