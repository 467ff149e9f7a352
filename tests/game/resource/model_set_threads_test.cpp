// Model sets and height maps loading on the application's loader threads
// while the game thread polls utility models and asks the maps for heights:
// every set ends ready with its scale and motions, every map answers. Run
// under ThreadSanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/thread_manager.h"
#include "engine/collision/physics/hmap_file.h"
#include "engine/core/load/loader.h"
#include "fuzz/game/resource/animated_model_fixture.h"
#include "game/resource/utility_model.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/chr_writer.h"
#include "tests/support/height_map_writer.h"

namespace vask {
namespace {

// Checks the loader with its work spread over real threads. The test writes six set files and six
// height maps, starts one loader thread and one I/O thread, then requests each file twice from the
// test's own thread, which plays the game thread. A bounded frame loop updates the models and
// polls the maps until none is busy, and only then are the results read. The resolver gives IDLE
// the id 4 and other names -1, so motion 4 shows that a set's MOTION line took effect.
std::int32_t resolveThreadedName(const char* name) { return std::strcmp(name, "IDLE") == 0 ? 4 : -1; }

class ModelSetThreads : public ovn::test::LoaderFixture {
protected:
  void TearDown() override {
    // The threads run the loader's step functions, so they have to end before the base fixture's
    // teardown runs.
    ovn::ThreadManager::destroy();
    LoaderFixture::TearDown();
  }
};

TEST_F(ModelSetThreads, SetsAndMapsLoadedOnLoaderThreadsServeTheGameThread) {
  constexpr int kSets = 6;
  ASSERT_TRUE(write("model/hero.mdl", fuzz::heroPack()));
  ASSERT_TRUE(write("motion/idle.mtb", fuzz::heroMotion()));
  for (int i = 0; i < kSets; ++i) {
    // Each set gets its own scale so that a mixed-up file shows: model 8 reads s2.txt (8 % 6 = 2)
    // and must end with scale 3.
    const std::string scale = std::to_string(i + 1);
    ASSERT_TRUE(write("set/s" + std::to_string(i) + ".txt",
                      ovn::test::writeTabLines({{"MODEL", "model/hero.mdl"},
                                                {"MOTION", "motion/idle.mtb", "IDLE"},
                                                {"SCALE", scale, scale, scale}})));
    ASSERT_TRUE(write("map/m" + std::to_string(i) + ".hmap",
                      ovn::test::writeHeightMap(4, 4, 0, 0, ovn::test::gridHeights(4, 4, static_cast<float>(i)))));
  }
  ovn::ThreadManager* threads = ovn::ThreadManager::create();
  ASSERT_NE(threads, nullptr);
  ASSERT_NE(threads->addLoaderThread("LoaderThread", &ovn::Loader::step), nullptr);
  ASSERT_NE(threads->addIoThread("LoaderIO", &ovn::Loader::ioStep), nullptr);
  threads->start();

  // Two utility models and two maps per file: the second of each shares.
  std::vector<std::unique_ptr<UtilityModel>> models;
  std::vector<std::unique_ptr<jux::HMapFile>> maps;
  for (int i = 0; i < 2 * kSets; ++i) {
    models.push_back(std::make_unique<UtilityModel>(AnimatedModel::kFlagNoDebugItems, &resolveThreadedName));
    models.back()->load(("set/s" + std::to_string(i % kSets) + ".txt").c_str());
    maps.push_back(std::make_unique<jux::HMapFile>(ovn::math::matrixIdentity()));
    maps.back()->load(("map/m" + std::to_string(i % kSets) + ".hmap").c_str());
  }
  bool busy = true;
  for (int frame = 0; frame < 30000 && busy; ++frame) {
    busy = false;
    // update() stands left of the || so that it runs for each model in each frame; the other way
    // round, one busy model would keep the later ones from being updated.
    for (auto& model : models) busy = model->update() || busy;
    for (auto& map : maps) busy = map->isLoading() || busy;
    loader_->updateFrame();
    loader_->waitForProgress(1000);
  }
  ASSERT_FALSE(busy);
  for (int i = 0; i < 2 * kSets; ++i) {
    UtilityModel& model = *models[static_cast<std::size_t>(i)];
    EXPECT_EQ(model.state(), UtilityModel::kStateReady) << i;
    EXPECT_EQ(model.scale().x, static_cast<float>(i % kSets + 1)) << i;
    EXPECT_TRUE(model.model().hasMotion(4)) << i;
    // Expected heights run from 0 to 5, so -1 fails the comparison if getHeight leaves the output
    // untouched.
    float height = -1.0f;
    EXPECT_TRUE(maps[static_cast<std::size_t>(i)]->getHeight(ovn::math::Vector4{}, &height)) << i;
    EXPECT_EQ(height, static_cast<float>(i % kSets)) << i;
  }
  EXPECT_EQ(models[0]->file().core(), models[kSets]->file().core());
}

}  // namespace
}  // namespace vask
