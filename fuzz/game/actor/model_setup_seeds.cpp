/*
 * Builds five inputs for the model setup target: a filled record, a default one, two with a single
 * field altered before they are written, and one cut short after writing.
 */
#include "fuzz/seeds.h"
#include "tests/support/model_setup_writer.h"

namespace {

ovn::test::ModelSetupSpec full() {
  ovn::test::ModelSetupSpec spec;
  spec.modelFile = "a.mdl";
  spec.motionPack = "a.txt";
  spec.modelData = "a.bin";
  spec.physicsFile = "a.blp";
  spec.radius = 0.5f;
  spec.height = 2.0f;
  spec.motions = {{"m0.mtb", "MOT_0001"}, {"m1.mtb", "MOT_0002"}};
  ovn::test::ModelSetupAttachmentSpec part;
  part.id = 3;
  part.modelName = "part.mdl";
  part.attachJoint = "Head";
  part.motionPack = "part.txt";
  part.physics = "part.blp";
  // The same part goes in twice, so the list holds two entries that share id 3.
  spec.attachments = {part, part};
  spec.sightJoints = {{"Neck", 0.5f, 1.0f}};
  spec.subResources = {{"extra", 1}, {"more", 2}};
  spec.effects = {{1, 0, 7, 3}};
  spec.effectSlots = {{1, 0, 1, 9, "Head", 0.5f, 1.0f, 2.0f, 1.0f}};
  return spec;
}

}  // namespace

OVN_FUZZ_SEEDS(model_setup) {
  ovn::test::ModelSetupSpec empty;
  // Each variant starts from its own full() spec, so a field changed in one does not reach the
  // other seeds.
  ovn::test::Json2BinSpec small = ovn::test::modelSetupJson2Bin(full());
  small.blocks[1].elementSize = 61;  // an attachment too small to read
  ovn::test::Json2BinSpec outOfPool = ovn::test::modelSetupJson2Bin(full());
  outOfPool.headerRecords[0][0] = 0xFE;  // a text past the pool
  std::vector<std::uint8_t> cut = ovn::test::writeModelSetup(full());
  // Cutting after the write keeps the first half as written, so whatever it says about the second
  // half now points past the end.
  cut.resize(cut.size() / 2);
  return {
      ovn::test::writeModelSetup(full()),
      ovn::test::writeModelSetup(empty),
      ovn::test::writeJson2Bin(small),
      ovn::test::writeJson2Bin(outOfPool),
      cut,
  };
}
