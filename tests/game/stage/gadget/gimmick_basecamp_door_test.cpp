// The basecamp door: its room table, the arrival points it places the two
// characters at when its room is entered, the approach report from each
// actor-state batch, and the factory's row.

#include "game/stage/gadget/gimmick_basecamp_door.h"

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "game/basecamp/basecamp_task.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/flow/sequence_param.h"
#include "tests/game/stage/gadget/gimmick_fixture.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/gadget_bundle_writer.h"

namespace vask::test::basecamp_door_test {
namespace {

using ovn::math::Vector4;
using Door = GimmickBasecampDoor;

// One 48-byte arrival element: offset, an unused vector, rotation in degrees.
struct Arrival {
  // Given in the door's own frame: the door's rotation turns it before the door's position is
  // added.
  Vector4 offset;
  Vector4 unused;
  // Adds to the door's own rotation; the placement message carries the sum in radians.
  Vector4 rotationDegrees;
};

// The raw record built by add() points into these strings and lists, so a placement has to outlive
// its door.
struct DoorPlacement {
  std::string name = "door";
  Vector4 position{10.0f, 0.0f, 20.0f, 0.0f};
  Vector4 size{1.5f, 1.0f, 1.0f, 0.0f};
  Vector4 rotationDegrees;
  std::string room = "MEETING_ROOM";
  std::uint8_t hidden = 0;
  std::vector<Arrival> first;
  std::vector<Arrival> second;
};

// A door that counts how often its effects are stopped.
class CountingDoor final : public Door {
public:
  using Door::Door;
  // Counts without calling the base, so the stops seen in a test are exactly the calls the door
  // made.
  void stopAllEffects() override { ++stops; }
  int stops = 0;
};

class BasecampDoorTest : public GimmickWorld {
protected:
  void SetUp() override {
    GimmickWorld::SetUp();
    messages_->subscribe(0x200, [this](const message::messageData& m) {
      // Kept in order of delivery, since the tests read index 0 as the first character and index 1
      // as the second.
      if (m.code == Door::kCodeCharacterPlace) placements_.push_back(m);
    });
    // With an identity group transform, a door's placement position is also its world position.
    group_->transform_ = ovn::math::matrixIdentity();
    frames(3);
  }

  // A door of the placement, its lists relocated as a bundle gives them.
  template <class Kind = Door>
  Kind* add(const DoorPlacement& placement) {
    // The record stores raw pointers into this copy. A std::list never moves its elements, so
    // adding a second door leaves the first door's pointers valid; a growing vector would not.
    DoorPlacement& kept = kept_.emplace_back(placement);
    // Zero-filled, so any field not written below reads as 0 or null.
    std::uint8_t* bytes = records_.emplace_back(std::vector<std::uint8_t>(160)).data();
    putRecordHead(bytes, kept.name, kept.position, kept.size, kept.rotationDegrees);
    // Writes a 32-bit element count at one offset and a pointer to the elements at another. One
    // first arrival point gives 1 at byte 96 and its address at byte 104; an empty list gives 0
    // and null.
    const auto list = [bytes](std::uint32_t count, std::uint32_t reference, const std::vector<Arrival>& elements) {
      const auto n = static_cast<std::uint32_t>(elements.size());
      const Arrival* first = elements.empty() ? nullptr : elements.data();
      std::memcpy(bytes + count, &n, 4);
      std::memcpy(bytes + reference, &first, sizeof first);
    };
    list(96, 104, kept.first);
    list(112, 120, kept.second);
    // The text is a fixture member because only its address goes into the record; a local string
    // would leave the pointer dangling.
    putRecordText(bytes, Door::kLabelText, label_);
    bytes[Door::kHiddenAtStart] = kept.hidden;
    putRecordText(bytes, Door::kRoomText, kept.room);
    auto* door = new ("Gadget") Kind(group_, kept.name.c_str(), ActorBase::kCategoryGadget, group_->id(), bytes, 1);
    // Setup takes some frames. The limit of 20 turns a door that never finishes into a failed
    // expectation instead of an endless loop.
    for (int i = 0; i < 20 && door->isSettingUp(); ++i) frame();
    EXPECT_FALSE(door->isSettingUp());
    return door;
  }

  // For a room entry, ids holds the two character ids and ints the number of the entered room;
  // either may be left empty.
  void send(std::int32_t code, const std::vector<std::int32_t>& ids, const std::vector<std::int32_t>& ints) {
    message::appendData data;
    for (std::int32_t v : ids) data.intsA.push(v);
    for (std::int32_t v : ints) data.intsB.push(v);
    post(code, data);
    messages_->dispatchMain(kFrame);
    // The door answers by posting messages of its own. The second dispatch delivers those posted
    // while the first was running.
    messages_->dispatchMain(kFrame);
  }

  std::string label_ = "door_a";
  std::list<DoorPlacement> kept_;
  std::list<std::vector<std::uint8_t>> records_;
  std::vector<message::messageData> placements_;
};

TEST_F(BasecampDoorTest, RoomNamesGiveTheirNumbers) {
  struct Case {
    const char* name;
    std::int32_t room;
  };
  // NO_ROOM, an unknown name and a name in the wrong case all share -1, so the number alone cannot
  // tell them apart.
  for (const Case& c : {Case{"NO_ROOM", -1}, Case{"MASTER_ROOM", 0}, Case{"MEETING_ROOM", 1},
                        Case{"SARVANT_ROOM", 2}, Case{"", -1}, Case{"GARDEN", -1}, Case{"master_room", -1}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Door::roomNumberOf(c.name), c.room);
  }
  EXPECT_EQ(Door::roomNumberOf(nullptr), -1);
}

// The door stands at (10, 0, 20) turned a quarter: an arrival point one
// unit ahead in its own frame lies one unit along +x in the world.
TEST_F(BasecampDoorTest, EnteringTheRoomPlacesBothCharactersAtTheArrivalPoints) {
  DoorPlacement p;
  p.rotationDegrees = {0.0f, 90.0f, 0.0f, 0.0f};
  // Only the first element of a list counts; the one with the nines must leave no trace in the
  // result.
  p.first = {{{0.0f, 0.5f, 1.0f, 0.0f}, {}, {0.0f, 90.0f, 0.0f, 0.0f}}, {{9.0f, 9.0f, 9.0f, 0.0f}, {}, {}}};
  Door* door = add(p);
  EXPECT_TRUE(door->enabled_ && door->ready_);
  send(Door::kCodeRoomEntry, {11, 12}, {1});
  ASSERT_EQ(placements_.size(), 2u);
  EXPECT_EQ(placements_[0].data.intsA.at(0), 11);
  const Vector4 at = placements_[0].data.vectors.at(0);
  // The offset (0, 0.5, 1) turned by 90 degrees about y becomes (1, 0.5, 0); added to (10, 0, 20)
  // it gives (11, 0.5, 20).
  EXPECT_NEAR(at.x, 11.0f, 1e-5f);
  EXPECT_NEAR(at.y, 0.5f, 1e-5f);
  EXPECT_NEAR(at.z, 20.0f, 1e-5f);
  // The door's 90 degrees plus the arrival point's 90 make 180, which is pi.
  EXPECT_NEAR(placements_[0].data.vectors.at(1).y, 3.1415927f, 1e-5f);
  // Without a second arrival point the second character goes to the door.
  EXPECT_EQ(placements_[1].data.intsA.at(0), 12);
  EXPECT_EQ(placements_[1].data.vectors.at(0).x, 10.0f);
  EXPECT_EQ(placements_[1].data.vectors.at(0).z, 20.0f);
  // The fallback takes the door's position but not its quarter turn: the yaw is 0.
  EXPECT_EQ(placements_[1].data.vectors.at(1).y, 0.0f);
}

TEST_F(BasecampDoorTest, OnlyTheDoorOfTheEnteredRoomAnswers) {
  struct Case {
    const char* what;
    const char* room;
    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> rooms;
    std::vector<std::int32_t> placed;  // the ids of the placements sent
  };
  // A match sends two placements even when one id is missing, which then reads as 0. A missing
  // room value also reads as 0, so it matches MASTER_ROOM alone. GARDEN has number -1 and
  // therefore matches an entry of -1.
  for (const Case& c : {Case{"another room", "MEETING_ROOM", {11, 12}, {2}, {}},
                        Case{"no room value is room 0", "MASTER_ROOM", {11, 12}, {}, {11, 12}},
                        Case{"no room value misses room 1", "MEETING_ROOM", {11, 12}, {}, {}},
                        Case{"a single id", "MEETING_ROOM", {11}, {1}, {11, 0}},
                        Case{"an unknown room answers -1", "GARDEN", {11, 12}, {-1}, {11, 12}},
                        Case{"an unknown room ignores 0", "GARDEN", {11, 12}, {0}, {}}}) {
    SCOPED_TRACE(c.what);
    DoorPlacement p;
    p.room = c.room;
    Door* door = add(p);
    placements_.clear();
    send(Door::kCodeRoomEntry, c.ids, c.rooms);
    std::vector<std::int32_t> placed;
    for (const message::messageData& m : placements_) placed.push_back(m.data.intsA.at(0));
    EXPECT_EQ(placed, c.placed);
    // A door left alive would answer later cases too: the MEETING_ROOM door of the first case
    // would add its own placements to "a single id".
    door->destroyNow();
  }
}

// The door at (10, 0, 20) with size x 1.5 reaches 3.0; yaw 0 faces +z.
TEST_F(BasecampDoorTest, StateBatchesReportThePlayersApproachWhenItChanges) {
  Door* door = add({});
  struct Case {
    const char* what;
    Vector4 at;
    float yaw;
    bool near;
  };
  std::vector<std::uint8_t> reports;
  // The order matters, because a report depends on the state the previous case left. Distance
  // ignores height, so 40 units below still counts, and it must be strictly under 3.0. Facing must
  // be less than a quarter turn off the direction to the door: 1.2 passes, 1.5707964 does not. On
  // the spot there is no direction to face.
  for (const Case& c : {Case{"in reach, facing", {10.0f, 0.0f, 17.5f, 0.0f}, 0.0f, true},
                        Case{"the same again", {10.0f, 0.0f, 17.5f, 0.0f}, 0.0f, true},
                        Case{"far below, in reach", {10.0f, -40.0f, 18.0f, 0.0f}, 0.0f, true},
                        Case{"exactly twice size x away", {10.0f, 0.0f, 17.0f, 0.0f}, 0.0f, false},
                        Case{"in reach, facing away", {10.0f, 0.0f, 19.0f, 0.0f}, 3.1415927f, false},
                        Case{"in reach, a quarter turn aside", {10.0f, 0.0f, 19.0f, 0.0f}, 1.5707964f, false},
                        Case{"in reach, turned slightly", {10.0f, 0.0f, 19.0f, 0.0f}, 1.2f, true},
                        Case{"on the door's spot", {10.0f, 0.0f, 20.0f, 0.0f}, 0.0f, false}}) {
    SCOPED_TRACE(c.what);
    postPlayerState(c.at, c.yaw);
    EXPECT_EQ(door->playerNear(), c.near);
  }
  for (const message::messageData& m : postedOf(Door::kCodeNear)) {
    EXPECT_EQ(m.data.intsB.at(0), 1);
    reports.push_back(m.data.bools.at(0));
  }
  // Near, left (exactly at the reach), near again, left on the spot.
  EXPECT_EQ(reports, (std::vector<std::uint8_t>{1, 0, 1, 0}));
}

TEST_F(BasecampDoorTest, TheHomeBaseKeepsTheFlagOfEachRoomsDoor) {
  BasecampSequenceParam param;
  BasecampTask* home = BasecampTask::createInstance(root_, param);
  ASSERT_NE(home, nullptr);
  // The home base's talks play through its own talk sequencer.
  ASSERT_NE(Event2DManager::getInstance(), nullptr);
  EXPECT_EQ(Event2DManager::getInstance()->parent(), home);
  DoorPlacement meeting;
  add(meeting);
  DoorPlacement nowhere;
  nowhere.room = "";
  // Far outside the other door's reach of 3.0, so the player is never near both.
  nowhere.position = {50.0f, 0.0f, 50.0f, 0.0f};
  add(nowhere);
  postPlayerState({10.0f, 0.0f, 18.0f, 0.0f}, 0.0f);
  EXPECT_TRUE(home->isPlayerNearRoom(1));
  EXPECT_FALSE(home->isPlayerNearRoom(0) || home->isPlayerNearRoom(2));
  // The door of no room reports too; the home base keeps nothing for it.
  postPlayerState({50.0f, 0.0f, 48.0f, 0.0f}, 0.0f);
  EXPECT_FALSE(home->isPlayerNearRoom(1));
  EXPECT_FALSE(home->isPlayerNearRoom(-1));
  // The first batch gives one report, from the meeting room's door. The second gives two: that
  // door is left and the other is reached. A door whose state stays "not near" is silent.
  EXPECT_EQ(postedOf(Door::kCodeNear).size(), 3u);
}

TEST_F(BasecampDoorTest, ADoorOutOfPlayStopsItsEffectsEachDraw) {
  CountingDoor* door = add<CountingDoor>({});
  door->draw(kFrame);
  EXPECT_EQ(door->stops, 0);
  for (const char* what : {"switched off", "halted"}) {
    SCOPED_TRACE(what);
    door->stops = 0;
    if (what[0] == 's') {
      door->enabled_ = 0;
    } else {
      // Enabled again, so that the halt alone accounts for the stop.
      door->enabled_ = 1;
      send(20001, {}, {});  // the manager halts the gadgets
      ASSERT_TRUE(manager_->isHalted());
    }
    door->draw(kFrame);
    EXPECT_EQ(door->stops, 1);
  }
}

TEST_F(BasecampDoorTest, TheFactoryMakesBasecampDoorRecordsDoors) {
  ovn::test::GadgetRecordWriter record(160);
  // In a bundle, texts and lists are referenced by index, not by pointer: the 0 at byte 0 names
  // the first text, G_DOOR.
  record.u64(0, 0).f32(16, 3.0f).f32(32, 6.0f);
  // One kind-1 shape (element 0), the second arrival point (element 1).
  record.u32(80, 1).u64(88, 0).u32(112, 1).u64(120, 1);
  record.u64(Door::kLabelText, 1).u32(Door::kHiddenAtStart, 1).u64(Door::kRoomText, 2);
  // Shapes and arrival points share one table of 48-byte elements. Element 0 stays zero, so the
  // shape's kind 1 comes from the list that refers to it, not from its bytes.
  std::vector<std::uint8_t> elements(2 * 48, 0);
  const float arrival[] = {0.0f, 0.0f, 2.0f, 0.0f};
  std::memcpy(elements.data() + 48, arrival, sizeof arrival);
  ovn::test::GadgetBlobSpec blob;
  blob.recordSize = 160;
  blob.records = {record.bytes()};
  blob.tables = {ovn::test::Json2BinBlockSpec{.elementSize = 48, .elementCount = 2, .extra = {}, .elements = elements}};
  blob.texts = {"G_DOOR", "lab", "SARVANT_ROOM"};
  // The entry name BASECAMP_DOOR is what selects the door class for these records.
  addFile(std::string(GadgetManager::kGadgetFolder) + "door.gdt",
          ovn::test::writeBundle({{"BASECAMP_DOOR", ovn::test::writeGadgetBlob(blob)}}));
  manager_->loadGadgetFile("A1", "door.gdt");
  Door* made = nullptr;
  // Loading spans several frames, so the group's children are searched after each one, for at most
  // 10 frames.
  for (int i = 0; i < 10 && !made; ++i) {
    frame();
    for (ovn::TaskBase* t = group_->firstChild(); t && !made; t = t->nextSibling()) made = dynamic_cast<Door*>(t);
  }
  ASSERT_NE(made, nullptr);
  for (int i = 0; i < 20 && made->isSettingUp(); ++i) frame();
  EXPECT_STREQ(made->getGadgetName(), "G_DOOR");
  EXPECT_EQ(made->labelId_, ovn::crc32String("lab"));
  EXPECT_EQ(made->roomNumber(), 2);
  EXPECT_EQ(made->scale_.x, 6.0f);
  ASSERT_EQ(made->shapes_.count(), 1u);
  EXPECT_EQ(made->shapes_[0].kind, 1);
  EXPECT_NEAR(made->arrivalPosition2().z - made->getPosition().z, 2.0f, 1e-5f);
  // The record lists no first arrival point, so that position falls back to the door's own.
  EXPECT_EQ(made->arrivalPosition1().z, made->getPosition().z);
  // Hidden at start: placed, but neither shown nor ready.
  EXPECT_FALSE(made->isSettingUp());
  EXPECT_FALSE(made->enabled_ || made->ready_);
}

}  // namespace
}  // namespace vask::test::basecamp_door_test
