// The gadget factory's rows of the gimmick kinds: a bundle's records of each
// kind become gadgets of its class, reading the common record fields.
#include <string>
#include <vector>

#include "game/stage/gadget/gimmick_magic_base.h"
#include "game/stage/gadget/gimmick_obstacle.h"
#include "game/stage/gadget/gimmick_pillar_cannon.h"
#include "game/stage/gadget/gimmick_sacred_wall.h"
#include "tests/game/stage/gadget/gadget_fixture.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/gadget_bundle_writer.h"

namespace vask::test {
namespace {

using GimmickKindTest = GadgetFixture;

// Gives each class a plain function of the same signature, so the case table can hold the checks
// as pointers. A class derived from Kind passes too.
template <class Kind>
bool isKind(ovn::TaskBase* task) {
  return dynamic_cast<Kind*>(task) != nullptr;
}

TEST_F(GimmickKindTest, BundleRecordsBecomeTheirKindsClass) {
  struct Case {
    const char* kind;
    bool (*check)(ovn::TaskBase*);
  };
  // One group serves all four kinds. Its children are therefore searched by class, not by
  // position, as gadgets of an earlier kind may still be there.
  GadgetGroup* group = manager_->addGroup("A1");
  for (const Case& c : {Case{"MAGIC_BASE", &isKind<Gimmick_MagicBase>}, Case{"OBSTACLE", &isKind<Gimmick_Obstacle>},
                        Case{"PILLAR_CANNON", &isKind<Gimmick_PillarCannon>},
                        Case{"SACRED_WALL", &isKind<Gimmick_SacredWall>}}) {
    SCOPED_TRACE(c.kind);
    ovn::test::GadgetRecordWriter record(128);
    // The 64-bit values at 0 and 96 are indexes into the blob's texts: 0 is the gadget name, 1 the
    // label. Two bytes are set at 108, but the hidden field reads just one, giving 1 and not 257.
    record.u64(0, 0).f32(16, 3.0f).f32(32, 6.0f).f32(52, 90.0f).u64(96, 1).u32(104, 12).u32(108, 0x0101);
    ovn::test::GadgetBlobSpec blob;
    blob.recordSize = 128;
    blob.tables = {ovn::test::Json2BinBlockSpec{}};
    blob.texts = {std::string("G_") + c.kind, "lab"};
    const bool wall = std::string(c.kind) == "SACRED_WALL";
    if (wall) {
      // Only the wall reads a region text. Index 2 points at the third text, so the names have to
      // be pushed after the two common ones.
      record.u64(Gimmick_SacredWall::kRegionText, 2);
      blob.texts.push_back("P1,P2");
    }
    blob.records = {record.bytes()};
    const std::string file = std::string(c.kind) + ".gdt";
    addFile(std::string(GadgetManager::kGadgetFolder) + file,
            ovn::test::writeBundle({{c.kind, ovn::test::writeGadgetBlob(blob)}}));
    manager_->loadGadgetFile("A1", file.c_str());
    GadgetBase* made = nullptr;
    // The file loads over several frames, so the gadget is looked for after each, up to ten. If
    // none appears, made stays null and the check below ends the test.
    for (int i = 0; i < 10 && !made; ++i) {
      frame();
      for (ovn::TaskBase* t = group->firstChild(); t && !made; t = t->nextSibling()) {
        if (c.check(t)) made = static_cast<GadgetBase*>(t);
      }
    }
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made->getGadgetName()), std::string("G_") + c.kind);
    EXPECT_EQ(made->labelId_, ovn::crc32String("lab"));
    EXPECT_EQ(made->placementValue_, 12);
    EXPECT_EQ(made->hiddenAtStart_, 1);
    EXPECT_EQ(made->getPosition().x, 3.0f);
    EXPECT_EQ(made->scale_.x, 6.0f);
    // The record holds degrees and the gadget radians: 90 * pi / 180 = 1.5707964.
    EXPECT_NEAR(made->getRotation().y, 1.5707964f, 1e-5f);
    if (wall) {
      // The cast is sound because isKind has already confirmed the class. The single text is split
      // at its comma into two names.
      EXPECT_EQ(static_cast<Gimmick_SacredWall*>(made)->regionNames(), (std::vector<std::string>{"P1", "P2"}));
    }
  }
}

}  // namespace
}  // namespace vask::test
