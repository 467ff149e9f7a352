// Area description tables: the poll steps, the table flags, rows that own
// their texts, area names from resources, load-group masks, teams.
#include <string>

#include "game/stage/area/area_desc_tables.h"
#include "tests/game/stage/area/area_fixture.h"

namespace vask::test {
namespace {

using ovn::test::AreaDescAreaSpec;
using ovn::test::AreaDescPathSpec;

// The lists name each other by index, so the order of the pushes matters. The unnamed area lists
// resource 3 before 0, which lets a test tell the first listed resource from the one with the
// lowest index.
AreaDescriptionSpec stage() {
  AreaDescriptionSpec spec;
  for (const char* id : {"MAP_A", "MAP_B", "MAP_C", "MAP_D"}) {
    spec.resources.push_back({std::string(id) + ".map", "resourceTypeMap", id, {1, 2, 3}, {}});
  }
  // Three points are used so that the first segment (0, 0, 5) and the last one (3, 0, 4) differ in
  // direction. The last has length 5, which gives the round unit vector (0.6, 0, 0.8).
  AreaDescPathSpec path;
  path.name = "P";
  path.teamId = "";
  path.curve = {{0, 0, 0}, {0, 0, 5}, {3, 0, 9}};
  path.boxes = {{{0, 0, 0}, {}, {2, 2, 2}, false}, {{3, 0, 9}, {}, {2, 2, 2}, true}};
  AreaDescPathSpec teamed = path;
  teamed.name = "Q";
  teamed.teamId = "Team_2";
  spec.paths = {path, teamed};
  spec.common = {1, 2};
  AreaDescAreaSpec unnamed;
  unnamed.regions = {{{10, 0, 0}, {}, {4, 2, 6}}};
  unnamed.resources = {3, 0};
  unnamed.loadGroup = 5;
  AreaDescAreaSpec named;
  named.name = "HALL";
  named.neighbors = {0, 0};
  named.neighborTypes = {7};
  named.loadGroup = 0;
  spec.areas = {unnamed, named};
  return spec;
}

class AreaDescTablesTest : public AreaFixture {};

TEST_F(AreaDescTablesTest, PollStepsAndFlagsChooseTheTables) {
  AreaDescTables idle(AreaDescTables::kResourceRows);
  EXPECT_TRUE(idle.poll());  // no path: complete at once
  EXPECT_EQ(idle.resourceRowCount(), 0u);

  addFile("stage.la", ovn::test::writeAreaDescription(stage()));
  AreaDescTables resources("stage.la", AreaDescTables::kResourceRows);
  // Each false answer is followed by settle(), which runs the file loader until no load is active,
  // so the next poll can move on. The limit of 100 ends the test if the tables never complete.
  int falses = 0;
  while (!resources.poll() && falses < 100) {
    ++falses;
    settle();
  }
  EXPECT_GE(falses, 3);
  ASSERT_EQ(resources.resourceRowCount(), 4u);
  EXPECT_EQ(resources.areaRowCount(), 0u);
  EXPECT_EQ(resources.pathRows().count(), 0u);
  EXPECT_EQ(resources.commonIndices().count(), 0u);
  const AreaResourceRow* d = resources.getResourceRow(3);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->idText, "MAP_D");
  EXPECT_STREQ(d->fileName, "MAP_D.map");
  EXPECT_EQ(d->id, ovn::crc32String("MAP_D"));
  EXPECT_FLOAT_EQ(d->transform.row[3].z, 3.0f);
  EXPECT_EQ(resources.getResourceRow(4), nullptr);
  EXPECT_EQ(resources.getResourceRow(-1), nullptr);
  EXPECT_TRUE(resources.poll());

  // Without resource rows an unnamed area keeps its empty name.
  AreaDescTables areasOnly("stage.la", AreaDescTables::kAreaRows);
  for (int i = 0; i < 100 && !areasOnly.poll(); ++i) settle();
  ASSERT_EQ(areasOnly.areaRowCount(), 2u);
  EXPECT_STREQ(areasOnly.areaRows()[0].name, "");

  // After reset() the rows are gone and poll() is true at once, as for tables made without a path.
  resources.reset();
  EXPECT_EQ(resources.resourceRowCount(), 0u);
  EXPECT_TRUE(resources.poll());
}

TEST_F(AreaDescTablesTest, EveryTableFromOneDescription) {
  addFile("stage.la", ovn::test::writeAreaDescription(stage()));
  // All the tables come from one load here. The area rows need the resource rows beside them,
  // because an area without a name borrows an id text from there.
  AreaDescTables tables("stage.la", 0xF);
  for (int i = 0; i < 100 && !tables.poll(); ++i) settle();
  ASSERT_EQ(tables.state(), 3);
  ASSERT_EQ(tables.areaRowCount(), 2u);
  const AreaRow& unnamed = tables.areaRows()[0];
  EXPECT_STREQ(unnamed.name, "MAP_D");  // the id text of resource row 3
  // Group n sets bit n - 1, so group 5 gives 1 << 4 = 16.
  EXPECT_EQ(unnamed.loadGroupMask, 16u);
  EXPECT_FLOAT_EQ(unnamed.centre.x, 10.0f);
  EXPECT_FLOAT_EQ(unnamed.size.z, 6.0f);
  const AreaRow& hall = tables.areaRows()[1];
  // Group 0 sets all 32 bits in these rows, whereas AreaLoader gives such an area 0xFFFF.
  EXPECT_EQ(hall.loadGroupMask, 0xFFFFFFFFu);
  ASSERT_EQ(hall.neighbours.count(), 2u);
  EXPECT_EQ(hall.neighbours[0].type, 7);
  EXPECT_EQ(hall.neighbours[1].type, 0);  // the type list is shorter
  EXPECT_EQ(tables.commonIndices().count(), 2u);

  ASSERT_EQ(tables.pathRows().count(), 2u);
  const AreaPathRow& p = tables.pathRows()[0];
  // An empty team text gives -1, and "Team_2" gives the number at its end.
  EXPECT_EQ(p.team, -1);
  EXPECT_EQ(tables.pathRows()[1].team, 2);
  ASSERT_EQ(p.boxes.count(), 2u);
  // The start box looks along +z (first two points), the end box back
  // along (-3, 0, -4) / 5 (last two).
  EXPECT_NEAR(p.boxes[0].placements[1].position.z, 1.0f, 1e-5f);
  // Placement 1 stands one unit from the box position along the box's direction, hence 3 - 0.6 and
  // 9 - 0.8.
  EXPECT_NEAR(p.boxes[1].placements[1].position.x, 3.0f - 0.6f, 1e-5f);
  EXPECT_NEAR(p.boxes[1].placements[1].position.z, 9.0f - 0.8f, 1e-5f);
  EXPECT_TRUE(p.boxes[0].placements[0].enabled);
}

}  // namespace
}  // namespace vask::test
