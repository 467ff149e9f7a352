// The shot pool over the game's real models: table models and character
// definitions load as animated models from small files (a model pack, a
// ".chr" naming it and two motions), a definition that cannot be read ends
// loaded without a model file and can still be reserved, and the shutdown
// deletes what the pool made.

#include "game/database/shot_model_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/database/shot_parameter_db.h"
#include "game/resource/animated_model.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/chr_writer.h"
#include "tests/support/motion_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/shot_table_writer.h"

namespace vask {
namespace {

// A pack of one triangle primitive.
std::vector<std::uint8_t> modelPack() {
  return ovn::test::writePackBlocks({ovn::test::onePrimitiveScene("ball"), ovn::test::triangleResources()});
}

class ShotModelSourceTest : public ovn::test::ModelLoaderTest {
protected:
  void SetUp() override {
    ModelLoaderTest::SetUp();
    ShotParameterDB::setModelSource(&AnimatedShotModelSource::instance());
    ShotParameterDB::resetLoadState();
  }
  void dropLoads() override {
    ShotParameterDB::shutdown();
    ShotParameterDB::setModelSource(nullptr);
    ShotParameterDB::instance().setLastIds(0, 0);
  }
  bool boot() {
    for (int frame = 0; frame < 1000; ++frame) {
      if (!ShotParameterDB::updateLoading()) return true;
      settle();
    }
    return false;
  }
  static const ShotModelEntry& entry(std::uint32_t index) { return ShotParameterDB::instance().pool()[index]; }
};

TEST_F(ShotModelSourceTest, TableModelsAndDefinitionsLoadAsAnimatedModels) {
  addFile("shot/ball.mdl", modelPack());
  for (const char* motion : {"shot/m0.mtb", "shot/m1.mtb"}) addFile(motion, ovn::test::writeMotion({}).bytes);
  const std::string chr = ovn::test::writeTabLines(
      {{"MODEL", "shot/ball.mdl"}, {"MOTION", "shot/m0.mtb", "OPEN"}, {"MOTION", "shot/m1.mtb", "CLOSE"},
       {"MOTION", "", "EMPTY"}});
  addFile("shot/beam.chr", std::vector<std::uint8_t>(chr.begin(), chr.end()));
  addFile(ShotParameterDB::kPath,
          ovn::test::writeKeyedRecordFile(10, {ovn::test::shotTable({ovn::test::shotRow("BALL", "shot/ball.mdl", 2),
                                                                     ovn::test::shotRow("BEAM", "shot/beam.chr", 1),
                                                                     ovn::test::shotRow("LOST", "shot/lost.chr", 1)})})
              .bytes);
  ASSERT_TRUE(boot());

  ASSERT_EQ(ShotParameterDB::instance().pool().count(), 4u);
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(entry(i).loadState, 5) << i;
  for (std::uint32_t i : {0u, 1u}) {
    const AnimatedModel* ball = entry(i).model;
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->isReady());
    EXPECT_EQ(ball->flags(), ShotParameterDB::kModelFlags | AnimatedModel::kFlagAlways);
    EXPECT_EQ(entry(i).chr, nullptr);
  }
  // The definition's model, with its motion files in slots 0 and 1; the
  // line without a file loads nothing into slot 2.
  const AnimatedModel* beam = entry(2).model;
  ASSERT_NE(beam, nullptr);
  EXPECT_TRUE(beam->isReady());
  EXPECT_EQ(beam->flags(), ShotParameterDB::kChrFlags | AnimatedModel::kFlagAlways);
  EXPECT_EQ(beam->countLoadedMotions(), 2u);
  EXPECT_EQ(beam->findMotionByPath("shot/m0.mtb"), 0);
  EXPECT_EQ(beam->findMotionByPath("shot/m1.mtb"), 1);
  // The only load errors are the files not given (the pack's shader file
  // and the missing definition): no load of an empty motion path.
  for (std::uint64_t i = 0; i < ovn::ErrorMessage::instance_->count(); ++i) {
    const std::string notice = ovn::ErrorMessage::instance_->entry(i)->text;
    EXPECT_TRUE(notice == "LoadError: lit.csp" || notice == "LoadError: shot/lost.chr") << notice;
  }
  // A definition that cannot be read leaves its model without a file, still
  // in the pool.
  EXPECT_FALSE(entry(3).model->isReady());
  const std::uint32_t lost = acquireShotModel(nullptr, ovn::crc32String("shot/lost.chr"));
  EXPECT_EQ(shotModel(lost), entry(3).model);
}

TEST_F(ShotModelSourceTest, DefinitionsWithoutAModelLoadNoMotions) {
  addFile("shot/m0.mtb", ovn::test::writeMotion({}).bytes);
  const std::string chr = ovn::test::writeTabLines({{"MOTION", "shot/m0.mtb", "OPEN"}});
  addFile("shot/empty.chr", std::vector<std::uint8_t>(chr.begin(), chr.end()));
  const std::uint32_t type = ShotParameterDB::registerModelType(this, "shot/empty.chr", 1);
  for (int frame = 0; frame < 1000 && ShotParameterDB::updateModelLoading(type); ++frame) settle();
  EXPECT_EQ(entry(0).loadState, 5);
  EXPECT_EQ(entry(0).model->countLoadedMotions(), 0u);
  EXPECT_FALSE(entry(0).model->isReady());
}

}  // namespace
}  // namespace vask
