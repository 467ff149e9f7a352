// Collision mesh files loading on the application's loader threads while
// the game thread steps the physics world and polls the handles, makes
// objects of each mesh once it is ready and casts rays at them. Run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/thread_manager.h"
#include "engine/collision/physics/blc_file.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/core/load/loader.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/collision_mesh_writer.h"

namespace jux {
namespace {

class CollisionMeshThreads : public ovn::test::LoaderFixture {
protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    CollisionManager::create();
  }
  void TearDown() override {
    ovn::ThreadManager::destroy();
    CollisionManager::destroy();
    LoaderFixture::TearDown();
  }
};

TEST_F(CollisionMeshThreads, MeshesLoadedOnLoaderThreadsServeTheGameThread) {
  constexpr int kFiles = 12;
  for (int i = 0; i < kFiles; ++i) {
    // Each file a floor of its own, one unit above the previous one.
    const auto bullet = ovn::test::writeBulletShapes({ovn::test::gridFloor(4, 2 + i % 3, static_cast<float>(i))});
    ASSERT_TRUE(write("collision/f" + std::to_string(i) + ".blc",
                      ovn::test::writeCollisionMeshFile({{"GROUND", "", "STONE"}}, bullet)));
  }
  ovn::ThreadManager* threads = ovn::ThreadManager::create();
  ASSERT_NE(threads, nullptr);
  ASSERT_NE(threads->addLoaderThread("LoaderThread", &ovn::Loader::step), nullptr);
  ASSERT_NE(threads->addIoThread("LoaderIO", &ovn::Loader::ioStep), nullptr);
  threads->start();

  // Two handles per file: the second shares the first's core.
  std::vector<std::unique_ptr<BLCFile>> handles;
  for (int i = 0; i < 2 * kFiles; ++i) {
    handles.push_back(std::make_unique<BLCFile>());
    handles.back()->load(("collision/f" + std::to_string(i % kFiles) + ".blc").c_str());
  }
  CollisionManager* manager = CollisionManager::instance_;
  int ready = 0;
  for (int frame = 0; frame < 30000 && ready < 2 * kFiles; ++frame) {
    for (auto& handle : handles) {
      if (handle->created_ || handle->isLoading()) continue;
      ASSERT_EQ(handle->getState(), ovn::LOAD_STATE_READY);
      handle->createCollisionObject();
      ASSERT_EQ(handle->getObjectCount(), 1u);
      manager->addObject(handle->getObject(0));
      ++ready;
    }
    manager->step(1.0f / 30.0f);
    loader_->updateFrame();
    loader_->waitForProgress(1000);
  }
  ASSERT_EQ(ready, 2 * kFiles);

  // The highest floor answers a ray from above.
  CollisionHitList hits;
  ASSERT_TRUE(manager->rayTestNearest(ovn::math::Vector4{1.0f, 50, 1.0f, 0}, ovn::math::Vector4{1.0f, -50, 1.0f, 0},
                                      0x0001, nullptr, &hits));
  EXPECT_NEAR(hits.at(0).position.y, static_cast<float>(kFiles - 1), 1e-4f);
  for (auto& handle : handles) manager->removeObject(handle->getObject(0));
}

}  // namespace
}  // namespace jux
