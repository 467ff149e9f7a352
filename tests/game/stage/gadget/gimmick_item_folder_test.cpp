// The item folder: the weighted pick of its record's entries, a break that
// drops its list spread around a circle, plays its rupture and cue and
// starts its event, the respawn request the gadget manager answers by
// putting the box back and removing a drop, the charge box that hits leave
// standing while it draws charge, the supply groups, the break request of
// the host and the colour check against the model list.

#include "game/stage/gadget/gimmick_item_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/hit_info.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/item/item_drop_manager.h"
#include "tests/game/stage/gadget/gimmick_fixture.h"
#include "game/database/stage_data.h"
#include "tests/support/error_notice.h"
#include "tests/support/item_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace item_folder_test {

using ovn::math::Vector4;

// Source values for one raw placement record. The record stores pointers into these strings, not
// their characters, so a placement has to stay alive and unmoved as long as its record is read.
struct FolderPlacement {
  std::string name = "box";
  Vector4 position{1.0f, 0.0f, 2.0f, 1.0f};
  std::string label = "box_a";
  std::uint8_t hidden = 0;
  std::string itemId = "3";
  std::string eventName;
  // With the default of -1 a broken box stays gone in these tests unless a message puts it back; 0
  // asks for the respawn one frame after it is gone.
  float respawnTime = -1.0f;
  std::string team = "TEAM_0";
};

// The box with its record, lists, motions, effects and cue recorded.
class Folder final : public Gimmick_ItemFolder {
public:
  using Gimmick_ItemFolder::Gimmick_ItemFolder;
  // Stands in for the database lookup. A null record reports failure. The fixture points record at
  // its shared record_, so a lookup sees whatever values the test has set there by then.
  bool findBoxRecord(ItemBoxInfo& out) const override {
    if (!record) return false;
    out = *record;
    return true;
  }
  bool findDropList(ItemSetInfo& out, std::uint32_t id) const override {
    // The map pointer is used without a null check, so it has to be set before the box first looks
    // up a list. An unknown id reports failure and leaves out untouched.
    const auto it = lists->find(id);
    if (it == lists->end()) return false;
    out = it->second;
    return true;
  }
  void playBoxMotion(const char* name, bool) override { motions.push_back(name); }
  // The rupture ends only when a test sets motionDone, which lets a test inspect the rupturing
  // state for as long as it needs.
  bool isBoxMotionDone() const override { return motionDone; }
  std::int32_t playEffectAt(const char* name, const Vector4&, const Vector4&, float, std::int32_t, std::int32_t) override {
    effects.push_back(name);
    return 1;
  }
  void stopEffects(std::int32_t id, bool) override { stopped.push_back(id); }
  ovn::sound::SoundHandle playSound(std::int32_t, std::uint32_t cueId, const Vector4*, float, std::uint32_t) override {
    cues.push_back(cueId);
    return {};
  }
  const ItemBoxInfo* record = nullptr;
  const std::map<std::uint32_t, ItemSetInfo>* lists = nullptr;
  bool motionDone = false;
  std::vector<std::string> motions;
  std::vector<std::string> effects;
  std::vector<std::int32_t> stopped;
  std::vector<std::uint32_t> cues;
};

class Hero final : public ActorBase {
public:
  using ActorBase::ActorBase;
  void registerStates() override {}
  void execute(float) override {}
};

ItemSetInfo dropList(std::uint32_t id, std::vector<std::pair<std::int32_t, const char*>> entries) {
  ItemSetInfo list;
  list.id = id;
  // The count and the filled entries stay in step here. Entries go into the list's own array by
  // index without a bound check, so a caller must not pass more than that array holds.
  list.entryCount = entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    list.entries[i].dropKind = entries[i].first;
    list.entries[i].dropParam.assignCStr(entries[i].second);
  }
  return list;
}

class ItemFolderTest : public GimmickFixture {
protected:
  void SetUp() override {
    GimmickFixture::SetUp();
    // The base SetUp has to run first: the row, the managers' root_ and the group_ used below come
    // from the fixture. The row is then given a unit box as its collision shape.
    row_ = gadgetRecord(GadgetGroup::kTypeGimmick, GadgetGroup::kKindItemFolder);
    jux::CollisionManager::create();
    row_.col_type = static_cast<std::int32_t>(GadgetCollisionType::BOX);
    row_.col_size[0] = row_.col_size[1] = row_.col_size[2] = 1.0f;
    ASSERT_NE(ItemDropManager::createInstance(root_), nullptr);
    ASSERT_NE(EventManager::createInstance(root_), nullptr);
    // Player 0 is placed in the same group as the boxes, identified by the group's id.
    setPlayer(0, static_cast<std::int32_t>(group_->id()));
    record_.color = 0;
  }
  // The base teardown runs before the collision manager is destroyed, so whatever it takes down
  // can still reach that manager. The ItemBox instance is dropped here although only the database
  // test creates it, so that its data cannot leak into the next test.
  void TearDown() override {
    GimmickFixture::TearDown();
    jux::CollisionManager::destroy();
    ItemBox::destroyInstance();
  }

  // The 160-byte record of the placement, kept for the test's life.
  const std::uint8_t* folderRecord(const FolderPlacement& placement) {
    // The copy in the list is the one the record points into. A list never moves its elements,
    // while a growing vector would move short strings and leave the stored pointers dangling.
    FolderPlacement& kept = placements_.emplace_back(placement);
    std::uint8_t* bytes = records_.emplace_back(std::vector<std::uint8_t>(160)).data();
    // Writes the address of the characters at the given offset, not the characters. It must be
    // given a string of the kept copy, never a temporary.
    const auto text = [bytes](std::uint32_t offset, const std::string& value) {
      const char* pointer = value.c_str();
      std::memcpy(bytes + offset, &pointer, sizeof pointer);
    };
    text(0, kept.name);
    std::memcpy(bytes + 16, &kept.position, 16);
    const Vector4 size{1.0f, 1.0f, 1.0f, 0.0f};
    std::memcpy(bytes + 32, &size, 16);
    text(96, kept.label);
    bytes[108] = kept.hidden;
    text(Gimmick_ItemFolder::kRecordItemId, kept.itemId);
    text(Gimmick_ItemFolder::kRecordEventName, kept.eventName);
    std::memcpy(bytes + Gimmick_ItemFolder::kRecordRespawnTime, &kept.respawnTime, 4);
    text(Gimmick_ItemFolder::kRecordTeamName, kept.team);
    return bytes;
  }
  Folder* addFolder(const FolderPlacement& placement = {}) {
    auto* box = new ("Gadget") Folder(group_, placement.name.c_str(), ActorBase::kCategoryGadget, group_->id(),
                                      folderRecord(placement), 1);
    // The row, record and lists have to be in place before the first frame, because the box sets
    // itself up while frames run.
    box->gadgetData_ = &row_;
    box->record = &record_;
    box->lists = &lists_;
    // The limit of 20 frames keeps a box that never finishes its setup from hanging the test; the
    // check below then reports it.
    for (int i = 0; i < 20 && box->isSettingUp(); ++i) frame();
    EXPECT_FALSE(box->isSettingUp());
    frame();  // state 0 shows it standing
    return box;
  }
  // A charge box of capacity 10; its colour has an (empty) model name.
  void chargeBox() {
    record_.color = Gimmick_ItemFolder::kChargeColour;
    param("charge_num_ps4", "10");
    param("item_mdl_name", ",,,,,,x");
  }
  // Fills the slots from index 0. Slots left over from a longer earlier set keep their values but
  // lie beyond slotCount.
  void slots(std::vector<ItemBoxSlot> entries) {
    record_.slotCount = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) record_.slots[i] = entries[i];
  }
  ActorBase* hero(std::int32_t team) {
    // The running number gives each hero a name of its own, so several can be made in one test.
    auto* actor = new ("Hero") Hero(root_, ("hero" + std::to_string(heroes_++)).c_str(), ActorBase::kCategoryHero);
    actor->setTeam(team);
    return actor;
  }
  // Calls the damage handler directly, without a collision. In the result, flag 0x100 marks a hit
  // the box accepted and 0 one it refused.
  static HitResult hit(Gimmick_ItemFolder& box, ActorBase* attacker) {
    HitInfo info;
    info.attacker = attacker;
    HitResult result;
    box.onDamage(info, result);
    return result;
  }
  // Returns the manager's live list, not a copy, so counts and indexes carry on across the boxes
  // broken in one test.
  static const ovn::SimpleVector<ItemDropManager::ItemBox*>& drops() {
    return ItemDropManager::getInstance()->boxes();
  }
  // Packs any number of id and amount pairs into one message; the nth id belongs to the nth
  // amount. The bool picks between the summed and the single form, and the frame at the end
  // delivers the message.
  void charge(bool summed, std::vector<std::pair<std::uint32_t, float>> amounts) {
    message::appendData data;
    for (const auto& [id, amount] : amounts) {
      data.pushId(id);
      data.floats.push(amount);
    }
    data.pushBool(summed);
    post(Gimmick_ItemFolder::kCodeChargeDrawn, data);
    frame();
  }

  // Shared by all boxes addFolder makes. A test changes it between two calls to give the next box
  // another record.
  ItemBoxInfo record_;
  // The stage set record the manager hands the boxes; outlives them.
  StageData stage_;
  std::map<std::uint32_t, ItemSetInfo> lists_;
  // Has to stay a list: the records hold pointers into these strings.
  std::list<FolderPlacement> placements_;
  std::vector<message::messageData> chargeStates_;
  int heroes_ = 0;
};

TEST(ItemFolderPick, WeightRangesAreClosedAndFirstMatchWins) {
  struct Case {
    std::vector<float> weights;
    float r;
    std::uint32_t expected;
  };
  // Ranges are laid end to end from 0. Weights 1 and 3 give 0 to 1 and 1 to 4, so 1.5 picks entry
  // 1. With 2, -1 and 1 the negative one adds no width, the ranges are 0 to 2 and 2 to 3, and 2.5
  // picks entry 2.
  const Case cases[] = {
      {{1.0f, 3.0f}, 1.0f, 0},   // shared bound: the first entry
      {{1.0f, 3.0f}, 1.5f, 1},
      {{1.0f, 3.0f}, 4.0f, 1},   // the sum itself
      {{1.0f, 3.0f}, 4.5f, 0},   // beyond every range
      {{-5.0f, 1.0f}, 0.5f, 1},  // a negative weight takes no part
      {{2.0f, -1.0f, 1.0f}, 2.5f, 2},
      {{}, 0.0f, 0},
  };
  for (const Case& c : cases) {
    // Room for eight slots, so a case may list at most eight weights. The count passed on is that
    // of the case, not of the array.
    ItemBoxSlot slots[8];
    for (std::size_t i = 0; i < c.weights.size(); ++i) slots[i].weight = c.weights[i];
    EXPECT_EQ(Gimmick_ItemFolder::pickDropEntry(slots, static_cast<std::uint32_t>(c.weights.size()), c.r), c.expected)
        << "r " << c.r;
  }
}

TEST_F(ItemFolderTest, BreakDropsTheListAroundACircleAndRespawns) {
  EventTask* boxEvent = EventInvoker::getInstance()->addEventTask("box_event.luac", 2, 0, nullptr, false, {});
  ASSERT_NE(boxEvent, nullptr);
  // The task is marked as loaded by hand, since the break is expected to leave it with a start
  // pending. The placement names it without the .luac ending.
  boxEvent->setState(EventTask::kStateLoaded);
  // List 7 is dropped twice with weight 1. Its two entries times two rounds make the four drops
  // counted below.
  slots({{7, 2, 1.0f}});
  lists_[7] = dropList(7, {{3, "12"}, {5, ""}});
  FolderPlacement placement;
  placement.eventName = "box_event";
  placement.respawnTime = 0.0f;
  Folder* box = addFolder(placement);
  ASSERT_EQ(box->boxState(), Gimmick_ItemFolder::kStanding);
  EXPECT_EQ(box->motions.back(), "STAY");
  ASSERT_EQ(postedOf(Gimmick_ItemFolder::kCodePlaced).size(), 1u);

  // The placement's team is TEAM_0, so offline a hero of team 1 is refused and one of team 0
  // breaks the box.
  EXPECT_EQ(hit(*box, hero(1)).flags, 0);  // another team's attack
  EXPECT_EQ(drops().count(), 0u);
  EXPECT_EQ(hit(*box, hero(0)).flags & 0x100, 0x100);

  ASSERT_EQ(drops().count(), 4u);
  std::vector<float> angles;
  for (const ItemDropManager::ItemBox* drop : drops()) {
    EXPECT_FLOAT_EQ(drop->velocityY_, 10.0f);
    // Speed 2 sideways and 10 upwards for each drop, whatever its direction; only the angle
    // differs between them.
    EXPECT_NEAR(std::hypot(drop->velocityX_, drop->velocityZ_), 2.0f, 1e-5f);
    EXPECT_EQ(drop->boxId_, static_cast<std::int32_t>(box->getNameHash()));
    EXPECT_EQ(drop->extra_, 0);
    EXPECT_EQ(drop->areaId_, static_cast<std::int32_t>(group_->id()));
    angles.push_back(std::atan2(drop->velocityX_, drop->velocityZ_));
  }
  EXPECT_EQ(drops()[0]->kind_, 3);
  EXPECT_EQ(drops()[1]->kind_, 5);
  for (std::size_t i = 1; i < angles.size(); ++i) {
    float step = angles[i] - angles[i - 1];
    // atan2 jumps from pi to -pi, so a step across that seam comes out negative and needs a full
    // turn added. Four drops share the circle, which makes each step 6.2831855 / 4 = 1.5707964.
    if (step < 0.0f) step += 6.2831855f;
    EXPECT_NEAR(step, 1.5707964f, 1e-4f);
  }
  EXPECT_EQ(box->boxState(), Gimmick_ItemFolder::kRupturing);
  EXPECT_EQ(box->motions.back(), "RUPTURE_000");
  EXPECT_EQ(box->cues, std::vector<std::uint32_t>{ovn::crc32String("SYS_ITEMBOX")});
  EXPECT_TRUE(boxEvent->isStartPending());
  EXPECT_EQ(boxEvent->triggerKind(), 9);
  hit(*box, hero(0));  // no second break while it ruptures
  EXPECT_EQ(drops().count(), 4u);

  // The drops have landed by now.
  for (ItemDropManager::ItemBox* drop : drops()) drop->state_ = ItemDropManager::kResting;
  // The end of the motion moves the box from rupturing to gone on the next frame. The respawn wait
  // starts only then, so no request is out yet.
  box->motionDone = true;
  frame();
  EXPECT_EQ(box->boxState(), Gimmick_ItemFolder::kGone);
  EXPECT_TRUE(postedOf(Gimmick_ItemFolder::kCodeRespawn).empty());
  frame();  // respawn time 0: the request goes out the frame after
  const auto requests = postedOf(Gimmick_ItemFolder::kCodeRespawn);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].data.intsA.at(0), static_cast<std::int32_t>(box->labelId_));
  EXPECT_EQ(requests[0].data.intsB.at(0), 0);
  frame();  // the manager puts it back and one drop of this box vanishes
  EXPECT_EQ(postedOf(40008).size(), 1u);
  EXPECT_EQ(drops()[0]->state_, ItemDropManager::kVanishing);
  EXPECT_EQ(drops()[1]->state_, ItemDropManager::kResting);
  // The manager's answer needs these further frames to reach the box and stand it up again.
  frames(2);
  EXPECT_EQ(box->boxState(), Gimmick_ItemFolder::kStanding);
}

TEST_F(ItemFolderTest, DropsWithoutAListAndASingleItemGoesStraightUp) {
  // A record whose entries promise more than its array holds reads no
  // further than the array.
  slots({{9, 1, 1.0f}});
  record_.slotCount = 1000;
  lists_[9] = dropList(9, {{10, "4"}});
  Folder* box = addFolder();
  hit(*box, hero(0));
  ASSERT_EQ(drops().count(), 1u);
  EXPECT_FLOAT_EQ(drops()[0]->velocityX_, 0.0f);
  EXPECT_FLOAT_EQ(drops()[0]->velocityY_, 10.0f);
  EXPECT_FLOAT_EQ(drops()[0]->velocityZ_, 0.0f);

  // A hostile repeat count ends at the limit, in whole rounds of the list.
  FolderPlacement many;
  many.name = "many";
  many.label = "box_m";
  // The list has three entries, so 255 drops are 85 whole rounds; one more round would make 258.
  // The repeat count times three no longer fits 32 bits, so the limit has to hold without relying
  // on that product.
  slots({{11, 0x7FFFFFFF, 1.0f}});
  lists_[11] = dropList(11, {{3, ""}, {5, ""}, {10, ""}});
  Folder* flood = addFolder(many);
  hit(*flood, hero(0));
  EXPECT_EQ(drops().count(), 1u + 255u);

  FolderPlacement plain;
  plain.name = "plain";
  plain.label = "box_b";
  plain.itemId = "11";
  // Without slots there is nothing to pick from, and the box falls back on the item id of its
  // placement.
  record_.slotCount = 0;
  Folder* other = addFolder(plain);
  hit(*other, hero(0));
  // The list still holds the drops of the first two boxes, 1 + 255, so the new one is the 257th,
  // at index 256.
  ASSERT_EQ(drops().count(), 257u);
  EXPECT_EQ(drops()[256]->kind_, 11);  // the placement's item id
  EXPECT_EQ(drops()[256]->boxId_, static_cast<std::int32_t>(other->getNameHash()));
}

TEST_F(ItemFolderTest, ChargeBoxStandsWhileChargeRemains) {
  chargeBox();
  param("check_radius", "2");
  std::vector<message::messageData>& states = chargeStates_;
  // Subscribed before the box exists, so its first state message is caught too. The messages go to
  // a fixture member because the subscription is not removed when the test body ends.
  messages_->subscribe(1, [this](const message::messageData& m) {
    if (m.code == Gimmick_ItemFolder::kCodeChargeState) chargeStates_.push_back(m);
  });
  Folder* box = addFolder();
  // Each frame tells the charge panel where the box is and whether it has
  // charge to give.
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back().data.bools.at(0), 1);
  EXPECT_EQ(states.back().data.intsA.at(0), static_cast<std::int32_t>(box->getNameHash()));
  EXPECT_FLOAT_EQ(states.back().data.floats.at(0), 2.0f);
  ASSERT_TRUE(box->isChargeBox());
  EXPECT_FLOAT_EQ(box->chargeCapacity(), 10.0f);
  EXPECT_FLOAT_EQ(box->scale_.x, 1.5f);
  // A hit from the box's own team, which would break a plain box, is refused here because charge
  // remains.
  EXPECT_EQ(hit(*box, hero(0)).flags, 0);
  EXPECT_EQ(drops().count(), 0u);

  const std::uint32_t self = box->getNameHash();
  const std::uint32_t other = ovn::crc32String("other");
  // Only amounts under the box's own hash count: 4 is used, while the 3 for the other box is
  // passed over.
  charge(true, {{self, 4.0f}, {other, 3.0f}});
  EXPECT_FLOAT_EQ(box->chargeUsed(), 4.0f);
  // The box's two amounts add up to -5. Taken as a change, that would bring the 4 in use down to
  // 0, but the summed form ignores it.
  charge(true, {{self, -3.0f}, {self, -2.0f}});  // a negative sum does nothing
  EXPECT_FLOAT_EQ(box->chargeUsed(), 4.0f);
  // 4 - 5 would be -1, so the used charge stops at 0. At the upper end a draw of 25 stops at the
  // capacity of 10, which makes the ratio 1.
  charge(false, {{self, -5.0f}});  // the single form gives back, not below 0
  EXPECT_FLOAT_EQ(box->chargeUsed(), 0.0f);
  charge(false, {{other, 5.0f}});
  EXPECT_FLOAT_EQ(box->chargeUsed(), 0.0f);
  charge(false, {{self, 25.0f}});
  EXPECT_FLOAT_EQ(box->chargeUsed(), 10.0f);
  EXPECT_FLOAT_EQ(box->chargeRatio(), 1.0f);
  EXPECT_EQ(states.back().data.bools.at(0), 0);

  EXPECT_EQ(hit(*box, hero(0)).flags & 0x100, 0x100);  // empty: it breaks
  EXPECT_EQ(box->boxState(), Gimmick_ItemFolder::kRupturing);
}

TEST_F(ItemFolderTest, ChargeBoxShowsNearAndFarAndAsksForTheGuideOnce) {
  chargeBox();
  param("check_radius", "2");
  // The box stands at x 1, so the player is 29 away, far beyond the check radius of 2. Later 1.5
  // is inside it.
  player_.position = {30.0f, 0.0f, 2.0f, 1.0f};
  Folder* box = addFolder();
  frame();
  EXPECT_EQ(box->effects, std::vector<std::string>{Gimmick_ItemFolder::kFarEffect});
  const Vector4 at = box->getPosition();
  player_.position = {at.x + 1.5f, at.y, at.z, 1.0f};
  frames(3);
  ASSERT_FALSE(box->effects.empty());
  EXPECT_EQ(box->effects.back(), Gimmick_ItemFolder::kNearEffect);
  const auto guides = postedOf(Gimmick_ItemFolder::kCodeTutorial);
  ASSERT_EQ(guides.size(), 1u);
  EXPECT_EQ(guides[0].data.intsB.at(0), 27);
  EXPECT_EQ(guides[0].data.bools.at(0), 1);
  // The far effect stops only once the player has been near half a second.
  EXPECT_TRUE(std::find(box->stopped.begin(), box->stopped.end(), Gimmick_ItemFolder::kEffectFar) ==
              box->stopped.end());
  frames(20);
  EXPECT_FALSE(std::find(box->stopped.begin(), box->stopped.end(), Gimmick_ItemFolder::kEffectFar) ==
               box->stopped.end());
  // The player has stayed near through all these frames, yet the guide is still the single one
  // from the approach.
  EXPECT_EQ(postedOf(Gimmick_ItemFolder::kCodeTutorial).size(), 1u);
}

TEST_F(ItemFolderTest, SupplyGroupsKeepEightKeys) {
  Folder* box = addFolder();
  // The group id goes second and the key last among the four ints. Of the five bytes only the
  // fifth varies; it has to be set for the entry to be taken.
  const auto group = [this](std::int32_t key, std::int32_t groupId, std::uint8_t fifth = 1) {
    message::appendData data;
    for (std::int32_t id : {7, groupId, 0, key}) data.pushInt(id);
    for (std::uint8_t b : {0, 0, 0, 0}) data.bools.push(b);
    data.bools.push(fifth);
    post(Gimmick_ItemFolder::kCodeSupplyGroup, data);
    frame();
  };
  for (std::int32_t key = 1; key <= 9; ++key) group(key, 100 + key);
  EXPECT_EQ(box->supplyGroupCount(), 8u);  // the ninth key is ignored
  group(3, 555);                           // a stored key takes the new group
  group(20, 1, 0);                         // the fifth byte clear: nothing
  EXPECT_EQ(box->supplyGroupCount(), 8u);

  message::appendData control;
  control.pushInt(1);
  control.pushId(group_->id());
  control.intsB.push(1);
  post(Gimmick_ItemFolder::kCodeSupplyControl, control);
  frame();
  EXPECT_TRUE(box->isSupplyModeOne());
}

TEST_F(ItemFolderTest, BreakRequestAndEveryBoxAnswers) {
  Folder* box = addFolder();
  message::appendData data;
  // The request names another box, so this one stays standing, but it still answers with its own
  // name hash.
  data.pushId(ovn::crc32String("someone_else"));
  post(Gimmick_ItemFolder::kCodeBreak, data);
  frames(2);
  EXPECT_EQ(box->boxState(), Gimmick_ItemFolder::kStanding);
  ASSERT_EQ(postedOf(Gimmick_ItemFolder::kCodeBreakAnswer).size(), 1u);
  EXPECT_EQ(postedOf(Gimmick_ItemFolder::kCodeBreakAnswer)[0].data.intsB.at(0),
            static_cast<std::int32_t>(box->getNameHash()));
  message::appendData mine;
  mine.pushId(box->getNameHash());
  post(Gimmick_ItemFolder::kCodeBreak, mine);
  frame();
  EXPECT_EQ(box->boxState(), Gimmick_ItemFolder::kRupturing);
  // No slots are set in this test, so the break yields a single item rather than a list.
  EXPECT_EQ(drops().count(), 1u);
}

TEST_F(ItemFolderTest, RecordAndColourFailures) {
  record_.color = 2;
  // The list has one name only, so colour 2 has no entry. The box reports its item id, here 77,
  // and carries on with colour 0, which also decides the rupture motion.
  param("item_mdl_name", "box_model");
  FolderPlacement placement;
  placement.itemId = "77";
  Folder* box = addFolder(placement);
  EXPECT_TRUE(ovn::test::hasErrorNotice("[Gimmick][ItemFolder]Item Color Not Support : 77"));
  EXPECT_EQ(box->boxColour(), 0);
  EXPECT_STREQ(box->ruptureMotionName(), "RUPTURE_000");

  record_.color = -1;  // no box: hidden for good
  FolderPlacement none;
  none.name = "none";
  none.label = "box_n";
  Folder* gone = addFolder(none);
  EXPECT_TRUE(gone->isGone());
  // A reset brings back a broken box, but not one whose record says there is none.
  gone->resetBox(false);
  frame();
  EXPECT_TRUE(gone->isGone());
}

TEST_F(ItemFolderTest, OnlineAHitAsksTheHostAndTheBoxBreaksOnItsAnswer) {
  goOnline(false);
  Folder* box = addFolder();
  // The hero is of team 2 and the box of TEAM_0, a pair refused offline. The hit is reported as
  // accepted at once, although the box does not break until the answer comes.
  EXPECT_EQ(hit(*box, hero(2)).flags & 0x100, 0x100);  // any hero counts online
  frame();
  EXPECT_EQ(box->boxState(), Gimmick_ItemFolder::kStanding);
  EXPECT_EQ(drops().count(), 0u);
  ASSERT_EQ(postedOf(Gimmick_ItemFolder::kCodeHitOnline).size(), 0u);  // routed to the host
  // The test plays the host here: the same break message that a break request uses, with the box's
  // own name hash.
  message::appendData answer;
  answer.pushId(box->getNameHash());
  post(Gimmick_ItemFolder::kCodeBreak, answer);
  frame();
  EXPECT_EQ(box->boxState(), Gimmick_ItemFolder::kRupturing);
}

TEST_F(ItemFolderTest, ResetByTeamTakesTheRefillBoxesOfTheTeam) {
  struct Case {
    const char* itemId;
    const char* team;
    bool reset;
  };
  // Items 10 and 11 come back when their team matches. Item 12 fails on the item and the last case
  // on the team, so both conditions are needed.
  const Case cases[] = {{"10", "TEAM_0", true}, {"11", "TEAM_0", true}, {"12", "TEAM_0", false}, {"10", "TEAM_1", false}};
  std::vector<Folder*> boxes;
  for (const Case& c : cases) {
    FolderPlacement placement;
    // Two cases share item 10, so the team is part of the name to keep the name hashes apart.
    placement.name = std::string("box_") + c.itemId + c.team;
    placement.itemId = c.itemId;
    placement.team = c.team;
    boxes.push_back(addFolder(placement));
    // breakNow needs no attacker. With the motion already marked as done, the one frame after the
    // loop takes all the boxes to gone before the reset is posted.
    boxes.back()->breakNow();
    boxes.back()->motionDone = true;
  }
  frame();
  message::appendData data;
  data.intsB.push(0);
  post(40009, data);
  frames(2);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // The test asks only whether a box has left the gone state, not which state it has reached
    // after two frames.
    EXPECT_EQ(boxes[i]->boxState() != Gimmick_ItemFolder::kGone, cases[i].reset) << cases[i].itemId << cases[i].team;
  }
  // One message answers the whole request, although two boxes were put back.
  EXPECT_EQ(postedOf(40010).size(), 1u);
}

TEST_F(ItemFolderTest, TheRuptureMotionCarriesTheColour) {
  record_.color = 3;
  // Six empty names come before the x, so colour 3 has an entry, if an empty one, and is not
  // replaced by 0. The motion name then carries it in three digits.
  param("item_mdl_name", ",,,,,,x");
  Folder* box = addFolder();
  EXPECT_TRUE(box->isShownOnMap());
  EXPECT_EQ(box->getGadgetState(), 3);
  box->breakNow();
  EXPECT_EQ(box->motions.back(), "RUPTURE_003");
}

TEST_F(ItemFolderTest, TheStageRowOfTheDifficultyNamesTheRecordOfTheItemBoxDatabase) {
  using ovn::test::itemRecordTable;
  using ovn::test::itemTableRecord;
  // Box "box_hard": one used slot (set_1, dropped once, weight 1); set_1
  // drops kind 5.
  ovn::test::DbRecord box = itemTableRecord("ItemBoxDataStruct").text(0, "box_hard").i32(8, 0);
  box.text(16, "set_1").text(24, "NONE").text(32, "NONE").text(40, "NONE").i32(48, 1).f32(64, 1.0f);
  ovn::test::DbRecord set = itemTableRecord("ItemSetDataStruct").text(0, "set_1").text(8, "5");
  set.text(16, "NONE").text(24, "NONE").text(32, "NONE");
  // The file has to be there before the instance is created and loaded. The loop below settles
  // until updateLoading returns false, at most 1000 times.
  addFile(ItemBox::kPath, ovn::test::writeKeyedRecordFile(10, {itemRecordTable("ItemBoxDataStruct", {box}),
                                                               itemRecordTable("ItemSetDataStruct", {set})})
                              .bytes);
  ItemBox::createInstance();
  for (int i = 0; i < 1000 && ItemBox::getInstance()->updateLoading(); ++i) settle();
  DifficultyItemSetting row;
  // The row is found by the group's id and the hash of the placement's label, box_a, the default
  // that both boxes keep. Only the entry for difficulty 2 is filled.
  row.areaResourceId_ = group_->id();
  row.itemBoxId_ = ovn::crc32String("box_a");
  row.itemLists[2] = ovn::crc32String("box_hard");
  stage_.itemSettings.push(row);
  manager_->addSupportBarrage(&stage_);

  const auto place = [this](const char* name) {
    FolderPlacement placement;
    placement.name = name;
    // Folder would not do here: it overrides the record and list lookups with the fixture's data.
    // This class leaves them to the real code, so the stage row and the database are read.
    auto* folder = new ("Gadget") Recording<Gimmick_ItemFolder>(group_, name, ActorBase::kCategoryGadget,
                                                                group_->id(), folderRecord(placement), 1);
    folder->gadgetData_ = &row_;
    for (int i = 0; i < 20 && folder->isSettingUp(); ++i) frame();
    frame();
    return folder;
  };
  auto* easy = place("easy");  // difficulty 0 has no box
  EXPECT_TRUE(easy->isGone());
  // Set before the second box is placed, since the box takes its record during setup.
  game_->setDifficulty(2);
  auto* hard = place("hard");
  ASSERT_EQ(hard->boxState(), Gimmick_ItemFolder::kStanding);
  hit(*hard, hero(0));
  ASSERT_EQ(drops().count(), 1u);
  // The path ends here: box_a and difficulty 2 name box_hard, its one slot names set_1, and that
  // set's first text, 5, becomes the kind.
  EXPECT_EQ(drops()[0]->kind_, 5);
  EXPECT_EQ(hard->cues, std::vector<std::uint32_t>{ovn::crc32String("SYS_ITEMBOX")});
}

}  // namespace item_folder_test
}  // namespace vask::test
