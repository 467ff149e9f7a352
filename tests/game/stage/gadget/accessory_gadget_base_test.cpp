// The accessory base: the record head and refreshPlacement.

#include "game/stage/gadget/accessory_gadget_base.h"

#include <gtest/gtest.h>

#include <numbers>

#include "tests/game/stage/gadget/accessory_fixture.h"

namespace vask::test::accessory_base_test {
namespace {

// The least accessory: reads the head, places itself when set up.
class PlainAccessory final : public AccessoryGadgetBase {
public:
  // Reads the head during construction, so name, position, rotation and scale can be checked
  // before any frame has run.
  PlainAccessory(GadgetGroup* group, const std::uint8_t* record)
      : AccessoryGadgetBase(group, "accessory", ActorBase::kCategoryGadget, group->id(), 1) {
    readRecordHead(record);
  }
  // Reports false until the base is ready, which keeps the set-up going. placed_ makes
  // setUpPlacement run once, however often query is called afterwards.
  bool query() override {
    if (!placed_) {
      if (!AccessoryGadgetBase::query()) return false;
      setUpPlacement();
      placed_ = true;
    }
    return true;
  }

private:
  bool placed_ = false;
};

// The tolerance absorbs float rounding from the degree conversion and the matrix product.
void expectNear(const ovn::math::Vector4& actual, const ovn::math::Vector4& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
  EXPECT_NEAR(actual.w, expected.w, 1e-4f);
}

class AccessoryBaseTest : public AccessoryFixture {
protected:
  // Builds just the 64-byte head: the name pointer, then three vectors of 16 bytes from offset 16.
  // A null name is stored as a null pointer. The fixture keeps the record, so the returned pointer
  // lasts for the test.
  const std::uint8_t* head(const char* name, ovn::math::Vector4 position, ovn::math::Vector4 size,
                           ovn::math::Vector4 degrees) {
    return newRecord(64)
        .text(0, name ? keep(name) : nullptr)
        .put(16, position)
        .put(32, size)
        .put(48, degrees)
        .data();
  }
};

TEST_F(AccessoryBaseTest, HeadNamesPlacesTurnsAndScales) {
  loadDatabase({{"ACS_LAMP", {1.0f, 2.0f, 3.0f}}});
  struct Case {
    const char* name;
    ovn::math::Vector4 expectedPosition;
    bool hasRow;
  };
  const Case cases[] = {
      {nullptr, {5.0f, 6.0f, 7.0f, 0.0f}, false},   // absent name: empty, no row, the record position exactly
      {"ACS_NONE", {5.0f, 6.0f, 7.0f, 0.0f}, false},
      {"ACS_LAMP", {6.0f, 8.0f, 10.0f, 0.0f}, true},  // the row's model offset added
  };
  for (const Case& c : cases) {
    auto* gadget = new ("Gadget")
        PlainAccessory(group_, head(c.name, {5.0f, 6.0f, 7.0f, 0.0f}, {2.0f, 3.0f, 4.0f, 0.0f}, {90.0f, 180.0f, 0.0f, 9.0f}));
    EXPECT_STREQ(gadget->getGadgetName(), c.name ? c.name : "");
    EXPECT_EQ(gadget->gadgetData_ != nullptr, c.hasRow) << gadget->getGadgetName();
    expectNear(gadget->getPosition(), c.expectedPosition);
    // Degrees become radians, 90 giving pi/2 and 180 giving pi, and the 9 in w is dropped.
    expectNear(gadget->getRotation(), {std::numbers::pi_v<float> / 2, std::numbers::pi_v<float>, 0.0f, 0.0f});
    expectNear(gadget->scale_, {2.0f, 3.0f, 4.0f, 0.0f});
  }
}

// Without a record the name must still be a valid empty string, and the position zero.
TEST_F(AccessoryBaseTest, NullRecordOnlyNamesNothing) {
  auto* gadget = new ("Gadget") PlainAccessory(group_, nullptr);
  EXPECT_STREQ(gadget->getGadgetName(), "");
  expectNear(gadget->getPosition(), {});
}

TEST_F(AccessoryBaseTest, RefreshPlacementFollowsTheGroupsTransformWithoutTurning) {
  group_->transform_ = ovn::math::matrixIdentity();
  auto* gadget = new ("Gadget") PlainAccessory(group_, head("ACS_A", {1.0f, 0.0f, 0.0f, 0.0f}, {}, {0, 30, 0, 0}));
  setUp(gadget);
  expectNear(gadget->getPosition(), {1.0f, 0.0f, 0.0f, 0.0f});
  const ovn::math::Vector4 rotation = gadget->getRotation();

  // The group moves by (10, 0, 5) and turns to face +x: the local x axis
  // becomes -z.
  group_->transform_ = ovn::math::matrixIdentity();
  group_->transform_.row[0] = {0.0f, 0.0f, -1.0f, 0.0f};
  group_->transform_.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
  group_->transform_.row[3] = {10.0f, 0.0f, 5.0f, 1.0f};
  gadget->refreshPlacement();
  // Local (1, 0, 0) becomes (0, 0, -1) through the first row, and adding (10, 0, 5) gives (10, 0,
  // 4).
  expectNear(gadget->getPosition(), {10.0f, 0.0f, 4.0f, 0.0f});
  // The group's turn moves the gadget but leaves its own 30 degrees alone.
  expectNear(gadget->getRotation(), rotation);

  // Without its group the gadget keeps the transform it holds.
  gadget->groupId_ = 12345;
  // Wiping the position proves that refreshPlacement computes it anew from the record's place and
  // the held transform, not from the current position.
  gadget->setPosition({});
  gadget->refreshPlacement();
  expectNear(gadget->getPosition(), {10.0f, 0.0f, 4.0f, 0.0f});
}

}  // namespace
}  // namespace vask::test::accessory_base_test
