// Animation skeleton files from raw bytes, loaded by an animated model as
// the game loads them (loadSkeleton beside a model pack and a motion): the
// build must take the file only when it holds a valid skeleton, fall back
// to the model's own otherwise, and the model must then play, advance and
// pose, giving every joint a matrix.

#include <cstdint>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/animation/animation_skeleton.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/game/resource/animated_model_fixture.h"
#include "game/resource/animated_model.h"
#include "platform/file/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ovn::fuzz::require;
  ovn::Loader* loader = vask::fuzz::startLoader();
  vask::fuzz::addHeroFiles("hero.mdl", "walk.mtb");
  platform::file::addMemoryFile("fuzz.skl", data, size);
  {
    vask::AnimatedModel model(vask::AnimatedModel::kFlagNoDebugItems);
    model.loadModel("hero.mdl", 0);
    model.loadSkeleton("fuzz.skl");
    model.loadMotion(0, "walk.mtb", (size & 1) != 0);
    bool busy = true;
    for (int pass = 0; pass < 1000 && busy; ++pass) {
      busy = model.update();
      loader->update();
    }
    require(!busy && model.isReady());
    jux::animation::AnimationController* controller = model.controller();
    require(controller != nullptr);
    require(controller->getTrackCount() > 0);
    model.changeMotion(0, 0, 1.0f, true, false);
    model.playMotion(3, 0, 0.5f, 40.0f, 2.0f, false, false);
    model.changeMotion(8, 0, 1.0f, true, false);
    for (float dt : {1.0f / 30, 0.5f, 2.0f}) {
      model.animate(dt);
      model.computeJointMatrices();
      model.postUpdate(0, dt, 0);
      for (std::int32_t j = 0; j < controller->getJointCount(); ++j) {
        const ovn::math::Matrix4* m = controller->getJointMatrix(j);
        // The matrices' values follow the file's pose (a pose of huge or
        // non-finite numbers gives such matrices); what must hold is that
        // every joint has one.
        require(m != nullptr);
      }
    }
  }
  loader->collect(true);
  loader->collect(true);
  platform::file::clearMemoryFiles();
  return 0;
}
