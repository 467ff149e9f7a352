// A model setup record through its core and a model actor's set-up: the
// bytes are the setup file of slot 0 (the files it names are absent, so
// every load it starts fails), and the set-up must end, with the actor
// activated, within a bounded number of steps whatever the record says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/resource/model_setup.h"
#include "platform/file/file.h"

namespace {

class FuzzModelActor final : public vask::ActorSimpleModel {
public:
  explicit FuzzModelActor(ovn::TaskBase* parent)
      : vask::ActorSimpleModel(parent, "FUZZ", kCategoryNone, kModelPhysics, "fuzz.msr") {}
  void registerStates() override { ++registered; }
  int registered = 0;
};

struct Setup {
  Setup() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
  }
  ovn::TaskBase* root = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  ovn::Loader* loader = ovn::Loader::getInstance();
  platform::file::clearMemoryFiles();
  platform::file::addMemoryFile("fuzz.msr", data, size);
  auto* actor = new ("FuzzModelActor") FuzzModelActor(setup.root);
  actor->createModels(2, -1);
  actor->setModelFile("fuzz.msr", 1);
  bool done = false;
  for (int pass = 0; pass < 400 && !done; ++pass) {
    done = actor->query();
    for (int step = 0; step < 100 && loader->activeCount() > 0; ++step) loader->update();
  }
  // Whatever the record, the set-up ends and registers the states once.
  if (!done || actor->registered != 1) std::abort();
  // A record the core took is whole: its pairs and lists are readable.
  if (const vask::ModelSetupRecord* record = actor->setupRecord(0)) {
    for (const char* text : record->motions) {
      if (!text) std::abort();
    }
  }
  actor->destroyNow();
  loader->collect(true);
  loader->collect(true);
  if (ovn::ErrorMessage::instance_) {
    while (ovn::ErrorMessage::instance_->count() > 0) ovn::ErrorMessage::instance_->removeAt(0);
  }
  return 0;
}
