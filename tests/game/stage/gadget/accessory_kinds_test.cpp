// The accessory kinds a bundle's entries make: each record of an entry
// becomes its kind's class, read from the relocated record.

#include <gtest/gtest.h>

#include <cstring>

#include "game/stage/gadget/accessories_effect_area.h"
#include "game/stage/gadget/accessories_model.h"
#include "game/stage/gadget/accessories_player_effect.h"
#include "game/stage/gadget/gadget_kind.h"
#include "tests/game/stage/gadget/accessory_fixture.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/gadget_bundle_writer.h"

namespace vask::test::accessory_kinds_test {
namespace {

using AccessoryKindsTest = AccessoryFixture;

// One bundle carries three entries with one record each, so a lookup by class finds exactly the
// gadget made from that entry. The records hold text fields as indices into their own blob's
// texts, and the checks below read the finished members, after the indices have become strings,
// ids and shapes.
TEST_F(AccessoryKindsTest, ABundlesAccessoryEntriesBecomeTheirKinds) {
  ovn::test::GadgetRecordWriter model(Accessories_Model::kRecordSize);
  // Text indices sit at offsets 0, 96, 120, 128 and 136: u64(120, 2) picks texts[2], "crate", and
  // u64(128, 3) picks "crate_col". Offsets 64 and 72 are a list's count and first element, here
  // one element starting at 0.
  model.u64(0, 0).f32(16, 4.0f).u32(64, 1).u64(72, 0).u64(96, 1).u32(104, 3).u64(120, 2).u64(128, 3).u64(136, 4);
  ovn::test::GadgetBlobSpec models;
  models.recordSize = Accessories_Model::kRecordSize;
  models.records = {model.bytes()};
  // The record's list needs an element to refer to, so the table has one of 48 zero bytes. It
  // becomes the single entry of shapes_.
  models.tables = {{48, 1, {}, std::vector<std::uint8_t>(48, 0)}};
  models.texts = {"ACS_MODEL", "lamp", "crate", "crate_col", "aux"};

  ovn::test::GadgetRecordWriter player(Accessories_PlayerEffect::kRecordSize);
  player.u64(0, 0).u64(64, 1).f32(72, 2.5f);
  ovn::test::GadgetBlobSpec players;
  players.recordSize = Accessories_PlayerEffect::kRecordSize;
  players.records = {player.bytes()};
  players.texts = {"ACS_PLAYER", "fx_a"};

  ovn::test::GadgetRecordWriter area(Accessories_Effect_Area::kRecordSize);
  area.u64(0, 0).f32(32, 8.0f).u64(72, 1).f32(80, 1.5f).f32(84, 2.5f).u32(88, 1);
  ovn::test::GadgetBlobSpec areas;
  areas.recordSize = Accessories_Effect_Area::kRecordSize;
  areas.records = {area.bytes()};
  areas.texts = {"ACS_AREA", "fx_a;fx_b"};

  // The file is stored under the full folder path, while loadGadgetFile is given the bare name.
  // The entry names select the kinds, so a changed spelling would make no gadget.
  addFile(std::string(GadgetManager::kGadgetFolder) + "acs.gdt",
          ovn::test::writeBundle({{"ACCESSORIES_MODEL", ovn::test::writeGadgetBlob(models)},
                                  {"ACCESSORIES_PLAYER", ovn::test::writeGadgetBlob(players)},
                                  {"EFFECT_AREA", ovn::test::writeGadgetBlob(areas)}}));
  manager_->loadGadgetFile("A1", "acs.gdt");

  const Accessories_Model* made = madeGadget<Accessories_Model>();
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->getGadgetName(), "ACS_MODEL");
  EXPECT_EQ(made->getPosition().x, 4.0f);
  EXPECT_EQ(made->shapes_.count(), 1u);
  EXPECT_EQ(made->labelId_, ovn::crc32String("lamp"));
  EXPECT_EQ(made->placementValue_, 3);
  // The model text gains the ending ".mdl" on the way in, but the collision text is kept as
  // written.
  EXPECT_STREQ(made->modelFile_.c_str(), "crate.mdl");
  EXPECT_STREQ(made->collisionFile_.c_str(), "crate_col");
  EXPECT_STREQ(made->auxText_.c_str(), "aux");

  const Accessories_PlayerEffect* zone = madeGadget<Accessories_PlayerEffect>();
  ASSERT_NE(zone, nullptr);
  EXPECT_STREQ(zone->effectName_.c_str(), "fx_a");
  EXPECT_EQ(zone->radius_, 2.5f);

  Accessories_Effect_Area* box = madeGadget<Accessories_Effect_Area>();
  ASSERT_NE(box, nullptr);
  // The names and corners are checked after setUp. The one text "fx_a;fx_b" is split at the
  // semicolon, and the 8.0 at offset 32 gives the corner x of 4.0.
  setUp(box);
  EXPECT_EQ(box->effectNames_, (std::vector<std::string>{"fx_a", "fx_b"}));
  EXPECT_EQ(box->minInterval_, 1.5f);
  EXPECT_EQ(box->maxInterval_, 2.5f);
  EXPECT_EQ(box->onPlayer_, 1);
  ASSERT_EQ(box->corners_.count(), 4u);
  EXPECT_EQ(box->corners_[0].x, 4.0f);  // half the size's x
}

}  // namespace
}  // namespace vask::test::accessory_kinds_test
